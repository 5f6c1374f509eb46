#pragma once

namespace veredan {

class GridModel;
class GridUpdateFlag;
struct StyleImageLists;

// Decorates one cell of a point or line table by its column's caption:
// colour columns ("Цвет точки", "Цвет линии") get the named colour as back
// colour and a readable text colour; "Тип линии" and "Тип точки" get the
// style's picture at the right edge. The cell's old picture is cleared first
// and its text is never changed. The current cell stays where it is, so bulk
// writers decorate many cells without a cell event per cell.
void DecorateStyleCell(GridModel* grid, int row, int col, const StyleImageLists& pictures);

// DecorateStyleCell after making the cell current. The grid-update flag is
// raised while the cell is made current, so grid events ignore it, and then
// put back as the caller had it.
void PaintStyleCell(GridModel* grid, int row, int col, GridUpdateFlag& gridUpdating,
                    const StyleImageLists& pictures);

}  // namespace veredan
