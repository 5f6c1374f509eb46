/*
 * Reads values out of a parsed request document in the form the settings page shows them. Single
 * fields go through a chain of lookups, from the exact path to looser ones, and report whether an
 * element was found. Tables are read column by column: the row elements of a column are selected
 * first, then a fragment reader or a value reader writes the cells, adding rows as needed. Both
 * readers advance the row even where an element holds nothing, which keeps the columns of one
 * table aligned. Summaries are written last, because they are made from cells filled earlier.
 */
#include "settings_window/request/request_reader.h"

#include <QSet>
#include <QStringList>

#include "document/dictionary_lookup.h"
#include "platform/grid_model.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_path.h"
#include "settings_window/placeholder_namespaces.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/request/request_fragment_text.h"
#include "settings_window/request/request_read_paths.h"
#include "settings_window/request/request_xml_text.h"
#include "settings_window/settings_template.h"
#include "settings_window/shown_field_text.h"

namespace veredan {
namespace {

constexpr double kSummaryColumnKind = 20;
constexpr double kDateColumnKind = 30;

// Column paths whose every element is a row of its own: one-column tables of
// cadastral numbers.
bool isOwnRowPath(const QString& path) {
    return path == QLatin1String("ObjectRealty/InnerCadastralNumbers/CadastralNumber") ||
           path == QLatin1String("NewParcel/Prev_CadastralNumbers/CadastralNumber");
}

// Gives a null node when nothing matches; callers test the node before they use it.
XmlNode firstElement(const XmlNode& context, const QString& path) {
    const std::optional<XmlSelectedItem> item = SelectFirstXmlNode(context, path);
    return item ? item->element : XmlNode();
}

QString elementXmlWithoutDoc2(const XmlNode& element) {
    QString xml = RequestXmlText(element);
    RemovePlaceholderDeclaration(xml, QStringLiteral("Doc2"));
    return xml;
}

// Sets a cell, adding rows at the end until the grid has it.
void setGridCell(GridModel& grid, int row, int col, const QString& text) {
    // Writing row 3 into a grid of one row adds rows until there are four. The return on a refused
    // row is what keeps this loop from running forever.
    while (grid.rows() <= row) {
        if (!grid.addItem(QString::number(grid.rows()))) return;
    }
    grid.setTextMatrix(row, col, text);
}

// What one column's pass needs. It holds references to the document, template and grid, so it must
// not outlive the ReadRequestTable call that makes it.
struct TableColumnRead {
    const XmlDocument& document;
    const SettingsTemplate& t;
    GridModel& grid;
    int col = 0;
    int templateRow = 0;
    QString path;
    bool fragmentOfXmlText = false;  // a fragment's "XMLText" child fills the cell to the left
};

// The step after the last "/" of a path.
QString lastStep(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
// The path without its last step; "" for a path of one step.
QString parentPath(const QString& path) { return path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 0)); }

// The child elements of parent that no other key names: where the save put
// fragments, which take the place (and the name) of their own root element.
std::vector<XmlNode> unclaimedChildren(const XmlNode& parent, const QSet<QString>& claimed) {
    // Looks at direct children only and keeps their document order; text nodes and comments are
    // passed over.
    std::vector<XmlNode> children;
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (child.isElement() && !claimed.contains(child.name())) children.push_back(child);
    return children;
}

// A fragment column: the fragments below each row element, each in a row of
// its own. A fragment is the element at the column's path, or else an
// element the table's other columns do not name.
void readFragmentColumn(const TableColumnRead& r, const std::vector<XmlSelectedItem>& rows,
                        const QSet<QString>& claimed) {
    // Data rows start at 1. Row elements with 2, 0 and 1 fragments fill rows 1 and 2, leave row 3
    // alone and fill row 4.
    int row = 1;
    for (const XmlSelectedItem& node : rows) {
        std::vector<XmlNode> fragments = FindXmlElementsByPath(node.element, r.path);
        if (fragments.empty()) fragments = unclaimedChildren(node.element, claimed);
        for (const XmlNode& fragment : fragments) {
            setGridCell(r.grid, row, r.col, elementXmlWithoutDoc2(fragment));
            const XmlNode text = FindXmlElementByPath(fragment, fragment.name() + QStringLiteral("/XMLText"), 0);
            // The column test keeps the text out of column 0, which is no data column.
            if (r.fragmentOfXmlText && text && r.col > 1) setGridCell(r.grid, row, r.col - 1, text.text());
            ++row;
        }
        if (fragments.empty()) ++row;
    }
}

// A plain or attribute column over its row elements.
void readValueColumn(const TableColumnRead& r, const std::vector<XmlSelectedItem>& rows, bool ownRows) {
    const QString classifier = r.t.idCSTM.value(r.templateRow);
    const bool dates = TemplateNumber(r.t.definition.sColumnKinds.value(r.templateRow)) == kDateColumnKind;
    const qsizetype attributeAt = r.path.lastIndexOf(QStringLiteral("/@"));
    // Dates take precedence over the classifier. Attribute values pass false, so a date in an
    // attribute is shown as stored.
    auto shown = [&](const QString& text, bool reformatDate) {
        if (reformatDate && dates) return RequestDateText(text);
        return IsCodedClassifier(classifier) ? ShownClassifierText(r.t, text, classifier) : text;
    };
    int row = 1;
    for (const XmlSelectedItem& node : rows) {
        if (r.path.contains(QLatin1Char('@'))) {
            const std::optional<QString> value = node.element.attribute(r.path.mid(attributeAt + 2));
            // A missing attribute leaves the cell as it is but still uses up the row, so later
            // elements stay on their own rows.
            if (value) setGridCell(r.grid, row, r.col, shown(*value, false));
            ++row;
            continue;
        }
        // Each leaf below the row element takes a row: with rows of their own
        // that is one, with one row element shared by the rows it is each of them.
        std::vector<XmlNode> leaves;
        // Here the selected row element is itself the leaf, so at most one value is taken from it.
        if (ownRows) {
            if (const XmlNode leaf = FindXmlElementByPath(node.element, r.path, 0)) leaves.push_back(leaf);
        } else {
            leaves = FindXmlElementsByPath(node.element, r.path);
        }
        for (std::size_t i = 0; i < leaves.size(); ++i)
            setGridCell(r.grid, row + int(i), r.col, shown(leaves[i].text(), true));
        // An element with three leaves moves on by three rows, one with no leaf by one.
        row += std::max(int(leaves.size()), 1);
    }
}

}  // namespace

