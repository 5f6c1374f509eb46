/*
 * Fills the title fields of a section copy from a parcel element. ReadParcelTitleFields picks a
 * layout and starts a TitleFieldRun, which walks the layout's paths and the definition's field
 * keys side by side, entry i of both standing for the same field. The key decides whether a found
 * element is treated as region, address, area or plain value, and m_wrote gathers whether some
 * field took its text. A non-empty part label turns the run to a part: the area then comes from
 * the part and its label replaces the parcel number, while other fields still come from the
 * parcel.
 */
#include "import/cadastral/parcel_title_fields.h"

#include <QStringList>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/title_field_rules.h"

namespace veredan {

namespace {

const QString kTitleKind = QStringLiteral("Титульный");
const QString kCadastralBlock = QStringLiteral(
    "/Package/Federal/Cadastral_Regions/Cadastral_Region/Cadastral_Districts/Cadastral_District/Cadastral_Blocks/"
    "Cadastral_Block");
const QString kSecondGenerationParcels = QStringLiteral("/Package/Cadastral_Blocks/Cadastral_Block/Parcels/Parcel/");

bool isAreaKey(const QString& key) {
    static const QStringList keys{QStringLiteral("ОснПлощадьЗемУч"), QStringLiteral("ИРПлощадьОбъек"),
                                  QStringLiteral("ОУПлощадьЗемУч"), QStringLiteral("ОбразЧастиПлощадь"),
                                  QStringLiteral("УУПлощадьЗемУч")};
    return keys.contains(key);
}

bool isAddressKey(const QString& key) {
    static const QStringList keys{QStringLiteral("ОснОписМестоположГраницЗемУч"), QStringLiteral("ОУАдрес"),
                                  QStringLiteral("ИРМестоположОбъек")};
    return keys.contains(key);
}

// Serves one call and keeps references to its arguments, the layout included, so they must live
// until run returns.
class TitleFieldRun {
public:
    TitleFieldRun(ImportHost& host, ImportState& state, const XmlNode& parcel, const QString& partLabel,
                  const XmlNode& part, const TitleFieldLayout& layout)
        : m_host(host), m_state(state), m_parcel(parcel), m_partLabel(partLabel), m_part(part), m_layout(layout) {}

    bool run(const QString& rootName);

private:
    // Because of |= the call is made regardless of earlier results, and a refused field does not
    // cancel an earlier success.
    void setText(int element, const QString& text) { m_wrote |= m_host.setFieldText(element, text); }
    void setTitleField(const char* key, const QString& text);
    void region(const XmlNode& address);
    void area(int element, const QString& key, const QString& lookupPath, const QString& rootName,
              const QString& fieldPath);
    QString areaText(const XmlNode& node, bool valueOnly) const;
    void address(int element, const XmlNode& address);
    void value(int element, const XmlNode& found, const QString& lookupPath, const QString& fieldPath);

