/*
 * Inserts and deletes grid rows or blocks of cells, and offers smaller helpers for row numbers,
 * column searches and table height. Both commands read the selection, ask whether rows or cells
 * are meant, change the grid under a GridUpdateGuard, renumber, then set the selection or current
 * cell and mark the document modified. A cancelled question returns false before the grid is
 * touched. Cell contents are shifted as text and redrawn through the context's repaint callback.
 */
#include "editing/row_commands/row_commands.h"

#include <QColor>
#include <QPixmap>

#include "document/document_pages.h"
#include "document/element_registry.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

// Both corners belong to the block, hence the + 1 in rowCount: rows 3 to 4 are two rows.
struct Block {
    int r1, c1, r2, c2;
    bool singleCell() const { return r1 == r2 && c1 == c2; }
    int rowCount() const { return r2 - r1 + 1; }
};

Block selectedBlock(const GridModel& grid) {
    return {grid.selectionTop(), grid.selectionLeft(), grid.selectionBottom(), grid.selectionRight()};
}

// Allows for one column of row numbers: in a grid of 5 columns a block from 1 to 4 gives 4 - 1 + 2
// = 5.
bool spansEveryDataColumn(const GridModel& grid, const Block& b) { return b.c2 - b.c1 + 2 == grid.cols(); }

Answer ask(Prompts& prompts, const QString& text, MessageButtons buttons) {
    return prompts.message({text, buttons, MessageIcon::Question, 1});
}

// Asks the row-or-cell question of an insert or delete: the one-cell question,
// then the whole-rows question (its answer wins), else the block question.
Answer askRowsOrCells(const GridModel& grid, const Block& b, Prompts& prompts, bool insert, bool askOneCell) {
    const QString verb = insert ? QStringLiteral("Вставить") : QStringLiteral("Удалить");
    const QString cancel = insert ? QStringLiteral("не выполнять вставку") : QStringLiteral("не выполнять удаление");
    std::optional<Answer> answer;
    if (askOneCell && b.singleCell()) {
        const QString cell = insert ? QStringLiteral("вставить одну ячейку со сдвигом вниз содержимого столбца")
                                    : QStringLiteral("удалить одну ячейку со сдвигом вверх содержимого столбца");
        answer = ask(prompts,
                     verb + QStringLiteral(" одну строку - нажмите \"Да\", ") + cell +
                         QStringLiteral(" - нажмите \"Нет\", ") + cancel + QStringLiteral(" - нажмите \"Отмена\"?"),
                     MessageButtons::YesNoCancel);
    }
    if (spansEveryDataColumn(grid, b)) {
        answer = ask(prompts,
                     verb + QLatin1Char(' ') + (b.r1 == b.r2 ? QStringLiteral("строку") : QStringLiteral("строки")) +
                         QStringLiteral(" - нажмите \"Ok\", ") + cancel + QStringLiteral(" - нажмите \"Отмена\"?"),
                     MessageButtons::OkCancel);
    }
    // Neither question above applied, so this one guarantees that answer holds a value when it is
    // dereferenced.
    if (!answer) {
        const QString cells = insert ? QStringLiteral("вставить ячейки (блок) со сдвигом вниз содержимого столбцов")
                                     : QStringLiteral("удалить ячейки (блок) со сдвигом вверх содержимого столбцов");
        answer = ask(prompts,
                     verb + QStringLiteral(" строки - нажмите \"Да\", ") + cells + QStringLiteral(" - нажмите \"Нет\", ") +
                         cancel + QStringLiteral(" - нажмите \"Отмена\"?"),
                     MessageButtons::YesNoCancel);
    }
    return *answer;
}

// Empties a cell: text, picture and both colours back to the grid's own.
void emptyCell(GridModel& grid, int row, int col) {
    grid.setTextMatrix(row, col, QString());
    grid.setCellPicture(row, col, QPixmap());
    grid.setCellBackColor(row, col, QColor());
    grid.setCellForeColor(row, col, QColor());
}

// Gives a cell the text of another and redraws it from that text, so the
// colour and style columns keep their decoration with the text that moved.
void moveCellText(GridModel& grid, int from, int to, int col, RowCommandContext& context) {
    // Emptying first keeps the old picture and colours of the target from staying under the new
    // text. The source cell is left as it is.
    emptyCell(grid, to, col);
    grid.setTextMatrix(to, col, grid.textMatrix(from, col));
    if (context.repaintCell) context.repaintCell(grid, to, col);
}

