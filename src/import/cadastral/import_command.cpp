#include "import/cadastral/import_command.h"

#include <QDir>
#include <QFileInfo>

#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/schema_dispatch.h"
#include "import/cadastral/xml_selections.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/xml_document.h"

namespace veredan {
namespace {

constexpr int kFilterCount = 2;  // XML files, all files

// The remembered filter index: "0" before the stored text, read as a whole
// number; anything else, or an index the filter does not have, gives the first.
int rememberedFilterIndex(const SettingsStore& settings) {
    bool ok = false;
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
    QString reason = status.reason;
    if (status.line > 0) reason += QStringLiteral(" (строка %1, позиция %2)").arg(status.line).arg(status.column);
    return QStringLiteral("Обнаружены ошибки в формате файла. ") + QString::number(static_cast<int>(status.error)) +
           QLatin1Char(' ') + reason + QStringLiteral(" Файл не был открыт.");
}

// Runs a driver; a generation without one is not imported.
bool runDriver(SchemaDriver* driver, ImportSession& session, int argument) {
    if (!driver) {
        session.state.bImportFailed = true;
        return false;
    }
    driver->run(session, argument);
    return true;
}

}  // namespace

void ImportCadastralXml(CadastralImportEnvironment& environment) {
    ImportHost& host = environment.host;
    ImportState state;
    state.resetForCommand();

    const int filterIndex = rememberedFilterIndex(environment.settings);
    environment.importFolder = startFolder(environment.importFolder, environment.programFolder);

    FileDialogRequest request;
    request.title = kImportDialogTitle;
    request.filter = kImportFileFilter;
    request.filterIndex = filterIndex;
    request.initialFolder = environment.importFolder;
    host.showStatus(QStringLiteral("Выберите файл для импорта."));
    const FileDialogResult chosen = environment.prompts.chooseFiles(request);
    if (!chosen.accepted || chosen.files.isEmpty()) {
        host.showStatus(kImportNotDoneStatus);
        host.setGridUpdating(false);
        return;
    }

    host.showStatus(kImportRunningStatus);
    const QString fileName = chosen.files.constFirst();
    if (fileName.isEmpty()) {
        host.showStatus(kImportNotDoneStatus);
        return;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!folder.isEmpty()) environment.importFolder = folder;
    environment.settings.setValue(kUserSection, kImportFilterIndexKey, QString::number(chosen.filterIndex));

    if (!QFileInfo(fileName).isFile()) {
        host.showStatus(kImportNotDoneStatus);
        environment.prompts.warn(QStringLiteral("Файл не был найден."));
        return;
    }

    XmlDocument document;
    const XmlLoadStatus loaded = document.loadFile(fileName);
    if (!loaded.ok()) {
        environment.prompts.warn(parseErrorMessage(loaded));
        host.showStatus(kImportNotDoneStatus);
        return;
    }

    XmlSelections selections(document);
    ImportSession session{document, selections, state, host, environment.dialogs, environment.prompts};
    const SchemaDispatch dispatch = DispatchCadastralSchema(document, selections);
    const SchemaDriverSet& drivers = environment.drivers;
    bool finalStatus = false;
    switch (dispatch.route) {
        case SchemaRoute::ExchangeFile:
            finalStatus = runDriver(drivers.exchangeFile, session, 0);
            break;
        case SchemaRoute::GroundRating:
            // Such a file holds nothing this document takes.
            state.bImportFailed = true;
            finalStatus = true;
            break;
        case SchemaRoute::FirstGeneration:
            runDriver(drivers.firstGeneration, session, dispatch.kind);
            break;
        case SchemaRoute::SecondGeneration:
            runDriver(drivers.secondGeneration, session, dispatch.kind);
            break;
        case SchemaRoute::Newest:
            finalStatus = runDriver(drivers.newest, session, 0);
            break;
        case SchemaRoute::VersionUnknown:
            environment.prompts.warn(kVersionUnknownMessage);
            state.bImportFailed = true;
            break;
        case SchemaRoute::NoPackage:
            environment.prompts.warn(kNoPackageMessage);
            state.bImportFailed = true;
            break;
    }
    if (finalStatus) {
        host.showStatus(state.bImportFailed ? kImportFailedStatus : kImportDoneStatus);
    } else if (state.bImportFailed) {
        host.showStatus(kImportNotDoneStatus);
    }
}

}  // namespace veredan
