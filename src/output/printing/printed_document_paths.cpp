/*
 * Works out where a printed document goes: first the folder, then the file name in it, then a
 * numbered variant when that name is taken. The folder and target steps look at the file system,
 * so their answers hold for the moment of the call.
 */
#include "output/printing/printed_document_paths.h"

#include "common/program_names.h"
#include "platform/numbered_file_name.h"

#include <QDir>
#include <QFileInfo>

namespace veredan {

DocumentFolder printedDocumentsFolder(const QString& programFolder, const DocumentFolderSettings& settings,
                                      const QString& temporaryFolder) {
    if (!settings.autoSave) return {temporaryFolder, {}};
    const QString standard = QDir(programFolder).filePath(kDocumentsFolder);
    const QString named = (settings.allFilesInOneFolder ? settings.planPath : settings.documentsPath).trimmed();
    // A name of blanks only counts as unset and gives the standard folder without a status.
    if (named.isEmpty()) return {standard, {}};
    if (QFileInfo(named).isDir()) return {QDir::cleanPath(named), {}};
    return {standard, QStringLiteral("Папка %1 не найдена, документы сохраняются в папку %2.").arg(named, standard)};
}

QString printedDocumentPath(const QString& folder, const QString& planName, const QString& kindCaption, int copy,
                            const QString& extension) {
    QString name = planName + QLatin1Char(' ') + QString(kindCaption).remove(QLatin1Char('*'));
    if (copy > 1) name += QStringLiteral(" %1").arg(copy);
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
}

QString printedPdfPath(const QString& documentPath) {
    return documentPath + QStringLiteral(".pdf");
}

QString printedDocumentTarget(const QString& path, bool keepCopies) {
    if (!keepCopies || !QFileInfo::exists(path)) return path;
    QString latest = path;
    LatestNumberedFileName(latest);
    const QFileInfo info(path);
    // Folder, name and suffix come from path; latest only supplies the number. With 2 as the
    // newest number, "План Чертеж.odt" becomes "План Чертеж (3).odt".
    return QStringLiteral("%1/%2 (%3).%4")
        .arg(info.path(), info.completeBaseName())
        .arg(GetBracketNumber(latest) + 1)
        .arg(info.suffix());
}

}  // namespace veredan
