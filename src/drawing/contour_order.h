#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"

namespace veredan {

// The sort key of contour c of a point list: two numbers joined by "|" taken
// from the parcel designation of the contour's first point (after its last
// "&&", before any "|||"): the digits at the end of the plot designation
// (before a "(") or "0", and the number in the parentheses, "0" when there
// are none, they are empty or hold more than a number. Empty for a contour
// whose designation is empty or "-", which takes no part in the ordering, and
// for a contour index outside the list.
// "ЗУ12(3)" gives "12|3", "ЗУ5" gives "5|0", "ЗУ(контур)" gives "0|0".
QString ContourSortKey(const std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                       std::int32_t contour);

// Puts the contours of a point list in the order of their keys: by the first
// number, then the second. Contours with equal keys keep their list order;
// contours with an empty key keep their places and the others are ordered
// around them. The start list is rewritten for the new order. Digit runs of
// any length compare by value. Keys are computed once and every point moves
// at most once into its place, within the list, so the work grows linearly
// with the points (and n log n with the contours).
void OrderContoursByDesignation(std::vector<PointRecord>& points, std::vector<std::int32_t>& contourStarts);

}  // namespace veredan
