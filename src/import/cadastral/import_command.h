#pragma once

#include <QString>

#include "import/cadastral/schema_drivers.h"

namespace veredan {

class ImportDialogs;
class ImportHost;
class LongWorkRunner;
class Prompts;
class SettingsStore;

// What the cadastral import command works with: the open document, the
// prompts and the import's dialogs, the per-user settings, the remembered
// import folder (sImpPath, updated by the command) and the program folder;
// what reads the file and lists its parcels with progress and Cancel (none:
// at once, unwatched).
struct CadastralImportEnvironment {
    ImportHost& host;
    ImportDialogs& dialogs;
    Prompts& prompts;
    SettingsStore& settings;
    QString& importFolder;
    QString programFolder;
    SchemaDriverSet drivers;
    LongWorkRunner* longWork = nullptr;
};

inline const QString kImportDialogTitle = QStringLiteral("Импорт");
inline const QString kImportFileFilter =
    QStringLiteral("Файлы XML (*.XML)|*.xml;*.XML|Все файлы (*.*)|*.*");
inline const QString kImportFilterIndexKey = QStringLiteral("iImpExt1");
inline const QString kImportNotDoneStatus = QStringLiteral("Импорт не выполнен.");
// The final status after the exchange-file and newest drivers, as those texts read.
inline const QString kImportFailedStatus = QStringLiteral("Импорт невыполнен.");
inline const QString kImportDoneStatus = QStringLiteral("Импорт успешно завершен.");
inline const QString kImportRunningStatus = QStringLiteral("Идет импорт из XML-файла...");

// The command "Импорт сведений из XML-файла...": asks for a file in the
// remembered import folder, parses it, recognises its schema generation and
// hands it to that generation's driver. The command itself writes nothing
// into the document: a file that cannot be read, or Cancel while it is read
// or its parcels are listed, leaves it as it was.
void ImportCadastralXml(CadastralImportEnvironment& environment);

}  // namespace veredan
