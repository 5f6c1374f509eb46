/*
 * Turns the raw bytes of a coordinate file into text and cuts the text into lines and fields.
 * Bytes are decoded as a whole first, then split into views, so line and field splitting copies no
 * characters. The string-list variants are built on the same splitter and therefore give identical
 * lines.
 */
#include "import/coordinates/coordinate_file_text.h"

#include "common/cyrillic_codepages.h"
#include "common/text_helpers.h"
#include "platform/text_file.h"
#include "platform/xml/xml_encoding.h"

namespace veredan {

namespace {

bool hasNonAsciiByte(const QByteArray& bytes) {
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) return true;
    }
    return false;
}

}  // namespace

QString DecodeCoordinateFileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return Utf8BytesToText(bytes.mid(3));
    // The bytes D0 9F are valid UTF-8 and become one letter, although Windows-1251 would also
    // accept them as two characters. Pure ASCII falls through, since both encodings read it alike.
    if (hasNonAsciiByte(bytes) && firstInvalidUtf8Offset(bytes) < 0) return Utf8BytesToText(bytes);
    return decodeWindows1251(bytes);
}

QList<QStringView> SplitCoordinateFileLineViews(const QString& text) {
    QList<QStringView> lines;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\n' && c != u'\r') continue;
        lines.append(QStringView(data + start, i - start));
        // Steps over the LF of a CR LF pair, so "A\r\nB" gives "A" and "B" with no empty line
        // between.
        if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n') ++i;
        start = i + 1;
    }
    if (start < size) lines.append(QStringView(data + start, size - start));
    return lines;
}

void SplitLineFields(QStringView line, QChar delimiter, QList<QStringView>& fields, Qt::SplitBehavior behavior) {
    fields.clear();
    const bool keepEmpty = !(behavior & Qt::SkipEmptyParts);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = line.indexOf(delimiter, start);
        const QStringView field = line.mid(start, (end < 0 ? line.size() : end) - start);
        // "1;;2" gives "1", "", "2" when empty parts are kept, and "1", "2" when they are skipped.
        if (keepEmpty || !field.isEmpty()) fields.append(field);
        if (end < 0) return;
        start = end + 1;
    }
}

QStringList SplitCoordinateFileLines(const QString& text) {
    QStringList lines;
    for (const QStringView line : SplitCoordinateFileLineViews(text)) lines.append(line.toString());
    return lines;
}

QStringList CoordinateFileLines(const QByteArray& bytes) {
    return SplitCoordinateFileLines(DecodeCoordinateFileText(bytes));
}

CoordinateFileBytes ReadCoordinateFileBytes(const QString& path, qint64 maxBytes) {
    FileBytesRead read = readFileBytes(path, maxBytes);
    CoordinateFileBytes result;
    result.ok = read.ok;
    result.bytes = std::move(read.bytes);
    result.error = read.error;
    result.notice = read.notice;
    return result;
}

}  // namespace veredan
