#pragma once

#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/drawing_records.h"
#include "import/cadastral/import_records.h"
#include "platform/xml/xml_document.h"

namespace veredan {

class XmlSelections;

// What a Ukrainian cadastral exchange file offers for import: its territorial
// zones (captions in document order) and the parcels of its cadastral zones.
struct ExchangeFileCandidates {
    std::vector<QString> zoneCaptions;
    std::vector<UkrParcelRecord> parcels;
};

// Lists the territorial zones and the parcels of every quarter of every
// cadastral zone, in document order.
ExchangeFileCandidates ReadExchangeFileCandidates(XmlSelections& selections);

// The caption of a territorial zone: the texts of the children of its
// TerritorialZoneNumber children joined by blanks, or "Территориальная зона "
// and position + 1 when they are empty.
QString TerritorialZoneCaption(const XmlNode& zone, long long position);

// The selection-list form of the zone captions: "/*/" before each.
QString JoinSelectionList(const std::vector<QString>& pieces);
// The pieces of a selection list after its leading empty piece.
std::vector<QString> SplitSelectionList(const QString& list);

// Every point of the first PointInfo element in document order: UIDP as the
// designation, PN as the point id (0 when it is no 32-bit number),
// Description as the note, H as the monument text, X and Y read with "," or
// "." as the decimal point.
std::vector<PointRecord> ReadExchangePoints(XmlSelections& selections);

// Finds the ParcelMetricInfo element of parcel candidates by their zone,
// quarter and parcel positions. Candidates asked in document order are found
// by walking on from the one before, so a whole list costs one pass.
class ExchangeParcelFinder {
public:
    explicit ExchangeParcelFinder(XmlSelections& selections) : m_selections(selections) {}
    // A null node when the zone, the quarter, the parcel or the element is missing.
    XmlNode metricInfo(const UkrParcelRecord& parcel);

private:
    // The position-th child of a parent, continuing from the last answer.
    struct ChildCursor {
        XmlNode parent;
        long long index = -1;
        XmlNode node;
        XmlNode nth(const XmlNode& of, long long position);
    };
    XmlSelections& m_selections;
    ChildCursor m_quarters;
    ChildCursor m_parcels;
};

// Follows boundaries through their lines and polylines to the points. The
// lookups (point key to the first point with it, polyline key to the first
// polyline with it) are built once, so an import is linear in the file.
class ExchangeBoundaryReader {
public:
    ExchangeBoundaryReader(XmlSelections& selections, const std::vector<PointRecord>& filePoints);

    // Appends every outer and inner boundary of a TerritorialZoneInfo or a
    // ParcelMetricInfo element as its own closed ring: consecutive repeats of
    // one position (the shared ends of polylines) are dropped, a polyline that
    // meets the ring with its last point is taken reversed, and the ring ends
    // with its first point. Inner boundary n is captioned caption + "(n)".
    // The index of each ring's first point goes to contourStarts.
    // Nothing is appended past pointLimit points (a hostile file can name one
    // long polyline from any number of lines); the answer is false then.
    bool appendBoundaries(const XmlNode& element, const QString& caption, std::vector<PointRecord>& points,
                          std::vector<std::int32_t>& contourStarts) const;

    // More points than a point table keeps, so a cut import shows as incomplete.
    static constexpr std::size_t pointLimit = 2 * 100000;

private:
    bool appendRing(const XmlNode& lineList, const QString& caption, std::vector<PointRecord>& points,
                    std::vector<std::int32_t>& contourStarts) const;
    std::vector<int> polylinePoints(const QString& key) const;

    const std::vector<PointRecord>& m_filePoints;
    QHash<QString, int> m_pointByKey;
    QHash<QString, XmlNode> m_polylineByKey;
};

}  // namespace veredan
