/*
 * Turns grid blocks into tab-separated text and back, and writes such blocks into a grid. A paste
 * runs in three steps: SplitClipboardText cuts the text into rows of cells, PlanBlockPaste settles
 * with the user how much of the block is used and how often it repeats, and WriteBlock carries the
 * plan out. The PastePlan is all that passes from the questions to the writing, so WriteBlock asks
 * nothing and clips to the grid by itself. Copying and splitting share one row break, CR LF, which
 * keeps the two directions in step.
 */
#include "editing/clipboard/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/grid_model.h"
#include "platform/prompts.h"

namespace veredan {

// Both methods need a living QGuiApplication, which owns the clipboard object.
QString SystemClipboard::text() const { return QGuiApplication::clipboard()->text(); }

void SystemClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

namespace {

QString cellForClipboard(QString text) {
    // The pair goes first so that it becomes one blank: "a", CR LF, "b" gives "a b", where the
    // loop below alone would give two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& ch : text)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
    return text;
}

const QString kRowBreak = QStringLiteral("\r\n");

// One row's cells, split at tabs, each without the CRs and LFs it holds.
QStringList cellsOfRow(QStringView row) {
    // There is one cell more than there are tabs, so an empty row still gives one empty cell and
    // "a" followed by a tab gives two. Callers rely on a row never being without cells.
    QStringList cells;
    cells.reserve(row.count(QLatin1Char('\t')) + 1);
    qsizetype cellStart = 0;
    for (;;) {
        const qsizetype cellEnd = row.indexOf(QLatin1Char('\t'), cellStart);
        const QStringView cell = row.mid(cellStart, (cellEnd < 0 ? row.size() : cellEnd) - cellStart);
        if (cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'))) {
            QString kept;
            kept.reserve(cell.size());
            for (const QChar c : cell)
                if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) kept += c;
            cells.append(std::move(kept));
        } else {
            cells.append(cell.toString());
        }
        if (cellEnd < 0) break;
        cellStart = cellEnd + 1;
    }
    return cells;
}

}  // namespace

QString BlockToClipboardText(const GridModel& grid, int r1, int c1, int r2, int c2) {
    QString text;
    for (int r = r1; r <= r2; ++r) {
        if (r > r1) text += kRowBreak;
        for (int c = c1; c <= c2; ++c) {
            if (c > c1) text += QLatin1Char('\t');
            text += cellForClipboard(grid.textMatrix(r, c));
        }
    }
    return text;
}

std::vector<QStringList> SplitClipboardText(QString text, const QString& ownCopy) {
    text.remove(QChar(30));
    // Programs of this system end their lines with LF alone: such a line
    // break is a row break too.
    if (text.contains(QLatin1Char('\n')) && !text.contains(kRowBreak)) text.replace(QLatin1Char('\n'), kRowBreak);
    // A copied column of "a" and an empty cell is "a" CR LF, which looks like one row with a
    // closing break. Comparing with ownCopy keeps that last empty row; from another program the
    // same text is a single row.
    if (text.endsWith(kRowBreak) && text != ownCopy) text.chop(2);
    // Rows and cells are cut out of the text as views and each cell copied
    // once: a pasted catalogue has a million cells, and no row is copied on
    // the way.
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(text.count(kRowBreak)) + 1);
    // The views point into text, so it must not be changed from here on.
    const QStringView whole(text);
    qsizetype rowStart = 0;
    for (;;) {
        const qsizetype rowEnd = whole.indexOf(kRowBreak, rowStart);
        rows.push_back(cellsOfRow(whole.mid(rowStart, (rowEnd < 0 ? whole.size() : rowEnd) - rowStart)));
        if (rowEnd < 0) break;
        rowStart = rowEnd + kRowBreak.size();
    }
    return rows;
}

