#pragma once

#include <cstddef>

#include "platform/xml_text_fault.h"

namespace veredan {

// The first "&" that the parser would keep as written although the text is
// not well-formed there: a bare "&", a reference to an entity nobody declared,
// a character reference to no character.
// Looks at every "&" of the UTF-8 text of a document before it is parsed.
// Outside comments, CDATA sections, processing instructions and the document
// type declaration, each must begin a reference: one of the five predefined
// entities, a character reference to a character XML allows, or (only in a
// document with a type declaration, whose entities are kept as written) any
// other entity name. Costs one search for "&" over the text, and a look at
// the markup before an "&" only where a reference is not sound.
XmlTextFault FirstUnsoundXmlReference(const char* text, std::size_t size);

}  // namespace veredan
