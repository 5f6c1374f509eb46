#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/xml/xml_document.h"

namespace veredan {

class DocumentDefinition;

// The rules the title-field readers of every generation share for an
// address element.

// "Name Type" (or "Value Type") of an address child; nothing when either
// attribute is missing.
std::optional<QString> AddressNameAndType(const XmlNode& node, const char* first = "Name");

// Which address children a generation shows, and how.
struct AddressChildNames {
    QStringList texts;       // the child's own text
    QStringList nameTypes;   // "Name Type"
    QStringList valueTypes;  // "Value Type"
    QStringList hidden;      // read, never shown (classification codes)
};

// The address children of the first generation and of the later ones.
const AddressChildNames& FirstGenerationAddressNames();
const AddressChildNames& SecondGenerationAddressNames();
const AddressChildNames& NewestAddressNames();

// The shown parts of an address joined with "," (no blank): "Region" by the
// region dictionary, the others by the name table; empty parts and hidden
// codes left out. "" when no part qualifies.
QString JoinAddressParts(const DocumentDefinition& definition, const XmlNode& address, const AddressChildNames& names);

// The region, municipality and settlement an address names. Each is nothing
// when the address does not supply it, so that a field is never cleared by a
// file that lacks the value: a region code the dictionary does not list
// gives nothing. The municipality joins "City" with " " and urban districts
// with ", "; readUrbanDistrict also takes the newest spelling "UrbanDistrict".
struct RegionTexts {
    std::optional<QString> region;
    std::optional<QString> municipality;
    std::optional<QString> settlement;
};
RegionTexts ReadRegionTexts(const DocumentDefinition& definition, const XmlNode& address, bool readUrbanDistrict);

}  // namespace veredan
