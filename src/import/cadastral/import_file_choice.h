#pragma once

#include <QString>

namespace veredan {

class ImportHost;
class LongWorkRunner;
class Prompts;
class SettingsStore;
class XmlDocument;

// What the choice of a cadastral file works with: the open document (for the
// status texts), the prompts, the per-user settings (the remembered filter),
// the remembered import folder (sImpPath, updated) and the program folder.
struct ImportFileChoice {
    ImportHost& host;
    Prompts& prompts;
    SettingsStore& settings;
    QString& importFolder;
    QString programFolder;
    // A cancelled file dialog also lowers the grid-update flag.
    bool lowerGridUpdatingOnCancel = true;
    // Reads the file with progress and Cancel; none: read at once, unwatched.
    LongWorkRunner* longWork = nullptr;
};

// Asks for a cadastral XML file in the remembered import folder and parses
// it into document. On every way out without a document (cancelled dialog,
// no file, parse error, Cancel while reading) the status reads "Импорт не
// выполнен." and the user has been told what went wrong (Cancel needs no
// message); the answer is then false.
bool ChooseAndLoadImportFile(const ImportFileChoice& choice, XmlDocument& document);

}  // namespace veredan
