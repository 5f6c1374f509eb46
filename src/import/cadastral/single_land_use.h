#pragma once

#include "platform/xml/xml_document.h"

namespace veredan {

// The parcel is a single land use: its attribute "Name", or else its first
// child element "Name", reads "02".
bool IsSingleLandUseParcel(const XmlNode& parcel);

}  // namespace veredan
