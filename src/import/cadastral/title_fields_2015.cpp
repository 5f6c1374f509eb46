/*
 * Fills document fields from one parcel, driven by the definition's parallel lists of sub-paths,
 * keys and section kinds. For each field of the title or of the selected tab's kind, run() finds
 * the first matching XML element and the field's key picks the rule that turns it into text:
 * region, address, area, permitted use or a general value. Results pass through write(), which
 * drops empty texts and records whether the host reported a write. A part label redirects the area
 * and cadastral number from the parcel to the part.
 */
#include "import/cadastral/title_fields_2015.h"

#include <QStringList>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/title_field_rules.h"
#include "platform/xml/xml_path.h"

namespace veredan {

namespace {

const QString kTitleKind = QStringLiteral("Титульный");

bool keyIn(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        // The keys are Cyrillic literals, so they have to be decoded as UTF-8 to compare equal.
        if (key == QString::fromUtf8(k)) return true;
    }
    return false;
}

// The area text of an "Areas" list or an "Area" element.
QString areaTextOf(const XmlNode& node, bool valueOnly) {
    // A missing node or another element name gives empty text.
    if (!node) return QString();
    const QString name = node.localName();
    if (name == QLatin1String("Area")) return FormatAreaText2015(node, true, valueOnly);
    if (name == QLatin1String("Areas")) return FormatAreaText(node, true, valueOnly);
    return QString();
}

// Works for a single call: it holds references to the parcel, label and part, so it must not
// outlive them.
class TitleFields2015 {
public:
    TitleFields2015(ImportHost& host, const XmlNode& parcel, const QString& partLabel, const XmlNode& part)
        : m_host(host), m_definition(host.definition()), m_parcel(parcel), m_partLabel(partLabel), m_part(part) {}

    bool run(const QString& rootName);

private:
    void write(int element, const QString& text) {
        // The |= still calls setFieldText once m_wrote is true, so a write that succeeded earlier
        // does not hold back later fields. Skipping empty text is what keeps filled fields from
        // being cleared.
        if (!text.isEmpty()) m_wrote |= m_host.setFieldText(element, text);
    }
    // The field index serves directly as the element number, without a copy, as run() does for
    // title fields. An unknown key or a missing text writes nothing.
    void writeTitleField(const char* key, const std::optional<QString>& text) {
        const int field = m_definition.НомерЗакладки(QString::fromUtf8(key));
        if (text && isFieldIndex(field)) write(field, *text);
    }
    QString area(const QString& key, const QString& lookupPath, const XmlNode& found) const;
    QString permittedUse() const;
    QString general(const QString& path, const XmlNode& found) const;

