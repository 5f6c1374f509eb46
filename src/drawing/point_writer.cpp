/*
 * Writes a list of points into a table grid in three steps: the rows are planned by
 * LayOutPointRows and cut to the row limit, the grid grows to the planned size, and a RowWriter
 * fills the planned rows one by one. The plan comes before any change to the rows because it
 * depends on the row count, start row and emptiness found at the beginning. Growth and writing
 * share one progress stage and both stop at a Cancel, which can leave the grid partly changed for
 * the caller to restore.
 */
#include "drawing/point_writer.h"

#include <algorithm>

#include "common/numbers.h"
#include "document/style_cell_painting.h"
#include "drawing/point_row_layout.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/long_work.h"

namespace veredan {
namespace {

class RowWriter {
public:
    RowWriter(GridModel& grid, const PointWriteSettings& settings, const StyleImageLists& pictures)
        : m_grid(grid), m_settings(settings), m_columns(settings.columns), m_pictures(pictures) {}

    // Empties the data cells of a row that held something before the write:
    // texts, pictures and colours.
    void emptyRow(int row) {
        // Column 0 is skipped, so the row numbers stay.
        for (int col = 1; col < m_grid.cols(); ++col) {
            m_grid.setTextMatrix(row, col, QString());
            m_grid.setCellPicture(row, col, QPixmap());
            m_grid.setCellBackColor(row, col, QColor());
            m_grid.setCellForeColor(row, col, QColor());
        }
    }

    void writeDesignation(int row, const QString& designation) { m_grid.setTextMatrix(row, 1, designation); }

    void writePoint(int row, const PointRecord& p) {
        if (m_columns.parcelName > 0) m_grid.setTextMatrix(row, m_columns.parcelName, p.parcelName);
        m_grid.setTextMatrix(row, m_columns.pointName, p.pointName);
        m_grid.setTextMatrix(row, m_columns.x, m_settings.typedCoordinates ? p.xText : NumberToDotText(p.x));
        m_grid.setTextMatrix(row, m_columns.y, m_settings.typedCoordinates ? p.yText : NumberToDotText(p.y));
        writeOptional(row, m_columns.note, p.note);
        writeOptional(row, m_columns.radiusText, p.radiusText);
        if (m_columns.accuracyValue > 0)
            m_grid.setTextMatrix(row, m_columns.accuracyValue, NumberToDotText(p.accuracyValue));
        writeOptional(row, m_columns.monumentText, p.monumentText);
        writeOptional(row, m_columns.accuracyText, p.accuracyText);
        if (m_columns.symbol > 0) {
            // The radius text was written above, so in a shared column a filled radius wins and
            // the symbol goes only into an empty cell. Writing the symbol first would let the
            // radius, even an empty one, overwrite it.
            const bool sharedWithRadius = m_columns.symbol == m_columns.radiusText;
            if (!sharedWithRadius || m_grid.textMatrix(row, m_columns.symbol).isEmpty())
                m_grid.setTextMatrix(row, m_columns.symbol, p.symbol);
            decorate(row, m_columns.symbol);
        }
        // These follow the symbol, so with all style columns present the line colour cell is the
        // last one decorated and becomes current after the write.
        writeStyle(row, m_columns.lineStyle, p.lineStyle);
        writeStyle(row, m_columns.pointColor, p.pointColor);
        writeStyle(row, m_columns.lineColor, p.lineColor);
        writeOptional(row, m_columns.underline, p.underline ? QStringLiteral("+") : QString());
        writeOptional(row, m_columns.italic, p.italic ? QStringLiteral("+") : QString());
    }

    // The last cell decorated, which becomes current at the end.
    bool decorated() const { return m_lastDecoratedRow >= 0; }
    int lastDecoratedRow() const { return m_lastDecoratedRow; }
    int lastDecoratedCol() const { return m_lastDecoratedCol; }

private:
    void writeOptional(int row, int col, const QString& text) {
        if (col > 0) m_grid.setTextMatrix(row, col, text);
    }

    void writeStyle(int row, int col, const QString& text) {
        if (col <= 0) return;
        m_grid.setTextMatrix(row, col, text);
        decorate(row, col);
    }

    void decorate(int row, int col) {
        DecorateStyleCell(&m_grid, row, col, m_pictures);
        // Only a cell the grid really has is remembered, since the position is later handed to
        // setCurrentCell.
        if (m_grid.isCell(row, col)) {
            m_lastDecoratedRow = row;
            m_lastDecoratedCol = col;
        }
    }

