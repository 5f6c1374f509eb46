/*
 * Checks how a single table cell is decorated from its text. The caption in the header row decides
 * the kind of decoration: a picture for point and line types, back and fore colours for colour
 * columns, nothing for others. Painting also moves the current cell and works under an update flag
 * that it has to hand back as it found it.
 */
#include <gtest/gtest.h>

#include "common/style_pictures.h"
#include "document/style_cell_painting.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"

namespace veredan {
namespace {

// A point table: designation, point symbol, point colour, line style, line colour.
void makePointTable(GridModel& grid) {
    // Row 0 holds the captions, which leaves rows 1 and 2 to paint.
    grid.setRows(3);
    grid.setCols(6);
    const QStringList captions{"№", "Обозначение", "Тип точки", "Цвет точки", "Тип линии", "Цвет линии"};
    for (int c = 0; c < captions.size(); ++c) grid.setTextMatrix(0, c, captions[c]);
}

TEST(PaintStyleCell, DecoratesByColumnCaptionAndKeepsTheText) {
    struct Case {
        int col;
        QString text;
        bool picture;
        QColor back;
        QColor fore;
    };
    const Case cases[] = {
        {2, QStringLiteral("точка"), true, QColor(), QColor()},
        {2, QStringLiteral("нет такого"), false, QColor(), QColor()},
        {4, QStringLiteral("сплошная"), true, QColor(), QColor()},
        {3, QStringLiteral("черный"), false, QColor(1, 0, 0), QColor(Qt::white)},  // black becomes 1
        {5, QStringLiteral("желтый"), false, QColor(255, 255, 0), QColor(Qt::black)},
        {1, QStringLiteral("н1"), false, QColor(), QColor()},  // other captions: nothing but current
    };
    StyleImageLists pictures;
    for (const Case& c : cases) {
        // A fresh grid for each case, so no picture or colour is left from the one before.
        GridModel grid;
        makePointTable(grid);
        grid.setTextMatrix(1, c.col, c.text);
        GridUpdateFlag updating;
        PaintStyleCell(&grid, 1, c.col, updating, pictures);

        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(grid.textMatrix(1, c.col), c.text);
        EXPECT_EQ(grid.row(), 1);
        EXPECT_EQ(grid.col(), c.col);
        EXPECT_EQ(!grid.cellPicture(1, c.col).isNull(), c.picture);
        // An invalid colour in the case means that colours are not checked for it.
        if (c.back.isValid()) {
            EXPECT_EQ(grid.cellBackColor(1, c.col), c.back);
            EXPECT_EQ(grid.cellForeColor(1, c.col), c.fore);
        }
    }
}

TEST(PaintStyleCell, PutsBackTheCallersUpdateFlag) {
    StyleImageLists pictures;
    GridModel grid;
    makePointTable(grid);
    GridUpdateFlag updating;

    PaintStyleCell(&grid, 1, 2, updating, pictures);
    EXPECT_FALSE(updating.isRaised());

    // A bulk writer that paints cells keeps its guard up after each cell.
    const GridUpdateGuard bulk(updating);
    PaintStyleCell(&grid, 2, 3, updating, pictures);
    EXPECT_TRUE(updating.isRaised());
    // Neither a null grid nor row 99 of a grid with 3 rows may crash or lower the flag the caller
    // raised.
    PaintStyleCell(nullptr, 1, 1, updating, pictures);
    PaintStyleCell(&grid, 99, 1, updating, pictures);
    EXPECT_TRUE(updating.isRaised());
}

}  // namespace
}  // namespace veredan
