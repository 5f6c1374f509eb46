#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"

namespace veredan {

// The rows a point list takes in a table, worked out before anything is
// written, so the writer grows the grid once and writes each row once.
struct PlannedRow {
    enum class Use {
        Point,        // a point of the list
        Closing,      // the contour's first point once more
        Designation,  // one designation in column 1
        Passed,       // left empty between contours
    };
    int row = 0;
    Use use = Use::Point;
    // The point written (Point, Closing) or whose contour the row belongs to.
    std::int32_t point = 0;
    // The index of the list point whose step produced the row: a point's
    // designation rows, its own row and the closing row after it share it.
    std::int32_t step = 0;
    QString designation;  // Designation rows only
};

// Where the writing starts.
struct RowLayoutStart {
    int rows = 0;          // the grid's row count
    int currentRow = 1;    // the grid's current row
    bool gridEmpty = true;  // no data cell holds a text
};

struct RowLayoutRules {
    bool fromCurrentRow = false;
    bool blankRowBetweenContours = false;
    // Contour designations go into a column of every row (no designation rows).
    bool designationColumn = false;
};

struct RowLayout {
    std::vector<PlannedRow> rows;  // in writing order; row numbers never fall
    int rowCount = 0;              // the grid's row count afterwards
};

RowLayout LayOutPointRows(const std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                          const RowLayoutStart& start, const RowLayoutRules& rules);

// Keeps the rows of the steps that fit wholly below rowLimit (a row count) and
// drops every row from the first step that does not; the row count becomes
// what the kept rows need. Answers the number of whole steps kept.
std::int32_t CutRowLayout(RowLayout& layout, int rowLimit, int rowsBefore);

}  // namespace veredan
