#pragma once

#include <QString>
#include <QStringList>

#include "platform/xml/xml_document.h"

namespace veredan {

class DocumentDefinition;
class ImportHost;
struct AddressChildNames;
struct ImportState;

// Where a schema generation keeps the values of the title fields: one
// absolute path below the root element per field index ("" for a field not
// read), the two paths of a parcel's cadastral number that take a part's
// label, how areas are laid out and which address children are shown.
struct TitleFieldLayout {
    QStringList paths;
    QStringList partNumberPaths;
    bool areaElements = false;  // "Area" elements (second generation) instead of "Areas" lists
    const AddressChildNames* addressNames = nullptr;
};

// First generation: the definition's own cadastral paths.
TitleFieldLayout FirstGenerationTitleLayout(const DocumentDefinition& definition);
// Second generation: the built-in fields below
// "/Package/Cadastral_Blocks/Cadastral_Block/Parcels/Parcel/" — the cadastral
// number, the address (also region, municipality and settlement), the area
// and the permitted use.
TitleFieldLayout SecondGenerationTitleLayout(const DocumentDefinition& definition);

// Fills the text fields that carry a path in the layout, of "Титульный" and of
// the selected tab's copy, from a parcel: region, municipal district and
// settlement from the address, the address itself (joined with ","), the area
// with the areas of its contours, the cadastral number (or partLabel for a
// part, whose own area element gives the area) and any other value. What the
// file does not supply (no element, an empty address, no area, a region code
// the dictionary does not list) leaves the field as it was. Answers whether a
// field was written. Without a layout the first generation's is used.
bool ReadParcelTitleFields(ImportHost& host, ImportState& state, const XmlNode& root, const XmlNode& parcel,
                           const QString& partLabel = QString(), const XmlNode& part = XmlNode(),
                           const TitleFieldLayout* layout = nullptr);

}  // namespace veredan
