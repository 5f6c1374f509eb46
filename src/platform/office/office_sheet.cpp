/*
 * Finds the active sheet of an ODF or OOXML workbook and gives the value at a column and row.
 * activeSheetOf parses the needed parts, picks the sheet and enters its rows by number in a table
 * of XML nodes. cell looks up the row there, lets cellsOf list that row's cells and converts the
 * one that covers the column. The nodes are handles into the XML documents the sheet owns. Reading
 * fills caches although the methods are const, so two threads must not read one sheet at once.
 */
#include "platform/office/office_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/office/office_package.h"
#include "platform/office/office_xml_steps.h"

namespace veredan {

using namespace office_xml;

std::optional<int> SheetColumnNumber(const QString& letters) {
    if (letters.isEmpty() || letters.size() > 2) return std::nullopt;
    int number = 0;
    for (const QChar c : letters) {
        const char16_t u = c.unicode();
        if (u < u'A' || u > u'Z') return std::nullopt;
        // "BC" gives 2, then 2 * 26 + 3 = 55. There is no digit for zero, so "AA" (27) follows "Z"
        // (26), and "ZZ" gives 702, the same as kMaxOfficeSheetColumns.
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
        if (column > kMaxCount) return 0;
    }
    return column;
}

// The reference ("r") and type ("t") of a spreadsheet cell, read in one pass
// over its attributes: a sheet has a cell for every value, and a lookup by
// name per attribute would compare every name in full each time.
struct OoxmlCellAttributes {
    // Empty strings stand for absent attributes, so callers can compare without a null test.
    const char* reference = "";
    const char* type = "";
};

OoxmlCellAttributes ooxmlCellAttributesOf(pugi::xml_node cell) {
    OoxmlCellAttributes found;
    bool referenceSeen = false;
    bool typeSeen = false;
    for (pugi::xml_attribute attribute = cell.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (name[0] == 0 || name[1] != 0) continue;
        if (name[0] == 'r' && !referenceSeen) {
            found.reference = attribute.value();
            referenceSeen = true;
        } else if (name[0] == 't' && !typeSeen) {
            found.type = attribute.value();
            typeSeen = true;
        }
    }
    return found;
}

// An empty answer means no preference: settings missing, unreadable or without an "ActiveTable"
// item all let the caller take the first table.
QString activeOdfTableName(const OfficePackage& package) {
    if (!package.hasPart(QStringLiteral("settings.xml"))) return QString();
    XmlDocument settings;
    if (!package.readXml(QStringLiteral("settings.xml"), settings, nullptr)) return QString();
    const pugi::xml_node root = settings.rootElement().raw();
    pugi::xml_node node = root.first_child();
    while (node) {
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
    // One slot more than there are rows, because slot 0 stays unused and a row number is the index
    // as it is.
    sheet->m_rowsByNumber.assign(kMaxOfficeSheetRows + 1, pugi::xml_node());
    pugi::xml_node rowsParent;
    if (sheet->m_odf) {
        if (!package.readXml(QStringLiteral("content.xml"), sheet->m_sheet, &read.error)) return read;
        const QString active = activeOdfTableName(package);
        const pugi::xml_node spreadsheet = childOf(childOf(sheet->m_sheet.rootElement().raw(), "body"), "spreadsheet");
        for (pugi::xml_node table : spreadsheet.children()) {
            if (!is(table, "table")) continue;
            // The first table is kept until one with the active name turns up, so a name that
            // matches nothing still yields a sheet.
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
            // A repeated row puts the same node in several slots: after 3 rows, a count of 2 fills
            // 4 and 5. The cut at kMaxOfficeSheetRows keeps a huge repeat inside the vector.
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
        // A missing activeTab reads as 0, the first sheet. An index beyond the list leaves chosen
        // empty and falls back to first.
        const long long activeTab =
            std::strtoll(attributeOf(childOf(childOf(root, "bookViews"), "workbookView"), "activeTab"), nullptr, 10);
        QString first;
        QString chosen;
        long long index = 0;
        for (pugi::xml_node entry : childOf(root, "sheets").children()) {
            if (!is(entry, "sheet")) continue;
            const QString id = QString::fromUtf8(attributeOf(entry, "id"));
            if (first.isEmpty()) first = id;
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
        // Shared strings are optional. If they are absent the list stays empty, and cells that
        // refer to it become Unreadable; a part that is there but does not parse fails the whole
        // read.
        if (const auto strings = findRelationshipTarget(package, workbookPart, QString(), QStringLiteral("/sharedStrings"))) {
            if (package.hasPart(*strings)) {
                if (!package.readXml(*strings, sheet->m_strings, &read.error)) return read;
                for (pugi::xml_node item : sheet->m_strings.rootElement().raw().children()) {
                    // The position in this vector is the index that cells store.
                    if (is(item, "si")) sheet->m_sharedStrings.push_back(item);
                }
            }
        }
        rowsParent = childOf(sheet->m_sheet.rootElement().raw(), "sheetData");
        int previous = 0;
        for (pugi::xml_node row : rowsParent.children()) {
            if (!is(row, "row")) continue;
            const pugi::xml_attribute reference = row.attribute("r");
            // A row without a number follows the one before it: after row 5 it is 6.
            const long long number = *reference.value() ? reference.as_llong() : previous + 1LL;
            previous = int(std::clamp<long long>(number, 0, kMaxCount));
            // If two rows claim one number, the first stays.
            if (number >= 1 && number <= kMaxOfficeSheetRows && !sheet->m_rowsByNumber[number]) {
                sheet->m_rowsByNumber[number] = row;
            }
        }
    }
    // Slots count as written when they hold a node, so an ODF repeat of blank rows raises
    // m_lastRow too.
    for (int r = kMaxOfficeSheetRows; r >= 1 && !sheet->m_lastRow; --r) {
        if (sheet->m_rowsByNumber[r]) sheet->m_lastRow = r;
    }
    read.sheet = std::move(sheet);
    return read;
}

const std::vector<OfficeSheet::CellAt>& OfficeSheet::cellsOf(pugi::xml_node row) const {
    // One row is cached, so reading along a row lists its cells once, while reading down a column
    // rebuilds the list at each new row. A returned reference shows the other row's cells after
    // such a rebuild.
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
            const char* reference = ooxmlCellAttributesOf(cell).reference;
            // A reference wins over position: "D4" after column 1 gives 4, and a next cell without
            // one gets 5.
            column = *reference ? columnOfReference(reference) : column + 1;
            if (column >= 1 && column <= kMaxOfficeSheetColumns) m_cachedCells.push_back({column, 1, cell});
        }
    }
    // Cells are written in column order; only a file that mixes them up pays for sorting.
    const auto byColumn = [](const CellAt& a, const CellAt& b) { return a.column < b.column; };
    if (!m_odf && !std::is_sorted(m_cachedCells.begin(), m_cachedCells.end(), byColumn)) {
        // Stable, so cells with the same column keep file order; cell then picks the last of them.
        std::stable_sort(m_cachedCells.begin(), m_cachedCells.end(), byColumn);
    }
    return m_cachedCells;
}

OfficeCellValue OfficeSheet::cell(int column, int row) const {
    if (row < 1 || row > kMaxOfficeSheetRows || column < 1 || column > kMaxOfficeSheetColumns) return {};
    const pugi::xml_node rowNode = m_rowsByNumber[row];
    if (!rowNode) return {};
    const std::vector<CellAt>& cells = cellsOf(rowNode);
    // Finds the first cell that starts after the wanted column; the one before it is the only
    // candidate. With one run over columns 1 to 3 and a cell at 4, column 2 lands in the run, and
    // column 5 is not below 4 + 1 and reads as Empty.
    const auto at = std::upper_bound(cells.begin(), cells.end(), column,
                                     [](int wanted, const CellAt& c) { return wanted < c.column; });
    if (at == cells.begin()) return {};
    const CellAt& found = *std::prev(at);
    if (column >= found.column + found.count || !found.node) return {};
    return m_odf ? odfValue(found.node) : ooxmlValue(found.node);
}

OfficeCellValue OfficeSheet::ooxmlValue(pugi::xml_node cell) const {
    OfficeCellValue value;
    const char* type = ooxmlCellAttributesOf(cell).type;
    const pugi::xml_node v = childOf(cell, "v");
    const char* raw = v.child_value();
    // Tested before the missing "v" case, because an inline string keeps its text in "is" and
    // needs no "v".
    if (std::strcmp(type, "inlineStr") == 0) {
        value.kind = OfficeCellValue::Kind::Text;
        value.text = paragraphText(childOf(cell, "is"), false);
    } else if (!v) {
        return value;
    } else if (std::strcmp(type, "s") == 0) {
        const std::optional<double> index = numberOf(raw);
        // An index such as "2.5", "-1" or one past the list would otherwise be cut to a wrong
        // entry or read outside the vector.
        if (!index || *index < 0 || *index >= double(m_sharedStrings.size()) || *index != std::floor(*index)) {
            value.kind = OfficeCellValue::Kind::Unreadable;
            return value;
        }
        value.kind = OfficeCellValue::Kind::Text;
        value.text = sharedText(std::size_t(*index));
    } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "d") == 0) {
        value.kind = OfficeCellValue::Kind::Text;
        value.text = QString::fromUtf8(raw);
    } else if (std::strcmp(type, "b") == 0) {
        value.kind = OfficeCellValue::Kind::Boolean;
        // Either spelling makes it true: a number other than 0, or the word "true".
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

const QString& OfficeSheet::sharedText(std::size_t index) const {
    // Sized once, after activeSheetOf has filled m_sharedStrings; it is not resized again, so
    // returned references stay valid. The index must already be in range, as ooxmlValue checks.
    if (m_sharedTexts.empty()) m_sharedTexts.resize(m_sharedStrings.size());
    std::optional<QString>& text = m_sharedTexts[index];
    if (!text) text = paragraphText(m_sharedStrings[index], false);
    return *text;
}

OfficeCellValue OfficeSheet::odfValue(pugi::xml_node cell) {
    OfficeCellValue value;
    const QString type = QString::fromUtf8(attributeOf(cell, "value-type"));
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        // The value attribute is read, not the shown text: a cell showing 25% gives 0.25.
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
        // Other types, such as "string", give the paragraphs joined by line feeds; a cell without
        // a type stays Empty.
        value.text = paragraphsOf(cell, true).join(QLatin1Char('\n'));
    }
    return value;
}

}  // namespace veredan
