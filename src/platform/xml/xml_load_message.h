#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

// What a reader shows for a file that did not load: the fault's Russian text
// and, when the fault has a place, "(строка N, столбец M)".
QString XmlLoadMessage(const XmlLoadStatus& status);

}  // namespace veredan
