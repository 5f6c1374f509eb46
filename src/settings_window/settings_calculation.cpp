/*
 * Composes the text of the current field or table cell out of the other values in the window, and
 * separately flattens an address fragment into one delimited line. A calculation finds its target,
 * checks that the target may be calculated, asks before replacing a value, and only then composes
 * and writes. Both compositions walk the fields in definition order and join the cleaned values
 * through one helper, so empty values leave no stray separators. They use the bare field index as
 * the element number, which means they read copy 1 whichever copy the target is in.
 */
#include "settings_window/settings_calculation.h"

#include <QWidget>

#include <cstring>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "document/dictionary_lookup.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "platform/xml/xml_document.h"
#include "settings_window/printed_only_keys.h"

namespace veredan {
namespace {

const QString kAllDocuments = QStringLiteral("dAllDocuments");
// These two targets take the documents composition and are calculated whatever their highlight
// flag says.
const QString kRequisitesKey = QStringLiteral("NotXML_ИДДРеквДокумента");
const QString kNameKey = QStringLiteral("NotXML_ИДДНаимДокумента");
// A Location fragment is a few levels deep; anything far deeper is refused.
constexpr int kMaxAddressDepth = 64;
// Compared with the length of a QString, so it counts UTF-16 units, not bytes.
constexpr qsizetype kMaxAddressText = 1024 * 1024;

// The general composition handles tables before it asks this, so the table kind listed here
// matters only to the documents composition.
bool neverContributes(const QString& kind) {
    return kind == QStringLiteral("Таблица") || kind == QStringLiteral("Исправить") ||
           kind == QStringLiteral("ГалочкаДа") || kind == QStringLiteral("ГалочкаНет") ||
           kind == QStringLiteral("Разделитель");
}

// These editors are recognised by object name alone. For them the target comes from the window's
// current element, not from the widget, so a renamed editor would take the other branch.
bool isOverlayEditor(const QWidget* w) {
    const QString name = w->objectName();
    return name == QLatin1String("CmU2") || name == QLatin1String("ICm1") || name == QLatin1String("txtEdit") ||
           name == QLatin1String("CmT");
}

// A value: cleaned with the dash kept, and "-" as nothing.
QString cleanValue(const QString& text) {
    const QString v = CleanCellText(text, false);
    return v == QStringLiteral("-") ? QString() : v;
}

// Joining "a", "" and "b" with ", " gives "a, b". The text so far is trimmed before each
// separator, so a value's trailing blanks don't end up in front of the comma.
void append(QString& result, const QString& value, const QString& separator) {
    if (value.isEmpty()) return;
    result = result.isEmpty() ? value : result.trimmed() + separator + value;
}

// The first element of that name anywhere below the document, walked without recursion.
XmlNode firstElementNamed(const XmlDocument& document, const char* name) {
    const pugi::xml_node top = document.documentNode().raw();
    for (pugi::xml_node n = top.first_child(); n; n = nextXmlNodeInSubtree(n, top)) {
        // The name is compared as written, with any prefix and in exact case; the first match in
        // document order wins.
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) return XmlNode(n);
    }
    return {};
}

}  // namespace

QString SettingsCalculation::documentsComposition(const QString& leftOutKey) const {
    const DocumentDefinition& d = m_pages.definition();
    // The target decides what is left out: the requisites omit the document's name, while the
    // other target omits the issuing body.
    QStringList leftOut;
    if (leftOutKey == kRequisitesKey)
        leftOut = {QStringLiteral("InputData/Documents/Document/Name"), QStringLiteral("Input_Data/Documents/Document/Name")};
    else
        leftOut = {QStringLiteral("Document/IssueOrgan&Document/DocI3:IssueOrgan")};
    QString result;
    for (int f = 0; f < d.fieldCount(); ++f) {
        const QString key = d.sFieldKeys.value(f);
        if (key.isEmpty() || key.startsWith(kPrintedOnlyPrefix) || leftOut.contains(key)) continue;
        if (neverContributes(d.sFieldControlKinds.value(f)) || d.sFieldDictionaries.value(f).contains(kAllDocuments))
            continue;
        append(result, cleanValue(m_pages.fieldText(f).value_or(QString())), QStringLiteral(", "));
    }
    return result;
}

QString SettingsCalculation::generalComposition() const {
    const DocumentDefinition& d = m_pages.definition();
    const bool realty = d.sSectionKindKeys.value(0) == QStringLiteral("ObjectRealty");
    QString result;
    for (int f = 0; f < d.fieldCount(); ++f) {
        const QString key = d.sFieldKeys.value(f);
        if (key.isEmpty() || key.startsWith(kPrintedOnlyPrefix)) continue;
        const QString kind = d.sFieldControlKinds.value(f);
        if (kind == QStringLiteral("Таблица")) {
            const GridModel* grid = m_pages.grid(f);
            const std::optional<int> first = d.НомерНачальныйТаблицы(key);
            if (!grid || !first) continue;
            // Row 0 and column 0 are not read. Grid column 1 matches the table's first column
            // entry, so with a first entry of 10, grid column 3 uses entry 12.
            for (int r = 1; r < grid->rows(); ++r) {
                for (int c = 1; c < grid->cols(); ++c) {
                    const int t = *first + c - 1;
                    if (d.sColumnDictionaries.value(t).startsWith(kPrintedOnlyPrefix)) continue;
                    // The added zero makes an empty width read as 0, so a column with no width or
                    // zero width stays out of the text.
                    if (ReadLeadingNumber(QLatin1Char('0') + d.sColumnWidths.value(t)) == 0) continue;
                    QString v = cleanValue(grid->textMatrix(r, c)).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                    // For realty a row reads as one phrase: after "Дом", the cells "Улица" and "5"
                    // give "Дом, улица 5". The count includes column 0, so a table with a single
                    // data column keeps its capital.
                    if (realty && grid->cols() > 2 && c == 1 && !result.isEmpty()) v = v.toLower();
                    append(result, v, realty && c > 1 ? QStringLiteral(" ") : QStringLiteral(", "));
                }
            }
        } else if (!neverContributes(kind)) {
            QString v = cleanValue(m_pages.fieldText(f).value_or(QString())).replace(QStringLiteral("\r\n"),
                                                                                    QStringLiteral(" "));
            // Cuts at the last opening bracket, so "Акт (копия) (2)" becomes "Акт (копия)".
            if (d.sFieldDictionaries.value(f).contains(kAllDocuments) && v.contains(QLatin1Char('(')))
                v = v.left(v.lastIndexOf(QLatin1Char('('))).trimmed();
            append(result, v, QStringLiteral(", "));
        }
    }
    return result;
}