    GridModel& m_grid;
    const PointWriteSettings& m_settings;
    // Refers into the settings, so they must outlive the writer.
    const PointWriterColumns& m_columns;
    const StyleImageLists& m_pictures;
    int m_lastDecoratedRow = -1;
    int m_lastDecoratedCol = -1;
};

// Rows written between two reports of progress.
constexpr qint64 kRowsPerReport = 1024;

// Most rows the grid may have: the table limit and the grid's own cell limit.
int rowLimitOf(const GridModel& grid, int maxDataRows) {
    // The extra row is the caption row: a limit of 100 data rows allows 101 grid rows, and a
    // negative limit counts as 0 and leaves 1. The sum is made in long long so that adding 1
    // cannot overflow int.
    long long limit = static_cast<long long>(std::max(maxDataRows, 0)) + 1;
    if (grid.cols() > 0) limit = std::min(limit, GridModel::kMaxCells / grid.cols());
    return static_cast<int>(limit);
}

// Rows added to the grid between two reports of progress.
constexpr int kRowsPerGrowth = 16 * 1024;

// Refused means the grid was put back to its old row count; Cancelled leaves the blocks added so
// far in place.
enum class Growth { Done, Refused, Cancelled };

// Grows the grid from `from` to `to` rows a block at a time, reporting the
// rows added and stopping at a Cancel. A grid that refuses a block is put
// back to `from` rows.
Growth growRows(GridModel& grid, int from, int to, WorkProgress* progress) {
    // From 100 to 40000 rows the grid grows to 16484, 32868 and then 40000. When the grid already
    // has enough rows the loop does not run and the answer is Done.
    for (int rows = from; rows < to;) {
        if (progress) {
            progress->advance(rows - from);
            if (progress->cancelRequested()) return Growth::Cancelled;
        }
        const int next = std::min(to, rows + kRowsPerGrowth);
        if (!grid.setRows(next)) {
            grid.setRows(from);
            return Growth::Refused;
        }
        rows = next;
    }
    return Growth::Done;
}

}  // namespace

QString PointShortfallMessage(const PointWriteResult& result) {
    return QStringLiteral("В таблицу записано точек: %1 из %2. Остальные точки не поместились: в таблице не может "
                          "быть больше %3 строк.")
        .arg(result.pointsWritten)
        .arg(result.pointCount)
        .arg(kMaxTableRows);
}

PointWriteResult WritePointsToGrid(GridModel& grid, const std::vector<PointRecord>& points,
                                   const std::vector<std::int32_t>& contourStarts, const PointWriteSettings& settings,
                                   const StyleImageLists& pictures, GridUpdateFlag& gridUpdating) {
    PointWriteResult result;
    result.pointCount = static_cast<std::int32_t>(points.size());
    // Remembered first, so a caller that had already switched redrawing off gets it back off.
    const bool redraw = grid.redraw();
    grid.setRedraw(false);
    const GridUpdateGuard guard(gridUpdating);

    const int rowsBefore = grid.rows();
    const int startRow = settings.fromCurrentRow && settings.startRow > 0 ? settings.startRow : grid.row();
    RowLayout layout = LayOutPointRows(points, contourStarts, {rowsBefore, startRow, IsGridEmpty(&grid, 0)},
                                       {settings.fromCurrentRow, settings.blankRowBetweenContours,
                                        settings.columns.parcelName > 0});
    result.pointsWritten = CutRowLayout(layout, rowLimitOf(grid, settings.maxDataRows), rowsBefore);

    // The stage counts the rows added to the grid, then the rows written:
    // adding half a million rows takes seconds of its own.
    const qint64 rowsAdded = std::max(0, layout.rowCount - rowsBefore);
    WorkProgress* progress = settings.progress;
    if (progress) {
        progress->beginStage(QStringLiteral("Запись строк в таблицу..."), rowsAdded + qint64(layout.rows.size()));
    }
    switch (growRows(grid, rowsBefore, layout.rowCount, progress)) {
        case Growth::Done:
            break;
        case Growth::Refused:
            // The grid is back at its old size, so the plan is cut to the rows it already had and
            // the points that fit there are still written.
            result.pointsWritten = CutRowLayout(layout, rowsBefore, rowsBefore);
            break;
        case Growth::Cancelled:
            // The caller puts the table back as it was.
            result.cancelled = true;
            // This return skips the end of the method, so redrawing is restored here too.
            grid.setRedraw(redraw);
            return result;
    }

    RowWriter writer(grid, settings, pictures);
    qint64 done = 0;
    for (const PlannedRow& planned : layout.rows) {
        // Checked before rows 0, 1024, 2048 and so on of the plan, so a Cancel seen at the first
        // check leaves the cells unwritten.
        if (progress && (done % kRowsPerReport) == 0) {
            progress->advance(rowsAdded + done);
            if (progress->cancelRequested()) {
                result.cancelled = true;
                break;
            }
        }
        ++done;
        // Only rows from before the write can hold old content: with 10 rows before, row 9 is
        // emptied and row 10 is not. Passed rows come through here too, and this is all that is
        // done to them.
        if (planned.row < rowsBefore) writer.emptyRow(planned.row);
        switch (planned.use) {
            case PlannedRow::Use::Point:
            case PlannedRow::Use::Closing:
                writer.writePoint(planned.row, points[static_cast<std::size_t>(planned.point)]);
                break;
            case PlannedRow::Use::Designation:
                writer.writeDesignation(planned.row, planned.designation);
                break;
            case PlannedRow::Use::Passed:
                break;
        }
    }
    if (progress && !result.cancelled) progress->advance(rowsAdded + done);
    if (!layout.rows.empty()) result.lastRow = layout.rows.back().row;
    if (writer.decorated()) grid.setCurrentCell(writer.lastDecoratedRow(), writer.lastDecoratedCol());

    grid.setRedraw(redraw);
    return result;
}

}  // namespace veredan
