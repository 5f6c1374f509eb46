/*
 * Copies a grid selection to the clipboard and pastes text over one. PasteIntoGrid splits the
 * text, then takes one of three ways: a single row over a coordinate table with title rows, a
 * single text into the selected cells, or a block fitted by PlanBlockPaste. Questions are asked
 * before the first cell is written, so a refusal leaves the grid untouched. Writing happens with
 * redraw off and under the update guard, and markModified is called only after a paste has
 * succeeded.
 */
#include "editing/clipboard/grid_clipboard.h"

#include "editing/clipboard/clipboard_text.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"

namespace veredan {

QString CopyGridSelection(const GridModel& grid, Prompts& prompts, TextClipboard& clipboard) {
    int r1 = grid.row(), c1 = grid.col(), r2 = grid.rowSel(), c2 = grid.colSel();
    if (!grid.isSingleCellSelected()) {
        const Answer answer = prompts.message(
            {QStringLiteral("Скопировать все выделенные ячейки - нажмите \"Да\", скопировать только содержимое "
                            "одной ячейки - нажмите \"Нет\"?"),
             MessageButtons::YesNo, MessageIcon::Question, 1});
        // Any answer but Yes narrows the copy to the current cell, where the selection started;
        // there is no way to cancel.
        if (answer != Answer::Yes) {
            r2 = r1;
            c2 = c1;
        }
    }
    // The selection's end can lie above or left of its start, while BlockToClipboardText needs the
    // smaller index first.
    const QString text = BlockToClipboardText(grid, std::min(r1, r2), std::min(c1, c2), std::max(r1, r2),
                                              std::max(c1, c2));
    clipboard.setText(text);
    // The caller gets exactly what was put on the clipboard, so it can serve as the ownCopy of a
    // later paste.
    return text;
}

namespace {

// Keeps the grid's redrawing off for its lifetime.
class RedrawOff {
public:
    // The earlier state is remembered and restored, not simply switched on, so a caller that
    // already turned redraw off keeps it off afterwards.
    explicit RedrawOff(GridModel& grid) : m_grid(grid), m_previous(grid.redraw()) { m_grid.setRedraw(false); }
    ~RedrawOff() { m_grid.setRedraw(m_previous); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    GridModel& m_grid;
    bool m_previous;
};

// The coordinate-table entry that makes this paste ask about title rows:
// the grid is that table, the selection lies within its columns, the text is
// one row no wider than the selection, and the selected rows mix filled and
// title rows. Null otherwise.
const CoordinateTableEntry* coordinateTableOf(const GridPasteContext& context, const std::vector<QStringList>& block,
                                              int r1, int c1, int r2, int c2, const GridModel& grid) {
    if (!context.coordinateTables) return nullptr;
    const CoordinateTableEntry* table = FindCoordinateTable(*context.coordinateTables, context.tableKey);
    if (!table) return nullptr;
    if (c1 < table->firstColumn || c2 > table->lastColumn) return nullptr;
    // Only one row of cells qualifies, because it is repeated down the selection; a wider row
    // would write outside the columns just checked.
    if (block.size() != 1 || block.front().size() > c2 - c1 + 1) return nullptr;
    return MixesFilledAndTitleRows(grid, r1, r2, *table) ? table : nullptr;
}

QString writeBlockPaste(GridModel& grid, const std::vector<QStringList>& block, const PastePlan& plan, int r1, int c1,
                        GridPasteContext& context, const std::function<bool(int)>& writesRow) {
    {
        RedrawOff redrawOff(grid);
        GridUpdateGuard guard(context.gridUpdating);
        const auto repaint = [&](int row, int col) {
            if (context.repaintCell) context.repaintCell(grid, row, col);
        };
        // Returning here still restores redraw through the destructors, and skips markModified.
        if (!WriteBlock(grid, block, plan, r1, c1, repaint, writesRow)) return kPasteFailed;
        RenumberGridRows(grid, 2);
        // The new selection covers the whole planned area, clipped to the grid: 2 rows repeated
        // twice from row 3 end at row 3 + 4 - 1 = 6.
        const int endRow = std::min(grid.rows() - 1, r1 + plan.rows * plan.repeatRows - 1);
        const int endCol = std::min(grid.cols() - 1, c1 + plan.cols * plan.repeatCols - 1);
        grid.setSelectionBlock(r1, c1, endRow, endCol);
    }
    // Called after the inner scope has closed, so the callback finds redraw restored.
    if (context.markModified) context.markModified();
    return kPasteDone;
}

}  // namespace

QString PasteIntoGrid(GridModel& grid, const QString& text, GridPasteContext& context) {
    // Only a text of no characters stops here. A lone CR LF that is not the program's own copy
    // splits into one empty cell and so clears the selected cells.
    if (text.isEmpty()) return kPasteEmpty;
    // Row 0 and column 0 are kept out of the paste even when the selection includes them.
    const int r1 = std::max(grid.selectionTop(), 1);
    const int c1 = std::max(grid.selectionLeft(), 1);
    const int r2 = std::max(grid.selectionBottom(), 1);
    const int c2 = std::max(grid.selectionRight(), 1);
    const int selRows = r2 - r1 + 1;
    const int selCols = c2 - c1 + 1;
    const auto repaint = [&](int row, int col) {
        if (context.repaintCell) context.repaintCell(grid, row, col);
    };
    const std::vector<QStringList> block = SplitClipboardText(text, context.ownCopy);

    if (const CoordinateTableEntry* table = coordinateTableOf(context, block, r1, c1, r2, c2, grid)) {
        const Answer answer = context.prompts.message(
            {FilledRowsQuestion(table->questionKind), MessageButtons::YesNoCancel, MessageIcon::Question, 2});
        if (answer != Answer::Yes && answer != Answer::No) return kPasteFailed;
        const int blockCols = static_cast<int>(block.front().size());
        // The one row is repeated once for each selected row, so the plan never reaches below the
        // selection and adds no rows to the grid. Across, 2 cells over 5 selected columns repeat
        // twice and leave the fifth column alone.
        const PastePlan plan{1, blockCols, selRows, blockCols < selCols ? selCols / blockCols : 1};
        // Which rows are filled is decided before anything is written.
        std::vector<char> filled(static_cast<size_t>(selRows));
        // WriteBlock asks about a row again for each repeat across, when the first repeat has
        // already changed its cells. Reading the grid at that point could give the same row two
        // different answers.
        for (int r = r1; r <= r2; ++r) filled[static_cast<size_t>(r - r1)] = IsFilledCoordinateRow(grid, r, *table);
        std::function<bool(int)> writesRow;
        // On Yes the function stays empty, which WriteBlock takes as leave to write every row. The
        // index stays in range because the plan covers exactly rows r1 to r2.
        if (answer == Answer::No) writesRow = [&](int row) { return filled[static_cast<size_t>(row - r1)] != 0; };
        return writeBlockPaste(grid, block, plan, r1, c1, context, writesRow);
    }

    if (block.size() == 1 && block.front().size() == 1) {
        // A plain text: into every selected cell, replacing what they held.
        if (selRows * selCols > 1) {
            const Answer answer = context.prompts.message({QStringLiteral("Вставить текст во все выделенные ячейки?"),
                                                           MessageButtons::YesNo, MessageIcon::Question, 1});
            if (answer != Answer::Yes) return kPasteFailed;
        }
        {
            RedrawOff redrawOff(grid);
            GridUpdateGuard guard(context.gridUpdating);
            // The cells are set directly, without a plan, so the text fills the selection exactly.
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) {
                    grid.setTextMatrix(r, c, block.front().front());
                    repaint(r, c);
                }
            SetGridSelection(grid, r1, c1, r2, c2);
        }
        if (context.markModified) context.markModified();
        return kPasteTextDone;
    }

    // The first row sets the width of the block: cells of later rows beyond it are not pasted.
    const int blockCols = static_cast<int>(block.front().size());
    const std::optional<PastePlan> plan = PlanBlockPaste(static_cast<int>(block.size()), blockCols, selRows, selCols,
                                                         c1, grid.cols(), context.prompts);
    if (!plan) return kPasteFailed;
    return writeBlockPaste(grid, block, *plan, r1, c1, context, {});
}

}  // namespace veredan
