#include "platform/xml/xml_declaration_check.h"

#include <cstring>

#include "platform/xml/xml_characters.h"
#include "platform/xml/xml_markup_sections.h"

namespace veredan {
namespace {

// Whether the instruction at `at` ("<?") is named "xml" in any case: the
// name is reserved for the declaration.
bool namesXml(const char* at, const char* end) {
    if (end - at < 6) return false;
    if ((at[2] | 0x20) != 'x' || (at[3] | 0x20) != 'm' || (at[4] | 0x20) != 'l') return false;
    return isXmlBlank(at[5]) || (at[5] == '?' && end - at >= 7 && at[6] == '>');
}

}  // namespace

std::ptrdiff_t MisplacedXmlDeclarationOffset(const char* text, std::size_t size) {
    const char* const end = text + size;
    XmlMarkupSections sections(text, end);
    // "?" is rare in the data of a document, so it is searched for rather than every "<".
    for (const char* p = text + 1; p < end;) {
        const auto* mark = static_cast<const char*>(std::memchr(p, '?', std::size_t(end - p)));
        if (!mark) break;
        p = mark + 1;
        const char* open = mark - 1;
        if (*open != '<' || open == text || !namesXml(open, end)) continue;
        if (const char* sectionEnd = sections.sectionHolding(open)) {
            if (sectionEnd > p) p = sectionEnd;
            continue;
        }
        return open - text;
    }
    return -1;
}

XmlTextFault FirstMisplacedXmlDeclaration(const char* text, std::size_t size) {
    const std::ptrdiff_t at = MisplacedXmlDeclarationOffset(text, size);
    if (at < 0) return {};
    return {at, QStringLiteral("объявление XML (<?xml ...?>) стоит не в самом начале файла")};
}

}  // namespace veredan
