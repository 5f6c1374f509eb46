#pragma once

#include <QString>

namespace veredan {

enum class CoordinateReaderKind { None, DelimitedText, Csv, LeicaTc307, TwoTA5, Mif, Dxf,
    Kmb, WordTable, SpreadsheetTable };

// The reader of a chosen file: by the last four characters of its name in
// lower case, ".txt" by the filter it was chosen under (the 2ТА5 filter or
// any other). Word-processor documents (.doc, .docx, .odt) and workbooks
// (.xls, .xlsx, .ods) go to the table readers.
CoordinateReaderKind CoordinateReaderFor(const QString& fileName, int filterIndex);

}  // namespace veredan