// An empty result never equals a number, so callers can compare it with a column kind directly.
// Surrounding spaces are ignored.
std::optional<double> TemplateNumber(const QString& value) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}

QString ShownClassifierText(const SettingsTemplate& t, const QString& code, const QString& classifier) {
    if (!IsCodedClassifier(classifier)) return code;
    const QString text = ClassifierTextOfCode(t.definition, code, classifier);
    return text.isEmpty() ? code : text;
}

// Searches the raw text, so it works without parsing, and the order of the tests decides when
// several names occur. With two kinds, "Person" wins over "Organization"; a text that names none
// of them counts as kind 0.
int DeclarantKindOfRequest(const QString& requestXml, bool fourKinds) {
    if (fourKinds) {
        if (requestXml.contains(QLatin1String("GKN1:Organization"))) return 1;
        if (requestXml.contains(QLatin1String("GKN1:Governance"))) return 2;
        if (requestXml.contains(QLatin1String("GKN1:ForeignOrganization"))) return 3;
        return 0;
    }
    if (requestXml.contains(QLatin1String("Person"))) return 0;
    if (requestXml.contains(QLatin1String("Organization"))) return 1;
    return 0;
}

// Only the Russian word is compared without regard to case; "1" and "true" must match exactly.
bool IsTickingRequestValue(const QString& value) {
    return value == QLatin1String("1") || value == QLatin1String("true") || value.toLower() == QStringLiteral("да");
}

