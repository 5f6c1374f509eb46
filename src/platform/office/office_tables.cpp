/*
 * Reads tables out of ODF and OOXML documents: the first table of a text document, and the active
 * sheet of a workbook. Both readers parse the part, list its rows by number and keep handles into
 * an XML document they own; a lookup then lists the cells of one row and picks the one that covers
 * the wanted column. Word cells come back as text with end marks, sheet cells as typed values.
 * Repeat counts from the file are capped. Row caches are filled by const methods, so one object
 * must not be read from two threads at once.
 */
#include "platform/office/office_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/office/office_package.h"

namespace veredan {
namespace {

// Largest repeat count or cell/column count taken from a file; larger ones are
// cut here so that sums cannot overflow.
constexpr int kMaxCount = 1 << 24;
// Most blanks one ODF space mark stands for, and most characters of a cell's
// text: space marks could otherwise make a small part stand for gigabytes.
constexpr int kMaxSpaceRun = 1024;
// A budget per cell, shared by all its paragraphs: paragraphsOf hands each one what is left of
// these 1048576 characters.
constexpr qsizetype kMaxCellText = 1 << 20;

// Gives "name" for "table:name", as a pointer into the same string. Prefixes are cut off without
// looking up their namespace.
const char* localOf(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(pugi::xml_node node, const char* local) {
    if (node.type() != pugi::node_element) return false;
    const char* name = node.name();
    if (std::strcmp(name, local) == 0) return true;  // unprefixed, as spreadsheet parts mostly are
    const char* colon = std::strchr(name, ':');
    return colon && std::strcmp(colon + 1, local) == 0;
}

// The value of the attribute with that local name ("" when absent).
const char* attributeOf(pugi::xml_node node, const char* local) {
    // If two attributes share a local name under different prefixes, the first written wins. The
    // answer is never null, so callers may pass it straight to strcmp.
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (std::strcmp(localOf(attribute.name()), local) == 0) return attribute.value();
    }
    return "";
}

// A repeat or span count of at least 1: absent, "0", "-3" and "abc" give 1, "12" gives 12, and a
// huge number gives 16777216.
int countOf(pugi::xml_node node, const char* local) {
    const char* text = attributeOf(node, local);
    if (!*text) return 1;
    const long long value = std::strtoll(text, nullptr, 10);
    return value < 1 ? 1 : int(std::min<long long>(value, kMaxCount));
}

// A number written in a package (XML Schema form: "." as the point, an
// optional exponent), whole text, blanks around it allowed; never locale-bound.
std::optional<double> numberOf(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    const char* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
    // from_chars accepts a minus sign but not a leading plus, so the plus is taken off first.
    if (text < end && *text == '+') ++text;
    double value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // stop != end refuses leftovers as in "12abc"; "1e999" fails with a range error, and "inf" and
    // "nan", which from_chars does parse, fall to isfinite.
    if (error != std::errc() || stop != end || text == end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Added as long long and cut at kMaxCount: 16777216 + 5 stays 16777216. The running totals thus
// fit an int however many elements follow.
int saturatingAdd(int a, int b) { return int(std::min<long long>(static_cast<long long>(a) + b, kMaxCount)); }

// The next node in document order below top; skip leaves the node's own
// subtree out. No recursion: a hostile part may nest deeply.
pugi::xml_node nextNode(pugi::xml_node node, pugi::xml_node top, bool skipChildren) {
    // Goes down first, then to the next sibling, then up to the nearest ancestor that has one. The
    // climb stops at top, so siblings of top are not reached; a null node tells the caller the
    // walk is over.
    if (!skipChildren && node.first_child()) return node.first_child();
    while (node && node != top) {
        if (node.next_sibling()) return node.next_sibling();
        node = node.parent();
    }
    return {};
}

// Elements that only wrap rows or cells of a table (content controls, custom
// XML, ODF row groups) are looked through.
bool isWrapper(pugi::xml_node node) {
    return is(node, "sdt") || is(node, "sdtContent") || is(node, "customXml") || is(node, "table-header-rows") ||
           is(node, "table-rows") || is(node, "table-row-group") || is(node, "table-columns") ||
           is(node, "table-header-columns") || is(node, "table-column-group");
}

// The elements of the given local name below parent, looking through wrappers.
template <typename Visit>
void forEachOwn(pugi::xml_node parent, const char* local, Visit visit) {
    pugi::xml_node node = parent.first_child();
    while (node) {
        if (is(node, local)) {
            visit(node);
            // A match is not searched inside, so rows of a table nested in a cell do not count for
            // the outer table.
            node = nextNode(node, parent, true);
        } else {
            // A wrapper is entered; anything else is stepped over with all it holds.
            node = nextNode(node, parent, !isWrapper(node));
        }
    }
}

// Text that is not part of what a cell or paragraph shows: deleted text,
// field codes, text boxes and fallbacks (other stories), notes, phonetic runs.
bool isHiddenText(pugi::xml_node node) {
    return is(node, "delText") || is(node, "instrText") || is(node, "txbxContent") || is(node, "Fallback") ||
           is(node, "note-body") || is(node, "annotation") || is(node, "rPh");
}

// The text of one paragraph (or of a shared-string item): OOXML text lives in
// w:t (t), ODF text anywhere below the paragraph; tab, line break and ODF
// space marks stand for their characters.
QString paragraphText(pugi::xml_node paragraph, bool odf, qsizetype budget = kMaxCellText) {
    QString text;
    pugi::xml_node node = paragraph.first_child();
    // The length is tested once per node, so the last piece may overshoot: with a budget of 10, 8
    // characters plus a node of 5 make 13, which is cut to 10 after the loop.
    while (node && text.size() < budget) {
        bool skip = false;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            // In OOXML only text directly inside "t" counts, so blanks between elements and other
            // text stay out.
            if (odf || is(node.parent(), "t")) text += QString::fromUtf8(node.value());
        } else if (node.type() == pugi::node_element) {
            skip = true;
            // Line breaks become character 11, the vertical tab Word uses for a manual line break,
            // so they differ from paragraph ends.
            if (is(node, "tab")) text += QLatin1Char('\t');
            else if (is(node, "br") || is(node, "cr") || is(node, "line-break")) text += QChar(11);
            else if (odf && is(node, "s")) text += QString(std::min(countOf(node, "c"), kMaxSpaceRun), QLatin1Char(' '));
            else skip = isHiddenText(node);
        }
        node = nextNode(node, paragraph, skip);
    }
    if (text.size() > budget) text.truncate(budget);
    return text;
}

// The paragraphs below a cell (OOXML w:p, ODF text:p and text:h), in order.
QStringList paragraphsOf(pugi::xml_node cell, bool odf) {
    QStringList paragraphs;
    qsizetype length = 0;
    pugi::xml_node node = cell.first_child();
    while (node && length < kMaxCellText) {
        bool skip = false;
        if (node.type() == pugi::node_element) {
            if (is(node, "p") || (odf && is(node, "h"))) {
                paragraphs.append(paragraphText(node, odf, kMaxCellText - length));
                // The 1 stands for the separator that joins paragraphs: "ab" and "c" bring length
                // to 5. It also makes empty paragraphs use up budget, so a cell full of them still
                // ends.
                length += paragraphs.constLast().size() + 1;
                skip = true;
            } else {
                skip = isHiddenText(node);
            }
        }
        node = nextNode(node, cell, skip);
    }
    return paragraphs;
}

// A word-processor cell's text as the word processor gives it: each paragraph
// ended by CR, the last by CR BEL (the end-of-cell mark).
QString wordCellText(pugi::xml_node cell, bool odf) {
    // Paragraphs "a" and "b" give a, CR, b, CR, BEL; a cell without paragraphs gives just CR BEL.
    QStringList paragraphs = paragraphsOf(cell, odf);
    if (paragraphs.isEmpty()) paragraphs.append(QString());
    return paragraphs.join(QLatin1Char('\r')) + QStringLiteral("\r\a");
}

// The first element of that local name below top in document order, not
// looking into text boxes or fallbacks (other stories of the document).
pugi::xml_node firstBelow(pugi::xml_node top, const char* local) {
    pugi::xml_node node = top.first_child();
    while (node) {
        // Returns on the first match before entering it, so an outer table is found before one
        // nested in it.
        if (is(node, local)) return node;
        const bool otherStory = is(node, "txbxContent") || is(node, "Fallback") || is(node, "frame");
        node = nextNode(node, top, otherStory);
    }
    return {};
}

pugi::xml_node childOf(pugi::xml_node node, const char* local) {
    // Looks at direct children only. A null node has none and gives null, so calls can be chained
    // and tested once at the end.
    for (pugi::xml_node child : node.children()) {
        if (is(child, local)) return child;
    }
    return {};
}

}  // namespace

// --- word-processor tables ---

OfficeTextTable::Read OfficeTextTable::firstTableOf(const OfficePackage& package) {
    Read read;
    auto table = std::unique_ptr<OfficeTextTable>(new OfficeTextTable);
    table->m_odf = package.format() == OfficeFormat::Odf;
    const QString part = table->m_odf ? QStringLiteral("content.xml")
                                      : findRelationshipTarget(package, QString(), QString(),
                                                               QStringLiteral("/officeDocument"))
                                            .value_or(QStringLiteral("word/document.xml"));
    // The early returns leave read.table empty: with an error text if the part could not be read,
    // without one if the document has no table.
    if (!package.readXml(part, table->m_document, &read.error)) return read;
    const pugi::xml_node root = table->m_document.rootElement().raw();
    const pugi::xml_node body = table->m_odf ? childOf(childOf(root, "body"), "text") : childOf(root, "body");
    const pugi::xml_node found = firstBelow(body, table->m_odf ? "table" : "tbl");
    if (!found) return read;

    int rows = 0;
    forEachOwn(found, table->m_odf ? "table-row" : "tr", [&](pugi::xml_node row) {
        const int count = table->m_odf ? countOf(row, "number-rows-repeated") : 1;
        if (rows >= kMaxCount) return;
        // A repeated row is stored once as a run. Counts of 1, 3 and 1 give runs starting at 1, 2
        // and 5, and a row count of 5.
        table->m_rows.push_back({rows + 1, count, row});
        rows = saturatingAdd(rows, count);
    });
    table->m_rowCount = rows;
    int columns = 0;
    // The number of columns comes from the column declarations, not from the cells; without
    // declarations it is 0.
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
    // Holds the cells of one row. The vector returned is refilled for the next row, so the
    // reference must not be kept across calls.
    if (row == m_cachedRow) return m_cachedCells;
    m_cachedRow = row;
    m_cachedCells.clear();
    int cells = 0;
    int spannedLeft = 0;  // covered ODF cells that belong to the cell before them
    pugi::xml_node node = row.first_child();
    while (node && cells < kMaxCount) {
        bool skipChildren = !isWrapper(node);
        if (!m_odf && is(node, "tc")) {
            // A cell that continues a vertical merge cannot be read.
            const pugi::xml_node merge = childOf(childOf(node, "tcPr"), "vMerge");
            // A "vMerge" without a value continues the merge above; only "restart" opens a new
            // one.
            const bool continued = merge && std::strcmp(attributeOf(merge, "val"), "restart") != 0;
            // The continued cell still uses up a number but has no node, so cellText gives nullopt
            // for it and the cells after it keep their places. A cell counts as one however many
            // grid columns it spans.
            m_cachedCells.push_back({cells + 1, 1, continued ? pugi::xml_node() : node});
            cells += 1;
            skipChildren = true;
        } else if (m_odf && is(node, "table-cell")) {
            const int count = countOf(node, "number-columns-repeated");
            m_cachedCells.push_back({cells + 1, count, node});
            cells = saturatingAdd(cells, count);
            // The first column is the cell itself; the rest are covered cells expected next. A
            // span of 3 leaves 2.
            spannedLeft = countOf(node, "number-columns-spanned") - 1;
            skipChildren = true;
        } else if (m_odf && is(node, "covered-table-cell")) {
            int count = countOf(node, "number-columns-repeated");
            // Covered cells of a span to the left get no number. After a span of 3 in the first
            // cell, a covered run of 2 vanishes and the next cell is number 2.
            const int absorbed = std::min(count, spannedLeft);
            spannedLeft -= absorbed;
            count -= absorbed;
            // What is left over is covered by a cell in a row above. It takes numbers but no node:
            // a covered run of 3 with 1 absorbed adds 2 cells that cannot be read.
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

int OfficeTextTable::lastRowOfRun(int row) const {
    const auto run = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                      [](int wanted, const OfficeRowRun& r) { return wanted < r.first; });
    if (run == m_rows.begin()) return row;
    // With runs 1, 2 to 4 and 5, row 3 gives 4, so a caller can pass over equal rows at once. A
    // row after the last run, such as 9, gives itself back.
    return std::max(row, std::prev(run)->first + std::prev(run)->count - 1);
}

std::optional<QString> OfficeTextTable::cellText(int row, int column) const {
    // nullopt means no such cell or one that cannot be read; an empty cell that exists gives its
    // end mark instead.
    if (row < 1 || row > m_rowCount || column < 1) return std::nullopt;
    const auto run = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                      [](int wanted, const OfficeRowRun& r) { return wanted < r.first; });
    if (run == m_rows.begin()) return std::nullopt;
    const std::vector<CellRun>& cells = cellsOf(std::prev(run)->node);
    const auto cell = std::upper_bound(cells.begin(), cells.end(), column,
                                       [](int wanted, const CellRun& c) { return wanted < c.first; });
    if (cell == cells.begin()) return std::nullopt;
    const CellRun& found = *std::prev(cell);
    if (column >= found.first + found.count || !found.node) return std::nullopt;
    return wordCellText(found.node, m_odf);
}

// --- spreadsheets ---

std::optional<int> SheetColumnNumber(const QString& letters) {
    if (letters.isEmpty() || letters.size() > 2) return std::nullopt;
    int number = 0;
    for (const QChar c : letters) {
        const char16_t u = c.unicode();
        if (u < u'A' || u > u'Z') return std::nullopt;
        number = number * 26 + (u - u'A' + 1);
    }
    return number;
}

namespace {

// "B12" -> column 2; 0 when the reference holds no letters.
int columnOfReference(const char* reference) {
    int column = 0;
    for (const char* c = reference; *c >= 'A' && *c <= 'Z'; ++c) {
        column = column * 26 + (*c - 'A' + 1);
        // Checked after each letter: column is at most 16777216 before the next step, and 26 times
        // that plus 26 still fits an int.
        if (column > kMaxCount) return 0;
    }
    return column;
}

QString activeOdfTableName(const OfficePackage& package) {
    if (!package.hasPart(QStringLiteral("settings.xml"))) return QString();
    XmlDocument settings;
    if (!package.readXml(QStringLiteral("settings.xml"), settings, nullptr)) return QString();
    const pugi::xml_node root = settings.rootElement().raw();
    pugi::xml_node node = root.first_child();
    while (node) {
        // The item sits below nested maps whose depth is not assumed here, so the whole tree is
        // searched; the first match wins.
        if (is(node, "config-item") && std::strcmp(attributeOf(node, "name"), "ActiveTable") == 0) {
            return QString::fromUtf8(node.child_value());
        }
        node = nextNode(node, root, false);
    }
    return QString();
}

}  // namespace

OfficeSheet::Read OfficeSheet::activeSheetOf(const OfficePackage& package) {
    Read read;
    auto sheet = std::unique_ptr<OfficeSheet>(new OfficeSheet);
    sheet->m_odf = package.format() == OfficeFormat::Odf;
    sheet->m_rowsByNumber.assign(kMaxOfficeSheetRows + 1, pugi::xml_node());
    pugi::xml_node rowsParent;
    if (sheet->m_odf) {
        if (!package.readXml(QStringLiteral("content.xml"), sheet->m_sheet, &read.error)) return read;
        const QString active = activeOdfTableName(package);
        const pugi::xml_node spreadsheet = childOf(childOf(sheet->m_sheet.rootElement().raw(), "body"), "spreadsheet");
        for (pugi::xml_node table : spreadsheet.children()) {
            if (!is(table, "table")) continue;
            if (!rowsParent) rowsParent = table;
            if (!active.isEmpty() && QString::fromUtf8(attributeOf(table, "name")) == active) {
                rowsParent = table;
                break;
            }
        }
        if (!rowsParent) return read;
        int rows = 0;
        forEachOwn(rowsParent, "table-row", [&](pugi::xml_node row) {
            const int count = countOf(row, "number-rows-repeated");
            // rows and count are each at most 16777216, so their sum fits an int. A repeat of a
            // million rows is entered only up to row 65536.
            for (int r = rows + 1; r <= std::min(rows + count, kMaxOfficeSheetRows); ++r) sheet->m_rowsByNumber[r] = row;
            rows = saturatingAdd(rows, count);
        });
    } else {
        const QString workbookPart =
            findRelationshipTarget(package, QString(), QString(), QStringLiteral("/officeDocument"))
                .value_or(QStringLiteral("xl/workbook.xml"));
        XmlDocument workbook;
        if (!package.readXml(workbookPart, workbook, &read.error)) return read;
        const pugi::xml_node root = workbook.rootElement().raw();
        const long long activeTab =
            std::strtoll(attributeOf(childOf(childOf(root, "bookViews"), "workbookView"), "activeTab"), nullptr, 10);
        QString first;
        QString chosen;
        long long index = 0;
        for (pugi::xml_node entry : childOf(root, "sheets").children()) {
            if (!is(entry, "sheet")) continue;
            // The local name is compared whole, so this finds "r:id", the link to the sheet part,
            // and not "sheetId".
            const QString id = QString::fromUtf8(attributeOf(entry, "id"));
            if (first.isEmpty()) first = id;
            // Each sheet element advances the index, with or without an id, as activeTab counts
            // positions.
            if (index++ == activeTab) {
                chosen = id;
                break;
            }
        }
        if (chosen.isEmpty()) chosen = first;
        if (chosen.isEmpty()) return read;
        const auto sheetPart = findRelationshipTarget(package, workbookPart, chosen);
        if (!sheetPart) {
            read.error = QStringLiteral("в книге нет листа %1").arg(chosen);
            return read;
        }
        if (!package.readXml(*sheetPart, sheet->m_sheet, &read.error)) return read;
        if (const auto strings = findRelationshipTarget(package, workbookPart, QString(), QStringLiteral("/sharedStrings"))) {
            if (package.hasPart(*strings)) {
                if (!package.readXml(*strings, sheet->m_strings, &read.error)) return read;
                for (pugi::xml_node item : sheet->m_strings.rootElement().raw().children()) {
                    if (is(item, "si")) sheet->m_sharedStrings.push_back(item);
                }
            }
        }
        rowsParent = childOf(sheet->m_sheet.rootElement().raw(), "sheetData");
        int previous = 0;
        for (pugi::xml_node row : rowsParent.children()) {
            if (!is(row, "row")) continue;
            const long long number = *row.attribute("r").value() ? row.attribute("r").as_llong() : previous + 1LL;
            // Huge and negative numbers are brought into range before the narrowing to int; the
            // row itself is judged by the unclamped number below.
            previous = int(std::clamp<long long>(number, 0, kMaxCount));
            if (number >= 1 && number <= kMaxOfficeSheetRows && !sheet->m_rowsByNumber[number]) {
                sheet->m_rowsByNumber[number] = row;
            }
        }
    }
    for (int r = kMaxOfficeSheetRows; r >= 1 && !sheet->m_lastRow; --r) {
        if (sheet->m_rowsByNumber[r]) sheet->m_lastRow = r;
    }
    read.sheet = std::move(sheet);
    return read;
}

const std::vector<OfficeSheet::CellAt>& OfficeSheet::cellsOf(pugi::xml_node row) const {
    if (row == m_cachedRow) return m_cachedCells;
    m_cachedRow = row;
    m_cachedCells.clear();
    int column = 0;
    for (pugi::xml_node cell : row.children()) {
        if (m_odf) {
            if (!is(cell, "table-cell") && !is(cell, "covered-table-cell")) continue;
            const int count = countOf(cell, "number-columns-repeated");
            // A covered cell holds no value of its own.
            m_cachedCells.push_back({column + 1, count, is(cell, "table-cell") ? cell : pugi::xml_node()});
            column = saturatingAdd(column, count);
            if (column >= kMaxOfficeSheetColumns) break;  // columns past "ZZ" are never asked for
        } else {
            if (!is(cell, "c")) continue;
            const char* reference = cell.attribute("r").value();
            // Gaps are normal, as blank cells may be left out: "A1" then "C1" gives columns 1 and
            // 3.
            column = *reference ? columnOfReference(reference) : column + 1;
            if (column >= 1 && column <= kMaxOfficeSheetColumns) m_cachedCells.push_back({column, 1, cell});
        }
    }
    if (!m_odf) {
        // cell runs a binary search on this list, so it must be sorted. Equal columns keep file
        // order, and the last one written is the one found.
        std::stable_sort(m_cachedCells.begin(), m_cachedCells.end(),
                         [](const CellAt& a, const CellAt& b) { return a.column < b.column; });
    }
    return m_cachedCells;
}

OfficeCellValue OfficeSheet::cell(int column, int row) const {
    if (row < 1 || row > kMaxOfficeSheetRows || column < 1 || column > kMaxOfficeSheetColumns) return {};
    const pugi::xml_node rowNode = m_rowsByNumber[row];
    if (!rowNode) return {};
    const std::vector<CellAt>& cells = cellsOf(rowNode);
    const auto at = std::upper_bound(cells.begin(), cells.end(), column,
                                     [](int wanted, const CellAt& c) { return wanted < c.column; });
    if (at == cells.begin()) return {};
    const CellAt& found = *std::prev(at);
    // found.node is null for a covered cell, which therefore reads as Empty.
    if (column >= found.column + found.count || !found.node) return {};
    return m_odf ? odfValue(found.node) : ooxmlValue(found.node);
}

OfficeCellValue OfficeSheet::ooxmlValue(pugi::xml_node cell) const {
    OfficeCellValue value;
    const char* type = cell.attribute("t").value();
    const pugi::xml_node v = childOf(cell, "v");
    const char* raw = v.child_value();
    // Inline strings carry "is" instead of "v", so they must be handled before a missing "v" is
    // taken as Empty.
    if (std::strcmp(type, "inlineStr") == 0) {
        value.kind = OfficeCellValue::Kind::Text;
        value.text = paragraphText(childOf(cell, "is"), false);
    } else if (!v) {
        return value;
    } else if (std::strcmp(type, "s") == 0) {
        const std::optional<double> index = numberOf(raw);
        // With 3 strings "2" passes; "3", "-1" and "1.5" are Unreadable. The checks come before
        // the cast to size_t, which would drop the fraction.
        if (!index || *index < 0 || *index >= double(m_sharedStrings.size()) || *index != std::floor(*index)) {
            value.kind = OfficeCellValue::Kind::Unreadable;
            return value;
        }
        value.kind = OfficeCellValue::Kind::Text;
        value.text = paragraphText(m_sharedStrings[std::size_t(*index)], false);
    } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "d") == 0) {
        value.kind = OfficeCellValue::Kind::Text;
        value.text = QString::fromUtf8(raw);
    } else if (std::strcmp(type, "b") == 0) {
        value.kind = OfficeCellValue::Kind::Boolean;
        value.boolean = numberOf(raw).value_or(0) != 0 || std::strcmp(raw, "true") == 0;
    } else if (!*type || std::strcmp(type, "n") == 0) {
        const std::optional<double> number = numberOf(raw);
        value.kind = number ? OfficeCellValue::Kind::Number : OfficeCellValue::Kind::Unreadable;
        value.number = number.value_or(0);
    } else {
        value.kind = OfficeCellValue::Kind::Unreadable;  // "e" and types this reader does not know
    }
    return value;
}

OfficeCellValue OfficeSheet::odfValue(pugi::xml_node cell) {
    OfficeCellValue value;
    const QString type = QString::fromUtf8(attributeOf(cell, "value-type"));
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        // The attribute holds the plain number: a cell shown as 25% has 0.25.
        const std::optional<double> number = numberOf(attributeOf(cell, "value"));
        value.kind = number ? OfficeCellValue::Kind::Number : OfficeCellValue::Kind::Unreadable;
        value.number = number.value_or(0);
    } else if (type == QLatin1String("boolean")) {
        value.kind = OfficeCellValue::Kind::Boolean;
        value.boolean = std::strcmp(attributeOf(cell, "boolean-value"), "true") == 0;
    } else if (type == QLatin1String("date")) {
        value.kind = OfficeCellValue::Kind::Text;
        value.text = QString::fromUtf8(attributeOf(cell, "date-value"));
    } else if (type == QLatin1String("time")) {
        value.kind = OfficeCellValue::Kind::Text;
        value.text = QString::fromUtf8(attributeOf(cell, "time-value"));
    } else if (!type.isEmpty()) {
        value.kind = OfficeCellValue::Kind::Text;
        // Reached by "string" and types not named above. Without a type the cell stays Empty, even
        // if it holds paragraphs.
        value.text = paragraphsOf(cell, true).join(QLatin1Char('\n'));
    }
    return value;
}

}  // namespace veredan
