#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

// Escaping of values for the program's one-record-per-line text files: a line
// break is stored as the tag "<ENTER>" and a double quote is doubled.

// Returns the value with its line breaks turned into "<ENTER>" (CR LF, then a
// lone CR, then a lone LF, one tag each) and its double quotes doubled. The
// caller's variable receives the line-break step only: its quotes stay single.
QString EscapeCellText(QString& value);
// The same for a value whose variable is not to be changed.
QString EscapeCellText(const QString& value);

// Returns the value with every "<ENTER>" (exactly that text) turned into CR LF
// and the pairs of double quotes, taken from left to right, turned into one.
// The caller's variable receives the line-break step only: its pairs stay.
QString UnescapeCellText(QString& value);
// The same for a value whose variable is not to be changed.
QString UnescapeCellText(const QString& value);

// Cuts a line of double-quoted fields into its fields, in the order they
// start. Inside a field two double quotes stand for one; everything outside
// the quotes is ignored; a field still open at the end of the line ends there.
// A line without a double quote gives an empty list.
QStringList SplitQuotedFields(const QString& line);

// Writes fields as a quoted line: each between double quotes with its double
// quotes doubled, joined with ",". SplitQuotedFields reads it back.
QString JoinQuotedFields(const QStringList& fields);

}  // namespace veredan
