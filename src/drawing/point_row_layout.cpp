#include "drawing/point_row_layout.h"

#include <QStringList>

#include <algorithm>

#include "drawing/contour_ranges.h"

namespace veredan {
namespace {

const QString kSeparatorMark = QStringLiteral("|||");
const QString kJoinMark = QStringLiteral("&&");

// Walks the list as the table's rows fill: i is the row last written.
class RowWalker {
public:
    RowWalker(const RowLayoutStart& start, const RowLayoutRules& rules)
        : m_rules(rules), m_rows(start.rows), m_empty(start.gridEmpty) {
        // Never into the caption row, whatever the current row is.
        m_i = std::max(start.currentRow, 1) - 1;
    }

    // A row between contours: passed over (and emptied) from the current
    // row on, added at the end when appending.
    void leaveBlankRow(std::int32_t step, std::vector<PlannedRow>& out) {
        if (m_rules.fromCurrentRow) {
            ++m_i;
            out.push_back({m_i, PlannedRow::Use::Passed, step, step, {}});
        } else {
            ++m_rows;
        }
    }

    // The row of a point: the next one from the current row, or a new last
    // row, except that an empty grid's last row takes the first point and a
    // blank row takes the point that changes the designation after it.
    void advance(bool reuseLastRow) {
        if (m_rules.fromCurrentRow) {
            ++m_i;
            m_rows = std::max(m_rows, m_i + 1);
            return;
        }
        if (!(m_empty || reuseLastRow)) ++m_rows;
        m_empty = false;
        m_i = m_rows - 1;
    }

    void nextRow() { advance(false); }
    int row() const { return m_i; }
    int rowCount() const { return m_rows; }

private:
    RowLayoutRules m_rules;
    int m_rows;
    bool m_empty;
    int m_i = 0;
};

}  // namespace

RowLayout LayOutPointRows(const std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                          const RowLayoutStart& start, const RowLayoutRules& rules) {
    RowLayout layout;
    RowWalker walker(start, rules);
    const std::vector<ContourRange> contours = ContourRangesOf(points.size(), contourStarts);
    layout.rows.reserve(points.size() + contours.size() * 2);

    const auto designation = [&](std::int32_t k) -> const QString& {
        return points[static_cast<std::size_t>(k)].parcelName;
    };
    for (std::size_t c = 0; c < contours.size(); ++c) {
        const ContourRange contour = contours[c];
        for (std::int32_t k = contour.first; k <= contour.last; ++k) {
            bool blankRowLeft = false;
            if (rules.blankRowBetweenContours && c > 0 && k == contour.first) {
                walker.leaveBlankRow(k, layout.rows);
                blankRowLeft = !rules.fromCurrentRow;
            }
            const bool changes = k == 0 || designation(k) != designation(k - 1);
            walker.advance(k > 0 && blankRowLeft && changes);

            if (!rules.designationColumn && !designation(k).isEmpty() && changes) {
                if (designation(k).contains(kSeparatorMark)) {
                    if (k > 0) {
                        if (rules.fromCurrentRow)
                            layout.rows.push_back({walker.row(), PlannedRow::Use::Passed, k, k, {}});
                        walker.nextRow();
                    }
                } else {
                    for (const QString& part : designation(k).split(kJoinMark)) {
                        layout.rows.push_back({walker.row(), PlannedRow::Use::Designation, k, k, part});
                        walker.nextRow();
                    }
                }
            }
            layout.rows.push_back({walker.row(), PlannedRow::Use::Point, k, k, {}});

            // The last point of a contour that ends elsewhere than it began is
            // followed by the first point once more, unless the contour keeps
            // its open end.
            const PointRecord& first = points[static_cast<std::size_t>(contour.first)];
            const PointRecord& last = points[static_cast<std::size_t>(k)];
            if (k == contour.last && k != contour.first && !first.excludeFromNormalizing &&
                !(last.x == first.x && last.y == first.y)) {
                walker.advance(false);
                layout.rows.push_back({walker.row(), PlannedRow::Use::Closing, contour.first, k, {}});
            }
        }
    }
    layout.rowCount = walker.rowCount();
    return layout;
}

std::int32_t CutRowLayout(RowLayout& layout, int rowLimit, int rowsBefore) {
    const auto tooFar = std::find_if(layout.rows.begin(), layout.rows.end(),
                                     [&](const PlannedRow& planned) { return planned.row >= rowLimit; });
    if (tooFar == layout.rows.end() && layout.rowCount <= std::max(rowLimit, rowsBefore)) {
        return layout.rows.empty() ? 0 : layout.rows.back().step + 1;
    }
    std::int32_t keptSteps = 0;
    if (tooFar != layout.rows.end()) {
        keptSteps = tooFar->step;
        const auto firstOfStep = std::find_if(layout.rows.begin(), tooFar,
                                              [&](const PlannedRow& planned) { return planned.step == keptSteps; });
        layout.rows.erase(firstOfStep, layout.rows.end());
    } else {
        keptSteps = layout.rows.empty() ? 0 : layout.rows.back().step + 1;
    }
    int needed = rowsBefore;
    for (const PlannedRow& planned : layout.rows) needed = std::max(needed, planned.row + 1);
    layout.rowCount = needed;
    return keptSteps;
}

}  // namespace veredan
