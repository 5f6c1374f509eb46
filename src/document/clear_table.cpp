#include "document/clear_table.h"

#include <QPixmap>

#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"

namespace veredan {

void ОчиститьТаблицу(GridModel* grid, GridUpdateFlag& updating) {
    if (!grid) return;
    for (int row = grid->rows() - 1; row >= 2; --row) grid->removeItem(row);
    for (int col = 1; col < grid->cols(); ++col) {
        const GridUpdateGuard guard(updating);
        grid->setTextMatrix(1, col, QString());
    }
    grid->setCellPicture(grid->row(), grid->col(), QPixmap());
    RenumberGridRows(*grid, 2);
}

}  // namespace veredan
