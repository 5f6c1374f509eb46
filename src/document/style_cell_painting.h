#pragma once

namespace veredan {

class GridModel;
class GridUpdateFlag;
struct StyleImageLists;

// Decorates one cell of a point or line table by its column's caption:
// colour columns ("Цвет точки", "Цвет линии") get the named colour as back
// colour and a readable text colour; "Тип линии" and "Тип точки" get the
// style's picture at the right edge. The cell becomes current and its text
// is never changed. The grid-update flag is raised while the cell is made
// current, so grid events ignore it, and then put back as the caller had it.
void PaintStyleCell(GridModel* grid, int row, int col, GridUpdateFlag& gridUpdating,
                    const StyleImageLists& pictures);

}  // namespace veredan
