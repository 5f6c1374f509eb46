/*
 * Collects the general entities declared in the internal subset of an XML text's document type,
 * with their replacement text or a mark that they are external. One cursor, m_p, moves forward
 * through prolog, type declaration and subset, and each step tests what stands at the cursor
 * before moving it. Entities and a possible fault gather in one result, so declarations read
 * before a fault are still in it. Parameter entities are not expanded; meeting one is a fault.
 */
#include "platform/xml_entity_declarations.h"

#include <cstring>

#include "platform/xml_characters.h"
#include "platform/xml_reference_syntax.h"

namespace veredan {
namespace {

// Names are only delimited by these characters, not checked letter by letter.
bool endsName(char c) {
    return isXmlBlank(c) || c == '"' || c == '\'' || c == '>' || c == '<' || c == '%' || c == '&' || c == ';' ||
           c == '[' || c == ']';
}

bool isPredefinedName(std::string_view name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
}

const QString kBadTypeDeclarationText = QStringLiteral("ошибка в объявлении типа документа");

// Reads the prolog and the type declaration. Each step answers whether the
// reading goes on: it stops at a fault, which it records, and where the text
// ends before the type declaration does, which it leaves to the parser to report.
class TypeDeclarationReader {
public:
    TypeDeclarationReader(const char* text, std::size_t size) : m_text(text), m_p(text), m_end(text + size) {}

    // Meant for one call per reader: it moves the result out and leaves the cursor where the
    // reading ended.
    XmlEntityDeclarations read() {
        if (skipProlog()) readTypeDeclaration();
        return std::move(m_result);
    }

private:
    // Past the XML declaration, comments, instructions and blanks before the
    // type declaration; false when the prolog has none.
    bool skipProlog() {
        for (;;) {
            skipBlanks();
            if (startsWith("<!--")) {
                if (!skipPast("-->", 4)) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", 2)) return false;
            } else {
                // Anything else, such as the root element of a text without a type declaration,
                // ends the reading with an empty result and no fault.
                return startsWith("<!DOCTYPE");
            }
        }
    }

    // <!DOCTYPE name (SYSTEM "uri" | PUBLIC "id" "uri")? ([ subset ])? >
    void readTypeDeclaration() {
        m_p += 9;
        if (!requireBlank() || !requireName()) return;
        skipBlanks();
        if (startsWith("SYSTEM") || startsWith("PUBLIC")) {
            // SYSTEM is followed by one literal, PUBLIC by two; both keywords have six letters,
            // hence the single step below.
            const int literals = startsWith("PUBLIC") ? 2 : 1;
            m_p += 6;
            for (int i = 0; i < literals; ++i) {
                if (!requireBlank() || !skipLiteral()) return;
            }
            skipBlanks();
        }
        if (atEnd()) return;
        if (*m_p == '[') {
            ++m_p;
            if (!readSubset()) return;
            skipBlanks();
        }
        // Nothing after the ">" matters here, so it is tested but not passed.
        if (!atEnd() && *m_p != '>') fail(kBadTypeDeclarationText);
    }

    // The declarations up to and past "]".
    bool readSubset() {
        for (;;) {
            skipBlanks();
            if (atEnd()) return false;
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            // Each branch but "%" and the last leaves the cursor just past the part it read, ready
            // for the next round.
            bool goesOn = false;
            if (*m_p == '%') {
                // In XML a "%name;" here stands for further declarations. As it is not expanded,
                // the list could not be complete past this point, so the reading ends.
                goesOn = failed(parameterEntityText(m_p + 1));
            } else if (startsWith("<!--")) {
                goesOn = skipPast("-->", 4);
            } else if (startsWith("<?")) {
                goesOn = skipPast("?>", 2);
            } else if (startsWith("<!ENTITY")) {
                goesOn = readEntity();
            } else if (startsWith("<!ELEMENT") || startsWith("<!ATTLIST") || startsWith("<!NOTATION")) {
                goesOn = skipDeclaration();
            } else {
                goesOn = failed(kBadTypeDeclarationText);
            }
            if (!goesOn) return false;
        }
    }

    // <!ENTITY name "value"> or <!ENTITY name SYSTEM|PUBLIC ...>
    bool readEntity() {
        // Kept so that the fault of a parameter entity points at its "<!ENTITY". For <!ENTITY % p
        // "x"> the cursor has moved on to "p" by then, to take the name for the message.
        const char* declaration = m_p;
        m_p += 8;
        if (!requireBlank()) return false;
        if (*m_p == '%') {
            ++m_p;
            skipBlanks();
            fail(parameterEntityText(m_p), declaration);
            return false;
        }
        // A view into the text itself, so it stays valid while the cursor moves on.
        const std::string_view name = readName();
        if (name.empty()) return failed(kBadTypeDeclarationText);
        if (!requireBlank()) return false;
        XmlEntityDeclaration entity;
        if (*m_p == '"' || *m_p == '\'') {
            if (!readEntityValue(entity.replacement)) return false;
            skipBlanks();
            if (atEnd()) return false;
            if (*m_p != '>') return failed(kBadTypeDeclarationText);
            ++m_p;
        } else if (startsWith("SYSTEM") || startsWith("PUBLIC")) {
            // Nothing is loaded: the entity is only marked, and its identifiers are passed over up
            // to the ">".
            entity.external = true;
            if (!skipDeclaration()) return false;
        } else {
            return failed(kBadTypeDeclarationText);
        }
        // try_emplace keeps the first declaration of a name, as XML requires: after <!ENTITY a
        // "1"> a later <!ENTITY a "2"> changes nothing. Declarations of lt, gt, amp, apos and quot
        // are read and checked like others but not stored.
        if (!isPredefinedName(name)) m_result.entities.try_emplace(std::string(name), std::move(entity));
        return true;
    }

