/*
 * Removes one column, counted from 0, from a table in a WordprocessingML or ODF XML tree and
 * shares its width among the remaining columns. Both public functions first check that every row
 * has exactly one unmerged cell for each column, so that the column index is also the cell index.
 * They return false before the first change if a check fails, so a refused table stays as it was.
 * Widths are spread by a shared helper, whose result no longer has an entry for the removed
 * column.
 */
#include "output/printing/table_column_removal.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace veredan {
namespace {

std::vector<pugi::xml_node> childrenNamed(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name)) found.push_back(child);
    return found;
}

// Spreads the width of column `removed` over the others in proportion to
// theirs; the last one takes what rounding leaves.
std::vector<double> widenedWithout(const std::vector<double>& widths, std::size_t removed) {
    double others = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i != removed) others += widths[i];
    }
    std::vector<double> result;
    // With no width to scale by, the result is empty, which callers take as "leave the widths
    // alone"; this also avoids dividing by zero.
    if (others <= 0) return result;
    // Widths 10, 20, 30 without the first: others is 50, the scale is 60 / 50 = 1.2, and the
    // result is 24, 36, still 60 in total.
    const double scale = (others + widths[removed]) / others;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i != removed) result.push_back(widths[i] * scale);
    }
    return result;
}

// ---- WordprocessingML ------------------------------------------------------

bool isPlainWordRow(pugi::xml_node row, std::size_t columns) {
    const pugi::xml_node properties = row.child("w:trPr");
    // Skipped grid columns at either end of a row would shift its cells against the grid, so cell
    // N would not stand in column N.
    if (properties.child("w:gridBefore") || properties.child("w:gridAfter")) return false;
    const std::vector<pugi::xml_node> cells = childrenNamed(row, "w:tc");
    if (cells.size() != columns) return false;
    for (pugi::xml_node cell : cells) {
        const pugi::xml_node cellProperties = cell.child("w:tcPr");
        if (cellProperties.child("w:gridSpan") || cellProperties.child("w:vMerge") || cellProperties.child("w:hMerge")) {
            return false;
        }
    }
    return true;
}

void setTwips(pugi::xml_node element, double twips) {
    pugi::xml_attribute width = element.attribute("w:w");
    // A null attribute handle ignores writes, so a missing width has to be created first.
    if (!width) width = element.append_attribute("w:w");
    width.set_value(QByteArray::number(qRound(twips)).constData());
}

}  // namespace

bool removeWordTableColumn(pugi::xml_node table, int column) {
    pugi::xml_node grid = table.child("w:tblGrid");
    const std::vector<pugi::xml_node> gridColumns = childrenNamed(grid, "w:gridCol");
    if (column < 0 || std::size_t(column) >= gridColumns.size() || gridColumns.size() < 2) return false;
    const std::vector<pugi::xml_node> rows = childrenNamed(table, "w:tr");
    for (pugi::xml_node row : rows) {
        // All rows are checked before anything is removed; a refusal halfway through would leave
        // rows of different lengths.
        if (!isPlainWordRow(row, gridColumns.size())) return false;
    }

    std::vector<double> widths;
    // A missing width counts as 0. If all the remaining ones are 0, the column is still removed
    // but no width is written.
    for (pugi::xml_node gridColumn : gridColumns) widths.push_back(gridColumn.attribute("w:w").as_double());
    const std::vector<double> wider = widenedWithout(widths, std::size_t(column));
    grid.remove_child(gridColumns[std::size_t(column)]);
    if (!wider.empty()) {
        std::size_t i = 0;
        for (pugi::xml_node gridColumn = grid.child("w:gridCol"); gridColumn; gridColumn = gridColumn.next_sibling("w:gridCol")) {
            setTwips(gridColumn, wider[i++]);
        }
    }
    for (pugi::xml_node row : rows) {
        std::vector<pugi::xml_node> cells = childrenNamed(row, "w:tc");
        row.remove_child(cells[std::size_t(column)]);
        // Drops the handle of the removed cell too, so that index i means the same column in cells
        // and in wider.
        cells.erase(cells.begin() + column);
        if (wider.empty()) continue;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const pugi::xml_node width = cells[i].child("w:tcPr").child("w:tcW");
            // Cells take the new grid width, not their own old width scaled. Percentages are left
            // alone because a number in twips would be read there as a share.
            if (width && QByteArray(width.attribute("w:type").value()) != "pct") setTwips(width, wider[i]);
        }
    }
    return true;
}

namespace {

// ---- ODF -------------------------------------------------------------------

// The table's rows or columns (`item`), also those inside the header, list
// and group elements that may hold them.
void collectOdfItems(pugi::xml_node parent, const char* item, std::initializer_list<const char*> containers,
                     std::vector<pugi::xml_node>& found) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (hasQualifiedName(child, item)) {
            found.push_back(child);
            // Does not look inside a found item, so rows and columns of a table nested in a cell
            // are not collected.
            continue;
        }
        for (const char* container : containers) {
            if (hasQualifiedName(child, container)) collectOdfItems(child, item, containers, found);
        }
    }
}

// A missing attribute means one; a larger number lets a single element stand for several columns
// or cells, which breaks counting by element.
bool repeatsOnce(pugi::xml_node node) { return node.attribute("table:number-columns-repeated").as_int(1) == 1; }

// A length as written, with its unit kept so that the new width can be written back in the same
// one.
struct OdfLength {
    double value = 0;
    QString unit;
};

