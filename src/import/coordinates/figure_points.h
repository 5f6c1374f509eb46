#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "drawing/document_point_numbers.h"
#include "import/coordinates/point_list_builder.h"

namespace veredan {

// What the vector-file readers need of the import's options and target.
struct FigurePointSettings {
    // Points lying on a point of the drawing tables take its designation.
    bool oneNumberForSamePoints = false;
    // The target table has a column for circle radii.
    bool radiusColumn = true;
    // The points of the plan's drawing tables (read when oneNumberForSamePoints is on).
    std::vector<KnownPoint> tablePoints;
    qsizetype maxPoints = kMaxImportedPoints;
};

// One point of a figure as a reader offers it. North is the plan's X, east its Y.
struct FigurePoint {
    double north = 0.0;
    double east = 0.0;
    QString pointName;
    QString parcelName;
    QString note;
    double radius = 0.0;  // a circle drawn as one point; 0 for none
    bool exclude = false; // the figure keeps its start, direction and open end
};

// An exact place (X, Y) as a hash key; -0 and 0 are one place.
struct PlaceKey {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PlaceKey& other) const { return x == other.x && y == other.y; }
};
struct PlaceKeyHash {
    std::size_t operator()(const PlaceKey& key) const noexcept;
};

// The point list of a vector file being read: figures become contours whose
// starts the reader sets, and every appended point is known by its place, so
// the lookups of coinciding points cost the same for the last point of a
// large file as for the first.
class FigurePointList {
public:
    explicit FigurePointList(FigurePointSettings settings);

    // Room for the points of this many file lines (at most the limit), so
    // the list is not moved while it grows.
    void reserve(qsizetype lines) { m_builder.reserve(lines); }
    // The next appended point begins a new contour.
    void startContour();
    // Appends a point unless it repeats the place of the point before it in
    // the same contour. Its designation is the first table point's lying on
    // its place rounded to centimetres when oneNumberForSamePoints is on and
    // the tables hold points, else its own. False when the list is full: the
    // content is then a refusal and the reader stops.
    bool add(const FigurePoint& point, qsizetype line);

    bool currentContourHasPoints() const;
    std::size_t pointCount() const { return m_builder.content().points.size(); }
    // The current contour's first point.
    PointRecord& currentContourFirst();
    // Clears the exclude flag of every point from the current contour's first on.
    void clearExcludeOfCurrentContour();
    // The current contour has three points or more and its last lies on its
    // first: a figure closed by repeating its first vertex.
    bool currentContourReturnsToItsFirst() const;

    // Indexes of the points lying exactly at the place, in list order. The
    // first call indexes the list by place; later appends keep the index.
    std::vector<std::int32_t> pointsAt(double x, double y);
    PointRecord& point(std::int32_t index) { return m_builder.content().points[static_cast<std::size_t>(index)]; }
    // The first designation not empty that a table point at exactly the place has.
    QString designatedTablePointAt(double x, double y) const;
    // A point of the list now also stands in the table points under this designation.
    void addTablePoint(double x, double y, const QString& pointName);

    // A point object of a vector source lying exactly on points of the list:
    // each of them takes its note after "; " when addNote is set and the note
    // is not empty, and its designation when the name is not empty (the
    // first designated table point's at that place instead when
    // useTablePoints is set and there is one; the point then also stands in
    // the table points). Answers how many points lie there, or nullopt when
    // objects piled on shared places passed the bounds on visits and added
    // note characters: the list is then refused at that line.
    std::optional<qsizetype> nameCoincidingPoints(double x, double y, const QString& name, const QString& note,
                                                  bool addNote, bool useTablePoints, qsizetype line);

    void refuse(QString message, qsizetype line) { m_builder.refuse(std::move(message), line); }
    bool refused() const { return m_builder.refused(); }
    // The points and their contour starts; contours left without a point are dropped.
    CoordinateFileContent take();

private:
    struct Chain {
        std::int32_t first = -1;
        std::int32_t last = -1;
    };
    // An open-addressing table of the places of the list: each slot holds
    // a place and the first and last point at it.
    class PlaceIndex {
    public:
        // Room for this many places without growing.
        void reserve(std::size_t places);
        void insert(double x, double y, std::int32_t index, std::vector<std::int32_t>& next);
        const Chain* find(double x, double y) const;

    private:
        struct Slot {
            double x = 0.0;
            double y = 0.0;
            Chain chain;
        };
        std::size_t slotOf(double x, double y) const;
        void rehash(std::size_t slotCount);

        std::vector<Slot> m_slots;
        std::size_t m_used = 0;
    };
    void indexPlaces();

    FigurePointSettings m_settings;
    PointListBuilder m_builder;
    // Points of the list by exact place, chained in list order through
    // m_nextAtPlace; built when first asked for (the DXF reader never asks).
    bool m_placesIndexed = false;
    PlaceIndex m_places;
    std::vector<std::int32_t> m_nextAtPlace;
    // Table points (those of the drawing tables, then every appended point)
    // by exact place: the first one's designation, and the first one not empty.
    std::unordered_map<PlaceKey, QString, PlaceKeyHash> m_tableFirst;
    std::unordered_map<PlaceKey, QString, PlaceKeyHash> m_tableFirstDesignated;
    // What point objects on shared places have cost so far.
    qint64 m_coincidingVisits = 0;
    qint64 m_addedNoteCharacters = 0;
};

}  // namespace veredan
