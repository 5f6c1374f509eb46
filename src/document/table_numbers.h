#pragma once

namespace veredan {

class DocumentDefinition;
class GridModel;

// Rewrites the number cells of the table grid of a table field by the
// number formats of its column definitions ("," becomes ".", whole numbers
// or two decimals by format code; cells of dashes and blanks become "-").
// fieldIndex names the table field; a null grid or a field without columns
// does nothing. Columns beyond the field's own table are left as text.
void NormalizeTableNumbers(GridModel* grid, const DocumentDefinition& definition, int fieldIndex);

}  // namespace veredan
