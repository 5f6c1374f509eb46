#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/xml/xml_text_fault.h"

namespace veredan {

// A general entity declared in the internal subset of a document's type declaration.
struct XmlEntityDeclaration {
    // The entity's replacement text (UTF-8): its literal with the character
    // references replaced and line ends made "\n"; references to entities
    // are kept as written and expanded where the entity is used.
    std::string replacement;
    // Declared with SYSTEM or PUBLIC: its text would be another file or
    // address, which is never read.
    bool external = false;
};

struct XmlEntityDeclarations {
    std::map<std::string, XmlEntityDeclaration, std::less<>> entities;
    // A declaration that is not well-formed, or one this reader refuses (a
    // parameter entity): the document is refused there.
    XmlTextFault fault;
};

// Reads the general entities that the document type declaration of a
// document's text (UTF-8) declares in its internal subset. Only a type
// declaration in its place is read: after the XML declaration, comments,
// instructions and blanks, before the root element. The first declaration
// of a name binds; the five predefined entities keep their meaning. The
// external subset is never read. A text cut off inside the type
// declaration gives what was read so far and no fault: the parser tells that
// the file ends early.
XmlEntityDeclarations ReadXmlEntityDeclarations(const char* text, std::size_t size);

}  // namespace veredan