    ImportHost& m_host;
    ImportState& m_state;
    const XmlNode& m_parcel;
    const QString& m_partLabel;
    const XmlNode& m_part;
    const TitleFieldLayout& m_layout;
    int m_copy = 1;
    bool m_wrote = false;
};

// Uses the bare field index as the element, just as run does for fields of the title kind; fields
// of other sections need elementNumber with the copy.
void TitleFieldRun::setTitleField(const char* key, const QString& text) {
    const int field = m_host.definition().НомерЗакладки(QString::fromUtf8(key));
    if (isFieldIndex(field)) setText(field, text);
}

// One address fills three fields, so the settlement and the municipality are written while run
// handles the region's key. A text that was not found leaves its field untouched.
void TitleFieldRun::region(const XmlNode& address) {
    const RegionTexts texts = ReadRegionTexts(m_host.definition(), address, false);
    if (texts.region) setTitleField("ТЛСубРФ", *texts.region);
    if (texts.settlement) setTitleField("ТЛПосел", *texts.settlement);
    if (texts.municipality) setTitleField("ТЛМунРн", *texts.municipality);
}

QString TitleFieldRun::areaText(const XmlNode& node, bool valueOnly) const {
    return m_layout.areaElements ? FormatAreaTextNew(node, true, valueOnly) : FormatAreaText(node, true, valueOnly);
}

void TitleFieldRun::area(int element, const QString& key, const QString& lookupPath, const QString& rootName,
                         const QString& fieldPath) {
    // The area for this key goes into a different field of the same copy. If the definition lacks
    // that field, nothing is written, not even to the original one.
    if (key == QStringLiteral("УУПлощадьЗемУч")) {
        const int field = m_host.definition().НомерЗакладки(QStringLiteral("УУПлощадьКадастрЗемУ"));
        if (!isFieldIndex(field)) return;
        element = elementNumber(m_copy, field);
    }
    const bool valueOnly = key == QStringLiteral("УУПлощадьЗемУч");
    QString main;
    QStringList contours;
    if (!m_partLabel.isEmpty()) {
        const QString areaName = m_layout.areaElements ? QStringLiteral("Area") : QStringLiteral("Areas");
        const XmlNode areas = m_part ? FirstChildNamed(m_part, areaName) : XmlNode();
        // A part without an area leaves the field alone; falling back to the parcel would present
        // the whole parcel's area as the part's.
        if (!areas) return;
        main = areaText(areas, false);
    } else {
        const XmlNode areas = FindImportElementByPath(m_parcel, lookupPath, 0);
        main = areaText(areas, valueOnly);
        // The parcel's contours: the area path with its last step replaced.
        const QString parcelPath = fieldPath.left(fieldPath.lastIndexOf(QLatin1Char('/')) + 1);
        const XmlNode container = FindImportElementByPath(m_parcel, rootName + parcelPath + QStringLiteral("Contours"), 0);
        for (XmlNode contour = container.firstChild(); contour; contour = contour.nextSibling()) {
            if (!contour.isElement() || contour.localName() != QLatin1String("Contour")) continue;
            for (XmlNode child = contour.firstChild(); child; child = child.nextSibling()) {
                if (!child.isElement() || child.localName() != QLatin1String("Areas")) continue;
                // Contour number 1 yields a line "(1) " followed by its area; without a number the
                // brackets stay empty.
                contours << QLatin1Char('(') + contour.attribute(QStringLiteral("Number_PP")).value_or(QString()) +
                                QStringLiteral(") ") + areaText(child, valueOnly);
            }
        }
    }
    // Nothing of an area in the file leaves the field as it was.
    if (main.isEmpty() && contours.isEmpty()) return;
    // With contours the text is the total, " в т.ч.:", one line per contour and a closing empty
    // line; without them it is the total alone.
    QString result = main;
    if (!contours.isEmpty()) {
        const QString lineBreak = QStringLiteral("\r\n");
        result += QStringLiteral(" в т.ч.:") + lineBreak;
        for (const QString& line : contours) result += line + lineBreak;
        result += lineBreak;
    }
    setText(element, result);
}

// An address that yields no text keeps the field's present content. A layout without address names
// uses those of the first generation.
void TitleFieldRun::address(int element, const XmlNode& addressNode) {
    const QString text = JoinAddressParts(m_host.definition(), addressNode,
                                          m_layout.addressNames ? *m_layout.addressNames : FirstGenerationAddressNames());
    if (!text.isEmpty()) setText(element, text);
}

void TitleFieldRun::value(int element, const XmlNode& found, const QString& lookupPath, const QString& fieldPath) {
    // Tested before the file's value is read, since for a part the parcel's own number must not
    // end up in the number field. The path has to match an entry of the layout exactly.
    if (!m_partLabel.isEmpty() && m_layout.partNumberPaths.contains(fieldPath)) {
        setText(element, m_partLabel);
        return;
    }
    const int at = lookupPath.indexOf(QLatin1Char('@'));
    // For a path ending in "@CadastralNumber" the attribute name is what follows the sign. An
    // attribute that is present but empty is still written and clears the field, whereas empty
    // element text is ignored.
    if (at >= 0) {
        if (const auto text = found.attribute(lookupPath.mid(at + 1))) setText(element, *text);
        return;
    }
    const QString text = found.text();
    if (!text.isEmpty()) setText(element, text);
}

bool TitleFieldRun::run(const QString& rootName) {
    const DocumentDefinition& definition = m_host.definition();
    const QString targetKind = m_host.selectedTabKey();
    m_copy = std::max(1, m_host.selectedTabCopy());
    // Raised before the fields are visited, so it holds even when none of them takes a text.
    m_state.bParcelWritten = true;
    // The lists come from different sources and may differ in length; the loop stops at the
    // shortest.
    const int count = std::min<int>(int(m_layout.paths.size()), int(definition.sFieldKeys.size()));
    for (int i = 0; i < count && i < int(definition.sFieldSectionKinds.size()); ++i) {
        const QString& path = m_layout.paths[i];
        const QString& kind = definition.sFieldSectionKinds[i];
        if (path.isEmpty() || (kind != targetKind && kind != kTitleKind)) continue;
        const int element = kind == kTitleKind ? i : elementNumber(m_copy, i);
        QString fieldPath = path;
        if (m_state.bOffspringParcel) {
            // The first replacement also hits the container's name, and the second puts it back:
            // "/Parcels/Parcel/" becomes "/OffspringParcels/OffspringParcel/" and then
            // "/Parcels/OffspringParcel/". Swapping the two lines would leave the container's name
            // wrong.
            fieldPath.replace(QStringLiteral("Parcel"), QStringLiteral("OffspringParcel"));
            fieldPath.replace(QStringLiteral("OffspringParcels"), QStringLiteral("Parcels"));
        }
        const QString lookupPath = rootName + fieldPath;
        const QString& key = definition.sFieldKeys[i];
        // Areas come before the general lookup because a part's area or the contours can supply
        // text even where the parcel has no element at this path.
        if (isAreaKey(key)) {
            area(element, key, lookupPath, rootName, fieldPath);
            continue;
        }
        const XmlNode found = FindImportElementByPath(m_parcel, lookupPath, 0);
        if (!found) continue;
        if (key == QStringLiteral("ТЛСубРФ")) region(found);
        else if (isAddressKey(key)) address(element, found);
        else value(element, found, lookupPath, fieldPath);
    }
    return m_wrote;
}

}  // namespace

// The part number is listed under both forms of the path because run compares after its rewrite
// for offspring parcels.
TitleFieldLayout FirstGenerationTitleLayout(const DocumentDefinition& definition) {
    return {definition.sFieldXmlPaths,
            {kCadastralBlock + QStringLiteral("/Parcels/Parcel/@CadastralNumber"),
             kCadastralBlock + QStringLiteral("/Parcels/OffspringParcel/@CadastralNumber")},
            false,
            &FirstGenerationAddressNames()};
}

TitleFieldLayout SecondGenerationTitleLayout(const DocumentDefinition& definition) {
    static const std::pair<const char*, const char*> kFieldPaths[] = {
        {"ТЛСубРФ", "Location/Address"},
        {"ОснНомерЗемУч", "@CadastralNumber"},
        {"ОснОписМестоположГраницЗемУч", "Location/Address"},
        {"ОснПлощадьЗемУч", "Area"},
        {"ИНФОснВидыРазрИспЗУ", "Utilization"},
    };
    TitleFieldLayout layout;
    // One empty path per field key keeps the indexes aligned with the definition; run skips those
    // that stay empty. Fields the definition does not know are left out.
    for (int i = 0; i < int(definition.sFieldKeys.size()); ++i) layout.paths << QString();
    for (const auto& [key, path] : kFieldPaths) {
        const int field = definition.НомерЗакладки(QString::fromUtf8(key));
        if (isFieldIndex(field) && field < int(layout.paths.size())) {
            layout.paths[field] = kSecondGenerationParcels + QString::fromUtf8(path);
        }
    }
    layout.partNumberPaths = {kSecondGenerationParcels + QStringLiteral("@CadastralNumber"),
                              QStringLiteral("/Package/Cadastral_Blocks/Cadastral_Block/OffspringParcel/@CadastralNumber")};
    layout.areaElements = true;
    layout.addressNames = &SecondGenerationAddressNames();
    return layout;
}

bool ReadParcelTitleFields(ImportHost& host, ImportState& state, const XmlNode& root, const XmlNode& parcel,
                           const QString& partLabel, const XmlNode& part, const TitleFieldLayout* layout) {
    // Kept in a local because TitleFieldRun stores only a reference to its layout. When the caller
    // supplies one, this object stays empty and unused.
    const TitleFieldLayout firstGeneration = layout ? TitleFieldLayout{} : FirstGenerationTitleLayout(host.definition());
    return TitleFieldRun(host, state, parcel, partLabel, part, layout ? *layout : firstGeneration)
        .run(root.isNull() ? QString() : root.localName());
}

}  // namespace veredan