std::optional<OdfLength> parseOdfLength(const char* text) {
    // Takes "2.5cm" or "30 mm"; a sign, a percentage, another unit or empty text gives nothing.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(cm|mm|in|pt|pc)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(text));
    if (!match.hasMatch()) return std::nullopt;
    return OdfLength{match.captured(1).toDouble(), match.captured(2)};
}

double inMillimetres(const OdfLength& length) {
    if (length.unit == QLatin1String("cm")) return length.value * 10;
    if (length.unit == QLatin1String("in")) return length.value * 25.4;
    if (length.unit == QLatin1String("pt")) return length.value * 25.4 / 72;
    if (length.unit == QLatin1String("pc")) return length.value * 25.4 / 6;
    return length.value;
}

QByteArray odfLengthText(double millimetres, const QString& unit) {
    double value = millimetres;
    if (unit == QLatin1String("cm")) value = millimetres / 10;
    if (unit == QLatin1String("in")) value = millimetres / 25.4;
    if (unit == QLatin1String("pt")) value = millimetres * 72 / 25.4;
    if (unit == QLatin1String("pc")) value = millimetres * 6 / 25.4;
    // Three decimals at most are kept: 24 mm in "cm" becomes "2.400cm".
    return (QString::number(value, 'f', 3) + unit).toUtf8();
}

// The column's own width properties: its automatic style, used by no other
// column of the table.
pugi::xml_node ownColumnProperties(pugi::xml_node styles, pugi::xml_node column,
                                   const std::vector<pugi::xml_node>& columns) {
    const char* name = column.attribute("table:style-name").value();
    if (!*name) return {};
    int users = 0;
    for (pugi::xml_node other : columns) users += std::strcmp(other.attribute("table:style-name").value(), name) == 0;
    // The count includes the column itself, so 1 means unshared. Changing a shared style would
    // resize its other columns as well.
    if (users != 1) return {};
    for (pugi::xml_node style = styles.child("style:style"); style; style = style.next_sibling("style:style")) {
        if (std::strcmp(style.attribute("style:name").value(), name) == 0 &&
            std::strcmp(style.attribute("style:family").value(), "table-column") == 0) {
            return style.child("style:table-column-properties");
        }
    }
    return {};
}

// Gives the remaining columns the removed one's width when every column's
// width is its own and readable; otherwise the application spreads it.
void widenOdfColumns(pugi::xml_node contentRoot, const std::vector<pugi::xml_node>& columns, std::size_t removed) {
    const pugi::xml_node styles = contentRoot.child("office:automatic-styles");
    std::vector<pugi::xml_node> properties;
    std::vector<double> widths;
    std::vector<QString> units;
    for (pugi::xml_node column : columns) {
        const pugi::xml_node own = ownColumnProperties(styles, column, columns);
        const auto width = own ? parseOdfLength(own.attribute("style:column-width").value()) : std::nullopt;
        // The removed column must have a readable width too, as that is what gets shared out.
        // Nothing has been written yet, so returning here leaves every style unchanged.
        if (!width) return;
        properties.push_back(own);
        widths.push_back(inMillimetres(*width));
        units.push_back(width->unit);
    }
    // For "2cm", "30mm", "5cm" without the first: 20, 30, 50 mm, scale 100 / 80 = 1.25, giving
    // "37.500mm" and "6.250cm".
    const std::vector<double> wider = widenedWithout(widths, removed);
    if (wider.empty()) return;
    std::size_t next = 0;
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (i == removed) continue;
        properties[i].attribute("style:column-width").set_value(odfLengthText(wider[next++], units[i]).constData());
        // A relative width would outweigh the absolute one in some readers.
        properties[i].remove_attribute("style:rel-column-width");
    }
}

}  // namespace

bool removeOdfTableColumn(pugi::xml_node contentRoot, pugi::xml_node table, int column) {
    std::vector<pugi::xml_node> columns;
    collectOdfItems(table, "table:table-column",
                    {"table:table-columns", "table:table-header-columns", "table:table-column-group"}, columns);
    if (column < 0 || std::size_t(column) >= columns.size() || columns.size() < 2) return false;
    for (pugi::xml_node entry : columns) {
        if (!repeatsOnce(entry)) return false;
    }
    std::vector<pugi::xml_node> rows;
    collectOdfItems(table, "table:table-row", {"table:table-header-rows", "table:table-rows", "table:table-row-group"},
                    rows);
    for (pugi::xml_node row : rows) {
        std::size_t cells = 0;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            // A covered cell is the hidden part of a merge, across or down, so this also catches
            // cells that span rows.
            if (hasQualifiedName(cell, "table:covered-table-cell")) return false;
            if (!hasQualifiedName(cell, "table:table-cell")) continue;
            if (!repeatsOnce(cell) || cell.attribute("table:number-columns-spanned").as_int(1) != 1) return false;
            ++cells;
        }
        if (cells != columns.size()) return false;
    }

    // Has to come before the removal, because it reads the removed column's style name and width.
    widenOdfColumns(contentRoot, columns, std::size_t(column));
    // The column may sit inside a header or group element, so it is removed through its actual
    // parent, not the table.
    columns[std::size_t(column)].parent().remove_child(columns[std::size_t(column)]);
    for (pugi::xml_node row : rows) {
        int index = 0;
        for (pugi::xml_node cell = row.child("table:table-cell"); cell; cell = cell.next_sibling("table:table-cell")) {
            if (index++ == column) {
                row.remove_child(cell);
                // The loop must stop here: the removed cell's handle can no longer be used to
                // reach the next sibling.
                break;
            }
        }
    }
    return true;
}

// Compares the prefix literally, since pugixml does not resolve namespaces; a document that binds
// another prefix would not match.
bool hasQualifiedName(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

}  // namespace veredan
