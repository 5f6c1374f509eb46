#pragma once

#include <QString>

#include "platform/xml/xml_document.h"

namespace veredan {

class ImportHost;
struct ImportState;

// Fills the text fields of "Титульный" and of the selected tab's copy from a
// parcel of the newest files, by the definition's sub-paths below the parcel
// (alternatives separated by ",", the first found wins): region, municipality
// (also "UrbanDistrict") and settlement, the address without classification
// codes, the area ("Areas" list or "Area" element) with its contours, the
// permitted use ("ByDoc" of the parcel's own "Utilization" elements, each text
// once), the cadastral number (partLabel for a part, whose own area element
// gives the area) and any other value. A value the file does not supply never
// clears a filled field. Answers whether a field was written.
bool ReadParcelTitleFields2015(ImportHost& host, ImportState& state, const XmlNode& root, const XmlNode& parcel,
                               const QString& partLabel = QString(), const XmlNode& part = XmlNode());

}  // namespace veredan
