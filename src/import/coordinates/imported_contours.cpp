/*
 * Gives read points their contour designations and settles the list of contour starts, changing
 * both in place. Numbering runs first, so ordering by designation works on the new names.
 */
#include "import/coordinates/imported_contours.h"

#include "common/contour_geometry.h"
#include "drawing/contour_order.h"

namespace veredan {

namespace {

// A lone contour gets an empty designation. With starts 0 and 4 and seven points, points 0 to 3
// become "(1)" and points 4 to 6 become "(2)"; with no starts nothing changes.
void numberContours(CoordinateFileContent& content) {
    const std::vector<std::int32_t>& starts = content.contourStarts;
    std::vector<PointRecord>& points = content.points;
    const bool several = starts.size() >= 2;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const QString designation = several ? QStringLiteral("(%1)").arg(k + 1) : QString();
        const std::size_t end = k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : points.size();
        for (std::size_t i = static_cast<std::size_t>(starts[k]); i < end && i < points.size(); ++i) {
            points[i].parcelName = designation;
        }
    }
}

}  // namespace

void ArrangeImportedContours(CoordinateFileContent& content) {
    if (content.numberContours) numberContours(content);
    switch (content.contours) {
    case CoordinateFileContent::Contours::FromPoints: ListContourStarts(content.points, content.contourStarts); break;
    case CoordinateFileContent::Contours::OrderedByDesignation:
        // Without starts there is nothing to reorder, so the contours are derived from the points
        // instead.
        if (content.contourStarts.empty()) {
            ListContourStarts(content.points, content.contourStarts);
        } else {
            OrderContoursByDesignation(content.points, content.contourStarts);
        }
        break;
    case CoordinateFileContent::Contours::AsRead: break;
    }
}

}  // namespace veredan
