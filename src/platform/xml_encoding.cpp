/*
 * Turns the bytes of an XML text into UTF-8, choosing the source encoding by byte order mark first
 * and by the XML declaration second. convertXmlToUtf8 drives the rest: it cuts off the mark, reads
 * the declared name, maps it to a family, then validates UTF-8 or decodes a single-byte encoding
 * through a table. A failure comes back as a reason in the result, with `ok` left unset.
 */
#include "platform/xml_encoding.h"

#include <QStringDecoder>
#include <array>

#include "common/windows1251.h"

namespace veredan {
namespace {

// Characters of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kKoi8rHighHalf = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A};

// Indexed by byte minus 0x80, as the KOI8-R table is, so position carries the meaning: an entry
// added or dropped shifts all after it. The compiler rejects a surplus entry but fills a shortage
// with zeros.
constexpr std::array<char16_t, 128> kCp866HighHalf = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// Gives exactly one character per byte and cannot fail.
QString decodeWithHighHalf(const QByteArray& bytes, const std::array<char16_t, 128>& highHalf) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte from 0x80 up could be negative, pass
        // as ASCII and never reach the table. With it, 0x80 takes entry 0 and 0xFF entry 127.
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte < 0x80 ? QChar(byte) : QChar(highHalf[byte - 0x80]));
    }
    return text;
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

enum class Family { Utf8, Windows1251, Koi8r, Cp866, Unknown };

// Blanks around the name and letter case do not matter: " CP1251 " gives Windows1251. An empty
// name, which also stands for a missing declaration, means UTF-8, the default in XML. Any name not
// listed is Unknown and makes the conversion fail rather than guess.
Family familyOf(const QString& declared) {
    const QString name = declared.trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8")) return Family::Utf8;
    if (name == QLatin1String("windows-1251") || name == QLatin1String("cp1251")) return Family::Windows1251;
    if (name == QLatin1String("koi8-r") || name == QLatin1String("koi8r")) return Family::Koi8r;
    if (name == QLatin1String("cp866") || name == QLatin1String("ibm866")) return Family::Cp866;
    return Family::Unknown;
}

}  // namespace

QString decodeKoi8r(const QByteArray& bytes) { return decodeWithHighHalf(bytes, kKoi8rHighHalf); }
QString decodeCp866(const QByteArray& bytes) { return decodeWithHighHalf(bytes, kCp866HighHalf); }

// The declaration must start at the first byte, so a byte order mark has to be cut off beforehand.
// The name is returned as written, without its quotes: encoding = 'KOI8-R' gives KOI8-R. A missing
// declaration and one that cannot be read both give an empty string.
QString declaredXmlEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) return QString();
    // The declaration is short; a file whose first "?>" is far away has none we trust.
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0 || end > 4096) return QString();
    const QByteArray declaration = bytes.left(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return QString();
    // Past the 8 letters of "encoding"; blanks are allowed on both sides of the "=".
    at += 8;
    while (at < declaration.size() && isXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return QString();
    ++at;
    while (at < declaration.size() && isXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return QString();
    const char quote = declaration[at];
    // The closing quote must be of the same kind as the opening one and is sought only before the
    // "?>".
    const qsizetype close = declaration.indexOf(quote, at + 1);
    if (close < 0) return QString();
    return QString::fromLatin1(declaration.mid(at + 1, close - at - 1));
}

// Returns the offset of the lead byte of the first bad sequence, not of the byte that breaks it,
// or -1 when the whole text is valid.
qsizetype firstInvalidUtf8Offset(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t minimum = 0;
        char32_t code = 0;
        // The lead byte sets the length, the lowest code point allowed at that length and the
        // first bits of the code. 0xC0 and 0xC1 are left out because they could only start
        // overlong forms of ASCII; a stray continuation byte matches no range either.
        if (lead >= 0xC2 && lead <= 0xDF) { length = 2; minimum = 0x80; code = lead & 0x1F; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; minimum = 0x800; code = lead & 0x0F; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; minimum = 0x10000; code = lead & 0x07; }
        else return i;
        // A sequence cut off by the end of the text is invalid, and this test keeps the loop below
        // inside the array.
        if (i + length > size) return i;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            // Each continuation byte adds six bits: D0 96 starts as 0x10 and becomes (0x10 << 6) |
            // 0x16 = 0x416.
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects what the lead byte alone lets through: E0 80 80 is an overlong 0, ED A0 80 is
        // the surrogate 0xD800, and F4 90 80 80 is 0x110000, above the last code point.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += length;
    }
    return -1;
}

// The text keeps its declaration as written, so UTF-8 output may still say
// encoding="windows-1251"; `declaredEncoding` reports that name, not the encoding of the result.
XmlUtf8Conversion convertXmlToUtf8(const QByteArray& bytes) {
    XmlUtf8Conversion result;
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    const bool utf16be = bytes.startsWith("\xFE\xFF");
    if (utf16le || utf16be) {
        // Stateless makes an incomplete sequence at the end, such as an odd last byte, count as an
        // error instead of being held back for a next call.
        QStringDecoder decoder(utf16le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        // decode() works lazily: the conversion to QString runs it, so hasError() means something
        // only after this line.
        const QString text = decoder.decode(bytes.mid(2));
        if (decoder.hasError()) {
            result.reason = QStringLiteral("invalid UTF-16 text");
            return result;
        }
        result.utf8 = text.toUtf8();
        // Read from the converted text, since the ASCII search would not match two-byte
        // characters. The name is only reported here; the mark has already settled the encoding.
        result.declaredEncoding = declaredXmlEncoding(result.utf8);
        result.ok = true;
        return result;
    }

    const bool utf8Bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = utf8Bom ? bytes.mid(3) : bytes;
    result.declaredEncoding = declaredXmlEncoding(body);
    // A UTF-8 mark outranks the declaration: a marked text that declares koi8-r is still checked
    // as UTF-8.
    const Family family = utf8Bom ? Family::Utf8 : familyOf(result.declaredEncoding);
    switch (family) {
        case Family::Utf8: {
            const qsizetype bad = firstInvalidUtf8Offset(body);
            if (bad >= 0) {
                result.reason = QStringLiteral("invalid UTF-8 byte sequence");
                // The offset was counted in `body`; adding the 3 bytes of the mark makes it an
                // offset into the caller's bytes.
                result.badOffset = bad + (utf8Bom ? 3 : 0);
                return result;
            }
            result.utf8 = body;
            break;
        }
        case Family::Windows1251: result.utf8 = decodeWindows1251(body).toUtf8(); break;
        case Family::Koi8r: result.utf8 = decodeKoi8r(body).toUtf8(); break;
        case Family::Cp866: result.utf8 = decodeCp866(body).toUtf8(); break;
        case Family::Unknown:
            result.unknownEncoding = true;
            result.reason = QStringLiteral("unsupported encoding \"%1\"").arg(result.declaredEncoding);
            return result;
    }
    result.ok = true;
    return result;
}

}  // namespace veredan
