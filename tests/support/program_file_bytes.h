#pragma once

#include <QByteArray>
#include <QStringList>

#include "common/cyrillic_codepages.h"
#include "document/file_words.h"
#include "document/value_list_files.h"

namespace veredan::testing {

// The bytes of one of the program's own text files holding the lines:
// Windows-1251, each line ended by CR LF.
inline QByteArray windows1251Lines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += encodeWindows1251(line).bytes + "\r\n";
    return bytes;
}

// A field-list file's bytes: its header, then the items of the title page's
// municipality field (ТЛМунРн), one a line.
inline QByteArray municipalityList(const QStringList& items) {
    QStringList lines = {fileHeaderLine()};
    for (const QString& item : items) lines << listItemLine({"Титульный", "ТЛМунРн"}, item);
    return windows1251Lines(lines);
}

}  // namespace veredan::testing
