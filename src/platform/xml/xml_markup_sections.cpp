#include "platform/xml/xml_markup_sections.h"

#include <cstring>

#include "platform/xml/xml_type_declaration_scan.h"

namespace veredan {

const char* XmlClosingTextEnd(const char* from, const char* end, std::string_view closing) {
    const std::string_view text(from, std::size_t(end - from));
    const std::size_t found = text.find(closing);
    return found == std::string_view::npos ? nullptr : from + found + closing.size();
}

const char* XmlMarkupSections::sectionHolding(const char* at) {
    for (;;) {
        if (at < m_sectionEnd) return at > m_sectionStart ? m_sectionEnd : nullptr;
        if (m_next >= at) return nullptr;
        const auto* open = static_cast<const char*>(std::memchr(m_next, '<', std::size_t(at - m_next)));
        if (!open) {
            m_next = at;
            return nullptr;
        }
        m_next = open + 1;
        if (startsWith(open, "<!--")) {
            enter(open, "-->", 4);
        } else if (startsWith(open, "<![CDATA[")) {
            enter(open, "]]>", 9);
        } else if (startsWith(open, "<?")) {
            enter(open, "?>", 2);
        } else if (startsWith(open, "<!DOCTYPE")) {
            enterTypeDeclaration(open);
        }
    }
}

bool XmlMarkupSections::startsWith(const char* at, std::string_view prefix) const {
    return std::size_t(m_end - at) >= prefix.size() && std::memcmp(at, prefix.data(), prefix.size()) == 0;
}

// A section from start to its closing text (to the end of the text when
// it is not closed: the parser reports that).
void XmlMarkupSections::enter(const char* start, std::string_view closing, std::size_t openingLength) {
    const char* const closed = XmlClosingTextEnd(start + openingLength, m_end, closing);
    m_sectionStart = start;
    m_sectionEnd = closed ? closed : m_end;
    m_next = m_sectionEnd;
}

// The type declaration as the grammar reads it, to its closing ">". One that
// is not well-formed ends where it stops being so, and what follows is looked
// at as content: a fault is never a way to hide text from the checks.
void XmlMarkupSections::enterTypeDeclaration(const char* start) {
    m_sectionStart = start;
    m_sectionEnd = ScanXmlTypeDeclaration(start, m_end).end;
    m_next = m_sectionEnd;
}

}  // namespace veredan