void markModified(RowCommandContext& context) {
    if (context.markModified) context.markModified();
}

// Only the default texts of colour and line-style cells, or blanks.
bool holdsOnlyDefaults(const GridModel& grid, const Block& b) {
    for (int c = b.c1; c <= b.c2; ++c)
        for (int r = b.r1; r <= b.r2; ++r) {
            // Upper case makes the match ignore letter case. The words are cut out wherever they
            // occur: "Нет" leaves nothing, while "Нетто" leaves "ТО" and counts as content.
            QString text = grid.textMatrix(r, c).toUpper();
            text.remove(QStringLiteral("ЧЕРНЫЙ"));
            text.remove(QStringLiteral("НЕТ"));
            if (!text.trimmed().isEmpty()) return false;
        }
    return true;
}

}  // namespace

bool InsertGridRowsOrCells(GridModel& grid, RowCommandContext& context) {
    // Copied before the grid changes; the same corners are selected again at the end.
    const Block b = selectedBlock(grid);
    const Answer answer = askRowsOrCells(grid, b, context.prompts, true, true);
    if (answer == Answer::Cancel) return false;
    {
        GridUpdateGuard guard(context.gridUpdating);
        const int n = b.rowCount();
        if (answer == Answer::Ok || answer == Answer::Yes) {
            for (int i = 0; i < n; ++i) grid.addItem(QString(), b.r1);
        } else {
            // Room is made at the bottom first, so the shift pushes no text off the grid.
            if (!grid.setRows(grid.rows() + n)) return false;
            // Runs from the bottom up so that a row is read before it is overwritten. With 6 rows
            // and block 2 to 3, the grid grows to 8 and the moves are 7 from 5, 6 from 4, 5 from
            // 3, 4 from 2; rows 2 and 3 are then emptied.
            for (int i = grid.rows() - 1; i > b.r2; --i)
                for (int j = b.c1; j <= b.c2; ++j) moveCellText(grid, i - n, i, j, context);
            for (int i = b.r1; i <= b.r2; ++i)
                for (int j = b.c1; j <= b.c2; ++j) emptyCell(grid, i, j);
        }
        RenumberGridRows(grid, 2);
    }
    SetGridSelection(grid, b.r1, b.c1, b.r2, b.c2);
    markModified(context);
    return true;
}

bool DeleteGridRowsOrCells(GridModel& grid, RowCommandContext& context, bool clearFirst) {
    const Block b = selectedBlock(grid);
    if (clearFirst) {
        // With clearFirst a single cell is neither cleared nor deleted.
        if (b.singleCell()) return false;
        // A block that holds just defaults skips the clearing and goes on to the delete question.
        // A block cleared by one call therefore reaches that question on the next.
        if (!holdsOnlyDefaults(grid, b)) {
            const Answer answer = context.prompts.message(
                {QStringLiteral("Очистить выделенные ячейки?"), MessageButtons::YesNo, MessageIcon::Exclamation, 1});
            if (answer != Answer::Yes) return false;
            {
                GridUpdateGuard guard(context.gridUpdating);
                for (int c = b.c1; c <= b.c2; ++c)
                    for (int r = b.r1; r <= b.r2; ++r) emptyCell(grid, r, c);
            }
            SetGridSelection(grid, b.r1, b.c1, b.r2, b.c2);
            markModified(context);
            return true;
        }
    }
    // In a two-column grid a single data cell is the whole row, so the one-cell question is left
    // out and the whole-rows question covers it.
    const Answer answer = askRowsOrCells(grid, b, context.prompts, false, grid.cols() > 2);
    if (answer == Answer::Cancel) return false;
    {
        GridUpdateGuard guard(context.gridUpdating);
        const int n = b.rowCount();
        if (answer == Answer::Ok || answer == Answer::Yes) {
            for (int i = 0; i < n; ++i) {
                // Checked before each removal, since the count shrinks as the loop runs. With one
                // fixed row and three data rows all selected, two are removed and the third is
                // emptied.
                if (grid.rows() - grid.fixedRows() <= 1) {
                    // The grid keeps one data row: it is emptied instead.
                    for (int j = grid.fixedCols(); j < grid.cols(); ++j) emptyCell(grid, grid.fixedRows(), j);
                    break;
                }
                // The same index each time: the rows below move up into it.
                grid.removeItem(b.r1);
            }
        } else {
            const int rows = grid.rows();
            // Runs from the top down, because the source lies below the target. With 8 rows and
            // block 2 to 3, rows 2 to 5 take the text of rows 4 to 7.
            for (int i = b.r1; i <= rows - n - 1; ++i)
                for (int j = b.c1; j <= b.c2; ++j) moveCellText(grid, i + n, i, j, context);
            // The last n rows have nothing below them to take over, so they are emptied; the row
            // count stays the same.
            for (int i = std::max(b.r1, rows - n); i < rows; ++i)
                for (int j = b.c1; j <= b.c2; ++j) emptyCell(grid, i, j);
        }
        if (grid.rows() < 2) grid.setRows(2);
        RenumberGridRows(grid, 2);
    }
    // Deleting at the bottom can leave r1 past the end: of 6 rows, removing 4 and 5 leaves 4, so
    // the current row becomes 3.
    grid.setCurrentCell(std::min(b.r1, grid.rows() - 1), b.c1);
    markModified(context);
    return true;
}

