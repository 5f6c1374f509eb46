#pragma once

#include <cstdint>
#include <vector>

#include "common/drawing_records.h"

namespace veredan {

class CoordinateImportHost;
class Prompts;
class StatusSink;
struct CoordinateImportTarget;
struct PointInsertionOptions;

// The last step of every coordinate import: writes the prepared points into
// the target table (rows from the current one or appended, blank rows between
// contours as the run's options say; the symbol, line style and colour
// columns only with styleColumns), puts the table's numbers in their stored
// form, renumbers its rows and marks the plan modified. False when not every
// point fit: the shortfall has then been shown and the status says
// "Импорт не выполнен.".
bool WriteImportedPoints(CoordinateImportHost& host, const CoordinateImportTarget& target,
                         const std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                         const PointInsertionOptions& options, bool styleColumns, Prompts& prompts,
                         StatusSink& status);

}  // namespace veredan
