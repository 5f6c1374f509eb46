#include "platform/xml/xml_type_declaration_scan.h"

#include <cstring>
#include <string_view>

#include "platform/xml/xml_characters.h"
#include "platform/xml/xml_markup_sections.h"

namespace veredan {
namespace {

using Outcome = XmlTypeDeclarationScan::Outcome;
using Kind = XmlSubsetPart::Kind;

bool endsDeclarationName(char c) {
    return isXmlBlank(c) || c == '"' || c == '\'' || c == '>' || c == '<' || c == '%' || c == '&' || c == ';' ||
           c == '[' || c == ']';
}

// The declarations of the subset by their opening keyword.
struct DeclarationKeyword {
    std::string_view opening;
    Kind kind;
};
constexpr DeclarationKeyword kDeclarations[] = {
    {"<!ENTITY", Kind::EntityDeclaration},
    {"<!ELEMENT", Kind::OtherDeclaration},
    {"<!ATTLIST", Kind::OtherDeclaration},
    {"<!NOTATION", Kind::OtherDeclaration},
};

// Each step answers whether the reading goes on; one that does not has set
// the outcome and the place it ends at.
class TypeDeclarationScanner {
public:
    TypeDeclarationScanner(const char* start, const char* end, const XmlSubsetVisit& visit)
        : m_p(start), m_end(end), m_visit(visit) {}

    XmlTypeDeclarationScan run() {
        if (readDeclaration()) {
            m_outcome = Outcome::Closed;
            m_stop = m_p;
        }
        return {m_outcome, m_stop};
    }

private:
    bool readDeclaration() {
        if (!startsWith("<!DOCTYPE")) return fault();
        m_p += std::strlen("<!DOCTYPE");
        if (!requireBlank()) return false;
        if (XmlNameEnd(m_p, m_end) == m_p) return fault();
        m_p = XmlNameEnd(m_p, m_end);
        skipBlanks();
        if (startsWith("SYSTEM") || startsWith("PUBLIC")) {
            const int literals = startsWith("PUBLIC") ? 2 : 1;
            m_p += 6;
            for (int i = 0; i < literals; ++i) {
                if (!requireBlank() || !skipLiteral()) return false;
            }
            skipBlanks();
        }
        if (atEnd()) return unclosed();
        if (*m_p == '[') {
            ++m_p;
            if (!readSubset()) return false;
            skipBlanks();
            if (atEnd()) return unclosed();
        }
        if (*m_p != '>') return fault();
        ++m_p;
        return true;
    }

    // The parts of the internal subset, up to and past its "]".
    bool readSubset() {
        for (;;) {
            skipBlanks();
            if (atEnd()) return unclosed();
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            XmlSubsetPart part;
            part.start = m_p;
            if (!readPart(part)) return false;
            part.end = m_p;
            if (m_visit && !m_visit(part)) {
                m_outcome = Outcome::Stopped;
                m_stop = m_p;
                return false;
            }
        }
    }

    bool readPart(XmlSubsetPart& part) {
        if (*m_p == '%') {
            part.kind = Kind::ParameterReference;
            return readParameterReference();
        }
        if (startsWith("<!--")) {
            part.kind = Kind::Comment;
            return skipPast(m_p + 4, "-->");
        }
        if (startsWith("<?")) {
            part.kind = Kind::Instruction;
            return skipPast(m_p + 2, "?>");
        }
        for (const DeclarationKeyword& keyword : kDeclarations) {
            if (!startsWith(keyword.opening)) continue;
            part.kind = keyword.kind;
            m_p += keyword.opening.size();
            if (atEnd()) return unclosed();
            if (!isXmlBlank(*m_p)) return fault();
            return readDeclarationBody(part);
        }
        return fault();
    }

    // "%name;"
    bool readParameterReference() {
        const char* nameEnd = XmlNameEnd(m_p + 1, m_end);
        if (nameEnd == m_end) return unclosed();
        if (nameEnd == m_p + 1) return fault();
        m_p = nameEnd;
        if (*m_p != ';') return fault();
        ++m_p;
        return true;
    }

    // The rest of a declaration, up to and past its first ">" outside quoted
    // literals. Outside them a declaration holds no markup: a "<" there (of a
    // comment, an instruction or anything else) is a fault.
    bool readDeclarationBody(XmlSubsetPart& part) {
        while (!atEnd()) {
            const char c = *m_p;
            if (c == '"' || c == '\'') {
                if (!skipLiteral()) return false;
                continue;
            }
            if (c == '<') return fault();
            if (c == '%' && !part.parameterMark) part.parameterMark = m_p;
            ++m_p;
            if (c == '>') return true;
        }
        return unclosed();
    }

    // A quoted literal, up to and past its closing quote.
    bool skipLiteral() {
        const char quote = *m_p;
        if (quote != '"' && quote != '\'') return fault();
        return skipPast(m_p + 1, std::string_view(&quote, 1));
    }

    // Past the first `closing` from `from` on: the end of a comment,
    // instruction or literal whose opening ends at `from`.
    bool skipPast(const char* from, std::string_view closing) {
        const char* const closed = XmlClosingTextEnd(from, m_end, closing);
        if (!closed) return unclosed();
        m_p = closed;
        return true;
    }

    // One blank or more, and a byte after them.
    bool requireBlank() {
        if (atEnd()) return unclosed();
        if (!isXmlBlank(*m_p)) return fault();
        skipBlanks();
        return !atEnd() || unclosed();
    }

    void skipBlanks() {
        while (!atEnd() && isXmlBlank(*m_p)) ++m_p;
    }

    bool startsWith(std::string_view prefix) const {
        return std::size_t(m_end - m_p) >= prefix.size() && std::memcmp(m_p, prefix.data(), prefix.size()) == 0;
    }

    bool atEnd() const { return m_p >= m_end; }

    bool unclosed() {
        m_outcome = Outcome::Unclosed;
        m_stop = m_end;
        return false;
    }

    bool fault() {
        m_outcome = Outcome::Faulty;
        m_stop = m_p;
        return false;
    }

    const char* m_p;
    const char* const m_end;
    const XmlSubsetVisit& m_visit;
    Outcome m_outcome = Outcome::Unclosed;
    const char* m_stop = nullptr;
};

}  // namespace

XmlTypeDeclarationScan ScanXmlTypeDeclaration(const char* start, const char* end, const XmlSubsetVisit& visit) {
    return TypeDeclarationScanner(start, end, visit).run();
}

const char* XmlNameEnd(const char* at, const char* end) {
    while (at < end && !endsDeclarationName(*at)) ++at;
    return at;
}

}  // namespace veredan