// Column 0 must show the row's own index. The first mismatch renumbers the grid once; a grid that
// is already right is not written to.
void RenumberGridIfWrong(GridModel& grid) {
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (grid.textMatrix(r, 0) != QString::number(r)) {
            RenumberGridRows(grid, 2);
            return;
        }
}

void RenumberAllGrids(const DocumentPages& pages) {
    // Grid views without an element number or without a model are passed over.
    for (GridView* view : pages.findChildren<GridView*>())
        if (ЭлементНомер(view) >= 0 && view->gridModel()) RenumberGridIfWrong(*view->gridModel());
}

// Compares columns 1 to count exactly. With two rows, row 1 is also the last one and the result is
// true; with fewer it is false.
bool FirstRowEqualsLast(const GridModel& grid, int count) {
    if (grid.rows() <= 1) return false;
    for (int c = 1; c <= count; ++c)
        if (grid.textMatrix(1, c) != grid.textMatrix(grid.rows() - 1, c)) return false;
    return true;
}

// A negative start counts as row 0. The result 0 also means no match, so a hit in row 0 looks the
// same as none.
int FindInColumn(const GridModel& grid, int col, const QString& value, int startRow) {
    for (int r = std::max(startRow, 0); r < grid.rows(); ++r)
        if (grid.textMatrix(r, col) == value) return r;
    return 0;
}

// Moves text alone; pictures and colours stay in their cells.
void InsertIntoColumn(GridModel& grid, int col, int row, int count) {
    if (count <= 0) return;
    int last = 0;
    for (int r = grid.rows() - 1; r >= 1; --r)
        if (!grid.textMatrix(r, col).isEmpty()) {
            last = r;
            break;
        }
    // Empty rows below the last filled one are used up before the grid grows: with 10 rows, last
    // text in row 7 and count 3, 2 are free and one row is added.
    const int free = grid.rows() - last - 1;
    if (free < count && !grid.setRows(grid.rows() + count - free)) return;
    // Bottom up, so no text is overwritten before it is copied. The second condition keeps the
    // source row from going negative when row is smaller than count.
    for (int i = grid.rows() - 1; i >= row && i - count >= 0; --i)
        grid.setTextMatrix(i, col, grid.textMatrix(i - count, col));
    // The loop above also copied texts from above into these rows; they are blanked here.
    for (int i = row; i < row + count && i < grid.rows(); ++i) grid.setTextMatrix(i, col, QString());
}

int NextTableHeight(int currentHeight, int barValue, int previousBarValue) {
    // A previous value of 0 is replaced by 16384, so a first bar value of 5 counts as a decrease:
    // height 10 becomes 9.
    if (previousBarValue == 0) previousBarValue = 16384;
    // An unchanged bar value counts as an increase. The limits also pull in a height that was
    // outside them: 40 becomes 25.
    const int next = currentHeight + (barValue < previousBarValue ? -1 : 1);
    return std::clamp(next, 3, 25);
}

}  // namespace veredan
