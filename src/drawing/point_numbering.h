#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"

namespace veredan {

class DocumentPointNumbers;
struct PointInsertionOptions;

// The designation with the new-point letter in front: the text trimmed, "н"
// alone for an empty text, unchanged when it already starts with "н" or "Н"
// (Cyrillic; a Latin "H" gets the letter).
QString AddNewPointPrefix(const QString& designation);

// Exchanges X and Y of every point; the typed texts stay as they were.
void SwapPointsXY(std::vector<PointRecord>& points);

// Gives imported points their designations before they are written, by the
// options of the run:
// - iNumberingMode: 0 none; 1 points whose designation, trimmed, is empty or
//   "0"; 2 every point. Numbers are consecutive from lStartNumber, which is
//   left at the first number not given.
// - iPrefixMode: 0 no "н"; 1 "н" before the numbers given here; 2 before
//   every designation (AddNewPointPrefix).
// - A contour's closing point (its last point, on its first) takes the first
//   point's designation and uses no number.
// - bOneNumberForSamePoints: a point lying exactly on a point of the drawing
//   tables (document.tablePointRecords(currentTabName)) or on an earlier
//   point of this run takes that point's designation and uses no number; a
//   number whose designation is already used (case ignored) is skipped.
// The searches go through hash maps, so the work grows with the points and
// the known points, not with their product.
void NumberImportedPoints(std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                          PointInsertionOptions& options, const DocumentPointNumbers& document,
                          const QString& currentTabName);

}  // namespace veredan