std::optional<PastePlan> PlanBlockPaste(int blockRows, int blockCols, int selRows, int selCols, int firstCol,
                                        int gridCols, Prompts& prompts) {
    PastePlan plan{blockRows, blockCols, 1, 1};
    // Whole repeats only: a block of 2 rows over 5 selected rows repeats twice and leaves the
    // fifth row as it was. The block's sizes are divisors, so both must be at least 1.
    if (blockCols < selCols) plan.repeatCols = selCols / blockCols;
    if (blockRows < selRows) plan.repeatRows = selRows / blockRows;
    // A selection that holds the block in both directions needs at most one question, and a single
    // cell pasted over a single cell needs none.
    if (selCols >= blockCols && selRows >= blockRows) {
        if (selCols == 1 && selRows == 1) return plan;
        const Answer answer = prompts.message({QStringLiteral("Вставить данные в выделенную область?"),
                                               MessageButtons::YesNo, MessageIcon::Question, 1});
        if (answer != Answer::Yes) return std::nullopt;
        return plan;
    }
    const Answer enlarge = prompts.message(
        {QStringLiteral("Выделенная Вами область меньше вставляемой. Расширить выделенную область? \"Да\" - "
                        "расширить, \"Нет\" - вставить только в выделенную область, \"Отмена\" - не вставлять."),
         MessageButtons::YesNoCancel, MessageIcon::Question, 1});
    if (enlarge == Answer::No) return PastePlan{selRows, selCols, 1, 1};
    if (enlarge != Answer::Yes) return std::nullopt;
    // Missing rows raise no question because WriteBlock adds them, but columns are never added.
    // Five columns from column 4 of a grid of 7 would end at column 8, past the last column 6, so
    // on consent cols is cut to 7 - 4 = 3.
    if (firstCol + blockCols - 1 > gridCols - 1) {
        const Answer anyway = prompts.message({QStringLiteral("Не хватает столбцов для вставки. Все равно вставить?"),
                                               MessageButtons::YesNo, MessageIcon::Question, 1});
        if (anyway != Answer::Yes) return std::nullopt;
        plan.cols = gridCols - firstCol;
    }
    return plan;
}

bool WriteBlock(GridModel& grid, const std::vector<QStringList>& block, const PastePlan& plan, int r1, int c1,
                const std::function<void(int, int)>& repaint, const std::function<bool(int)>& writesRow) {
    if (plan.rows <= 0 || plan.cols <= 0) return false;
    // Counted in 64 bits, since rows times repeats and rows times columns can exceed an int. The
    // limit is tested before setRows, so a refused paste leaves the grid as it was.
    const long long lastRow = static_cast<long long>(r1) + static_cast<long long>(plan.rows) * plan.repeatRows - 1;
    const long long rowsNeeded = std::max<long long>(grid.rows(), lastRow + 1);
    if (rowsNeeded * grid.cols() > GridModel::kMaxCells) return false;
    if (rowsNeeded > grid.rows() && !grid.setRows(static_cast<int>(rowsNeeded))) return false;
    for (int rb = 0; rb < plan.repeatRows; ++rb)
        for (int cb = 0; cb < plan.repeatCols; ++cb)
            for (int k = 0; k < plan.rows && k < static_cast<int>(block.size()); ++k) {
                const QStringList& cells = block[static_cast<size_t>(k)];
                const int tr = r1 + rb * plan.rows + k;
                const bool written = !writesRow || writesRow(tr);
                // A row shorter than the plan's width ends early, and the grid cells beyond it
                // keep their text.
                for (int m = 0; m < plan.cols && m < cells.size(); ++m) {
                    const int tc = c1 + cb * plan.cols + m;
                    if (tc >= grid.cols()) break;
                    grid.setTextMatrix(tr, tc, written ? cells[m] : QString());
                    if (repaint) repaint(tr, tc);
                }
            }
    return true;
}

QString SingleLinePasteText(const QString& text) {
    QString line = text;
    // CR LF is replaced before the lone characters, or each pair would leave two blanks.
    line.replace(kRowBreak, QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

}  // namespace veredan
