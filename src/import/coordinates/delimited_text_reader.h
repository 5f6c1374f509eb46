#pragma once

#include <QByteArray>
#include <QChar>
#include <optional>

#include "import/coordinates/coordinate_file_content.h"

namespace veredan {

// The layout of a delimited text file of points ("Параметры импорта").
// Columns are 1-based field numbers; 0 means no such column.
struct TextImportSettings {
    QChar delimiter = QLatin1Char(' ');
    bool nameColumnUsed = true;     // designations are read from a column
    bool collapseBlanks = true;     // runs of blanks count as one blank
    bool trimLeadingBlanks = true;  // blanks at the start of a line are removed
    int nameColumn = 0;
    int xColumn = 1;
    int yColumn = 2;
};

// How the designations of a text file are made: the numbering and prefix
// modes of the insertion options (0, 1, 2 as there).
struct TextImportNaming {
    int numberingMode = 1;
    int prefixMode = 1;
};

// A delimited text file: one point per line, fields split at the delimiter.
// A line counts when it holds more than blanks, contains the delimiter and
// has at least as many fields as the largest column number. The designation
// comes from its column in numbering mode 1 (one pair of surrounding double
// quotes and blanks taken off, "н" put before it in prefix mode 2 unless it
// starts with "н" or "Н"); an empty one, and every one in mode 2, is "н" and
// the running number of the counted line (the number alone in prefix mode 0);
// in mode 0 it stays empty. X and Y read a decimal comma as a point. A line
// whose X or Y does not start with a number is passed over and listed.
CoordinateFileContent ReadDelimitedTextFile(const QByteArray& bytes, const TextImportSettings& settings,
                                            const TextImportNaming& naming,
                                            qsizetype maxPoints = kMaxImportedPoints);

// The refusal text of a CSV file without a delimiter.
QString CsvNoDelimiterMessage();

// The delimiter of a CSV file: a tab when the text holds one, else ";" when
// it holds one, else none.
std::optional<QChar> CsvDelimiter(const QByteArray& bytes);

// A CSV file: the delimiter as CsvDelimiter finds it, else the file is
// refused. Every line holds X and Y and nothing else: two numbers (decimal
// comma or point, blanks around them) between which the delimiter stands;
// lines of blanks and delimiters only are passed over. The first other line
// (a caption, a third column, a name) refuses the whole file as Columns, so
// that a file of another layout is never read into wrong coordinates.
// Designations stay empty.
CoordinateFileContent ReadCsvFile(const QByteArray& bytes, qsizetype maxPoints = kMaxImportedPoints);

}  // namespace veredan
