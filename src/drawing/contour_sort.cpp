/*
 * Sorts the contours of the points table by designation, after asking the user. SortContours
 * classifies the rows, picks those to keep, reads them into the drawing lists as contours, orders
 * these and rewrites the table from the records. Up to the rewrite the grid is just read, so a
 * refusal leaves it as it was. Original row numbers link the steps: the classes, the generated
 * marks and the records all use them.
 */
#include "drawing/contour_sort.h"

#include <algorithm>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "drawing/contour_order.h"
#include "drawing/point_writer.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

const QString kSortedTable = QStringLiteral("ЧТочки");

enum class RowClass { Empty, DesignationOnly, Content };

RowClass classify(const GridModel& grid, int row) {
    if (IsGridRowEmpty(&grid, row)) return RowClass::Empty;
    if (IsGridRowEmptyFromColumnTwo(&grid, row, false)) return RowClass::DesignationOnly;
    return RowClass::Content;
}

// The rows left after the clean-up of empty rows, walked from the bottom: an
// empty row under an empty or designation-only row goes, and an empty row
// above a designation-only row goes (that row is then looked at again). The
// rows are only marked here; the rewrite drops them all at once.
std::vector<int> rowsAfterCleanUp(const std::vector<RowClass>& classes) {
    const int last = static_cast<int>(classes.size()) - 1;  // classes[0] stands for the caption row
    // Links each row to the nearest kept row above it. With rows 1 to 4 being Content, Empty,
    // Empty, DesignationOnly, row 4 removes row 3, is linked to row 2, removes that too and ends
    // linked to row 1.
    std::vector<int> previous(classes.size());
    for (int r = 1; r <= last; ++r) previous[static_cast<size_t>(r)] = r - 1;
    std::vector<bool> removed(classes.size(), false);
    int below = last + 1;  // the kept row under r, past the end at first
    auto cls = [&](int r) { return classes[static_cast<size_t>(r)]; };
    int r = last;
    while (r >= 1) {
        const int p = previous[static_cast<size_t>(r)];
        // The caption row does not count as a neighbour, so an empty row 1 above a content row
        // stays; readContours passes over it.
        const bool previousIsRow = p >= 1;
        if (cls(r) == RowClass::Empty && previousIsRow &&
            (cls(p) == RowClass::Empty || cls(p) == RowClass::DesignationOnly)) {
            removed[static_cast<size_t>(r)] = true;
            if (below <= last) previous[static_cast<size_t>(below)] = p;
            r = p;
        } else if (cls(r) == RowClass::DesignationOnly && previousIsRow && cls(p) == RowClass::Empty) {
            removed[static_cast<size_t>(p)] = true;
            previous[static_cast<size_t>(r)] = previous[static_cast<size_t>(p)];
        } else {
            below = r;
            r = p;
        }
    }
    std::vector<int> kept;
    kept.reserve(classes.size());
    for (int row = 1; row <= last; ++row)
        if (!removed[static_cast<size_t>(row)]) kept.push_back(row);
    return kept;
}

bool readsNegative(const QString& text) { return ReadLeadingNumber(text) < 0.0; }

// The rows of the table as contours: records with the cell texts, split at
// empty rows and at changes of the column-1 designation. A row without a
// designation gets one generated from its contour index ("-99999", "-99998",
// ...), which only steers the ordering; generated[row] tells which rows got one.
void readContours(const GridModel& grid, const std::vector<RowClass>& classes, const std::vector<int>& rows,
                  DrawingLists& lists, std::vector<bool>& generated) {
    auto& points = lists.pointRecords;
    auto& starts = lists.lContourStarts;
    // Set by an empty row and kept until a designation-only row; while it is on, a change of
    // designation does not start a contour.
    bool afterSeparator = false;
    // Makes the next filled row open a contour, so a run of empty rows opens just one.
    bool pendingStart = false;
    bool seenContent = false;
    for (const int r : rows) {
        const RowClass cls = classes[static_cast<size_t>(r)];
        if (cls == RowClass::Empty) {
            if (seenContent) {
                pendingStart = true;
                afterSeparator = true;
            }
            continue;
        }
        const auto next = static_cast<std::int32_t>(points.size());
        const QString designation = grid.textMatrix(r, 1);
        if (!seenContent) {
            seenContent = true;
            starts.push_back(0);
            afterSeparator = false;
        } else {
            if (cls == RowClass::DesignationOnly) afterSeparator = false;
            if (pendingStart) starts.push_back(next);
            // False right after a start was pushed, which keeps the same start from being added
            // twice.
            const bool contourHasPoints = starts.back() < next;
            if (contourHasPoints && !afterSeparator && !designation.isEmpty()) {
                const QString& first = points[static_cast<size_t>(starts.back())].parcelName;
                // Rows A, A, B with no gap give the starts 0 and 2. A contour whose first
                // designation reads as a negative number, a generated one included, is not split
                // by a later change.
                if (designation != first && !readsNegative(first)) starts.push_back(next);
            }
        }
        pendingStart = false;

        PointRecord& point = points.emplace_back();
        // The grid row travels with the record through the ordering and leads back to its
        // generated mark.
        point.row = r;
        point.xText = grid.textMatrix(r, 3);
        point.yText = grid.textMatrix(r, 4);
        if (designation.isEmpty()) {
            point.parcelName = QStringLiteral("-%1").arg(99999 - static_cast<int>(starts.size() - 1));
            generated[static_cast<size_t>(r)] = true;
        } else {
            point.parcelName = designation;
        }
        point.pointName = grid.textMatrix(r, 2);
        point.note = grid.textMatrix(r, 11);
        point.symbol = grid.textMatrix(r, 5);
        point.lineStyle = grid.textMatrix(r, 7);
        point.pointColor = grid.textMatrix(r, 6);
        point.lineColor = grid.textMatrix(r, 8);
        point.underline = !TrimBlanks(grid.textMatrix(r, 10)).isEmpty();
        point.italic = !TrimBlanks(grid.textMatrix(r, 9)).isEmpty();
        point.excludeFromNormalizing = true;
        point.afterSeparator = afterSeparator;
    }
}

