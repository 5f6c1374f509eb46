#pragma once

#include <QString>

#include "platform/xml/xml_writable_document.h"

namespace veredan {

// The request document a document-mode save builds: one root element, and
// elements placed by the slash paths of the page's field and column keys.
// Names are used as written, namespace prefixes included, without
// declarations.
class RequestDocument {
public:
    // Creates the root element; no node when the name is no element name.
    XmlNode createRoot(const QString& name);
    XmlNode root() const { return m_xml.rootElement(); }
    WritableXmlDocument& xml() { return m_xml; }

    // The element a field path names below parent, found or created. Leading
    // "Input_Data/Documents/" and "InputData/Documents/" are dropped, and so
    // is a first step equal to the field's section key. A path of one step
    // names parent itself when parent bears that name. An existing element is
    // found only by the whole path below parent (every step a child of the
    // one before), so two paths that merely end alike never share an element.
    // A last step "@a" names the attribute a of the element before it (added
    // empty when missing) and gives that element. No node when a step is no
    // element name.
    XmlNode placeFieldPath(const XmlNode& parent, const QString& path, const QString& sectionKey);

    // The element of a table cell's path for the current grid row. The first
    // step names an element anywhere in the document (the table's container
    // or one above it). The step before the last is the row element: it is
    // created anew for each row unless reuseRow is set, when the last such
    // element is taken again; inner steps above it are shared; the leaf is
    // always new. A last step "@a" sets the attribute a of the row element.
    // No node when the first step has no element anywhere or a name is refused.
    XmlNode placeCellPath(const XmlNode& container, const QString& path, bool reuseRow);

    // Writes a value at the element of one path alternative: into the
    // attribute named after the alternative's first "@", or as the element's
    // whole text.
    bool writeValue(const XmlNode& element, const QString& alternative, const QString& value);

    // Puts the root element of an XML fragment in the element's place. The
    // text's "<ENTER>" marks become CR LF and its undeclared prefixes get
    // placeholder declarations first. A fragment that cannot be parsed
    // leaves the element where it is (empty) and gives no node.
    XmlNode replaceWithFragment(const XmlNode& element, const QString& fragmentText);

    // The document's text: compact, without an XML declaration, and without
    // the placeholder declarations of the request's own prefixes. Empty when
    // the root has neither child nodes nor attributes.
    QString text() const;

private:
    WritableXmlDocument m_xml;
};

// A path with "Input_Data/Documents/" and then "InputData/Documents/" removed.
QString withoutInputDocumentsSteps(QString path);

}  // namespace veredan
