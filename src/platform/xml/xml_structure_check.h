#pragma once

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <pugixml.hpp>

#include "platform/xml/xml_text_fault.h"

namespace veredan {

// The first place, in document order, where a document the parser took is
// not well-formed in its structure: no root element, a second root element,
// text or CDATA outside the root, an attribute written twice in one element,
// a "<" written inside an attribute's value, a namespace prefix used in an
// element's or attribute's name that neither it nor an element around it
// declares.
//
// `document` was parsed in place from `text` (UTF-8, `size` bytes) as a
// fragment, so that text outside the root is kept as nodes. The parser
// expands references inside the buffer, so a value holding "<" is looked up
// in `original` (the text as written), read only when such a value is met.
XmlTextFault FirstXmlStructureFault(const pugi::xml_document& document, const char* text, std::size_t size,
                                    const std::function<QByteArray()>& original);

}  // namespace veredan
