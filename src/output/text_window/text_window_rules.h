#pragma once

#include <QByteArray>
#include <QString>

namespace veredan {

// The rules of the text and protocol window that need no widget: counting,
// searching, the modified mark, font steps, and how a file's bytes become the
// window's text and back.

// The number of non-overlapping occurrences of the sought text in the text,
// counted from the 1-based start position, by exact comparison. An empty
// sought text occurs 0 times; a start before 1 counts from the beginning.
qint32 StrUtils_GetCountSubStrings(const QString& strText1, const QString& strText2, qint32 lngStartPosition);

struct TextMatch {
    bool found = false;
    qsizetype start = 0;   // 0-based
    qsizetype length = 0;
};

// The next occurrence of the phrase, without regard to letter case, from the
// caret (0-based). A match that begins exactly at the caret (the one already
// selected) is skipped; past the last occurrence the search wraps to the start.
TextMatch findNextOccurrence(const QString& text, const QString& phrase, qsizetype caret);

// Whether the text differs from the reference beyond line breaks added or
// removed at the end. Both may hold CR LF, LF or CR line breaks.
bool differsBeyondTrailingLineBreaks(const QString& text, const QString& reference);

// The font size one step larger or smaller: 2 points, kept within 4..40.
int steppedFontSize(int size, bool larger);

// The text of a file for the window. Valid UTF-8 is read as UTF-8 and
// anything else as Windows-1251; an XML declaration naming windows-1251 wins.
struct DecodedWindowText {
    QString text;
    bool utf8 = false;           // the encoding to save the text in again
    bool byteOrderMark = false;  // the UTF-8 file began with a byte-order mark (not part of the text)
};
DecodedWindowText decodeWindowText(const QByteArray& bytes);

// The text in the encoding it came in, UTF-8 with its byte-order mark when it
// had one. Windows-1251 cannot hold every character: the first one it cannot
// hold is given, and then no bytes.
struct EncodedWindowText {
    QByteArray bytes;
    qsizetype firstUnencodable = -1;
    bool ok() const { return firstUnencodable < 0; }
};
EncodedWindowText encodeWindowText(const QString& text, bool utf8, bool byteOrderMark = false);

// Every line break (CR LF, LF, lone CR) as CR LF: how the window's text is
// kept in files.
QString withCrLfLineBreaks(const QString& text);

}  // namespace veredan