void SettingsCalculation::Расчет(QWidget* active) {
    int element = -1;
    if (!active || isOverlayEditor(active)) {
        element = m_pages.FGIndex();
    } else {
        element = ЭлементНомер(active);
    }
    if (element < 0) {
        m_pages.status().showStatus(QStringLiteral("Расчет не выполнен."));
        m_prompts.warn(QStringLiteral("Сначала выберите показатель для расчета."));
        return;
    }
    const DocumentDefinition& d = m_pages.definition();
    const int f = fieldIndexOfElement(element);
    m_pages.УбратьКомбо();
    const QString key = d.sFieldKeys.value(f);
    const bool documents = key == kRequisitesKey || key == kNameKey;
    // An empty flag reads as 0 and refuses the calculation.
    if (!documents && ReadLeadingNumber(QLatin1Char('0') + d.sFieldHighlightFlags.value(f)) != 1) {
        m_prompts.warn(QStringLiteral("К сожалению, расчет для данного реквизита не предусмотрен."));
        m_pages.УбратьКомбо();
        return;
    }
    GridModel* grid = m_pages.grid(element);
    // In a table the target is the grid's current cell, which is also where the result is written.
    const QString present = grid ? grid->textMatrix(grid->row(), grid->col()) : m_pages.fieldText(element).value_or(QString());
    // A lone "-" counts as empty and is replaced without asking.
    if (!cleanValue(present).isEmpty() &&
        m_prompts.message({QStringLiteral("Поле уже заполнено. Продолжить?"), MessageButtons::OkCancel,
                           MessageIcon::Question, 1}) == Answer::Cancel)
        return;
    const QString result = documents ? documentsComposition(key) : generalComposition();
    if (grid) grid->setTextMatrix(grid->row(), grid->col(), result);
    else m_pages.setFieldText(element, result);
    // Reached only after the write, so a refused or cancelled calculation does not mark the window
    // as modified.
    if (m_markModified) m_markModified();
    m_pages.УбратьКомбо();
}

// Gives an empty string when the text is blank, too long, too deep, does not parse or has a root
// other than Location. Otherwise the result has 16 parts split by 15 apostrophes.
QString АдресИзXML(const QString& xml, const DocumentDefinition& classifiers) {
    if (CleanCellText(xml, true).isEmpty() || xml.size() > kMaxAddressText) return QString();
    XmlDocument document;
    if (!document.loadBytes(xml.toUtf8()).ok()) return QString();
    const XmlNode root = document.rootElement();
    if (root.isNull() || root.name() != QStringLiteral("Location") || xmlNestedDeeperThan(document.documentNode().raw(), kMaxAddressDepth))
        return QString();
    // The order here is the order of the parts in the result; moving a name shifts the positions a
    // reader of the line relies on.
    static const char* const kParts[] = {"Code_KLADR", "Code_OKATO", "Postal_Code", "Region",    "District",
                                         "City",       "Locality",   "Street",      "Level1",    "Level2",
                                         "Apartment",  "Level3",     "Urban_District", "Soviet_Village", "Note",
                                         "Other"};
    QStringList parts;
    for (const char* name : kParts) {
        const XmlNode element = firstElementNamed(document, name);
        // Stays empty for a missing element, which keeps the later parts in their places.
        QString part;
        if (element.isNull()) {
        } else if (std::strcmp(name, "Region") == 0) {
            // The region's text is looked up in the classifier instead of being copied as it
            // stands.
            part = НайтиВКлассификатореТекст(classifiers, element.text(), QStringLiteral("dRegionsRF"));
        } else if (element.hasAttributes()) {
            // With attributes present the element's own text is ignored. Name comes first, then
            // Value, then Type: Name "Ленина" with Type "ул" gives "Ленина ул", and Value "5" with
            // Type "д" gives "5 д".
            part = element.attribute(QStringLiteral("Name")).value_or(QString());
            for (const QString& attribute : {QStringLiteral("Value"), QStringLiteral("Type")}) {
                if (const std::optional<QString> value = element.attribute(attribute)) {
                    if (!part.isEmpty()) part += QLatin1Char(' ');
                    part += *value;
                }
            }
        } else {
            part = element.text();
        }
        parts << part.trimmed();
    }
    return parts.join(QLatin1Char('\''));
}

}  // namespace veredan