// The whole trimmed text must fit one format and be a real day: "2024-02-30" gives nothing, and so
// does a date followed by a time.
std::optional<QDate> ReadRequestDate(const QString& value) {
    const QString text = value.trimmed();
    for (const char* format : {"yyyy-MM-dd", "dd.MM.yyyy"}) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

QString RequestDateText(const QString& value) {
    const std::optional<QDate> date = ReadRequestDate(value);
    return date ? date->toString(QStringLiteral("dd.MM.yyyy")) : value;
}

// Each later lookup runs only when the one before found nothing, so an exact path always wins over
// a looser match.
RequestFieldValue ReadRequestField(const XmlDocument& document, const QString& key, bool openedOnCopy) {
    RequestFieldValue result;
    const RequestReadAddress address = RequestFieldAddress(key);
    if (address.elementPath.isEmpty()) return result;
    XmlNode element = firstElement(document.documentNode(), address.elementPath);
    const XmlNode root = document.rootElement();
    // A document path starts with the root's name. With root R, the key "A/B" fails from the
    // document and is found as R/A/B from the root. A path that already begins with the root's
    // name is not tried again, as it would look for the root inside itself.
    if (!element && !address.elementPath.startsWith(root.name() + QLatin1Char('/')))
        element = firstElement(root, address.elementPath);
    // The last resort: "X/MapPlan/Y" is searched as "//Y" and the first match is taken. Since a
    // bare step can match an unrelated element, this is limited to copies where the document or
    // the key mentions a map plan or zone.
    if (!element && openedOnCopy) {
        const QString path = RequestReadPath(key);
        const QString xml = RequestXmlText(document.documentNode());
        const bool mapOrZone = xml.contains(QLatin1String("<MapPlan>")) || xml.contains(QLatin1String("<ZoneToGKN>")) ||
                               path.contains(QLatin1String("/MapPlan/")) || path.contains(QLatin1String("/ZoneToGKN/"));
        if (mapOrZone)
            element =
                firstElement(document.documentNode(),
                             QStringLiteral("//") + address.elementPath.mid(address.elementPath.lastIndexOf('/') + 1));
    }
    if (!element) return result;
    // Found speaks of the element only: when the element exists but its attribute does not, the
    // value is found with an empty text.
    result.found = true;
    result.elementXml = elementXmlWithoutDoc2(element);
    result.hasChildren = element.hasChildren();
    result.text = address.isAttribute ? element.attribute(address.attributeName).value_or(QString()) : element.text();
    return result;
}

// Keys P/A, P/B and P/F with a document whose P holds A, B and G: nothing is at P/F, A and B are
// claimed by the other keys, so G is the value of P/F. The loose last-step search is switched off
// here, since it could pick up an element from elsewhere before the parent is examined.
RequestFieldValue ReadRequestFragmentField(const XmlDocument& document, const QString& key,
                                           const QStringList& fieldKeys) {
    RequestFieldValue result = ReadRequestField(document, key, false);
    const RequestReadAddress address = RequestFieldAddress(key);
    if (result.found || address.isAttribute) return result;
    const QString parent = parentPath(address.elementPath);
    if (parent.isEmpty()) return result;
    XmlNode holder = firstElement(document.documentNode(), parent);
    const XmlNode root = document.rootElement();
    if (!holder && !parent.startsWith(root.name() + QLatin1Char('/'))) holder = firstElement(root, parent);
    if (!holder) return result;
    QSet<QString> claimed;
    // Only keys under the same parent claim a name; attribute keys claim none, as they name no
    // child element.
    for (const QString& other : fieldKeys) {
        const RequestReadAddress a = RequestFieldAddress(other);
        if (other != key && !a.isAttribute && parentPath(a.elementPath) == parent) claimed.insert(lastStep(a.elementPath));
    }
    const std::vector<XmlNode> fragments = unclaimedChildren(holder, claimed);
    if (fragments.empty()) return result;
    result.found = true;
    result.elementXml = elementXmlWithoutDoc2(fragments.front());
    result.hasChildren = fragments.front().hasChildren();
    result.text = fragments.front().text();
    return result;
}

void ReadRequestTable(const XmlDocument& document, const SettingsTemplate& t, const QString& tableKey,
                      GridModel& grid) {
    const DocumentDefinition& d = t.definition;
    // The template row where the table's columns begin. Column c is described at first + c - 1:
    // with first 12, column 3 is row 14, and the last column of a five-column grid is row 15.
    const std::optional<int> first = d.НомерНачальныйТаблицы(tableKey);
    if (!first) return;
    const int cols = grid.cols();
    const QString lastClassifier = t.idCSTM.value(*first + cols - 2);
    int summaryColumn = -1;
    for (int c = 1; c < cols; ++c) {
        TableColumnRead r{document, t, grid, c, *first + c - 1, RequestReadPath(d.sColumnKeys.value(*first + c - 1))};
        if (r.path.isEmpty()) continue;
        const QString classifier = t.idCSTM.value(r.templateRow);
        // A printed-only column has no element to read. The summary column is one of these and is
        // remembered for the pass at the end.
        if (r.path.startsWith(kPrintedOnlyPrefix)) {
            if (TemplateNumber(d.sColumnKinds.value(r.templateRow)) == kSummaryColumnKind) summaryColumn = c;
            continue;
        }
        // The prefix has two uses: on a column's path it marks a printed-only column, on its
        // classifier a fragment column.
        const bool fragment = classifier.startsWith(kPrintedOnlyPrefix);
        const bool ownRows = !fragment && isOwnRowPath(r.path);
        const qsizetype lastSlash = r.path.lastIndexOf(QLatin1Char('/'));
        // A path of one step has no parent to serve as the row element, so such a column is not
        // read.
        if (lastSlash <= 0) continue;
        // Rows are found wherever the save placed them, not only below the root.
        const std::vector<XmlSelectedItem> rows =
            SelectXmlNodes(document.documentNode(), QStringLiteral("//") + (ownRows ? r.path : r.path.left(lastSlash)));
        if (fragment) {
            const QString leftKey = d.sColumnKeys.value(r.templateRow - 1);
            // "XMLTextNode" contains "XMLText", so it has to be ruled out by name.
            const auto namesXmlText = [](const QString& s) {
                return s.contains(QLatin1String("XMLText")) && !s.contains(QLatin1String("XMLTextNode"));
            };
            r.fragmentOfXmlText = namesXmlText(lastClassifier) || (c > 1 && namesXmlText(leftKey));
            // The leaves of the table's other columns in the same row elements.
            QSet<QString> claimed;
            // Without this set, a row element that lacks the fragment's own path would have its
            // ordinary columns taken for fragments.
            for (int other = 1; other < cols; ++other) {
                const QString otherPath = RequestReadPath(d.sColumnKeys.value(*first + other - 1));
                if (other != c && !otherPath.contains(QLatin1Char('@')) && parentPath(otherPath) == parentPath(r.path))
                    claimed.insert(lastStep(otherPath));
            }
            readFragmentColumn(r, rows, claimed);
        } else {
            readValueColumn(r, rows, ownRows);
        }
    }
    // Runs after the loop because the fragments of the last column must already be in the grid. A
    // summary that has text is kept.
    if (summaryColumn < 0 || !lastClassifier.startsWith(kPrintedOnlyPrefix)) return;
    for (int row = 1; row < grid.rows(); ++row) {
        if (grid.textMatrix(row, summaryColumn).isEmpty())
            grid.setTextMatrix(row, summaryColumn, DescribeRequestFragment(grid.textMatrix(row, cols - 1)));
    }
}

}  // namespace veredan
