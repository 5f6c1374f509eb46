/*
 * Turns the "Borders" elements a path list reaches into rows of a boundary grid. Segments from
 * every path gather in borderRecords, are ordered once along pointRecords, and then become grid
 * rows with optional contour labels. The points must therefore be read before the import starts. A
 * contour's ordinal ties the stages together: it goes into the segment records from 0, comes back
 * from the ordering counted from 1, and picks the label and number of that contour.
 */
#include "import/cadastral/legacy_border_import.h"

#include <array>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/border_records.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/legacy_import_state.h"
#include "import/cadastral/legacy_path_reader.h"
#include "import/cadastral/spatial_predicates.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/xml/xml_path.h"

namespace veredan {

namespace {

const QString kContourNumbersTable = QStringLiteral("УУТочкиКонтуры");
constexpr int kBorderColumns = 7;

using BorderRow = std::array<QString, kBorderColumns>;

// The first row a block of rows goes into: the last row, unless its first
// data column holds text (or it is the caption row), then a new one.
int firstFreeRow(const GridModel& grid) {
    // Column 1 alone decides. With four rows, the answer is 3 when row 3 is empty there and 4 when
    // it is filled; a grid with just its caption row gives 1.
    const int last = grid.rows() - 1;
    return last >= 1 && grid.textMatrix(last, 1).isEmpty() ? last : last + 1;
}

// Writes rows of texts from column 1 on, starting at firstFreeRow; the grid
// grows once. Rows the grid cannot take are left out.
void writeRows(ImportHost& host, GridModel& grid, const std::vector<BorderRow>& rows, int columns) {
    // A grid without even a caption row is refused, since firstFreeRow would answer 0 and the data
    // would land in the caption's place.
    if (rows.empty() || grid.rows() < 1) return;
    const int first = firstFreeRow(grid);
    host.setGridUpdating(true);
    // The maximum keeps the grid from shrinking. Five rows starting at row 3 ask for 8 rows in
    // all; the loop checks the count again in case the grid took fewer.
    grid.setRows(std::max(grid.rows(), first + int(rows.size())));
    for (int i = 0; i < int(rows.size()) && first + i < grid.rows(); ++i) {
        for (int c = 0; c < columns; ++c) grid.setTextMatrix(first + i, c + 1, rows[std::size_t(i)][std::size_t(c)]);
    }
    RenumberGridRows(grid, 2);
    host.setGridUpdating(false);
}

// A label row before each contour when some contour is numbered, then one
// row a segment. Records are numbered from 1 by the ordering; a record the
// ordering left blank (element 0) gives an empty row, as it takes a place.
std::vector<BorderRow> boundaryRows(const std::vector<BorderRecord>& records, const QStringList& labels) {
    std::vector<BorderRow> rows;
    rows.reserve(records.size() + std::size_t(labels.size()));
    std::int32_t element = 0;
    for (const BorderRecord& b : records) {
        // Starting from 0 makes the first contour open its own label row, while blank records with
        // element 0 open none. Elements 1, 1, 0, 2 with labels "(5)" and "(7)" give six rows:
        // "(5)", two segments, an empty row, "(7)", one segment. A contour beyond the end of the
        // labels gets an empty label row.
        if (b.lElement > element) {
            element = b.lElement;
            if (!labels.isEmpty()) rows.push_back({labels.value(element - 1)});
        }
        rows.push_back({b.sPoint1, b.sPoint2, b.sLength, b.sDefinition, b.sNeighbours, b.sDegrees, b.sMinutes});
    }
    return rows;
}

void writeContourNumbers(ImportHost& host, int copy, const QStringList& numbers) {
    const int field = host.definition().НомерЗакладки(kContourNumbersTable);
    // A document without this table, or an unusable copy number, is passed over silently, as the
    // numbers are an extra to the boundary grid.
    if (!isFieldIndex(field) || !isCopyNumber(copy)) return;
    GridModel* table = host.grid(elementNumber(copy, field));
    if (!table) return;
    std::vector<BorderRow> rows;
    for (const QString& number : numbers) rows.push_back({number, number});
    writeRows(host, *table, rows, 2);
}

}  // namespace

void ReadLegacyBorders(ImportState& state, LegacyImportState& legacy, const XmlNode& borders, int contourOrdinal) {
    BorderReadRules rules;
    rules.pointElement = contourOrdinal;
    rules.ringAsWritten = true;
    rules.edgeNames = XmlNameMatch::Qualified;
    ReadBordersByRules(state, borders, contourOrdinal, legacy.lLegacyBorderCount, rules);
}

void OrderLegacyBorders(ImportState& state) { OrderBordersByPoints(state, BorderOrdering::ByRings); }

bool IsLegacyParentNode(const XmlNode& parent, const XmlNode& node) { return IsParentNodeOf(parent, node); }

bool проверкаТаЖеТочка(const GridModel& grid, int row, const XmlNode& node) {
    if (row < 0 || row >= grid.rows()) return false;
    const QString first = TrimBlanks(grid.textMatrix(row, 1));
    const QString second = TrimBlanks(grid.textMatrix(row, 2));
    XmlNode child = node.firstChild();
    // The position counts every child node, so text or a comment among the first two uses up a
    // place. A prefix "A" with number "12" is compared as "A12"; a child with neither attribute
    // matches a row where either cell is blank.
    for (int position = 0; position < 2 && child; ++position, child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.attribute(QStringLiteral("Point_Pref")).value_or(QString()) +
                             child.attribute(QStringLiteral("Num_Geopoint")).value_or(QString());
        if (first == name || second == name) return true;
    }
    return false;
}

void ImportLegacyBorders(ImportState& state, LegacyImportState& legacy, ImportHost& host, const XmlNode& parcel,
                         const QString& pathList, int gridElement, int contourNumbersCopy, bool fillContourNumbers) {
    // The lists are emptied before any path is tried, so a parcel no path applies to leaves no
    // segments or labels of the previous one behind.
    state.borderRecords.clear();
    state.sMarkedPointNames.clear();
    legacy.sLegacyContourNumbers.clear();
    bool matched = false;
    // Runs on across all paths, so contours found by a later path do not reuse the ordinals of
    // earlier ones.
    std::int32_t ordinal = 0;
    QString contoursPath;  // a "Contours" step found for one path serves the later ones
    for (const QString& path : SplitLegacyPathList(pathList)) {
        const LegacyPathPlace place = LocateParcelOnPath(parcel, path, contoursPath);
        contoursPath = place.contoursPath;
        if (!place.applies) continue;
        matched = true;
        const XmlNode end = FindXmlElementByPath(parcel, path, 0);
        if (!end) continue;
        legacy.lLegacyBorderCount = 0;
        // Without a "Contours" step the reached element is itself the "Borders" to read, and all
        // its segments belong to contour 0.
        if (contoursPath.isEmpty()) {
            ReadLegacyBorders(state, legacy, end, 0);
            continue;
        }
        const XmlNode contours = FindXmlElementByPath(parcel, contoursPath, 0);
        for (XmlNode contour = contours.firstChild(); contour; contour = contour.nextSibling()) {
            if (!contour.isElement() || contour.localName() != QLatin1String("Contour")) continue;
            for (XmlNode spatial = contour.firstChild(); spatial; spatial = spatial.nextSibling()) {
                if (!spatial.isElement() || spatial.localName() != QLatin1String("Entity_Spatial")) continue;
                for (XmlNode borders = spatial.firstChild(); borders; borders = borders.nextSibling()) {
                    if (borders.isElement() && borders.localName() == QLatin1String("Borders")) {
                        ReadLegacyBorders(state, legacy, borders, ordinal);
                    }
                }
            }
            const QString number = contour.attribute(QStringLiteral("Number_PP")).value_or(QString());
            // Both lists are padded up to the ordinal so that an index keeps meaning the same
            // contour. If just the third contour has a number, 3, the labels become "", "", "(3)".
            if (!number.isEmpty()) {
                while (state.sMarkedPointNames.size() <= ordinal) state.sMarkedPointNames.append(QString());
                while (legacy.sLegacyContourNumbers.size() <= ordinal) legacy.sLegacyContourNumbers.append(QString());
                state.sMarkedPointNames[ordinal] = QLatin1Char('(') + number + QLatin1Char(')');
                legacy.sLegacyContourNumbers[ordinal] = number;
            }
            // Contours without a number or without segments count too, which keeps later ordinals
            // in step with the contours' places in the file.
            ++ordinal;
        }
    }
    if (!matched) return;
    // The ordering has to precede boundaryRows: until it has run, the first contour's records
    // still carry element 0, which is taken there for a blank record and would get no label.
    OrderLegacyBorders(state);
    if (GridModel* grid = host.grid(gridElement)) {
        writeRows(host, *grid, boundaryRows(state.borderRecords, state.sMarkedPointNames), kBorderColumns);
    }
    if (fillContourNumbers && !legacy.sLegacyContourNumbers.isEmpty()) {
        writeContourNumbers(host, contourNumbersCopy, legacy.sLegacyContourNumbers);
    }
}

}  // namespace veredan
