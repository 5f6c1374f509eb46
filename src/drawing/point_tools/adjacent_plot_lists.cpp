#include "drawing/point_tools/adjacent_plot_lists.h"

#include <algorithm>

#include "platform/grid_model.h"

namespace veredan {
namespace {

// A walk along rows looking for the run from the start designation to the
// end designation.
class RangeRun {
public:
    RangeRun(const GridModel& grid, QString start, QString end)
        : m_grid(grid), m_start(std::move(start)), m_end(std::move(end)) {}

    // Walks rows first..last: a row designated as the start begins the run
    // again; once begun, every other row is appended and the run ends at a
    // row designated as the end. With endInFirstRow the start row itself may
    // end the run. Answers whether the run reached its end.
    bool walk(int first, int last, bool endInFirstRow) {
        for (int row = first; row <= last; ++row) {
            const QString name = nameAt(row);
            if (name == m_start) {
                m_result = item(name, row);
                m_begun = true;
                if (endInFirstRow && name == m_end) return true;
            } else if (m_begun) {
                m_result += QLatin1Char(',') + item(name, row);
                if (name == m_end) return true;
            }
        }
        return false;
    }

    // Walks rows first..last again appending every row (the run wraps over
    // the figure's closing point) up to the first row designated as the end.
    bool wrap(int first, int last) {
        for (int row = first; row <= last; ++row) {
            const QString name = nameAt(row);
            m_result += QLatin1Char(',') + item(name, row);
            if (name == m_end) return true;
        }
        return false;
    }

    bool begun() const { return m_begun; }
    void reset() {
        m_begun = false;
        m_result.clear();
    }
    const QString& result() const { return m_result; }

private:
    QString nameAt(int row) const { return m_grid.textMatrix(row, 1).trimmed(); }
    static QString item(const QString& name, int row) { return name + QLatin1Char('*') + QString::number(row); }

    const GridModel& m_grid;
    QString m_start;
    QString m_end;
    QString m_result;
    bool m_begun = false;
};

}  // namespace

QString ПереписатьСмежные(const QString& list, const GridModel& grid, const std::vector<PlotFigure>& figures,
                          const QString& parcel) {
    QStringList items = list.split(QLatin1Char(','));
    const int lastDataRow = grid.rows() - 1;
    for (QString& entry : items) {
        if (!entry.contains(QLatin1Char('-')) || entry == QLatin1String("-")) continue;
        if (entry.startsWith(QLatin1Char('-'))) entry.remove(0, 1);
        if (entry.endsWith(QLatin1Char('-'))) entry.chop(1);
        const QStringList pieces = entry.split(QLatin1Char('-'));
        RangeRun run(grid, pieces.first().trimmed(), pieces.last().trimmed());

        bool found = false;
        for (const PlotFigure& figure : figures) {
            if (!parcel.isEmpty() && figure.name != parcel) continue;
            // Rows outside the table are never walked, whatever the figure says.
            const int first = std::max(1, figure.firstRow);
            const int last = std::min(lastDataRow, figure.lastRow - 1);
            run.reset();
            found = run.walk(first, last, false) || (run.begun() && run.wrap(first, last));
            if (found) break;
        }
        if (!found) {
            run.reset();
            found = run.walk(1, lastDataRow, true);
        }
        if (found) entry = run.result();
    }
    return items.join(QLatin1Char(','));
}

}  // namespace veredan
