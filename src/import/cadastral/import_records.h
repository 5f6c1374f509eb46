#pragma once

#include <QString>
#include <cstdint>

namespace veredan {

// One boundary segment of a cadastral file, its two ends named by the
// designations of the imported points they were matched to.
struct BorderRecord {
    QString sPoint1;      // designation of the point at the segment's first end
    QString sPoint2;      // designation of the point at its second end
    QString sNeighbours;  // texts of the neighbouring parcels, joined with ","
    QString sLength;      // as written in the file
    QString sDefinition;  // the segment's description
    QString sDegrees;     // direction angle: degrees
    QString sMinutes;     // direction angle: minutes
    std::int32_t iRing = 0;     // 0 for the outer ring, 1 and up for holes
    std::int32_t lElement = 0;  // the contour (spatial element) the segment belongs to
};

// One parcel of an exchange file offered for import.
struct UkrParcelRecord {
    QString sZoneCaption;    // caption of the cadastral zone that holds the parcel
    QString sParcelCaption;  // "ЗУ " and the parcel's position in its Parcels element plus 1
    std::int32_t lZoneIndex = 0;     // position of the zone among the file's cadastral zones
    std::int32_t lParcelIndex = 0;   // position of the parcel among its Parcels element's children
    std::int32_t lQuarterIndex = 0;  // position of its quarter among the zone's quarters
};

}  // namespace veredan
