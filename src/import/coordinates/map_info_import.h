#pragma once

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
