/*
 * Turns file bytes into window text and back, and compares, searches and counts in texts without
 * touching a widget. The functions keep no state between calls: decodeWindowText reports the
 * encoding it chose, and the caller passes that back to encodeWindowText when saving. Comparisons
 * and the CR LF conversion first bring line breaks to LF.
 */
#include "output/text_window/text_window_rules.h"

#include <algorithm>

#include "common/cyrillic_codepages.h"
#include "common/text_helpers.h"
#include "platform/xml/xml_encoding.h"

namespace veredan {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

// Every line break (CR LF, LF, lone CR) as LF.
QString withLfLineBreaks(QString text) {
    if (!text.contains(u'\r')) return text;
    // Pairs go first; replacing lone CR first would turn one CR LF into two breaks.
    return text.replace(kCrLf, QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The text (with LF breaks) without its final line breaks, as long as what is
// left would be at least three characters with CR LF breaks: a text that is
// only one line break keeps it, so that adding it counts as a change.
QStringView withoutTrailingLineBreaks(const QString& text) {
    // "a\n\n" becomes "a", but "\n\n" stops at "\n", which still differs from an empty text. The
    // view points into the argument, which must outlive it.
    QStringView rest(text);
    while (rest.size() >= 2 && rest.endsWith(u'\n')) rest.chop(1);
    return rest;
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
        // Stepping over the whole match keeps matches apart: "aa" occurs twice in "aaaa", not
        // three times.
        from = at + strText2.size();
    }
}

TextMatch findNextOccurrence(const QString& text, const QString& phrase, qsizetype caret) {
    TextMatch match;
    if (phrase.isEmpty()) return match;
    qsizetype from = std::clamp<qsizetype>(caret, 0, text.size());
    // In "abcabc" with the caret at 3, the match there is skipped, nothing follows from 6, and the
    // search wraps to 0. A sole occurrence is found again.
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
    return withLfLineBreaks(text).replace(u'\n', kCrLf);
}

bool differsBeyondTrailingLineBreaks(const QString& text, const QString& reference) {
    const QString shown = withLfLineBreaks(text);
    const QString kept = withLfLineBreaks(reference);
    return withoutTrailingLineBreaks(shown) != withoutTrailingLineBreaks(kept);
}

int steppedFontSize(int size, bool larger) { return std::clamp(size + (larger ? 2 : -2), 4, 40); }

DecodedWindowText decodeWindowText(const QByteArray& bytes) {
    // The declaration is checked first because a plain ASCII file is valid UTF-8 too and would
    // otherwise be saved back as UTF-8.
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
        // bytes stays empty here, so callers must check ok() before writing.
        result.firstUnencodable = encoded.firstUnencodable;
        return result;
    }
    result.bytes = std::move(encoded.bytes);
    return result;
}

}  // namespace veredan
