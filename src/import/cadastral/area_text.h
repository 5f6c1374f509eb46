#pragma once

#include <QString>

#include "platform/xml_document.h"

namespace veredan {

// The text of a parcel's area from its "Areas" element: the entry ranked
// first by its "AreaCode" (none or "009", then "007", "002", "008", any
// other; the earliest entry of a rank wins), as "1234,5 кв.м ± 12 кв.м", or
// "1234,5 кв.м" for the value alone. Units: "055" кв.м, "059" га, others none;
// without readUnit no unit is written. Values read "," or "." and blanks
// ("1 234,56"). Empty for no element or one without entries.
QString FormatAreaText(const XmlNode& areasNode, bool readUnit, bool valueOnly);

}  // namespace veredan
