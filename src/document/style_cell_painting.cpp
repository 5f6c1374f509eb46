/*
 * Turns the style name in a table cell into something visible, chosen by the column caption in row
 * 0. A colour name sets the back and text colours, and a line or point type sets a picture from
 * the matching image list. PaintStyleCell adds the change of current cell and leaves the rest to
 * DecorateStyleCell.
 */
#include "document/style_cell_painting.h"

#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"

namespace veredan {

void DecorateStyleCell(GridModel* grid, int row, int col, const StyleImageLists& pictures) {
    if (grid == nullptr || !grid->isCell(row, col)) return;
    if (!grid->cellPicture(row, col).isNull()) grid->setCellPicture(row, col, QPixmap());

    const QString caption = grid->textMatrix(0, col);
    QString text = grid->textMatrix(row, col);
    if (caption == QStringLiteral("Цвет точки") || caption == QStringLiteral("Цвет линии")) {
        ColorValue back = ColorFromName(text);
        if (back == kBlack) back = 1;  // 0 would read as "no colour" to the cell
        grid->setCellBackColor(row, col, toQColor(back));
        // Worked out from the adjusted back colour, so the text contrasts with what the cell
        // really shows.
        grid->setCellForeColor(row, col, toQColor(ContrastTextColor(back)));
        return;
    }

    const bool lineStyle = caption == QStringLiteral("Тип линии");
    if (!lineStyle && caption != QStringLiteral("Тип точки")) return;
    const int picture = StyleNameToImageIndex(text, lineStyle);
    // An unknown style name ends here, and the cell stays without a picture because the old one
    // was cleared above.
    if (picture == -1) return;
    const StyleImageList& list = lineStyle ? pictures.lineStyles : pictures.pointSymbols;
    grid->setCellPicture(row, col, list.picture(picture));
    grid->setCellPictureAlignment(row, col, Qt::AlignRight | Qt::AlignVCenter);
}

void PaintStyleCell(GridModel* grid, int row, int col, GridUpdateFlag& gridUpdating,
                    const StyleImageLists& pictures) {
    const GridUpdateGuard guard(gridUpdating);
    if (grid == nullptr || !grid->isCell(row, col)) return;
    grid->setCurrentCell(row, col);
    DecorateStyleCell(grid, row, col, pictures);
}

}  // namespace veredan
