/*
 * Finds the first table in a package's main text, records its rows once and then answers lookups
 * by 1-based row and column. firstTableOf loads the XML and stores each row element as a run, a
 * first number and a count; cellText finds the run by binary search, has cellsOf list that row's
 * cells as runs too, and searches those. The nodes in the runs point into m_document and live only
 * as long as the table object. Lookups are const but refill one mutable row cache, so concurrent
 * lookups on one table would race.
 */
#include "platform/office/office_text_table.h"

#include <algorithm>
#include <cstring>

#include "platform/office/office_package.h"
#include "platform/office/office_xml_steps.h"

namespace veredan {

using namespace office_xml;

namespace {

// A word-processor cell's text as the word processor gives it: each paragraph
// ended by CR, the last by CR BEL (the end-of-cell mark).
QString wordCellText(pugi::xml_node cell, bool odf) {
    // Paragraphs "a" and "b" give a, CR, b, CR BEL; a cell without paragraphs gives just CR BEL.
    QStringList paragraphs = paragraphsOf(cell, odf);
    if (paragraphs.isEmpty()) paragraphs.append(QString());
    return paragraphs.join(QLatin1Char('\r')) + QStringLiteral("\r\a");
}

}  // namespace

OfficeTextTable::Read OfficeTextTable::firstTableOf(const OfficePackage& package) {
    Read read;
    // Filled on the heap from the start: handing the table over moves only the pointer, so the
    // stored nodes keep pointing into the same document.
    auto table = std::unique_ptr<OfficeTextTable>(new OfficeTextTable);
    table->m_odf = package.format() == OfficeFormat::Odf;
    const QString part = table->m_odf ? QStringLiteral("content.xml")
                                      : findRelationshipTarget(package, QString(), QString(),
                                                               QStringLiteral("/officeDocument"))
                                            .value_or(QStringLiteral("word/document.xml"));
    if (!package.readXml(part, table->m_document, &read.error)) return read;
    const pugi::xml_node root = table->m_document.rootElement().raw();
    const pugi::xml_node body = table->m_odf ? childOf(childOf(root, "body"), "text") : childOf(root, "body");
    const pugi::xml_node found = firstBelow(body, table->m_odf ? "table" : "tbl");
    // A document without a table leaves read.table null, just as a failed read does; only
    // read.error can tell the two apart.
    if (!found) return read;

    int rows = 0;
    forEachOwn(found, table->m_odf ? "table-row" : "tr", [&](pugi::xml_node row) {
        const int count = table->m_odf ? countOf(row, "number-rows-repeated") : 1;
        if (rows >= kMaxCount) return;
        // Counts 1, 3, 1 give first numbers 1, 2, 5 and a total of 5. The rising first numbers are
        // what the binary searches below depend on.
        table->m_rows.push_back({rows + 1, count, row});
        rows = saturatingAdd(rows, count);
    });
    table->m_rowCount = rows;
    // The grid gives this count, not the cells, so a row may hold more or fewer cells than it
    // says; cellText therefore does not check a column against it.
    int columns = 0;
    if (table->m_odf) {
        forEachOwn(found, "table-column",
                   [&](pugi::xml_node column) { columns = saturatingAdd(columns, countOf(column, "number-columns-repeated")); });
    } else {
        for (pugi::xml_node column : childOf(found, "tblGrid").children()) {
            if (is(column, "gridCol")) columns = saturatingAdd(columns, 1);
        }
    }
    table->m_columnCount = columns;
    read.table = std::move(table);
    return read;
}

const std::vector<OfficeTextTable::CellRun>& OfficeTextTable::cellsOf(pugi::xml_node row) const {
    // The returned reference is to the cache itself: a call for another row overwrites the cells,
    // so finish with one row before asking for the next.
    if (row == m_cachedRow) return m_cachedCells;
    m_cachedRow = row;
    m_cachedCells.clear();
    int cells = 0;
    int spannedLeft = 0;  // covered ODF cells that belong to the cell before them
    pugi::xml_node node = row.first_child();
    while (node && cells < kMaxCount) {
        // Wrappers are entered so that cells inside them are found in order. A cell is stepped
        // over whole, which keeps the cells of a table nested in it out of the row.
        bool skipChildren = !isWrapper(node);
        if (!m_odf && is(node, "tc")) {
            // A cell that continues a vertical merge cannot be read.
            const pugi::xml_node merge = childOf(childOf(node, "tcPr"), "vMerge");
            const bool continued = merge && std::strcmp(attributeOf(merge, "val"), "restart") != 0;
            // A continued cell keeps its number but gets a null node, so the cells after it do not
            // shift.
            m_cachedCells.push_back({cells + 1, 1, continued ? pugi::xml_node() : node});
            cells += 1;
            skipChildren = true;
        } else if (m_odf && is(node, "table-cell")) {
            const int count = countOf(node, "number-columns-repeated");
            m_cachedCells.push_back({cells + 1, count, node});
            cells = saturatingAdd(cells, count);
            spannedLeft = countOf(node, "number-columns-spanned") - 1;
            skipChildren = true;
        } else if (m_odf && is(node, "covered-table-cell")) {
            int count = countOf(node, "number-columns-repeated");
            // The first covered cells belong to the span on their left and get no number; the rest
            // do, as unreadable cells. After cell 1 spanning 3 columns, a covered run of 4 loses 2
            // and is stored as first 2, count 2.
            const int absorbed = std::min(count, spannedLeft);
            spannedLeft -= absorbed;
            count -= absorbed;
            if (count > 0) {
                m_cachedCells.push_back({cells + 1, count, pugi::xml_node()});
                cells = saturatingAdd(cells, count);
            }
            skipChildren = true;
        }
        node = nextNode(node, row, skipChildren);
    }
    return m_cachedCells;
}

// With runs starting at 1, 2 and 5, row 3 gives 4. A row outside the table comes back unchanged,
// so the result is never below the row asked for.
int OfficeTextTable::lastRowOfRun(int row) const {
    const auto run = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                      [](int wanted, const OfficeRowRun& r) { return wanted < r.first; });
    if (run == m_rows.begin()) return row;
    return std::max(row, std::prev(run)->first + std::prev(run)->count - 1);
}

std::optional<QString> OfficeTextTable::cellText(int row, int column) const {
    if (row < 1 || row > m_rowCount || column < 1) return std::nullopt;
    const auto run = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                      [](int wanted, const OfficeRowRun& r) { return wanted < r.first; });
    if (run == m_rows.begin()) return std::nullopt;
    const std::vector<CellRun>& cells = cellsOf(std::prev(run)->node);
    // The search finds the first run that starts after the column; the run before it is the only
    // one that can hold the column, but it may end too early, so its end is tested below.
    const auto cell = std::upper_bound(cells.begin(), cells.end(), column,
                                       [](int wanted, const CellRun& c) { return wanted < c.first; });
    if (cell == cells.begin()) return std::nullopt;
    const CellRun& found = *std::prev(cell);
    if (column >= found.first + found.count || !found.node) return std::nullopt;
    return wordCellText(found.node, m_odf);
}

}  // namespace veredan
