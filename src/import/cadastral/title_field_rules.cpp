/*
 * Turns the children of an address element into display text, either as one joined line or as
 * separate region, municipality and settlement texts. Name tables, one per file generation, decide
 * how JoinAddressParts reads each child, while ReadRegionTexts has its names built in. Both go
 * through the children in document order, look the region up in the same dictionary and build
 * "name type" pairs with AddressNameAndType.
 */
#include "import/cadastral/title_field_rules.h"

#include "import/cadastral/import_lookups.h"

namespace veredan {

namespace {

const QString kRegions = QStringLiteral("dRegionsRF");

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list) out << QString::fromLatin1(name);
    return out;
}

}  // namespace

// Name="Тверь" with Type="г" gives "Тверь г". An attribute that is present but empty still counts,
// so the result can hold little more than the blank.
std::optional<QString> AddressNameAndType(const XmlNode& node, const char* first) {
    const auto name = node.attribute(QLatin1String(first));
    const auto type = node.attribute(QStringLiteral("Type"));
    if (!name || !type) return std::nullopt;
    return *name + QLatin1Char(' ') + *type;
}

const AddressChildNames& FirstGenerationAddressNames() {
    static const AddressChildNames kNames{
        names({"Postal_Code", "Other", "Note"}),
        names({"District", "City", "Urban_District", "Soviet_Village", "Locality", "Street"}),
        names({"Level1", "Level2", "Level3", "Apartment"}),
        {}};
    return kNames;
}

// "Code_OKATO" and "Code_KLADR" stand in both the text and the hidden list; hidden wins in
// JoinAddressParts. The forms without "Code_" are not hidden here, but they are in the newest
// table.
const AddressChildNames& SecondGenerationAddressNames() {
    static const AddressChildNames kNames{
        names({"Code_OKATO", "Code_KLADR", "Postal_Code", "Other", "Note", "OKATO", "KLADR", "OKTMO", "PostalCode"}),
        names({"District", "City", "Urban_District", "Soviet_Village", "Locality", "Street", "UrbanDistrict",
               "SovietVillage"}),
        names({"Level1", "Level2", "Level3", "Apartment"}),
        names({"Code_OKATO", "Code_KLADR"})};
    return kNames;
}

const AddressChildNames& NewestAddressNames() {
    static const AddressChildNames kNames{
        names({"Code_OKATO", "OKATO", "Code_KLADR", "KLADR", "Postal_Code", "PostalCode", "Other", "Note"}),
        names({"District", "City", "Urban_District", "UrbanDistrict", "Soviet_Village", "SovietVillage", "Locality",
               "Street"}),
        names({"Level1", "Level2", "Level3", "Apartment"}),
        names({"Code_OKATO", "OKATO", "Code_KLADR", "KLADR"})};
    return kNames;
}

// The order of the result follows the file, not the tables. A region found as "Тверская область",
// a hidden code and a City "Тверь" of type "г" give "Тверская область,Тверь г".
QString JoinAddressParts(const DocumentDefinition& definition, const XmlNode& address, const AddressChildNames& table) {
    QStringList values;
    for (XmlNode child = address.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        // This must come before the text test, since hidden names are also listed among the texts.
        if (table.hidden.contains(name)) continue;
        QString value;
        if (name == QLatin1String("Region")) {
            value = LookupDictionaryText(definition, child.text(), kRegions);
        } else if (table.texts.contains(name)) {
            value = child.text();
        } else if (table.nameTypes.contains(name)) {
            value = AddressNameAndType(child).value_or(QString());
        } else if (table.valueTypes.contains(name)) {
            value = AddressNameAndType(child, "Value").value_or(QString());
        }
        // Skipping empty values keeps doubled commas out of the line.
        if (!value.isEmpty()) values << value;
    }
    return values.join(QLatin1Char(','));
}

RegionTexts ReadRegionTexts(const DocumentDefinition& definition, const XmlNode& address, bool readUrbanDistrict) {
    RegionTexts texts;
    QString municipal;
    for (XmlNode child = address.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        const bool urbanDistrict = name == QLatin1String("Urban_District") ||
                                   (readUrbanDistrict && name == QLatin1String("UrbanDistrict"));
        if (name == QLatin1String("Region")) {
            const QString regionName = LookupDictionaryText(definition, child.text(), kRegions);
            // With several regions the last one the dictionary knows stays; an unknown code does
            // not erase it.
            if (!regionName.isEmpty()) texts.region = regionName;
        } else if (name == QLatin1String("City") || urbanDistrict) {
            if (const auto text = AddressNameAndType(child)) {
                // The separator depends on the child being added, not on the one before it: "Тверь
                // г" followed by a district "Заволжский р-н" gives "Тверь г, Заволжский р-н",
                // while a City after a district is joined with a blank.
                if (!municipal.isEmpty()) municipal += urbanDistrict ? QStringLiteral(", ") : QStringLiteral(" ");
                municipal += *text;
            }
        } else if (name == QLatin1String("Locality")) {
            if (const auto text = AddressNameAndType(child)) texts.settlement = *text;
        }
    }
    if (!municipal.isEmpty()) texts.municipality = municipal;
    return texts;
}

}  // namespace veredan
