#pragma once

#include <pugixml.hpp>

namespace veredan {

// True when the node's qualified name (prefix and local name, "w:tbl") is name.
bool hasQualifiedName(pugi::xml_node node, const char* name);

// Takes one column out of a template's table so that a printed document
// shows only the columns it fills. Each returns false and changes nothing
// when the table is not a plain grid (merged cells, rows of another cell
// count): such a table keeps all its columns.

// A WordprocessingML table (w:tbl): the column's grid entry and its cell in
// every row go; the freed width goes to the other columns in proportion, so
// the table keeps its width.
bool removeWordTableColumn(pugi::xml_node table, int column);

// An ODF table (table:table), header rows included; `contentRoot` holds the
// automatic styles whose column widths take the freed width in proportion.
bool removeOdfTableColumn(pugi::xml_node contentRoot, pugi::xml_node table, int column);

}  // namespace veredan
