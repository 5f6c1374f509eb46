/*
 * Reads a single reference at an "&", words the message for an unsound one, and encodes a
 * character as UTF-8. A reading starts out as Bare with length 1 and becomes another kind only
 * once the closing ";" is found, so every early return reports a bare "&".
 */
#include "platform/xml/xml_reference_syntax.h"

namespace veredan {
namespace {

bool isDecimal(char c) { return c >= '0' && c <= '9'; }

bool isHex(char c) { return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A byte that cannot be part of an entity name.
bool endsReferenceName(char c) {
    return c == ';' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == ' ' || c == '\t' ||
           c == '\r' || c == '\n' || c == '=' || c == '/' || c == '%';
}

// Characters XML allows (a reference to any other one is not a character).
bool isXmlChar(unsigned long code) {
    // The gap between 0xD7FF and 0xE000 leaves out the surrogates, which are not characters.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

struct Predefined {
    std::string_view name;
    char32_t code;
};

constexpr Predefined kPredefined[] = {{"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"apos", U'\''}, {"quot", U'"'}};

}  // namespace

XmlReference ReadXmlReference(const char* at, const char* end) {
    XmlReference reference;
    const char* p = at + 1;
    if (p < end && *p == '#') {
        ++p;
        const bool hex = p < end && *p == 'x';
        if (hex) ++p;
        // For "&#x41;" this goes 0, 4, 65. It stops growing once past 0x10FFFF, so a long run of
        // digits cannot wrap round to a valid code.
        unsigned long code = 0;
        const char* digits = p;
        while (p < end && (hex ? isHex(*p) : isDecimal(*p))) {
            // Setting bit 0x20 turns "A" to "F" into lower case, so "B" and "b" both give 11.
            const int digit = isDecimal(*p) ? *p - '0' : (*p | 0x20) - 'a' + 10;
            // Past U+10FFFF the number names no character however long it goes on.
            if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + unsigned(digit);
            ++p;
        }
        // Bare covers "&#;", "&#12" without its ";", and "&#X41;", since only a lower-case "x"
        // marks hex.
        if (p == digits || p >= end || *p != ';') return reference;
        reference.length = std::size_t(p + 1 - at);
        // "&#0;" is complete but names no allowed character: BadCharacter, length 4, code 0.
        reference.kind = isXmlChar(code) ? XmlReferenceKind::Character : XmlReferenceKind::BadCharacter;
        reference.code = isXmlChar(code) ? char32_t(code) : 0;
        return reference;
    }
    const char* name = p;
    while (p < end && !endsReferenceName(*p)) ++p;
    // "&a b;" stops at the blank instead of a ";" and so stays Bare.
    if (p == name || p >= end || *p != ';') return reference;
    reference.length = std::size_t(p + 1 - at);
    // The name is a view into the text, valid only as long as that text is unchanged.
    reference.name = std::string_view(name, std::size_t(p - name));
    reference.kind = XmlReferenceKind::Entity;
    for (const Predefined& predefined : kPredefined) {
        if (reference.name == predefined.name) {
            reference.kind = XmlReferenceKind::Predefined;
            reference.code = predefined.code;
        }
    }
    return reference;
}

QString XmlReferenceFaultText(const XmlReference& reference, const char* at) {
    const QString written = QString::fromUtf8(at, qsizetype(reference.length));
    switch (reference.kind) {
        case XmlReferenceKind::BadCharacter:
            return QStringLiteral("ссылка %1 не обозначает допустимый символ").arg(written);
        case XmlReferenceKind::Entity: return QStringLiteral("неизвестная ссылка на сущность %1").arg(written);
        default: return QStringLiteral("знак & не начинает ссылку (в тексте он записывается как &amp;)");
    }
}

// The code is not range-checked here; ReadXmlReference gives a nonzero code only for characters
// XML allows.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits go in the lead byte, then 6 bits in each
        // following byte.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace veredan
