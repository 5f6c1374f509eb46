#pragma once

#include <QString>
#include <cstddef>

namespace veredan {

// A "&" that the parser would keep as written although the text is not
// well-formed there: a bare "&", a reference to an entity nobody declared, a
// character reference to no character.
struct XmlReferenceFault {
    std::ptrdiff_t offset = -1;  // of the "&" in the text; -1 when every "&" is sound
    QString reason;              // for the user, in Russian
    bool found() const { return offset >= 0; }
};

// Looks at every "&" of the UTF-8 text of a document before it is parsed.
// Outside comments, CDATA sections, processing instructions and the document
// type declaration, each must begin a reference: one of the five predefined
// entities, a character reference to a character XML allows, or (only in a
// document with a type declaration, whose entities are kept as written) any
// other entity name. Costs one search for "&" over the text, and a look at
// the markup before an "&" only where a reference is not sound.
XmlReferenceFault FirstUnsoundXmlReference(const char* text, std::size_t size);

}  // namespace veredan
