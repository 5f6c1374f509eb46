#include "platform/xml/xml_structure_check.h"

#include <cstring>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/xml/xml_element_walk.h"
#include "platform/xml/xml_name_bytes.h"
#include "platform/xml/xml_prefix_scopes.h"

namespace veredan {
namespace {

// Elements with more attributes than this are checked for repeats through a
// set rather than pair by pair, so that a hostile element cannot take
// quadratic time.
constexpr std::size_t kPairwiseAttributeLimit = 16;

// The offset in the text of a string the in-place parser points into, or -1.
std::ptrdiff_t offsetIn(const char* text, std::size_t size, const char* at) {
    if (at < text || at >= text + size) return -1;
    return at - text;
}

// The attribute names of one element, in order, gathered in one pass, and
// the stretch of the parsed text their names and values lie in. The
// in-place parser leaves every name and value of a start tag in the text in
// the order written, with nothing but blanks, "=", quotes and the ends it
// wrote between them; so a character missing from the stretch is missing
// from every name and value, and one search of the stretch stands for a
// look at each of them (a plan of millions of attributes feels the calls).
struct ElementAttributes {
    std::vector<const char*> names;
    const char* stretchStart = nullptr;
    const char* stretchEnd = nullptr;  // past the last value; null when the names are not laid out so

    void gather(const pugi::xml_node& element, const char* text, std::size_t size) {
        names.clear();
        pugi::xml_attribute last;
        for (pugi::xml_attribute a = element.first_attribute();; a = a.next_attribute()) {
            // A parsed attribute always has a name: the empty one is that of no attribute.
            const char* name = a.name();
            if (*name == '\0') break;
            names.push_back(name);
            last = a;
        }
        stretchStart = stretchEnd = nullptr;
        if (names.empty()) return;
        const char* value = last.value();
        const char* const end = text + size;
        if (names.front() < text || value < names.back() || value >= end) return;
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (names[i] <= names[i - 1]) return;
        }
        stretchStart = names.front();
        stretchEnd = value + std::strlen(value);
    }

    // Whether some name or value may hold c; true when the stretch is unknown.
    bool mayHold(char c) const {
        if (names.empty()) return false;
        if (!stretchEnd) return true;
        return std::memchr(stretchStart, c, std::size_t(stretchEnd - stretchStart)) != nullptr;
    }
};

// Whether the attribute at `index` has the name of an earlier one. Up to
// kPairwiseAttributeLimit attributes they are compared pair by pair; past it
// each name goes into `seen` as it is met, in order, so that a hostile
// element cannot take quadratic time.
bool repeatsEarlierName(const std::vector<const char*>& names, std::size_t index,
                        std::unordered_set<std::string_view>& seen) {
    const char* name = names[index];
    if (names.size() > kPairwiseAttributeLimit) return !seen.insert(name).second;
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        const char* other = names[earlier];
        if (other[0] == name[0] && SameXmlNameBytes(other, name)) return true;
    }
    return false;
}

class StructureWalk {
public:
    StructureWalk(const char* text, std::size_t size, const std::function<QByteArray()>& original)
        : m_text(text), m_size(size), m_original(original) {}

    XmlTextFault run(const pugi::xml_document& document) {
        bool rootSeen = false;
        for (pugi::xml_node top = document.first_child(); top; top = top.next_sibling()) {
            switch (top.type()) {
                case pugi::node_element:
                    if (rootSeen) {
                        return {markupStart(top), QStringLiteral("в файле больше одного корневого элемента")};
                    }
                    rootSeen = true;
                    if (XmlTextFault fault = inElements(top); fault.found()) return fault;
                    break;
                case pugi::node_pcdata:
                    return {firstNonBlankFrom(top.offset_debug()), QStringLiteral("текст вне корневого элемента")};
                case pugi::node_cdata:
                    // The node's place is that of its text, after "<![CDATA[".
                    return {qMax<std::ptrdiff_t>(0, top.offset_debug() - 9),
                            QStringLiteral("текст вне корневого элемента")};
                default:
                    break;
            }
        }
        if (!rootSeen) {
            return {std::ptrdiff_t(m_size > 0 ? m_size - 1 : 0), QStringLiteral("в файле нет корневого элемента")};
        }
        return {};
    }

private:
    // Where the "<" of an element's start tag is.
    std::ptrdiff_t markupStart(const pugi::xml_node& element) const {
        return qMax<std::ptrdiff_t>(0, element.offset_debug() - 1);
    }