    // The quoted literal at m_p as replacement text.
    bool readEntityValue(std::string& out) {
        // Character references are resolved now, while entity references are copied unexpanded, as
        // XML prescribes for entity values. So A&#38;lt;&x; is stored as A&lt;&x; because the
        // resolved "&" is not read again.
        const char quote = *m_p++;
        while (!atEnd()) {
            const char c = *m_p;
            if (c == quote) {
                ++m_p;
                return true;
            }
            // A "%" is a fault even when no name follows, as in "50%".
            if (c == '%') return failed(parameterEntityText(m_p + 1));
            if (c == '&') {
                const XmlReference reference = ReadXmlReference(m_p, m_end);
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
                // Line ends become one "\n" each: "a\r\nb\rc" gives three lines. A carriage return
                // written as &#13; takes the branch above and stays as it is.
                out += '\n';
                ++m_p;
                if (!atEnd() && *m_p == '\n') ++m_p;
            } else {
                out += c;
                ++m_p;
            }
        }
        return false;
    }

    // An element, attribute list or notation declaration (or the rest of an
    // external entity's), up to and past its ">" outside quotes.
    bool skipDeclaration() {
        // Holds the open quote, or 0 outside literals. Within a literal only the same quote
        // counts, so the ">" and "%" in <!ATTLIST a b CDATA ">%"> are passed over.
        char quote = 0;
        for (; !atEnd(); ++m_p) {
            const char c = *m_p;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '%') {
                return failed(parameterEntityText(m_p + 1));
            } else if (c == '>') {
                ++m_p;
                return true;
            }
        }
        return false;
    }

    QString parameterEntityText(const char* name) const {
        const char* p = name;
        while (p < m_end && !endsName(*p)) ++p;
        // In "%%1" the first "%" stays as text and "%1" takes the name, so p is shown as %p.
        return QStringLiteral("параметрические сущности (%%1) не поддерживаются")
            .arg(QString::fromUtf8(name, qsizetype(p - name)));
    }

    std::string_view readName() {
        const char* start = m_p;
        while (!atEnd() && !endsName(*m_p)) ++m_p;
        return std::string_view(start, std::size_t(m_p - start));
    }

    // A missing name is a fault only when some other character stands there; at the end of the
    // text the answer is false without a fault.
    bool requireName() {
        if (!readName().empty()) return true;
        return !atEnd() && failed(kBadTypeDeclarationText);
    }

    // A quoted literal, skipped.
    bool skipLiteral() {
        const char quote = *m_p;
        if (quote != '"' && quote != '\'') return failed(kBadTypeDeclarationText);
        // The length cannot wrap: callers come here after requireBlank, so at least the byte at
        // m_p exists.
        const auto* close = static_cast<const char*>(std::memchr(m_p + 1, quote, std::size_t(m_end - m_p - 1)));
        if (!close) return false;
        m_p = close + 1;
        return true;
    }

    // One blank or more, and a byte after them.
    bool requireBlank() {
        if (atEnd()) return false;
        if (!isXmlBlank(*m_p)) return failed(kBadTypeDeclarationText);
        skipBlanks();
        // Callers read *m_p straight after a true answer, so blanks running to the end must answer
        // false.
        return !atEnd();
    }

    void skipBlanks() {
        while (!atEnd() && isXmlBlank(*m_p)) ++m_p;
    }

    bool skipPast(std::string_view closing, std::size_t openingLength) {
        // The search starts behind the opening, so that "<!-->" is not closed by its own dashes.
        // The caller has matched the opening, which keeps the subtraction from wrapping.
        const std::string_view rest(m_p + openingLength, std::size_t(m_end - m_p) - openingLength);
        const std::size_t found = rest.find(closing);
        if (found == std::string_view::npos) return false;
        m_p = rest.data() + found + closing.size();
        return true;
    }

    bool startsWith(std::string_view prefix) const {
        return std::size_t(m_end - m_p) >= prefix.size() && std::memcmp(m_p, prefix.data(), prefix.size()) == 0;
    }

    bool atEnd() const { return m_p >= m_end; }

    // Records a byte offset from the start of the text. Without `at` it is the cursor's, so a step
    // has to fail before it moves past the offending byte.
    void fail(const QString& reason, const char* at = nullptr) { m_result.fault = {(at ? at : m_p) - m_text, reason}; }

    bool failed(const QString& reason) {
        fail(reason);
        return false;
    }

    const char* m_text;
    const char* m_p;
    const char* m_end;
    XmlEntityDeclarations m_result;
};

}  // namespace

XmlEntityDeclarations ReadXmlEntityDeclarations(const char* text, std::size_t size) {
    return TypeDeclarationReader(text, size).read();
}

}  // namespace veredan
