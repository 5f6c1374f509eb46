#pragma once

#include <QByteArray>
#include <QChar>
#include <array>
#include <optional>

#include "import/coordinates/coordinate_file_content.h"

namespace veredan {

// The largest column number of a delimited text file that can be chosen.
inline constexpr int kMaxTextImportColumn = 99;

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
// in mode 0 it stays empty. A line back at its contour's first point (the
// same X and Y; contours as the import splits them at repeated first points)
// is that corner again: a designation the reader made for it is the first
// point's. X and Y read a decimal comma as a point. A line whose X or Y does
// not start with a number is passed over and listed.
CoordinateFileContent ReadDelimitedTextFile(const QByteArray& bytes, const TextImportSettings& settings,
                                            const TextImportNaming& naming,
                                            qsizetype maxPoints = kMaxImportedPoints);

// The refusal text of a CSV file without a delimiter.
QString CsvNoDelimiterMessage();

// The delimiter of a CSV file: a tab when the text holds one, else ";" when
// it holds one, else none.
std::optional<QChar> CsvDelimiter(const QByteArray& bytes);

// What a CSV file tells of its own layout, offered in "Параметры импорта"
// when the file is read as delimited text: its delimiter (as CsvDelimiter),
// and the columns its first line names: "№", "Номер" or "Обозначение" the
// designations, "X" and "Y" (also the Cyrillic "Х" and "У") the coordinates,
// in any letter case and order, blanks and double quotes around them
// ignored. Columns are 1-based designation, X, Y (designation 0: not named);
// none unless both X and Y are named.
struct TextFileLayoutHint {
    std::optional<QChar> delimiter;
    std::optional<std::array<int, 3>> columns;
};
TextFileLayoutHint CsvLayoutHint(const QByteArray& bytes);

// A CSV file: the delimiter as CsvDelimiter finds it, else the file is
// refused. Every line holds X and Y and nothing else: two numbers (decimal
// comma or point, blanks around them) between which the delimiter stands;
// lines of blanks and delimiters only are passed over. The first other line
// (a caption, a third column, a name) refuses the whole file as Columns, so
// that a file of another layout is never read into wrong coordinates.
// Designations stay empty.
CoordinateFileContent ReadCsvFile(const QByteArray& bytes, qsizetype maxPoints = kMaxImportedPoints);

}  // namespace veredan