    // The element and everything inside it, in document order, with the
    // namespace prefixes declared around each element.
    XmlTextFault inElements(const pugi::xml_node& top) {
        XmlTextFault fault;
        ForEachXmlElement(top, [&](const pugi::xml_node& element, std::size_t depth) {
            fault = enterElement(element, depth);
            return !fault.found();
        });
        return fault;
    }

    // The checks of one element as the walk enters it: its attributes, in
    // order, then the prefixes of its names, its own declarations counted.
    XmlTextFault enterElement(const pugi::xml_node& element, std::size_t depth) {
        m_attributes.gather(element, m_text, m_size);
        if (XmlTextFault fault = inAttributes(element); fault.found()) return fault;
        // A prefix, and so a declaration, has a ':' in its name.
        const std::span<const char* const> attributeNames = m_attributes.mayHold(':')
                                                                 ? std::span<const char* const>(m_attributes.names)
                                                                 : std::span<const char* const>();
        m_scopes.enter(depth, attributeNames);
        if (const char* name = m_scopes.firstUndeclaredName(element.name(), attributeNames)) {
            return undeclaredPrefix(name);
        }
        return {};
    }

    XmlTextFault undeclaredPrefix(const char* name) const {
        const char* colon = std::strchr(name, ':');
        return {qMax<std::ptrdiff_t>(0, offsetIn(m_text, m_size, name)),
                QStringLiteral("префикс пространства имён \"%1\" не объявлен (нет атрибута xmlns:%1)")
                    .arg(QString::fromUtf8(name, qsizetype(colon - name)))};
    }

    // The attributes of the element gathered last, in order: the first one
    // written twice or holding a "<" written as such.
    XmlTextFault inAttributes(const pugi::xml_node& element) {
        const std::vector<const char*>& names = m_attributes.names;
        if (names.size() > kPairwiseAttributeLimit) m_seenNames.clear();
        std::size_t repeated = 0;
        while (repeated < names.size() && !repeatsEarlierName(names, repeated, m_seenNames)) ++repeated;
        if (m_attributes.mayHold('<')) {
            std::size_t i = 0;
            for (pugi::xml_attribute a = element.first_attribute(); a && i < repeated; a = a.next_attribute(), ++i) {
                // Only a value that holds "<" once expanded may have had it written plainly.
                const char* value = a.value();
                if (!std::strchr(value, '<')) continue;
                const std::ptrdiff_t at = offsetIn(m_text, m_size, value);
                if (at < 0) continue;
                if (const std::ptrdiff_t bare = plainLessThanInValue(at); bare >= 0) {
                    return {bare, QStringLiteral("знак < в значении атрибута (он записывается как &lt;)")};
                }
            }
        }
        if (repeated < names.size()) return repeatedAttribute(names[repeated]);
        return {};
    }

    XmlTextFault repeatedAttribute(const char* name) const {
        return {qMax<std::ptrdiff_t>(0, offsetIn(m_text, m_size, name)),
                QStringLiteral("атрибут \"%1\" записан в элементе дважды").arg(QString::fromUtf8(name))};
    }

    // The text's own start, past the line breaks and spaces the node begins with.
    std::ptrdiff_t firstNonBlankFrom(std::ptrdiff_t at) {
        const QByteArray& text = originalText();
        qsizetype i = qsizetype(qMax<std::ptrdiff_t>(0, at));
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        return std::ptrdiff_t(i);
    }

    const QByteArray& originalText() {
        if (!m_originalRead) {
            m_originalText = m_original();
            m_originalRead = true;
        }
        return m_originalText;
    }

    // The offset of a "<" written as such in the value that starts at `at`
    // in the original text, or -1.
    std::ptrdiff_t plainLessThanInValue(std::ptrdiff_t at) {
        const QByteArray& text = originalText();
        const auto start = qsizetype(at);
        if (start < 1 || start > text.size()) return -1;
        const char quote = text[start - 1];
        if (quote != '"' && quote != '\'') return -1;
        for (qsizetype i = start; i < text.size() && text[i] != quote; ++i) {
            if (text[i] == '<') return i;
        }
        return -1;
    }

    const char* m_text;
    std::size_t m_size;
    const std::function<QByteArray()>& m_original;
    QByteArray m_originalText;
    bool m_originalRead = false;
    XmlPrefixScopes m_scopes;
    ElementAttributes m_attributes;                    // of the element looked at
    std::unordered_set<std::string_view> m_seenNames;  // its names met so far, past the pairwise limit
};

}  // namespace

XmlTextFault FirstXmlStructureFault(const pugi::xml_document& document, const char* text, std::size_t size,
                                    const std::function<QByteArray()>& original) {
    return StructureWalk(text, size, original).run(document);
}

}  // namespace veredan
