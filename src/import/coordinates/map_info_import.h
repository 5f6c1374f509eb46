#pragma once

#include <cstdint>

#include "document/table_limits.h"

namespace veredan {

class CoordinateImportDialogs;
class CoordinateImportHost;
class MapInfoLink;
class Prompts;
class StatusSink;
struct MifColumnChoice;
struct PointInsertionOptions;

// Everything the import from a running MapInfo reads and changes besides the
// document.
struct MapInfoImportContext {
    CoordinateImportHost& host;
    CoordinateImportDialogs& dialogs;
    Prompts& prompts;
    StatusSink& status;
    MapInfoLink& mapInfo;
    PointInsertionOptions& insertionOptions;  // kept between runs
    MifColumnChoice& mifColumns;              // kept between runs
    // The most points one run takes (a table's rows). Sections and nodes read
    // are bounded at twenty times that: more than a table could take even
    // with every node a repeat of the one before.
    std::int64_t maxPoints = kMaxTableRows;
};

// "Импорт координат из MapInfo": after the coordinate import's target checks,
// the question and the insertion options, reads the objects selected in a
// running MapInfo three times: the extent (widening the working bounds by a
// million units a side until nothing is clipped), then regions, polylines,
// lines, rectangles and ellipses as contours, then point objects, which name
// the vertices they lie on or become one-point contours. Attribute columns
// chosen in the column dialog give designations and notes. The points are
// then numbered, normalised and written into the focused points table.
// Every ending without points leaves the table as it was and says so in the
// status bar.
void ImportFromMapInfo(MapInfoImportContext& context);

}  // namespace veredan
