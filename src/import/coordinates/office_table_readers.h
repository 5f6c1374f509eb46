#pragma once

#include "import/coordinates/coordinate_file_content.h"
#include "import/coordinates/table_import_settings.h"

namespace veredan {

class OfficeSheet;
class OfficeTextTable;

// The points of a word-processor table (nullptr: the document has none):
// rows from the first row to the table's end or to the last row, X, Y and the
// designation from the settings' column numbers. A coordinate cell is read
// with "," as the decimal point and without non-breaking spaces; a designation
// loses its CR and BEL marks. A row whose X, Y and designation cells are all
// empty gives no point. A refusal names a first row past the table or an X or
// Y column past its columns. When the table has fewer rows than the last row,
// the settings' last row is lowered to the row count.
CoordinateFileContent ReadWordTable(const OfficeTextTable* table, TableImportSettings& settings,
                                    qsizetype maxPoints = kMaxImportedPoints);

// The points of a sheet: cells by the settings' column letters; from the first
// row to the first row whose Y and designation cells are both empty, or to the
// last row, passing over rows whose Y and designation cells are both empty.
// Numbers become text as the program writes them; X and Y are read with ","
// as the decimal point. A cell that cannot be read gives an empty designation
// or a coordinate 0.
CoordinateFileContent ReadExcelTable(const OfficeSheet& sheet, const TableImportSettings& settings,
                                     qsizetype maxPoints = kMaxImportedPoints);

}  // namespace veredan
