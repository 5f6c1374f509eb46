#pragma once

#include <cstring>
#include <pugixml.hpp>

#include "platform/xml/xml_name_bytes.h"

namespace veredan {

// Element names compared as the parser's own bytes, so that walking a large
// file makes no string per node.

// The name after its namespace prefix (after the first ':'), as XmlNode::localName gives it.
inline const char* LocalNameBytes(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = FirstColonOfXmlName(name);
    return colon ? colon + 1 : name;
}

// The local name of an element, null for any other node: the node is looked
// at once for several names.
inline const char* ElementLocalName(const pugi::xml_node& node) {
    return node.type() == pugi::node_element ? LocalNameBytes(node) : nullptr;
}

// Whether a local name from ElementLocalName is wanted (never for null).
inline bool IsLocalName(const char* localName, const char* wanted) {
    return localName && SameXmlNameBytes(localName, wanted);
}

// An element whose local name is wanted.
inline bool IsElementWithLocalName(const pugi::xml_node& node, const char* wanted) {
    return IsLocalName(ElementLocalName(node), wanted);
}

// An element whose name as written (prefix included) is wanted.
inline bool IsElementWithQualifiedName(const pugi::xml_node& node, const char* wanted) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), wanted) == 0;
}

}  // namespace veredan
