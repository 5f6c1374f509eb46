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

namespace veredan {

namespace {

const QString kTitleKind = QStringLiteral("Титульный");
const QString kRegions = QStringLiteral("dRegionsRF");
const QString kCadastralBlock = QStringLiteral(
    "/Package/Federal/Cadastral_Regions/Cadastral_Region/Cadastral_Districts/Cadastral_District/Cadastral_Blocks/"
    "Cadastral_Block");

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

// "Name Type" of an address child; nothing when either is missing.
std::optional<QString> nameAndType(const XmlNode& node, const char* first = "Name") {
    const auto name = node.attribute(QLatin1String(first));
    const auto type = node.attribute(QStringLiteral("Type"));
    if (!name || !type) return std::nullopt;
    return *name + QLatin1Char(' ') + *type;
}

class TitleFieldRun {
public:
    TitleFieldRun(ImportHost& host, ImportState& state, const XmlNode& parcel, const QString& partLabel,
                  const XmlNode& part)
        : m_host(host), m_state(state), m_parcel(parcel), m_partLabel(partLabel), m_part(part) {}

    bool run(const QString& rootName);

private:
    void setText(int element, const QString& text) { m_wrote |= m_host.setFieldText(element, text); }
    void setTitleField(const char* key, const QString& text);
    void region(const XmlNode& address);
    void area(int element, const QString& key, const QString& lookupPath, const QString& rootName,
              const QString& fieldPath);
    void address(int element, const XmlNode& address);
    void value(int element, const XmlNode& found, const QString& lookupPath, const QString& fieldPath);

