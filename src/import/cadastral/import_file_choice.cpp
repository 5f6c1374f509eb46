/*
 * Lets the user pick one file and parses it into the caller's document, showing the stage in the
 * status text. The dialog's answer is narrowed step by step: accepted, named, present on disk,
 * read to the end, well formed. A failing step sets the not-done status and returns false before
 * the next one runs.
 */
#include "import/cadastral/import_file_choice.h"

#include <QDir>
#include <QFileInfo>

#include "import/cadastral/import_command.h"
#include "import/cadastral/import_host.h"
#include "platform/long_work.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_load_message.h"

namespace veredan {
namespace {

constexpr int kFilterCount = 2;  // XML files, all files

// The remembered filter index: "0" before the stored text, read as a whole
// number; anything else, or an index the filter does not have, gives the first.
int rememberedFilterIndex(const SettingsStore& settings) {
    bool ok = false;
    // The leading zero turns an unset value into "0", which parses but lies below 1 and so gives
    // 1. A stored "2" becomes "02" and gives 2; "-1" becomes "0-1", which does not parse, and
    // gives 1.
    const int index = (QStringLiteral("0") + settings.value(kUserSection, kImportFilterIndexKey)).toInt(&ok);
    return ok && index >= 1 && index <= kFilterCount ? index : 1;
}

// The folder the file dialog starts in: the remembered one, else the
// program's import folder, else the program folder.
QString startFolder(const QString& remembered, const QString& programFolder) {
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString importFolder = QDir(programFolder).filePath(QStringLiteral("Импорт"));
    if (QFileInfo(importFolder).isDir()) return importFolder;
    return programFolder;
}

QString parseErrorMessage(const XmlLoadStatus& status) {
    // The number shown is the enumerator's value, so reordering XmlLoadError changes the code the
    // user sees.
    return QStringLiteral("Обнаружены ошибки в формате файла. ") + QString::number(static_cast<int>(status.error)) +
           QLatin1Char(' ') + XmlLoadMessage(status) + QStringLiteral(". Файл не был открыт.");
}

}  // namespace

bool ChooseAndLoadImportFile(const ImportFileChoice& choice, XmlDocument& document) {
    ImportHost& host = choice.host;
    const int filterIndex = rememberedFilterIndex(choice.settings);
    // importFolder refers to the caller's variable, so a remembered folder that no longer exists
    // is replaced even when the dialog is then cancelled.
    choice.importFolder = startFolder(choice.importFolder, choice.programFolder);

    FileDialogRequest request;
    request.title = kImportDialogTitle;
    request.filter = kImportFileFilter;
    request.filterIndex = filterIndex;
    request.initialFolder = choice.importFolder;
    host.showStatus(QStringLiteral("Выберите файл для импорта."));
    const FileDialogResult chosen = choice.prompts.chooseFiles(request);
    if (!chosen.accepted || chosen.files.isEmpty()) {
        host.showStatus(kImportNotDoneStatus);
        if (choice.lowerGridUpdatingOnCancel) host.setGridUpdating(false);
        return false;
    }

    host.showStatus(kImportRunningStatus);
    const QString fileName = chosen.files.constFirst();
    if (fileName.isEmpty()) {
        host.showStatus(kImportNotDoneStatus);
        return false;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!folder.isEmpty()) choice.importFolder = folder;
    // Folder and filter are kept before the file is checked, so a missing or malformed file still
    // leaves them for the next dialog. The index is stored as it comes; rememberedFilterIndex
    // checks its range on reading.
    choice.settings.setValue(kUserSection, kImportFilterIndexKey, QString::number(chosen.filterIndex));

    if (!QFileInfo(fileName).isFile()) {
        host.showStatus(kImportNotDoneStatus);
        choice.prompts.warn(QStringLiteral("Файл не был найден."));
        return false;
    }

    XmlLoadStatus loaded;
    GivenOrInlineRunner runner(choice.longWork);
    const bool finished =
        runner.run([&](WorkProgress& progress) { loaded = document.loadFile(fileName, kXmlFileByteLimit, &progress); });
    // Tested before ok() so that a cancel ends without a warning.
    if (!finished || loaded.error == XmlLoadError::Cancelled) {
        host.showStatus(kImportNotDoneStatus);
        return false;
    }
    if (!loaded.ok()) {
        choice.prompts.warn(parseErrorMessage(loaded));
        host.showStatus(kImportNotDoneStatus);
        return false;
    }
    return true;
}

}  // namespace veredan
