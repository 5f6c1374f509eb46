#pragma once

namespace veredan {

class GridModel;
class GridUpdateFlag;

// Empties a table grid to its caption row and one blank data row numbered 1:
// rows below row 1 are removed and the cells of row 1 from column 1 on set
// to "", all with the grid-update flag raised (as the caller had it after), the current
// cell's picture is removed and column 0 is renumbered. Nothing happens for a
// null grid.
void ОчиститьТаблицу(GridModel* grid, GridUpdateFlag& updating);

}  // namespace veredan
