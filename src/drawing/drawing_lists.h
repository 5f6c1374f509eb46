#pragma once

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"
#include "drawing/document_point_numbers.h"

namespace veredan {

// The working lists of the drawing, held by the open document: the points and
// separate lines of the section copy being shown (or of the import or contour
// sort in progress), the contour starts of the point list, the points the
// document's drawing tables already hold (for numbering imports) and the
// section copy the lists were collected from. The lists are no store: every
// command that needs them fills them from the tables and the drawing command
// erases them when it ends.
struct DrawingLists {
    std::vector<PointRecord> pointRecords;
    std::vector<LineRecord> lineRecords;
    // Index in pointRecords of the first point of each contour.
    std::vector<std::int32_t> lContourStarts;
    std::vector<KnownPoint> tablePointRecords;
    // Section kind index and copy number (1 and up) of the collected tables.
    int lViewSection = 0;
    int lViewCopy = 1;

    void erasePointsAndLines() {
        pointRecords.clear();
        lineRecords.clear();
    }
};

}  // namespace veredan
