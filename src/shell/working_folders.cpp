/*
 * Creates the standard subfolders of the program folder and supplies the default paths for
 * remembered folders that the settings do not hold yet.
 */
#include "shell/working_folders.h"

#include <QDir>
#include <QFileInfo>

#include "platform/settings_store.h"
#include "shell/app_context.h"

namespace veredan {

QStringList workingFolderNames() {
    return {kPlansFolder, kRastersFolder, kDocumentsFolder, kImportFolder, kExportFolder};
}

void ensureWorkingFolders(const QString& programFolder) {
    for (const QString& name : workingFolderNames()) {
        const QString path = programFolder + QLatin1Char('/') + name;
        // A plain file of that name is no folder, so mkdir is tried, fails, and the loop goes on
        // with the next name.
        if (QFileInfo(path).isDir()) continue;
        QDir(programFolder).mkdir(name);
    }
}

RememberedFolders readRememberedFolders(const SettingsStore& settings, const QString& programFolder) {
    const auto read = [&](const char* key, const QString& defaultValue) {
        return settings.value(kUserSection, QString::fromLatin1(key), defaultValue);
    };
    const QString p = programFolder + QLatin1Char('/');
    RememberedFolders folders;
    folders.sOpenPath = read("sOpenPath", p + kPlansFolder);
    folders.sOpenRisPath = read("sOpenRisPath", p + kRastersFolder);
    folders.sImpPath = read("sImpPath", p + kImportFolder);
    folders.sExpPath = read("sExpPath", p + kExportFolder);
    folders.sTmpPath = read("sTmpPath", p + kTemplatesFolder);
    // Shares its default with sExpPath but has its own key, so the two can differ once stored.
    folders.sOpenXMLPath = read("sOpenXMLPath", p + kExportFolder);
    // A text with a decimal comma, not a path; whoever needs the number has to convert it.
    folders.sTxtLineW = read("sTxtLineW", QStringLiteral("0,25"));
    return folders;
}

}  // namespace veredan
