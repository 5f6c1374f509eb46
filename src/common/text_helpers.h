#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace veredan {

// Small helpers with which every subsystem reads and writes the values users
// type into cells and fields. A cell that is empty or exactly "-" holds no
// value. Numbers are read and written by the locale-independent functions of
// common/numbers.h.
//
// Functions that take a `QString&` change the caller's variable as described;
// each has a `const QString&` twin for callers whose variable stays as it is.

// The text without its leading and trailing blanks (U+0020 only; tabs and
// line breaks stay).
QString TrimBlanks(const QString& text);

// The digits of the text, in their order, read as one whole number; 0 when the
// text has no digit. Signs and decimal separators are dropped with the rest.
double DigitsToNumber(const QString& text);

// Replaces every two blanks in a row by one until no two blanks stand
// together. The caller's variable receives the result.
QString CollapseDoubleSpaces(QString& text);
QString CollapseDoubleSpaces(const QString& text);

// "-" when the value of the text (a decimal comma accepted) is 0, which
// includes the empty text and a text not beginning with a number; otherwise
// the text unchanged.
QString DashIfZero(const QString& text);

// The number rounded to two decimals (a half to the even neighbour), written
// with a decimal comma, then passed through DashIfZero. Not-a-number and
// infinities give "".
QString FormatTwoDecimalsOrDash(double value);

// Filters the text by the mode: 1 strips the numbers (with the separators
// inside them) and keeps the words, 2 keeps the digits only, any other mode
// keeps the number characters (digits and . , ; : -).
QString FilterNumberChars(const QString& text, int mode);

// Trims the text, drops trailing line breaks and NULs (never the last
// character), trims again, removes record separators (code 30) and, with
// dashMeansEmpty, turns a lone "-" into "". The caller's variable receives
// that text. The result is that text, except that a text made only of dashes
// and blanks gives "-" (or "" with dashMeansEmpty).
QString CleanCellText(QString& text, bool dashMeansEmpty);
QString CleanCellText(const QString& text, bool dashMeansEmpty);

// Whether CleanCellText leaves the text as it is, with either flag: a text
// not empty, with no blank at either end, no line break or NUL at its end, no
// record separator and no dash anywhere. Such a text holds a value. Callers
// that only read the cleaned text use the text itself then, without a copy.
bool IsCleanCellText(QStringView text);

// The run of digits at the end of the text ("" when it ends in no digit).
QString GetTrailingDigits(const QString& text);

// The value of the text (a decimal comma accepted) with exactly two decimals,
// a half rounded away from zero, and "." as separator; "0.00" when the text
// holds no number. The caller's variable is left trimmed.
QString FormatTwoDecimalsDot(QString& text);
QString FormatTwoDecimalsDot(const QString& text);

// The value of the text (a decimal comma accepted) rounded to a whole number,
// a half away from zero; a text whose value is already whole comes back as it
// was given. The caller's variable receives the value's decimal text with ".".
QString RoundTextToInteger(QString& text);
QString RoundTextToInteger(const QString& text);

// A day, month and year text (one of ".", "/", blank, "," or "-" occurring
// exactly twice) as "yyyy-MM-dd"; "" when it is no date.
QString ToIsoDate(const QString& text);

// The bytes decoded as UTF-8; "" for no bytes. Invalid sequences become
// U+FFFD.
QString Utf8BytesToText(const QByteArray& bytes);

// The count with its noun in the Russian form that number takes: one is the
// form after 1 (21, 101 …: "1 файл"), few after 2 to 4 ("3 файла"), many
// after the rest and after 11 to 14 ("10 файлов", "12 файлов").
QString countedNoun(qint64 count, const char* one, const char* few, const char* many);

// The cells of a document table as the number normaliser sees them: row 0
// and column 0 are headers, data cells are rows 1..rowCount()-1 and columns
// 1..columnCount()-1.
class TableCells {
public:
    virtual ~TableCells() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString cellText(int row, int column) const = 0;
    virtual void setCellText(int row, int column, const QString& text) = 0;
    virtual bool redraw() const = 0;
    virtual void setRedraw(bool on) = 0;
};

// Rewrites the number cells of a table by its column format codes:
// columnFormats[c - 1] is the code of grid column c ("" or missing: a text
// column, skipped; "-1": decimal point only; "-2": whole numbers; any other:
// two decimals). Afterwards every cell of dashes and blanks only becomes "-".
// Cells are written only when their text changes, with redrawing switched off;
// the redraw setting is restored.
void NormalizeTableNumbers(TableCells& table, const QStringList& columnFormats);

}  // namespace veredan
