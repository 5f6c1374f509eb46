/*
 * Turns typed names and stored entries into plan file paths, and turns paths back into plan names,
 * captions and unused names. The functions share no changing state: they work from their arguments
 * and a few constants. Those that choose between files or folders ask the file system at the time
 * of the call, so an answer can be outdated once the folder changes. Only "/" counts as a folder
 * separator.
 */
#include "shell/plan_names.h"

#include <QFileInfo>

#include "shell/app_context.h"

namespace veredan {

namespace {

const QString kDotExt = QStringLiteral(".vrd");

QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool endsWithDocumentExtension(const QString& text) {
    return text.endsWith(kDotExt, Qt::CaseInsensitive);
}

}  // namespace

QString windowCaption(const QString& planName, bool modified) {
    QString caption;
    const QString name = planName.trimmed();
    // The extension stays in the caption: "a/b.vrd" gives "b.vrd - ", or "b.vrd* - " when
    // modified.
    if (!name.isEmpty()) caption = lastComponent(name) + (modified ? QStringLiteral("* - ") : QStringLiteral(" - "));
    return caption + kApplicationTitle + QLatin1Char(' ') + kProgramVersion;
}

QString documentDisplayName(const QString& path) {
    if (path.isEmpty()) return QString();
    const QString name = lastComponent(path);
    return endsWithDocumentExtension(name) ? name.left(name.size() - kDotExt.size()) : name;
}

bool mentionsDocumentExtension(const QString& text) {
    return text.toUpper().contains(QLatin1Char('.') + kDocExt);
}

bool hasFolderPart(const QString& text) { return text.contains(QLatin1Char('/')); }

QString withoutDocumentExtension(const QString& path) {
    return endsWithDocumentExtension(path) ? path.left(path.size() - kDotExt.size()) : path;
}

QString planFileOf(const QString& entry, const QString& plansFolder) {
    QString file = hasFolderPart(entry) ? entry : plansFolder + QLatin1Char('/') + entry;
    // A mention anywhere counts, so "x.vrd.bak" is taken as a complete file name and gets nothing
    // appended.
    if (mentionsDocumentExtension(entry)) return file;
    // File names are case-sensitive here: a plan saved as ".VRD" is found too.
    if (!QFileInfo(file + kDotExt).isFile() && QFileInfo(file + kDotExt.toUpper()).isFile()) {
        return file + kDotExt.toUpper();
    }
    return file + kDotExt;
}

QString planNameOfFile(const QString& path, const QString& plansFolder, bool nameOnly) {
    const QFileInfo info(path);
    const QString folder = path.contains(QLatin1Char('/')) ? info.path() : QString();
    // With the plans folder "/p", "/p/a.vrd" gives "a", while "/q/a.vrd" gives "/q/a", which
    // planFileOf can turn back into the file.
    if (nameOnly || folder.isEmpty() || folder.toUpper() == plansFolder.toUpper()) return documentDisplayName(path);
    return withoutDocumentExtension(path);
}

QString existingPlanFile(const QString& folder, const QString& name) {
    // The lower-case extension wins when both files exist; a mixed one such as ".Vrd" is not
    // looked for.
    for (const QString& ext : {kDotExt, kDotExt.toUpper()}) {
        const QString file = folder + QLatin1Char('/') + name + ext;
        if (QFileInfo(file).isFile()) return file;
    }
    return QString();
}

bool planFileExists(const QString& folder, const QString& name) { return !existingPlanFile(folder, name).isEmpty(); }

QString firstFreePlanName(const QString& folder, const QString& baseName) {
    // The folder holds finitely many files, so a free number is always found.
    for (qint64 n = 1;; ++n) {
        // Gaps are used: with "B 1.vrd" and "B 3.VRD" in the folder, the base "B" gives "B 2".
        const QString name = baseName + QLatin1Char(' ') + QString::number(n);
        if (!planFileExists(folder, name)) return name;
    }
}

QString newPlanFolder(const QString& setting, const QString& plansFolder, const QString& programFolder) {
    if (!setting.trimmed().isEmpty() && QFileInfo(setting).isDir()) return setting;
    if (QFileInfo(plansFolder).isDir()) return plansFolder;
    return programFolder;
}

}  // namespace veredan
