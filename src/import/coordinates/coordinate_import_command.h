#pragma once

#include <QString>

namespace veredan {

class CoordinateImportDialogs;
class CoordinateImportHost;
class Prompts;
class SettingsStore;
class StatusSink;
struct MifColumnChoice;
struct NewPointStyles;
struct PointInsertionOptions;
struct TableImportEnvironment;

// The file-dialog filter of the coordinate import, 1-based entries.
QString CoordinateImportFilter();
inline constexpr int k2TA5FilterIndex = 9;

// Everything the command reads and changes besides the document.
struct CoordinateImportContext {
    CoordinateImportHost& host;
    CoordinateImportDialogs& dialogs;
    Prompts& prompts;
    StatusSink& status;
    SettingsStore& settings;          // per-user: "iImpExt", text import layout
    QString& importFolder;            // the last import folder, moved to the chosen file's
    QString programFolder;
    PointInsertionOptions& insertionOptions;  // kept between runs
    NewPointStyles& newPointStyles;           // kept between runs
    MifColumnChoice& mifColumns;              // kept between runs
    TableImportEnvironment* tables = nullptr;  // object files and office tables; none: not read
};

// "Импорт координат...": checks that the focus is in a coordinate table of a
// present section copy, asks for the file, the insertion options and the
// styles of new points, reads the file by its extension (".txt" under the
// 2ТА5 filter as 2ТА5 text, otherwise as delimited text; ".csv"; ".tob";
// ".mif" with its data file; ".dxf"), then splits the points into contours
// at repeated first points (the figures of ".mif" and ".dxf" files are their
// contours), normalises and numbers them and writes them into the table. Every refusal leaves the
// plan as it was; nothing is written until the file has been read whole.
void ImportCoordinatesFromFile(CoordinateImportContext& context);

}  // namespace veredan
