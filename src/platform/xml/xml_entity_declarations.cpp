/*
 * Collects the general entities that an XML document declares in its type declaration, along with
 * the first place where that declaration can't be accepted. The prolog is skipped to find the
 * declaration, and a scanner then hands each part of it to a callback, which passes entity
 * declarations to a short-lived reader and refuses parameter entities. Reader and callback write
 * into one shared result, with fault offsets counted from the start of the text. Entities stored
 * before a fault stay in the result beside it.
 */
#include "platform/xml/xml_entity_declarations.h"

#include <cstring>

#include "platform/xml/xml_characters.h"
#include "platform/xml/xml_markup_sections.h"
#include "platform/xml/xml_reference_syntax.h"
#include "platform/xml/xml_type_declaration_scan.h"

namespace veredan {
namespace {

using Kind = XmlSubsetPart::Kind;

bool isPredefinedName(std::string_view name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
}

const QString kBadTypeDeclarationText = QStringLiteral("ошибка в объявлении типа документа");

// The parameter entity whose name begins at `name`, for the message refusing it.
QString parameterEntityText(const char* name, const char* end) {
    // Only %1 is replaced, so the first percent sign stays in the message: the name "pe" is shown
    // as "%pe".
    return QStringLiteral("параметрические сущности (%%1) не поддерживаются")
        .arg(QString::fromUtf8(name, qsizetype(XmlNameEnd(name, end) - name)));
}

// The start of the type declaration in its place: after the XML declaration,
// comments, instructions and blanks; nullptr when the prolog has none or the
// text ends in it.
const char* typeDeclarationInPlace(const char* p, const char* end) {
    // Captures p by reference, so each test looks at the current position as the loop moves on.
    const auto startsWith = [&p, end](std::string_view prefix) {
        return std::size_t(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
    };
    while (p) {
        while (p < end && isXmlBlank(*p)) ++p;
        if (startsWith("<!--")) {
            // The search starts past the four opening characters, so the dashes of "<!-->" can't
            // serve as its closing text too. An unclosed comment gives nullptr, which ends the
            // loop.
            p = XmlClosingTextEnd(p + 4, end, "-->");
        } else if (startsWith("<?")) {
            p = XmlClosingTextEnd(p + 2, end, "?>");
        } else {
            return startsWith("<!DOCTYPE") ? p : nullptr;
        }
    }
    return nullptr;
}

// Reads one entity declaration, whole as the type declaration's scan found
// it (its last byte is its ">"), into the declarations; false with the
// fault recorded when it is not well-formed or declares a parameter entity.
class EntityDeclarationReader {
public:
    // m_close points at the ">" itself, so reading *m_p stays within the text even when blanks or
    // a name run up to it.
    EntityDeclarationReader(const XmlSubsetPart& part, const char* text, XmlEntityDeclarations& result)
        : m_part(part), m_text(text), m_p(part.start), m_close(part.end - 1), m_result(result) {}

    // <!ENTITY name "value"> or <!ENTITY name SYSTEM|PUBLIC ...>
    bool read() {
        m_p += std::strlen("<!ENTITY");
        skipBlanks();
        if (*m_p == '%') {
            ++m_p;
            skipBlanks();
            return failed(parameterEntityText(m_p, m_close), m_part.start);
        }
        const char* nameEnd = XmlNameEnd(m_p, m_close);
        const std::string_view name(m_p, std::size_t(nameEnd - m_p));
        m_p = nameEnd;
        // A blank must follow the name: <!ENTITY a"x"> fails here, at the quote.
        if (name.empty() || !isXmlBlank(*m_p)) return failed(kBadTypeDeclarationText);
        skipBlanks();
        XmlEntityDeclaration entity;
        if (*m_p == '"' || *m_p == '\'') {
            if (!readEntityValue(entity.replacement)) return false;
            skipBlanks();
            if (m_p != m_close) return failed(kBadTypeDeclarationText);
        } else if (startsWith("SYSTEM") || startsWith("PUBLIC")) {
            // What follows the keyword is not read; the entity is stored with an empty replacement
            // and marked external.
            entity.external = true;
        } else {
            return failed(kBadTypeDeclarationText);
        }
        // try_emplace keeps the first declaration of a repeated name, as XML requires. A
        // predefined name such as "lt" is still checked for form but not stored.
        if (!isPredefinedName(name)) m_result.entities.try_emplace(std::string(name), std::move(entity));
        return true;
    }

private:
    // The quoted literal at m_p as replacement text.
    bool readEntityValue(std::string& out) {
        // Character references are resolved now, while named ones are copied as written for later
        // expansion: "&#65;&b;" becomes "A&b;".
        const char quote = *m_p++;
        while (m_p < m_close) {
            const char c = *m_p;
            if (c == quote) {
                ++m_p;
                return true;
            }
            if (c == '%') return failed(parameterEntityText(m_p + 1, m_close));
            if (c == '&') {
                const XmlReference reference = ReadXmlReference(m_p, m_close);
                if (reference.kind == XmlReferenceKind::Character) {
                    AppendUtf8(out, reference.code);
                } else if (reference.kind == XmlReferenceKind::Predefined ||
                           reference.kind == XmlReferenceKind::Entity) {
                    out.append(m_p, reference.length);
                } else {
                    return failed(XmlReferenceFaultText(reference, m_p));
                }
                m_p += reference.length;
            } else if (c == '\r') {
                // Line ends become a single "\n", so "\r\n" gives one character. A return written
                // as &#13; goes through the reference branch and is kept.
                out += '\n';
                ++m_p;
                if (m_p < m_close && *m_p == '\n') ++m_p;
            } else {
                out += c;
                ++m_p;
            }
        }
        // Not reached: the scan passed the literal whole before the closing ">".
        return failed(kBadTypeDeclarationText);
    }

    void skipBlanks() {
        while (m_p < m_close && isXmlBlank(*m_p)) ++m_p;
    }

    bool startsWith(std::string_view prefix) const {
        return std::size_t(m_close - m_p) >= prefix.size() && std::memcmp(m_p, prefix.data(), prefix.size()) == 0;
    }

    // Without `at`, the fault is placed at m_p, so callers report before stepping past the
    // offending character.
    bool failed(const QString& reason, const char* at = nullptr) {
        m_result.fault = {(at ? at : m_p) - m_text, reason};
        return false;
    }

    const XmlSubsetPart& m_part;
    const char* m_text;
    const char* m_p;
    const char* m_close;  // the declaration's ">"
    XmlEntityDeclarations& m_result;
};

}  // namespace

XmlEntityDeclarations ReadXmlEntityDeclarations(const char* text, std::size_t size) {
    XmlEntityDeclarations result;
    const char* const end = text + size;
    const char* declaration = typeDeclarationInPlace(text, end);
    if (!declaration) return result;
    // Returns false so that a callback case can record the fault and refuse the part in one
    // expression.
    const auto fail = [&result, text](const char* at, const QString& reason) {
        result.fault = {at - text, reason};
        return false;
    };
    const XmlTypeDeclarationScan scan = ScanXmlTypeDeclaration(declaration, end, [&](const XmlSubsetPart& part) {
        switch (part.kind) {
            case Kind::ParameterReference: return fail(part.start, parameterEntityText(part.start + 1, part.end));
            case Kind::EntityDeclaration: return EntityDeclarationReader(part, text, result).read();
            case Kind::OtherDeclaration:
                // A null parameterMark means the declaration holds no parameter entity to refuse,
                // and it is passed over without being stored.
                return !part.parameterMark ||
                       fail(part.parameterMark, parameterEntityText(part.parameterMark + 1, part.end));
            case Kind::Comment:
            case Kind::Instruction: return true;
        }
        return true;
    });
    if (scan.outcome == XmlTypeDeclarationScan::Outcome::Faulty) fail(scan.end, kBadTypeDeclarationText);
    return result;
}

}  // namespace veredan
