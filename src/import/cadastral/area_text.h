#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

// Area texts of the cadastral files, all in one form: "1234,5 кв.м ± 12 кв.м",
// or "1234,5 кв.м" for the value alone. Units by code: "055" кв.м, "059" га,
// any other code none; without readUnit no unit is written. Values read ","
// or "." and blanks ("1 234,56").

// From the older "Areas" list: the entry ranked first by its "AreaCode"
// (none or "009", then "007", "002", "008", any other; the earliest entry of
// a rank wins); its inaccuracy is read from "Innccuracy" only. Empty for no
// element or one without entries.
QString FormatAreaText(const XmlNode& areasNode, bool readUnit, bool valueOnly);

// From one area element of the newest files whose children "Area", "Unit"
// and "Inaccuracy" (or "Innccuracy") describe the area. The inaccuracy is
// shown only when the element has one. Empty for no element.
QString FormatAreaText2015(const XmlNode& areaNode, bool readUnit, bool valueOnly);

// From the area element of second-generation files (children "Area", "Unit",
// "Innccuracy"): the inaccuracy is always shown (0 when missing) unless
// valueOnly. Empty for no element or one without child nodes.
QString FormatAreaTextNew(const XmlNode& areaNode, bool readUnit, bool valueOnly);

}  // namespace veredan
