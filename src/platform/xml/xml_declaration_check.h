#pragma once

#include <cstddef>

#include "platform/xml/xml_text_fault.h"

namespace veredan {

// The offset of the first XML declaration ("<?xml ...?>", any case of the
// name) that does not open the text, outside comments, CDATA sections, other
// instructions and the document type declaration; -1 when there is none. A
// declaration may stand only at the very start: after a line break, a comment
// or anything else it is not a declaration the file may have.
// Markup is ASCII in every encoding read as bytes (UTF-8 and the Cyrillic
// single-byte ones), so the text need not be decoded first.
std::ptrdiff_t MisplacedXmlDeclarationOffset(const char* text, std::size_t size);

// The same as a fault to show.
XmlTextFault FirstMisplacedXmlDeclaration(const char* text, std::size_t size);

}  // namespace veredan
