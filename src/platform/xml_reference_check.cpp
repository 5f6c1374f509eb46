#include "platform/xml_reference_check.h"

#include <cstring>
#include <string_view>

namespace veredan {
namespace {

bool isDecimal(char c) { return c >= '0' && c <= '9'; }

bool isHex(char c) { return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A byte that cannot be part of an entity name.
bool endsName(char c) {
    return c == ';' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == ' ' || c == '\t' ||
           c == '\r' || c == '\n' || c == '=' || c == '/';
}

// Characters XML allows (a reference to any other one is not a character).
bool isXmlChar(unsigned long code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

enum class Reference { Sound, Bare, BadCharacter, OtherEntity };

// What the text at `at` (an "&") begins; length gets the reference's length
// with its ";" when it has one.
Reference referenceAt(const char* at, const char* end, std::size_t& length) {
    const char* p = at + 1;
    if (p < end && *p == '#') {
        ++p;
        const bool hex = p < end && *p == 'x';
        if (hex) ++p;
        unsigned long code = 0;
        const char* digits = p;
        while (p < end && (hex ? isHex(*p) : isDecimal(*p))) {
            const int digit = isDecimal(*p) ? *p - '0' : (*p | 0x20) - 'a' + 10;
            if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + unsigned(digit);
            ++p;
        }
        if (p == digits || p >= end || *p != ';') return Reference::Bare;
        length = std::size_t(p + 1 - at);
        return isXmlChar(code) ? Reference::Sound : Reference::BadCharacter;
    }
    const char* name = p;
    while (p < end && !endsName(*p)) ++p;
    if (p == name || p >= end || *p != ';') return Reference::Bare;
    length = std::size_t(p + 1 - at);
    const std::string_view written(name, std::size_t(p - name));
    for (const char* predefined : {"lt", "gt", "amp", "apos", "quot"}) {
        if (written == predefined) return Reference::Sound;
    }
    return Reference::OtherEntity;
}

// Walks the markup forward, as far as the "&" asked about, to tell whether
// it lies in a part where "&" is plain text. The "&"s are asked about in
// order, so the walk never goes back and the whole text is walked at most once.
class SectionWalk {
public:
    SectionWalk(const char* text, const char* end)
        : m_next(text), m_end(end), m_sectionStart(text), m_sectionEnd(text) {}

    // The end of the comment, CDATA section, processing instruction or type
    // declaration that holds `at`; nullptr when `at` lies outside them.
    const char* sectionHolding(const char* at) {
        for (;;) {
            if (at < m_sectionEnd) return at >= m_sectionStart ? m_sectionEnd : nullptr;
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
                m_typeDeclared = true;
                enterTypeDeclaration(open);
            }
        }
    }

    bool typeDeclared() const { return m_typeDeclared; }

private:
    bool startsWith(const char* at, std::string_view prefix) const {
        return std::size_t(m_end - at) >= prefix.size() && std::memcmp(at, prefix.data(), prefix.size()) == 0;
    }

    // A section from start to its closing text (to the end of the text when
    // it is not closed: the parser reports that).
    void enter(const char* start, std::string_view closing, std::size_t openingLength) {
        const std::string_view rest(start + openingLength, std::size_t(m_end - start) - openingLength);
        const std::size_t found = rest.find(closing);
        m_sectionStart = start;
        m_sectionEnd = found == std::string_view::npos ? m_end : rest.data() + found + closing.size();
        m_next = m_sectionEnd;
    }

    // The type declaration ends at the first ">" outside quotes and outside
    // its internal subset ("[ ... ]").
    void enterTypeDeclaration(const char* start) {
        const char* p = start + 9;
        char quote = 0;
        bool subset = false;
        for (; p < m_end; ++p) {
            const char c = *p;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                subset = true;
            } else if (c == ']') {
                subset = false;
            } else if (c == '>' && !subset) {
                ++p;
                break;
            }
        }
        m_sectionStart = start;
        m_sectionEnd = p;
        m_next = p;
    }

    const char* m_next;
    const char* m_end;
    const char* m_sectionStart;
    const char* m_sectionEnd;
    bool m_typeDeclared = false;
};

QString shown(const char* at, std::size_t length) {
    return QString::fromUtf8(at, qsizetype(length));
}

}  // namespace

XmlTextFault FirstUnsoundXmlReference(const char* text, std::size_t size) {
    const char* const end = text + size;
    SectionWalk walk(text, end);
    const char* p = text;
    while (p < end) {
        const auto* amp = static_cast<const char*>(std::memchr(p, '&', std::size_t(end - p)));
        if (!amp) break;
        std::size_t length = 1;
        const Reference reference = referenceAt(amp, end, length);
        p = amp + length;
        if (reference == Reference::Sound) continue;
        if (const char* sectionEnd = walk.sectionHolding(amp)) {
            p = sectionEnd;
            continue;
        }
        switch (reference) {
        case Reference::Sound:
            break;
        case Reference::OtherEntity:
            if (walk.typeDeclared()) break;
            return {amp - text, QStringLiteral("неизвестная ссылка на сущность %1").arg(shown(amp, length))};
        case Reference::BadCharacter:
            return {amp - text, QStringLiteral("ссылка %1 не обозначает допустимый символ").arg(shown(amp, length))};
        case Reference::Bare:
            return {amp - text, QStringLiteral("знак & не начинает ссылку (в тексте он записывается как &amp;)")};
        }
    }
    return {};
}

}  // namespace veredan
