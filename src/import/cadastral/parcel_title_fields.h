#pragma once

#include <QString>

#include "platform/xml_document.h"

namespace veredan {

class ImportHost;
struct ImportState;

// Fills the text fields that carry a cadastral path in the definition, of
// "Титульный" and of the selected tab's copy, from a first-generation parcel:
// region, municipal district and settlement from the address, the address
// itself (joined with ",", without the OKATO and KLADR codes), the area with
// the areas of its contours, the cadastral number (or partLabel for a part,
// whose own "Areas" gives the area) and any other value. What the file does
// not supply (no element, an empty address, no area, a region code the
// dictionary does not list) leaves the field as it was. Answers whether a
// field was written.
bool ReadParcelTitleFields(ImportHost& host, ImportState& state, const XmlNode& root, const XmlNode& parcel,
                           const QString& partLabel = QString(), const XmlNode& part = XmlNode());

}  // namespace veredan
