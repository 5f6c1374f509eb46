/*
 * Checks when a column must not be taken out of a Word or ODF table: the call returns false and
 * the XML stays as it was. Each test parses a small table, prints the tree, asks for the removal
 * and prints it again, so even a partial change shows up as a difference.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "output/printing/table_column_removal.h"

namespace veredan {
namespace {

std::string printed(const pugi::xml_document& document) {
    // Raw format adds no indentation, so equal trees print as equal text. The XML declaration that
    // pugixml puts in front is the same on both sides of a comparison.
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}

const char* const kWordNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
const char* const kOdfNamespaces = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                   "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"";

// A table whose cells are not a plain grid keeps every column: removing one
// cell of a merged row would shift the text of the row under other captions.
TEST(TableColumnRemoval, TablesWithMergedOrRepeatedCellsAreLeftWhole) {
    struct Case {
        const char* what;
        bool odf;
        std::string table;
    };
    // Both tables have at least two columns, so column 0 exists in every case below and a refusal
    // comes from the shape of the table, not from the index.
    const std::string wordGrid = "<w:tblGrid><w:gridCol w:w=\"100\"/><w:gridCol w:w=\"200\"/></w:tblGrid>";
    const std::string odfColumns = "<table:table-column/><table:table-column/>";
    // The row with a missing cell has one cell for two grid columns. In the repeated case two
    // column elements stand for three columns (2 + 1), so an element's position is not its column
    // number.
    const Case cases[] = {
        {"a Word cell spanning two columns", false,
         "<w:tbl " + std::string(kWordNamespace) + ">" + wordGrid +
             "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr></w:tc></w:tr></w:tbl>"},
        {"a Word row with a cell missing", false,
         "<w:tbl " + std::string(kWordNamespace) + ">" + wordGrid + "<w:tr><w:tc/></w:tr></w:tbl>"},
        {"a Word cell merged with the one above", false,
         "<w:tbl " + std::string(kWordNamespace) + ">" + wordGrid +
             "<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr></w:tc><w:tc/></w:tr></w:tbl>"},
        {"an ODF cell spanning two columns", true,
         "<table:table " + std::string(kOdfNamespaces) + ">" + odfColumns +
             "<table:table-row><table:table-cell table:number-columns-spanned=\"2\"/>"
             "<table:covered-table-cell/></table:table-row></table:table>"},
        {"ODF columns given as one repeated column", true,
         "<table:table " + std::string(kOdfNamespaces) + "><table:table-column table:number-columns-repeated=\"2\"/>"
             "<table:table-column/><table:table-row><table:table-cell/><table:table-cell/><table:table-cell/>"
             "</table:table-row></table:table>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.table.c_str()));
        const std::string before = printed(document);
        // The table is the root of its fragment, so the ODF call gets the same node for both of
        // its node arguments.
        const bool removed = c.odf ? removeOdfTableColumn(document.document_element(), document.document_element(), 0)
                                   : removeWordTableColumn(document.document_element(), 0);
        EXPECT_FALSE(removed);
        EXPECT_EQ(printed(document), before);
    }
}

TEST(TableColumnRemoval, AColumnOutOfRangeChangesNothing) {
    pugi::xml_document document;
    // A plain grid of two columns, which leaves the index as the only reason to refuse.
    const std::string table = "<w:tbl " + std::string(kWordNamespace) +
                              "><w:tblGrid><w:gridCol w:w=\"100\"/><w:gridCol w:w=\"200\"/></w:tblGrid>"
                              "<w:tr><w:tc/><w:tc/></w:tr></w:tbl>";
    ASSERT_TRUE(document.load_string(table.c_str()));
    const std::string before = printed(document);
    // The valid columns are 0 and 1; -1 and 2 are the nearest values outside on either side.
    for (const int column : {-1, 2}) EXPECT_FALSE(removeWordTableColumn(document.document_element(), column));
    EXPECT_EQ(printed(document), before);
}

}  // namespace
}  // namespace veredan
