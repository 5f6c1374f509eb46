#pragma once

#include <cstddef>

#include "platform/xml/xml_text_fault.h"

namespace veredan {

class XmlEntityExpansion;

// The first "&" that the parser would keep as written although the text is
// not well-formed there, or that names an entity that cannot be expanded: a
// bare "&", a character reference to no character, a reference to an entity
// nobody declared, or one `entities` refuses (external, recursive, beyond
// its bounds).
// Looks at every "&" of the UTF-8 text of a document before it is parsed.
// Outside comments, CDATA sections, processing instructions and the document
// type declaration, each must begin a reference: one of the five predefined
// entities, a character reference to a character XML allows, or an entity
// that `entities` expands, which counts it. Costs one search for "&" over
// the text, and a look at the markup before an "&" only where a reference
// is not one of the first two kinds.
XmlTextFault FirstUnsoundXmlReference(const char* text, std::size_t size, XmlEntityExpansion& entities);

}  // namespace veredan
