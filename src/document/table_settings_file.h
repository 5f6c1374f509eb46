#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "document/table_settings_sizes.h"
#include "platform/text_file.h"
#include "document/copy_tables_view.h"

namespace veredan {

class DocumentDefinition;

// The measures of a table grid, in twips.
struct GridWidths {
    double width = 0;
    QList<int> columnWidths;  // index = grid column; column 0 holds the row numbers
};

// The grids of the window as the table-settings writer measures them.
class TableGridsView : public CopyTablesView {
public:
    // The grid of the element; nothing when the element has no grid.
    virtual std::optional<GridWidths> grid(int element) const = 0;
};

// A column width in percent of the grid width: the column's twips times 100
// over the grid width, rounded to the nearest whole number (halves to even).
// Nothing for a grid without width.
std::optional<int> columnWidthPercent(int columnTwips, double gridWidth);

// The lines of the table-settings file: the "Размер" records of every field
// whose size differs from its built-in size, then the width of every column
// that differs from its built-in width by 4 points or more (and is below
// 100), measured on the grid of the lowest present copy of the table's
// section (copy 1's grid when none is present).
QStringList tableSettingsFileLines(const DocumentDefinition& definition, const TableGridsView& grids);

// Writes a table-settings file whole, atomically after the "_bak" copy.
TextFileWrite writeTableSettingsFile(const QString& path, const DocumentDefinition& definition,
                                     const TableGridsView& grids);
// The main window's: inivrd.txt of the program folder.
TextFileWrite saveTableSettings(const QString& programFolder, const DocumentDefinition& definition,
                                const TableGridsView& grids);

// Reads the column widths of a table-settings file (the lines before the
// first empty line) into sColumnWidths. A missing file changes nothing; one
// that could not be read marks the definition (tableSettingsUnread).
// Answers the reading's notice.
FileNotice loadColumnWidthsFrom(DocumentDefinition& definition, const QString& path);
// The main window's: inivrd.txt of the program folder.
FileNotice loadColumnWidths(DocumentDefinition& definition, const QString& programFolder);

}  // namespace veredan