    ImportHost& m_host;
    const DocumentDefinition& m_definition;
    const XmlNode& m_parcel;
    const QString& m_partLabel;
    const XmlNode& m_part;
    bool m_wrote = false;
};

QString TitleFields2015::area(const QString& key, const QString& lookupPath, const XmlNode& found) const {
    // For a part, its first "Areas" or "Area" child decides. Without one the text is empty, so the
    // parcel's area is not shown as the part's.
    if (!m_partLabel.isEmpty()) {
        for (XmlNode child = m_part.firstChild(); child; child = child.nextSibling()) {
            if (!child.isElement()) continue;
            const QString name = child.localName();
            if (name == QLatin1String("Areas") || name == QLatin1String("Area")) return areaTextOf(child, false);
        }
        return QString();
    }
    const QString main = areaTextOf(found, key == QStringLiteral("УУПлощадьКадастрЗемУ"));
    const bool contourValueOnly = key == QStringLiteral("УУПлощадьЗемУч");
    QStringList lines;
    // The last step of the path is replaced to reach the sibling list: "Root/Parcel/Areas" becomes
    // "Root/Parcel/Contours".
    const QString contoursPath = lookupPath.left(lookupPath.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("Contours");
    const XmlNode contours = FindImportElementByPath(m_parcel, contoursPath, 0);
    for (XmlNode contour = contours.firstChild(); contour; contour = contour.nextSibling()) {
        if (!contour.isElement() || contour.localName() != QLatin1String("Contour")) continue;
        for (XmlNode child = contour.firstChild(); child; child = child.nextSibling()) {
            if (!child.isElement()) continue;
            const QString name = child.localName();
            std::optional<QString> number;
            // The contour's number attribute goes with the form of its area element: "Number_PP"
            // with "Areas", "NumberRecord" with "Area". A contour lacking the expected attribute
            // gets no line.
            if (name == QLatin1String("Areas")) number = contour.attribute(QStringLiteral("Number_PP"));
            else if (name == QLatin1String("Area")) number = contour.attribute(QStringLiteral("NumberRecord"));
            else continue;
            if (number) lines << QLatin1Char('(') + *number + QStringLiteral(") ") + areaTextOf(child, contourValueOnly);
        }
    }
    // Without contour lines the main area stands alone. Otherwise each contour has its own line,
    // and the text ends with an extra break: main, " в т.ч.:", "(1) ...", then an empty line.
    if (lines.isEmpty()) return main;
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = main + QStringLiteral(" в т.ч.:") + lineBreak;
    for (const QString& line : lines) text += line + lineBreak;
    return text + lineBreak;
}

// The "ByDoc" texts of the parcel's own "Utilization" elements, each once.
QString TitleFields2015::permittedUse() const {
    QString text;
    for (XmlNode child = m_parcel.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement() || child.localName() != QLatin1String("Utilization")) continue;
        const auto byDoc = child.attribute(QStringLiteral("ByDoc"));
        if (!byDoc || text.contains(*byDoc)) continue;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += *byDoc;
    }
    return text;
}

// The order of the tests matters: a part's label replaces the parcel's number before any attribute
// is read, and the list of inner numbers is joined before the plain text case. For
// "Root/Parcel/@CadastralNumber" the name after "@" is read as an attribute of the found element;
// a missing attribute gives empty text.
QString TitleFields2015::general(const QString& path, const XmlNode& found) const {
    const bool cadastralNumber = path.contains(QStringLiteral("@CadastralNumber"));
    if (cadastralNumber && !m_partLabel.isEmpty()) return m_partLabel;
    if (!cadastralNumber && path.contains(QStringLiteral("InnerCadastralNumbers")) && found.hasChildren()) {
        QStringList numbers;
        for (XmlNode child = found.firstChild(); child; child = child.nextSibling()) numbers << child.text();
        return numbers.join(QStringLiteral(", "));
    }
    const int at = path.indexOf(QLatin1Char('@'));
    if (at >= 0) return found.attribute(path.mid(at + 1)).value_or(QString());
    return found.text();
}

bool TitleFields2015::run(const QString& rootName) {
    const QString targetKind = m_host.selectedTabKey();
    const int copy = std::max(1, m_host.selectedTabCopy());
    XmlNode ancestor = m_parcel;
    const QString parcelPath = BuildXmlPathToAncestor(ancestor, rootName);
    // The three lists are read by the same index, so the loop stops at the end of the shortest.
    const int count = std::min<int>(int(m_definition.sFieldXmlSubPaths.size()), int(m_definition.sFieldKeys.size()));
    for (int i = 0; i < count && i < int(m_definition.sFieldSectionKinds.size()); ++i) {
        const QString& subPath = m_definition.sFieldXmlSubPaths[i];
        const QString& kind = m_definition.sFieldSectionKinds[i];
        // Fields without a sub-path, and those of sections other than the title and the selected
        // kind, are left alone.
        if (subPath.isEmpty() || (kind != targetKind && kind != kTitleKind)) continue;
        // Title fields are addressed by their plain index, the others by index and tab copy.
        const int element = kind == kTitleKind ? i : elementNumber(copy, i);
        QString lookupPath;
        XmlNode found;
        // With "Areas,Area" the second is tried only when the first finds nothing. lookupPath
        // keeps the path that matched, because area() and general() take it apart again.
        for (const QString& alternative : subPath.split(QLatin1Char(','))) {
            // Coordinate system elements are looked up below the root element, every other
            // alternative below the parcel.
            const bool fromRoot = alternative.contains(QStringLiteral("Coord_System")) ||
                                  alternative.contains(QStringLiteral("CoordSystem"));
            const QString path = (fromRoot ? rootName : parcelPath) + QLatin1Char('/') + alternative;
            found = FindImportElementByPath(m_parcel, path, 0);
            if (found) {
                lookupPath = path;
                break;
            }
        }
        if (!found) continue;
        const QString& key = m_definition.sFieldKeys[i];
        // One address element supplies three title fields, so settlement and municipality are
        // filled while handling the region's key.
        if (key == QStringLiteral("ТЛСубРФ")) {
            const RegionTexts texts = ReadRegionTexts(m_definition, found, true);
            writeTitleField("ТЛСубРФ", texts.region);
            writeTitleField("ТЛПосел", texts.settlement);
            writeTitleField("ТЛМунРн", texts.municipality);
        } else if (keyIn(key, {"ОснОписМестоположГраницЗемУч", "ОУАдрес", "ИРМестоположОбъек"})) {
            write(element, JoinAddressParts(m_definition, found, NewestAddressNames()));
        } else if (keyIn(key, {"ОснПлощадьЗемУч", "ИРПлощадьОбъек", "ОУПлощадьЗемУч", "ОбразЧастиПлощадь",
                               "УУПлощадьЗемУч", "УУПлощадьКадастрЗемУ"})) {
            write(element, area(key, lookupPath, found));
        } else if (keyIn(key, {"ИНФОснВидыРазрИспЗУ", "ОУВидИспользования", "ОУВидИспользованияВидДок"})) {
            write(element, permittedUse());
        } else {
            write(element, general(lookupPath, found));
        }
    }
    return m_wrote;
}

}  // namespace

bool ReadParcelTitleFields2015(ImportHost& host, ImportState& state, const XmlNode& root, const XmlNode& parcel,
                               const QString& partLabel, const XmlNode& part) {
    // Set before the parcel is checked, so the flag is also raised when there is no parcel and
    // nothing gets written.
    state.bParcelWritten = true;
    if (!parcel) return false;
    return TitleFields2015(host, parcel, partLabel, part).run(root.isNull() ? QString() : root.localName());
}

}  // namespace veredan