    ImportHost& m_host;
    ImportState& m_state;
    const XmlNode& m_parcel;
    const QString& m_partLabel;
    const XmlNode& m_part;
    int m_copy = 1;
    bool m_wrote = false;
};

void TitleFieldRun::setTitleField(const char* key, const QString& text) {
    const int field = m_host.definition().НомерЗакладки(QString::fromUtf8(key));
    if (isFieldIndex(field)) setText(field, text);
}

void TitleFieldRun::region(const XmlNode& address) {
    QString municipal;
    for (XmlNode child = address.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        if (name == QLatin1String("Region")) {
            const QString regionName = LookupDictionaryText(m_host.definition(), child.text(), kRegions);
            if (!regionName.isEmpty()) setTitleField("ТЛСубРФ", regionName);
        } else if (name == QLatin1String("City") || name == QLatin1String("Urban_District")) {
            if (const auto text = nameAndType(child)) {
                if (!municipal.isEmpty()) municipal += name == QLatin1String("City") ? QStringLiteral(" ") : QStringLiteral(", ");
                municipal += *text;
            }
        } else if (name == QLatin1String("Locality")) {
            if (const auto text = nameAndType(child)) setTitleField("ТЛПосел", *text);
        }
    }
    if (!municipal.isEmpty()) setTitleField("ТЛМунРн", municipal);
}

void TitleFieldRun::area(int element, const QString& key, const QString& lookupPath, const QString& rootName,
                         const QString& fieldPath) {
    if (key == QStringLiteral("УУПлощадьЗемУч")) {
        const int field = m_host.definition().НомерЗакладки(QStringLiteral("УУПлощадьКадастрЗемУ"));
        if (!isFieldIndex(field)) return;
        element = elementNumber(m_copy, field);
    }
    const bool valueOnly = key == QStringLiteral("УУПлощадьЗемУч");
    QString main;
    QStringList contours;
    if (!m_partLabel.isEmpty()) {
        const XmlNode areas = m_part ? FirstChildNamed(m_part, QStringLiteral("Areas")) : XmlNode();
        if (!areas) return;
        main = FormatAreaText(areas, true, false);
    } else {
        const XmlNode areas = FindImportElementByPath(m_parcel, lookupPath, 0);
        main = FormatAreaText(areas, true, valueOnly);
        const XmlNode container =
            FindImportElementByPath(m_parcel, rootName + fieldPath.left(fieldPath.size() - 5) + QStringLiteral("Contours"), 0);
        for (XmlNode contour = container.firstChild(); contour; contour = contour.nextSibling()) {
            if (!contour.isElement() || contour.localName() != QLatin1String("Contour")) continue;
            for (XmlNode child = contour.firstChild(); child; child = child.nextSibling()) {
                if (!child.isElement() || child.localName() != QLatin1String("Areas")) continue;
                contours << QLatin1Char('(') + contour.attribute(QStringLiteral("Number_PP")).value_or(QString()) +
                                QStringLiteral(") ") + FormatAreaText(child, true, valueOnly);
            }
        }
    }
    // Nothing of an area in the file leaves the field as it was.
    if (main.isEmpty() && contours.isEmpty()) return;
    QString result = main;
    if (!contours.isEmpty()) {
        const QString lineBreak = QStringLiteral("\r\n");
        result += QStringLiteral(" в т.ч.:") + lineBreak;
        for (const QString& line : contours) result += line + lineBreak;
        result += lineBreak;
    }
    setText(element, result);
}

void TitleFieldRun::address(int element, const XmlNode& addressNode) {
    QStringList values;
    for (XmlNode child = addressNode.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        QString value;
        if (name == QLatin1String("Postal_Code") || name == QLatin1String("Other") || name == QLatin1String("Note")) {
            value = child.text();
        } else if (name == QLatin1String("Region")) {
            value = LookupDictionaryText(m_host.definition(), child.text(), kRegions);
        } else if (name == QLatin1String("District") || name == QLatin1String("City") ||
                   name == QLatin1String("Urban_District") || name == QLatin1String("Soviet_Village") ||
                   name == QLatin1String("Locality") || name == QLatin1String("Street")) {
            value = nameAndType(child).value_or(QString());
        } else if (name == QLatin1String("Level1") || name == QLatin1String("Level2") ||
                   name == QLatin1String("Level3") || name == QLatin1String("Apartment")) {
            value = nameAndType(child, "Value").value_or(QString());
        }
        if (!value.isEmpty()) values << value;
    }
    if (!values.isEmpty()) setText(element, values.join(QLatin1Char(',')));
}

void TitleFieldRun::value(int element, const XmlNode& found, const QString& lookupPath, const QString& fieldPath) {
    if (!m_partLabel.isEmpty() && (fieldPath == kCadastralBlock + QStringLiteral("/Parcels/Parcel/@CadastralNumber") ||
                                   fieldPath == kCadastralBlock + QStringLiteral("/Parcels/OffspringParcel/@CadastralNumber"))) {
        setText(element, m_partLabel);
        return;
    }
    const int at = lookupPath.indexOf(QLatin1Char('@'));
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
    m_state.bParcelWritten = true;
    const int count = std::min<int>(int(definition.sFieldXmlPaths.size()), int(definition.sFieldKeys.size()));
    for (int i = 0; i < count && i < int(definition.sFieldSectionKinds.size()); ++i) {
        const QString& path = definition.sFieldXmlPaths[i];
        const QString& kind = definition.sFieldSectionKinds[i];
        if (path.isEmpty() || (kind != targetKind && kind != kTitleKind)) continue;
        const int element = kind == kTitleKind ? i : elementNumber(m_copy, i);
        QString fieldPath = path;
        if (m_state.bOffspringParcel) {
            fieldPath.replace(QStringLiteral("Parcel"), QStringLiteral("OffspringParcel"));
            fieldPath.replace(QStringLiteral("OffspringParcels"), QStringLiteral("Parcels"));
        }
        const QString lookupPath = rootName + fieldPath;
        const QString& key = definition.sFieldKeys[i];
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

bool ReadParcelTitleFields(ImportHost& host, ImportState& state, const XmlNode& root, const XmlNode& parcel,
                           const QString& partLabel, const XmlNode& part) {
    return TitleFieldRun(host, state, parcel, partLabel, part).run(root.isNull() ? QString() : root.localName());
}

}  // namespace veredan
