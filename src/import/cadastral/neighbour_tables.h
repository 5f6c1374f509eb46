#pragma once

#include <QString>
#include <vector>

namespace veredan {

class GridModel;
class ImportHost;

// A section kind whose boundary table (one row per boundary segment: column 1
// and 2 the segment's end points, column 5 its neighbours joined with ",") is
// turned into its neighbours table (column 1 the segments, column 2 the
// neighbour, column 4 the neighbour's XML text).
struct NeighbourTableEntry {
    QString sectionKind;
    QString neighboursTableKey;
    QString boundaryTableKey;
};

// The entries of the built-in definition: none of its kinds keeps such tables.
const std::vector<NeighbourTableEntry>& BuiltInNeighbourTables();

// Merges the boundary table into the neighbours table of every entry of the
// section kind in that copy; for refined parcels ("УточняемыеУчастки") also
// writes each row's XML text. Entries whose tables are missing are skipped.
void UpdateParcelNeighbourTables(ImportHost& host, const std::vector<NeighbourTableEntry>& entries,
                                 const QString& sectionKind, int copy);

// For every neighbour of every boundary row: the rows that list it (items of
// column 2 compared trimmed) get the row's segment "first-second" appended to
// column 1 unless it already occurs there; a neighbour no row lists gets a new
// row with the segment and the boundary row's whole neighbours text.
void MergeBorderNeighbours(GridModel* borders, GridModel* neighbours);

// Column 4 of every row: "<ParcelNeighbours>" with the definition (column 1)
// and the neighbour's number (column 2), texts escaped for XML; "" when both
// are empty.
void WriteParcelNeighboursFragments(GridModel* neighbours);

}  // namespace veredan
