#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace veredan {

class WorkProgress;

// UTF-8 text of a parsed document as a QString with every character the file
// has: a U+FEFF at the start of a name, attribute or text is part of it, not a
// byte-order mark.
QString xmlTextFromUtf8(const char* utf8);
QString xmlTextFromUtf8(const QByteArray& utf8);

enum class XmlNodeKind { None, Document, Element, Text, CData, Comment, Other };

struct XmlAttribute {
    QString name;  // qualified, as written
    QString value;
};

// A read-only view of one node of an XmlDocument; valid while the document
// lives. A default-constructed node is "no node": every query on it answers
// empty and every step from it gives no node.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node node) : m_node(node) {}

    bool isNull() const { return !m_node; }
    explicit operator bool() const { return bool(m_node); }
    XmlNodeKind kind() const;
    bool isElement() const { return m_node.type() == pugi::node_element; }

    // The qualified name as written (prefix included) for elements; the DOM
    // names "#document", "#text", "#cdata-section" and "#comment" for the others.
    QString name() const { return xmlTextFromUtf8(nameUtf8()); }
    const char* nameUtf8() const;
    // The name without its namespace prefix.
    QString localName() const;

    XmlNode parent() const { return XmlNode(m_node.parent()); }
    XmlNode firstChild() const { return XmlNode(m_node.first_child()); }
    XmlNode nextSibling() const { return XmlNode(m_node.next_sibling()); }
    bool hasChildren() const { return bool(m_node.first_child()); }
    std::vector<XmlNode> children() const;

    bool hasAttributes() const { return bool(m_node.first_attribute()); }
    std::vector<XmlAttribute> attributes() const;
    // nullopt when the element has no such attribute; "" when it is present and empty.
    std::optional<QString> attribute(const QString& name) const;
    // The same for an ASCII name, without converting it: readers that look up
    // a dozen attributes per point of a large file use this one.
    std::optional<QString> attribute(QLatin1StringView name) const;

    // The text of a text node, or the text nodes below an element or document
    // joined in document order (no blanks added or trimmed).
    QString text() const;

    // Identity: two views of the same node are equal.
    friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.m_node == b.m_node; }
    std::size_t id() const { return m_node.hash_value(); }

    pugi::xml_node raw() const { return m_node; }

private:
    pugi::xml_node m_node;
};

// The node after `node` in document order inside top's subtree: its first
// child, else the next sibling of it or of its nearest ancestor below top. No
// node after the last one. Walking with it needs no recursion.
pugi::xml_node nextXmlNodeInSubtree(pugi::xml_node node, pugi::xml_node top);

// Whether some node lies more than limit levels below top (the children of
// top are level 1). Counted without recursion.
bool xmlNestedDeeperThan(pugi::xml_node top, int limit);

// The document as UTF-8 text, printed with pugixml's flags (format_raw:
// compact; format_indent with indent: one element a line).
QByteArray printedXmlBytes(const XmlNode& document, unsigned flags, const char* indent = "  ");

enum class XmlLoadError { None, CannotRead, TooLarge, UnknownEncoding, InvalidBytes, Malformed, Cancelled };

struct XmlLoadStatus {
    XmlLoadError error = XmlLoadError::None;
    QString reason;  // for the user, in Russian, per fault kind
    // Where the fault was found, both from 1; 0 when the fault has no place.
    int line = 0;
    int column = 0;
    bool ok() const { return error == XmlLoadError::None; }
};

// A parsed XML document. Besides the five predefined entities and character
// references, only the general entities the document declares in the
// internal subset of its type declaration are expanded, within bounds on the
// text they make; nothing else of the type declaration is processed, and no
// external entity or subset is read, so a file cannot make the parser read
// other files or the network. A document is refused where it is not
// well-formed, namespace prefixes included. Text nodes that hold only
// whitespace are dropped, comments and processing instructions are not kept.
inline constexpr qint64 kXmlFileByteLimit = 512LL * 1024 * 1024;

class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads and parses a file; a file larger than maxBytes is refused. With
    // progress, the bytes read are reported as they come and Cancel stops the
    // reading (or drops what was parsed) with the error Cancelled and no tree.
    XmlLoadStatus loadFile(const QString& path, qint64 maxBytes = kXmlFileByteLimit,
                           WorkProgress* progress = nullptr);
    // Parses the bytes of a file (any supported encoding).
    XmlLoadStatus loadBytes(const QByteArray& bytes);

    XmlNode documentNode() const { return XmlNode(m_doc); }
    XmlNode rootElement() const { return XmlNode(m_doc.document_element()); }

private:
    // Parses the UTF-8 text in place: the document keeps the one buffer and
    // its nodes point into it, so a large file is not held twice.
    // original gives the bytes again when a fault must be placed, since the
    // parser writes into the buffer as it goes.
    XmlLoadStatus parseOwned(QByteArray bytes, const std::function<QByteArray()>& original);
    void clear();

    pugi::xml_document m_doc;
    QByteArray m_buffer;  // the parsed text; lives as long as the tree
};

}  // namespace veredan
