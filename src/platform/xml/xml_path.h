#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "platform/xml/xml_document.h"

namespace veredan {

// Short slash-separated paths over XML documents, as the importers and the
// request documents address their data. Nothing here changes a document and
// no walk recurses, so a deeply nested file cannot exhaust the stack.

// The qualified names from the root element down to the node, joined by "/".
// "" when the node has 2000 or more ancestors below the document node. A node
// without a parent gives its own name.
QString GetXmlNodePath(const XmlNode& node);

// The step names (local names) from the nearest ancestor whose local name is
// stopName down to the element, joined by "/". The element itself is never
// compared with stopName. The element variable ends at that ancestor, or at no
// node when no ancestor bears the name (the path then starts at the topmost
// element). "" for no element.
QString BuildXmlPathToAncestor(XmlNode& element, const QString& stopName);

// The step name of one written path step: the last word before the first "/";
// "A name" and "AO name" name an attribute and give "@name".
QString GetPathStepName(const QString& step);

// The n-th element (from 0) at or below start that matches the last two steps
// of path: "parent/name" matches an element "name" whose parent is "parent";
// "owner/@attr" matches an element "owner" that carries the attribute "attr".
// Depth-first in document order; the descendants of a matching element are not
// searched. No node when there are fewer matches, when start is no node, or
// when the path has fewer than two steps.
XmlNode FindXmlElementByPath(const XmlNode& start, const QString& path, int occurrence);

// Every match of the same search, in document order, in one pass.
std::vector<XmlNode> FindXmlElementsByPath(const XmlNode& start, const QString& path);

// How a search compares names: as written (prefix included), or by local
// name, so that a file is searched as if its namespace prefixes were absent.
enum class XmlNameMatch { Qualified, Local };

// The two steps a search compares, taken from a path.
struct XmlPathQuery {
    QByteArray lastStep;       // element name, or "@" and an attribute name
    QByteArray parentName;     // qualified: empty matches nothing; local: empty is the document node
    QByteArray attributeName;  // set for an attribute search
    bool attributeSearch = false;
    XmlNameMatch names = XmlNameMatch::Qualified;
    bool empty = false;  // an empty path: matches nothing
};
XmlPathQuery xmlPathQuery(const QString& path, XmlNameMatch names = XmlNameMatch::Qualified);

// The worker of the search: visits element and its descendants, raising
// matchesSoFar for every match met, and answers the match at which the count
// reaches occurrence, or no node.
XmlNode FindXmlElementInSubtree(const XmlNode& element, const XmlPathQuery& query, int occurrence,
                                int& matchesSoFar);

// One item of a selection: an element, or an attribute of an element.
struct XmlSelectedItem {
    XmlNode element;             // the element, or the element carrying the attribute
    QString attributeName;       // set for an attribute item
    bool isAttribute = false;
    // The attribute's value, or the element's text.
    QString text() const;
};

// The items a selection path names, in document order, evaluated in one pass
// without recursion. Names are compared as written (prefix included), so an
// unprefixed step matches an element of a default namespace; or, with
// XmlNameMatch::Local, by local name, so a file reads the same whatever
// prefixes it binds its namespaces to. Forms:
//   "//A"       every element A of the context's whole document;
//   "//A/B"     every element B whose parent is an A; further steps narrow the
//               ancestors the same way ("//A/B/C");
//   "//A/@b"    the attribute b of every element A (any steps may precede);
//   "A/B"       child steps from the context node: the children A of the
//               context, their children B, and so on ("A/@b" for an attribute).
// Any other form (an empty path, "A//B", a trailing "/") selects nothing.
std::vector<XmlSelectedItem> SelectXmlNodes(const XmlNode& context, const QString& path,
                                            XmlNameMatch names = XmlNameMatch::Qualified);

// The first and the last item of the same selection in document order;
// nullopt when it selects nothing. The first stops at its match; for a "//" element path the last one is
// found walking back from the document's end, so a match near the end costs
// little.
std::optional<XmlSelectedItem> SelectFirstXmlNode(const XmlNode& context, const QString& path,
                                                 XmlNameMatch names = XmlNameMatch::Qualified);
std::optional<XmlSelectedItem> SelectLastXmlNode(const XmlNode& context, const QString& path,
                                                 XmlNameMatch names = XmlNameMatch::Qualified);

}  // namespace veredan
