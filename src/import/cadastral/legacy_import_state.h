#pragma once

#include <QStringList>
#include <cstdint>

namespace veredan {

// The counters the older cadastral readers of the main window carry from one
// call to the next, beside the import state: the owner keeps one and passes
// it to each reader.
struct LegacyImportState {
    // Index in pointRecords at which the next point is written.
    std::int32_t lLegacyPointCount = 0;
    // The contour being read by the path-driven point reader, from 0.
    std::int32_t lLegacyContourIndex = 0;
    // Index in borderRecords of the next segment the path-driven import reads.
    std::int32_t lLegacyBorderCount = 0;
    // The contours' "Number_PP" texts by contour ordinal; "" for contours without one.
    QStringList sLegacyContourNumbers;
};

}  // namespace veredan
