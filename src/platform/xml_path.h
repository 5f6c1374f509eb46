#pragma once

#include <QString>

#include "platform/xml_document.h"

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

// The two steps a search compares, taken from a path.
struct XmlPathQuery {
    QByteArray lastStep;       // element name, or "@" and an attribute name
    QByteArray parentName;     // empty: the path matches nothing
    QByteArray attributeName;  // set for an attribute search
    bool attributeSearch = false;
};
XmlPathQuery xmlPathQuery(const QString& path);

// The worker of the search: visits element and its descendants, raising
// matchesSoFar for every match met, and answers the match at which the count
// reaches occurrence, or no node.
XmlNode FindXmlElementInSubtree(const XmlNode& element, const XmlPathQuery& query, int occurrence,
                                int& matchesSoFar);

}  // namespace veredan
