#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/file_notice.h"

namespace veredan {

// Largest coordinate file the import reads: bigger files are refused before
// any byte is decoded.
inline constexpr qint64 kMaxCoordinateFileBytes = 256LL * 1024 * 1024;

// The text of a coordinate file: UTF-8 when the bytes start with its
// byte-order mark (which is dropped) or are valid UTF-8 holding a non-ASCII
// character; otherwise Windows-1251, the code page such files are written in.
QString DecodeCoordinateFileText(const QByteArray& bytes);

// The lines of a text: a line ends at CR LF, at LF or at a lone CR. No empty
// line is added for a final line end.
QStringList SplitCoordinateFileLines(const QString& text);

// The same lines as views into the text (which must outlive them): the
// readers walk them without a copy of each line.
QList<QStringView> SplitCoordinateFileLineViews(const QString& text);

// The fields of a line between its delimiters, as QStringView::split gives
// them, put into `fields` (emptied first): a reader keeps one list for all
// its lines instead of a new one per line.
void SplitLineFields(QStringView line, QChar delimiter, QList<QStringView>& fields,
                     Qt::SplitBehavior behavior = Qt::KeepEmptyParts);

// Both steps: the lines of a coordinate file's bytes.
QStringList CoordinateFileLines(const QByteArray& bytes);

struct CoordinateFileBytes {
    bool ok = false;
    QByteArray bytes;
    QString error;  // for the user, naming the file
    FileNotice notice;  // the reading's, for the caller to show
};

// Reads a coordinate file whole through the program's file layer: a path that
// is not a regular file and a file over maxBytes are refused with a message.
CoordinateFileBytes ReadCoordinateFileBytes(const QString& path, qint64 maxBytes = kMaxCoordinateFileBytes);

}  // namespace veredan
