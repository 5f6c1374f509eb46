#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "import/coordinates/coordinate_file_content.h"
#include "import/coordinates/coordinate_reader_dispatch.h"
#include "import/coordinates/table_import_form.h"

namespace veredan {

class OfficeConverter;
class Prompts;
class StatusSink;

// The table import dialog in its three layouts; the program shows a Qt
// dialog, tests answer from a script.
class TableImportDialogs {
public:
    virtual ~TableImportDialogs() = default;
    // The columns and rows of an office table, starting from the kept
    // settings: the confirmed settings, or nullopt when cancelled.
    virtual std::optional<TableImportSettings> tableLayout(TableImportLayout layout,
                                                           const TableImportSettings& kept) = 0;
    // The parcel of an object file, offered by caption with the first selected:
    // its index, -1 when OK left no entry selected, nullopt when cancelled.
    virtual std::optional<int> chooseParcel(const QStringList& captions) = 0;
};

// What the imports of office tables and object files need besides the
// command's own context.
struct TableImportEnvironment {
    TableImportSettings& settings;  // kept by the window for the whole run
    TableImportDialogs& dialogs;
    OfficeConverter& converter;  // for .doc and .xls
};

struct TableReadOutcome {
    bool ended = false;  // the command has ended (its status and message given)
    CoordinateFileContent content;
};

// Reads an object file, a word-processor table or a spreadsheet for the
// coordinate import: the file is read (a legacy .doc or .xls converted by
// LibreOffice first), the dialog asked, the points collected. A cancel or a
// file that cannot be read ends the command with "Импорт не выполнен." and,
// for an unreadable file, a message naming it.
TableReadOutcome ReadTableCoordinateFile(CoordinateReaderKind kind, const QString& path,
                                         TableImportEnvironment& environment, Prompts& prompts, StatusSink& status);

}  // namespace veredan
