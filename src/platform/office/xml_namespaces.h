#pragma once

#include <QByteArray>
#include <pugixml.hpp>
#include <vector>

namespace veredan {

// The namespace name an office document means by a prefix it uses
// (ODF's office, text, draw, xlink …; WordprocessingML's w, wp, r, pic …;
// DrawingML's a, xdr); nullptr for any other prefix.
const char* knownOfficeNamespace(const char* prefix);

// The prefixes that element and attribute names in top's subtree (top
// included) use with no xmlns declaration on the element or an ancestor.
// An office application drops, or refuses, what such names stand for.
std::vector<QByteArray> undeclaredXmlPrefixes(pugi::xml_node top);

// Declares on root every prefix its subtree uses undeclared: with the name
// the root element of `source` declares for it (the document a piece was
// copied from), else the known office name. Answers the prefixes left
// undeclared.
std::vector<QByteArray> declareUsedXmlPrefixes(pugi::xml_node root, pugi::xml_node source = {});

}  // namespace veredan
