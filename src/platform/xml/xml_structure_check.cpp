#include "platform/xml/xml_structure_check.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/xml/xml_prefix_scopes.h"

namespace veredan {
namespace {

// Elements with more attributes than this are checked for repeats through a
// set rather than pair by pair, so that a hostile element cannot take
// quadratic time.
constexpr int kPairwiseAttributeLimit = 16;

// The offset in the text of a string the in-place parser points into, or -1.
std::ptrdiff_t offsetIn(const char* text, std::size_t size, const char* at) {
    if (at < text || at >= text + size) return -1;
    return at - text;
}

// The first attribute of the element whose name an earlier one already has.
pugi::xml_attribute repeatedAttribute(const pugi::xml_node& element) {
    int count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) ++count;
    if (count < 2) return {};
    if (count <= kPairwiseAttributeLimit) {
        for (pugi::xml_attribute a = element.first_attribute().next_attribute(); a; a = a.next_attribute()) {
            for (pugi::xml_attribute b = element.first_attribute(); b != a; b = b.next_attribute()) {
                if (std::strcmp(a.name(), b.name()) == 0) return a;
            }
        }
        return {};
    }
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (!seen.insert(a.name()).second) return a;
    }
    return {};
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

    // The element and everything inside it, in document order, without
    // recursion, with the namespace prefixes declared around each element.
    XmlTextFault inElements(const pugi::xml_node& top) {
        XmlPrefixScopes scopes;
        for (pugi::xml_node node = top; node;) {
            const bool element = node.type() == pugi::node_element;
            if (element) {
                if (XmlTextFault fault = inAttributes(node); fault.found()) return fault;
                scopes.enter(node);
                if (const char* name = scopes.firstUndeclaredName(node)) return undeclaredPrefix(name);
            }
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            if (element) scopes.leave();
            while (node != top && !node.next_sibling()) {
                node = node.parent();
                scopes.leave();
            }
            if (node == top) break;
            node = node.next_sibling();
        }
        return {};
    }

    XmlTextFault undeclaredPrefix(const char* name) const {
        const char* colon = std::strchr(name, ':');
        return {qMax<std::ptrdiff_t>(0, offsetIn(m_text, m_size, name)),
                QStringLiteral("префикс пространства имён \"%1\" не объявлен (нет атрибута xmlns:%1)")
                    .arg(QString::fromUtf8(name, qsizetype(colon - name)))};
    }

    XmlTextFault inAttributes(const pugi::xml_node& element) {
        const pugi::xml_attribute repeated = repeatedAttribute(element);
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            if (a == repeated) {
                return {qMax<std::ptrdiff_t>(0, offsetIn(m_text, m_size, a.name())),
                        QStringLiteral("атрибут \"%1\" записан в элементе дважды").arg(QString::fromUtf8(a.name()))};
            }
            // Only a value that holds "<" once expanded may have had it written plainly.
            if (!std::strchr(a.value(), '<')) continue;
            const std::ptrdiff_t at = offsetIn(m_text, m_size, a.value());
            if (at < 0) continue;
            if (const std::ptrdiff_t bare = plainLessThanInValue(at); bare >= 0) {
                return {bare, QStringLiteral("знак < в значении атрибута (он записывается как &lt;)")};
            }
        }
        return {};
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
};

}  // namespace

XmlTextFault FirstXmlStructureFault(const pugi::xml_document& document, const char* text, std::size_t size,
                                    const std::function<QByteArray()>& original) {
    return StructureWalk(text, size, original).run(document);
}

}  // namespace veredan
