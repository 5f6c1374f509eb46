#include "platform/xml/xml_encoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/cyrillic_codepages.h"
#include "platform/xml/xml_characters.h"
#include "platform/xml/xml_declaration_check.h"
#include "platform/xml/xml_markup_sections.h"

namespace veredan {
namespace {

enum class Family { Utf8, Windows1251, Koi8r, Cp866, Unknown };

Family familyOf(const QString& declared) {
    const QString name = declared.trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8")) return Family::Utf8;
    if (name == QLatin1String("windows-1251") || name == QLatin1String("cp1251")) return Family::Windows1251;
    if (name == QLatin1String("koi8-r") || name == QLatin1String("koi8r")) return Family::Koi8r;
    if (name == QLatin1String("cp866") || name == QLatin1String("ibm866")) return Family::Cp866;
    return Family::Unknown;
}

}  // namespace

QString declaredXmlEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) return QString();
    // The declaration is short: a file whose first "?>" starts after byte 4096
    // has none we trust, and the search stops there.
    const char* const text = bytes.constData();
    const char* const close = XmlClosingTextEnd(text + 2, text + std::min<qsizetype>(bytes.size(), 4096 + 2), "?>");
    if (!close) return QString();
    const QByteArray declaration = bytes.left(close - text - 2);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return QString();
    at += 8;
    while (at < declaration.size() && isXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return QString();
    ++at;
    while (at < declaration.size() && isXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return QString();
    const char quote = declaration[at];
    const char* const value = declaration.constData() + at + 1;
    const char* const declarationEnd = declaration.constData() + declaration.size();
    const char* const valueEnd = XmlClosingTextEnd(value, declarationEnd, std::string_view(&quote, 1));
    if (!valueEnd) return QString();
    return QString::fromLatin1(value, valueEnd - 1 - value);
}

namespace {

#if defined(__SSE2__)
// Whether the sixteen bytes at data are plain ASCII and whole two-byte
// characters only (lead C2..DF, each followed by its one continuation byte,
// none cut off by the end): such bytes are valid UTF-8 as they stand. Markup
// with Cyrillic names and texts is mostly that.
bool isAsciiOrWholeTwoByteBlock(const char* data) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const unsigned high = unsigned(_mm_movemask_epi8(block));
    if (high == 0) return true;
    // A lead C2..DF: the byte minus C2 is at most 1D, unsigned.
    const __m128i fromC2 = _mm_sub_epi8(block, _mm_set1_epi8(char(0xC2)));
    const unsigned lead = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromC2, _mm_set1_epi8(0x1D)), fromC2)));
    // A continuation 80..BF: its top two bits are 10.
    const unsigned continuation = unsigned(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80)))));
    // Every byte from 80 is a lead or a continuation, every continuation comes
    // right after a lead, and the last byte is no lead.
    return high == (lead | continuation) && continuation == ((lead << 1) & 0xFFFFu) && (lead & 0x8000u) == 0;
}
#endif

}  // namespace

qsizetype firstInvalidUtf8Offset(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    qsizetype i = 0;
    while (i < size) {
#if defined(__SSE2__)
        while (i + 16 <= size && isAsciiOrWholeTwoByteBlock(data + i)) i += 16;
#endif
        // Eight ASCII bytes at a time: most of a large XML file is markup.
        std::uint64_t word = 0;
        while (i + 8 <= size && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080ULL) == 0)) i += 8;
        if (i == size) break;
        const auto lead = static_cast<unsigned char>(data[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Two-byte sequences (Cyrillic) need no decoding: from C2 on, a lead
        // and one continuation byte are always a valid character.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size &&
            (static_cast<unsigned char>(data[i + 1]) & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        int length = 0;
        char32_t minimum = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) { length = 2; minimum = 0x80; code = lead & 0x1F; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; minimum = 0x800; code = lead & 0x0F; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; minimum = 0x10000; code = lead & 0x07; }
        else return i;
        if (i + length > size) return i;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(data[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += length;
    }
    return -1;
}

XmlUtf8Conversion convertXmlToUtf8(const QByteArray& bytes) {
    XmlUtf8Conversion result;
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    const bool utf16be = bytes.startsWith("\xFE\xFF");
    if (utf16le || utf16be) {
        QStringDecoder decoder(utf16le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.mid(2));
        if (decoder.hasError()) {
            result.reason = QStringLiteral("недопустимый текст в кодировке UTF-16");
            return result;
        }
        result.utf8 = text.toUtf8();
        result.declaredEncoding = declaredXmlEncoding(result.utf8);
        result.misplacedDeclaration =
            MisplacedXmlDeclarationOffset(result.utf8.constData(), std::size_t(result.utf8.size())) >= 0;
        result.ok = true;
        return result;
    }

    const bool utf8Bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = utf8Bom ? bytes.mid(3) : bytes;
    result.declaredEncoding = declaredXmlEncoding(body);
    const std::ptrdiff_t misplaced = MisplacedXmlDeclarationOffset(body.constData(), std::size_t(body.size()));
    result.misplacedDeclaration = misplaced >= 0;
    if (result.misplacedDeclaration && !body.startsWith("<?xml")) {
        // Only an encoding this layer reads: the file is refused for the
        // declaration's place, not for the name it gives.
        const QString named =
            declaredXmlEncoding(QByteArray::fromRawData(body.constData() + misplaced, body.size() - misplaced));
        if (familyOf(named) != Family::Unknown) result.declaredEncoding = named;
    }
    const Family family = utf8Bom ? Family::Utf8 : familyOf(result.declaredEncoding);
    switch (family) {
        case Family::Utf8: {
            const qsizetype bad = firstInvalidUtf8Offset(body);
            if (bad >= 0) {
                result.reason = QStringLiteral("недопустимая последовательность байтов UTF-8");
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
            result.reason = QStringLiteral("неподдерживаемая кодировка \"%1\"").arg(result.declaredEncoding);
            return result;
    }
    result.ok = true;
    return result;
}

}  // namespace veredan