// The columns must mirror those read in readContours, or cells come back in other columns; a
// column added to one has to be added to the other.
PointWriteSettings sortedTableSettings() {
    PointWriteSettings settings;
    PointWriterColumns& c = settings.columns;
    c.pointName = 2;
    c.x = 3;
    c.y = 4;
    c.parcelName = 1;
    c.note = 11;
    c.symbol = 5;
    c.lineStyle = 7;
    c.pointColor = 6;
    c.lineColor = 8;
    c.underline = 10;
    c.italic = 9;
    settings.fromCurrentRow = true;
    settings.blankRowBetweenContours = true;
    settings.typedCoordinates = true;
    return settings;
}

}  // namespace

// The current cell has to be the top one: a selection of several rows made from the bottom up does
// not count.
bool IsWholeFirstColumnSelected(const GridModel& grid) {
    return grid.row() == 1 && grid.col() == 1 && grid.rowSel() == grid.rows() - 1 && grid.colSel() == 1;
}

// Answers true just when the table was rewritten. The conditions are tested before the question,
// so the user is not asked about a table that will not be sorted.
bool SortContours(GridModel& grid, const QString& tableKey, DrawingLists& lists, const ContourSortContext& context) {
    if (context.selectingCell || context.gridUpdating.isRaised()) return false;
    if (tableKey != kSortedTable) return false;
    if (IsGridEmpty(&grid, 0) || IsGridColumnBlank(&grid, 1)) return false;
    const Answer answer = context.prompts.message(
        {QStringLiteral("Сортировать контуры по обозначению?"), MessageButtons::YesNo, MessageIcon::Question, 1});
    if (answer != Answer::Yes) return false;

    // Raised for the rest of the method, so a call that arrives meanwhile is turned away by the
    // first test.
    const GridUpdateGuard guard(context.gridUpdating);
    lists.pointRecords.clear();
    lists.lContourStarts.clear();

    // Indexed by grid row; entry 0, for the caption row, is a filler that no step reads.
    std::vector<RowClass> classes(static_cast<size_t>(grid.rows()), RowClass::Content);
    for (int r = 1; r < grid.rows(); ++r) classes[static_cast<size_t>(r)] = classify(grid, r);
    const std::vector<int> rows = rowsAfterCleanUp(classes);
    std::vector<bool> generated(classes.size(), false);
    readContours(grid, classes, rows, lists, generated);

    // Each contour but the first needs a blank row before it: 10 points in 3 contours take 12
    // rows.
    const std::size_t rowsNeeded = lists.pointRecords.size() + (lists.lContourStarts.empty() ? 0 : lists.lContourStarts.size() - 1);
    // A negative limit counts as 0; cast directly it would become a huge one.
    if (rowsNeeded > static_cast<std::size_t>(std::max(context.maxDataRows, 0))) {
        context.prompts.warn(QStringLiteral("Контуры не отсортированы: с пустыми строками между контурами в таблице "
                                            "было бы больше %1 строк.")
                                 .arg(context.maxDataRows));
        return false;
    }

    OrderContoursByDesignation(lists.pointRecords, lists.lContourStarts);
    // Only the designations made up above are removed; a designation the
    // user typed, "-1" included, stays.
    for (PointRecord& point : lists.pointRecords) {
        if (generated[static_cast<size_t>(point.row)]) point.parcelName.clear();
    }

    // Row 2 is made anew and the old row 1 is then removed, which leaves the caption row and one
    // row without the old contents.
    grid.setRows(2);
    grid.setRows(3);
    grid.removeItem(1);
    // The settings write from the current row on, so it has to be the first data row.
    grid.setCurrentCell(1, 1);
    WritePointsToGrid(grid, lists.pointRecords, lists.lContourStarts, sortedTableSettings(), context.pictures,
                      context.gridUpdating);
    RenumberGridRows(grid, 2);
    if (context.hideOverlayEditors) context.hideOverlayEditors();
    if (context.markModified) context.markModified();
    return true;
}

}  // namespace veredan
