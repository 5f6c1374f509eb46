#include "output/text_window/text_window_rules.h"

#include <algorithm>

#include "common/cyrillic_codepages.h"
#include "common/text_helpers.h"
#include "platform/xml_encoding.h"

namespace veredan {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

// The text with its final CR LF pairs removed, stopping while at least three
// characters are left (a lone line break stays a change of its own).
QString withoutTrailingLineBreaks(QString text) {
    while (text.size() >= 3 && text.endsWith(kCrLf)) text.chop(2);
    return text;
}

}  // namespace

qint32 StrUtils_GetCountSubStrings(const QString& strText1, const QString& strText2, qint32 lngStartPosition) {
    if (strText2.isEmpty()) return 0;
    qsizetype from = std::max<qint32>(lngStartPosition, 1) - 1;
    qint32 count = 0;
    while (true) {
        const qsizetype at = strText1.indexOf(strText2, from);
        if (at < 0) return count;
        ++count;
        from = at + strText2.size();
    }
}

qint32 caretLineOf(const QString& text, qsizetype selectionEnd) {
    const qsizetype end = std::clamp<qsizetype>(selectionEnd, 0, text.size());
    return StrUtils_GetCountSubStrings(text.left(end), QStringLiteral("\n"), 1) + 1;
}

TextMatch findNextOccurrence(const QString& text, const QString& phrase, qsizetype caret) {
    TextMatch match;
    if (phrase.isEmpty()) return match;
    qsizetype from = std::clamp<qsizetype>(caret, 0, text.size());
    if (QStringView(text).mid(from).startsWith(phrase, Qt::CaseInsensitive)) from += phrase.size();
    qsizetype at = text.indexOf(phrase, from, Qt::CaseInsensitive);
    if (at < 0) at = text.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (at < 0) return match;
    match.found = true;
    match.start = at;
    match.length = phrase.size();
    return match;
}

QString withCrLfLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            result += kCrLf;
        } else {
            result += c;
        }
    }
    return result;
}

bool differsBeyondTrailingLineBreaks(const QString& text, const QString& reference) {
    return withoutTrailingLineBreaks(withCrLfLineBreaks(text)) !=
           withoutTrailingLineBreaks(withCrLfLineBreaks(reference));
}

int steppedFontSize(int size, bool larger) { return std::clamp(size + (larger ? 2 : -2), 4, 40); }

DecodedWindowText decodeWindowText(const QByteArray& bytes) {
    const bool declaredWindows1251 =
        declaredXmlEncoding(bytes).compare(QStringLiteral("windows-1251"), Qt::CaseInsensitive) == 0;
    if (!declaredWindows1251 && firstInvalidUtf8Offset(bytes) < 0)
        return {Utf8BytesToText(bytes), true, bytes.startsWith(kUtf8ByteOrderMark)};
    return {decodeWindows1251(bytes), false, false};
}

EncodedWindowText encodeWindowText(const QString& text, bool utf8, bool byteOrderMark) {
    EncodedWindowText result;
    if (utf8) {
        if (byteOrderMark) result.bytes = kUtf8ByteOrderMark;
        result.bytes += text.toUtf8();
        return result;
    }
    Windows1251Encoding encoded = encodeWindows1251(text);
    if (!encoded.ok()) {
        result.firstUnencodable = encoded.firstUnencodable;
        return result;
    }
    result.bytes = std::move(encoded.bytes);
    return result;
}

}  // namespace veredan
