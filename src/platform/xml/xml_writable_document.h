#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

#include "platform/xml/xml_document.h"

namespace veredan {

// Limits on an XML fragment taken into a writable document: its text in
// characters and the nesting depth of its elements.
inline constexpr qsizetype kMaxXmlFragmentChars = 4 * 1024 * 1024;
inline constexpr int kMaxXmlFragmentDepth = 256;

// Whether a text can name an element or an attribute: an XML name with at
// most one ":" that neither begins nor ends it.
bool isXmlElementName(const QString& name);

// An XML document built in memory node by node. Names are used as written
// (a prefix is part of the name) and no namespace is resolved. Nodes are
// reached through XmlNode views, so the read-only searches (SelectXmlNodes,
// FindXmlElementByPath, XmlNode::text) work on it as on a parsed document.
// A call that cannot do its work changes nothing and answers no node or false.
class WritableXmlDocument {
public:
    WritableXmlDocument() = default;
    WritableXmlDocument(const WritableXmlDocument&) = delete;
    WritableXmlDocument& operator=(const WritableXmlDocument&) = delete;

    XmlNode documentNode() const { return XmlNode(m_doc); }
    XmlNode rootElement() const { return XmlNode(m_doc.document_element()); }

    // A new element as the last child of parent (the document node or an element).
    XmlNode appendElement(const XmlNode& parent, const QString& name);
    // Sets (or adds) an attribute of an element.
    bool setAttribute(const XmlNode& element, const QString& name, const QString& value);
    // Replaces every child of an element by one text node (none for an empty text).
    bool setText(const XmlNode& element, const QString& text);
    // Removes a node and everything below it.
    bool remove(const XmlNode& node);

    // Parses a fragment (one root element, optionally after a declaration) and
    // inserts a copy of its root element before `before`. The fragment is
    // hostile input: no DTD is processed, no entity but the predefined ones is
    // expanded, and a text over kMaxXmlFragmentChars or nested deeper than
    // kMaxXmlFragmentDepth is refused. No node when the fragment is refused or
    // does not parse; the document is then unchanged.
    XmlNode insertFragmentBefore(const XmlNode& before, const QString& fragment);

    // The document as compact UTF-8 text without an XML declaration.
    QByteArray serializedRaw() const;

private:
    pugi::xml_document m_doc;
};

}  // namespace veredan
