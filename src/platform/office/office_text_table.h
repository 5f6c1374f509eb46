#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/xml/xml_document.h"

namespace veredan {

class OfficePackage;

// A run of equal table rows (or cells) that a package writes once with a
// repeat count: ODF repeats are counted, never expanded.
struct OfficeRowRun {
    int first = 0;  // 1-based number of the first row (or cell) of the run
    int count = 0;
    pugi::xml_node node;
};

// The first table of a word-processor document's main text (OOXML
// "word/document.xml" or ODF "content.xml"), read as the word processor's own
// object model shows it: the table's own rows (never those of a table nested in
// a cell), cell (r, c) the c-th cell of row r (a cell merged across columns
// counts once), the column count from the table's column grid, and a cell's
// text with its paragraphs each ended by CR, the last one by CR BEL, a line
// break as character 11.
class OfficeTextTable {
public:
    struct Read {
        std::unique_ptr<OfficeTextTable> table;  // none when the document has no table
        QString error;                           // the package could not be read
    };
    static Read firstTableOf(const OfficePackage& package);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    // 1-based; nothing when the cell does not exist or cannot be read (a
    // cell covered by a merge from the row above).
    std::optional<QString> cellText(int row, int column) const;
    // The last row of the run of repeated rows the row belongs to (ODF writes
    // equal rows once with a count): its cells are those of the row.
    int lastRowOfRun(int row) const;

private:
    struct CellRun {
        int first = 0;
        int count = 0;
        pugi::xml_node node;  // null for a covered cell
    };
    const std::vector<CellRun>& cellsOf(pugi::xml_node row) const;

    bool m_odf = false;
    XmlDocument m_document;
    std::vector<OfficeRowRun> m_rows;
    int m_rowCount = 0;
    int m_columnCount = 0;
    mutable pugi::xml_node m_cachedRow;
    mutable std::vector<CellRun> m_cachedCells;
};

}  // namespace veredan
