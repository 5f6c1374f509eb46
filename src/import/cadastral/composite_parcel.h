#pragma once

#include <QString>
#include <vector>

#include "platform/xml/xml_document.h"

namespace veredan {

class GridModel;
class ImportHost;
struct ImportSession;
struct ImportTarget;
struct ParcelWriteLinks;

// A field of a section copy that receives a value of each composite entry
// imported into that copy.
struct EntryFieldRow {
    enum class Source {
        BlockNumber,  // the designation up to its third ":"-separated part
        Designation,  // the designation as it stands
        Area,         // the entry's area text
        Neighbours,   // the entry's neighbours table (a grid field)
        Empty,        // the empty text
    };
    QString sectionKind;
    Source source = Source::Empty;
    QString fieldKey;
};

// The rows of the built-in definition: none.
const std::vector<EntryFieldRow>& BuiltInEntryFields();

// The neighbours of an entry's boundary segments, grouped: each distinct
// neighbours text with the segments ("Point1-Point2", or "Point2" alone) that
// border it, joined with ",".
struct NeighbourGroup {
    QString neighbours;
    QString segments;
};
std::vector<NeighbourGroup> EntryNeighbourGroups(const XmlNode& entry);

// Writes the groups as rows of a neighbours table: column 2 the neighbours,
// column 1 the segments; rows renumbered.
void WriteNeighbourGroups(GridModel& grid, const std::vector<NeighbourGroup>& groups);

// The block number of a designation: its first three ":"-separated parts
// ("77:01:0001:15" gives "77:01:0001"); "" for a blank designation.
QString CadastralBlockOf(const QString& designation);

// Writes the rows of the selected tab's kind for one entry into a copy.
void WriteEntryTitleFields(ImportHost& host, const std::vector<EntryFieldRow>& rows, int copy,
                           const QString& designation, const XmlNode& entry);

// The entries of a single land use ("CompositionEZ"): lists them (into a
// graphic target only those with coordinates), lets the user tick them and
// imports each ticked entry with coordinates into a new copy of the selected
// section (the selected copy when the main window refuses one): its points
// and boundary rows, and for a text target its fields. When the parcels go
// to one copy (no separate tabs) the ticked entries are written into the
// target copy instead, one contour each under its designation. An entry without a
// "CadastralNumber" is "ЗУ" and its ordinal. Answers whether something was
// written; the target's copy follows the copies written into.
bool ImportCompositeParcel(ImportSession& session, const XmlNode& parcel, ImportTarget& target, ParcelWriteLinks& links,
                           const std::vector<EntryFieldRow>& entryFields = BuiltInEntryFields());

}  // namespace veredan
