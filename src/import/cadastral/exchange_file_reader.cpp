/*
 * Reads an exchange file in two passes. The first lists zones and parcels for the choice,
 * recording each parcel as a zone, quarter and parcel position. The second turns chosen elements
 * into contours: ExchangeParcelFinder follows the recorded positions back to an element, and
 * ExchangeBoundaryReader joins the polylines named by its boundary into closed rings of the file's
 * points. Points must be read first, since the boundary reader resolves polylines to indexes in
 * that list. Missing elements and unknown keys mostly yield null nodes or empty lists, not errors.
 */
#include "import/cadastral/exchange_file_reader.h"

#include <algorithm>
#include <limits>

#include "common/numbers.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/xml_selections.h"

namespace veredan {
namespace {

// Compares the local name, so a namespace prefix does not matter, and turns down text and comment
// nodes between elements.
bool HasLocalName(const XmlNode& node, const QString& name) {
    return node.isElement() && node.localName() == name;
}

// The first child element with that local name, or a null node.
XmlNode FirstChildWithLocalName(const XmlNode& parent, const QString& name) {
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (HasLocalName(child, name)) return child;
    }
    return XmlNode();
}

std::int32_t ReadPointId(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // The range is checked before the narrowing cast, so "3000000000" gives 0 just as unreadable
    // text does, not a wrapped number.
    if (!ok || value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

bool SamePlace(const PointRecord& a, const PointRecord& b) {
    // Exact comparison, with no tolerance: polylines join only where their end coordinates are
    // equal as numbers. Points with different names at one place count as the same.
    return a.x == b.x && a.y == b.y;
}

// Stands before each piece, not between pieces. A caption that itself held this text would come
// back as two pieces.
const QString kSeparator = QStringLiteral("/*/");

}  // namespace

// Joins the texts of all children of TerritorialZoneNumber with blanks, so parts "12" and "3" give
// "12 3". A zone without a number is named by its position counted from 1. The driver calls this
// again for the contour caption, which keeps it equal to the one offered in the list.
QString TerritorialZoneCaption(const XmlNode& zone, long long position) {
    QString caption;
    for (XmlNode number = zone.firstChild(); number; number = number.nextSibling()) {
        if (!HasLocalName(number, QStringLiteral("TerritorialZoneNumber"))) continue;
        for (XmlNode part = number.firstChild(); part; part = part.nextSibling()) {
            caption += QLatin1Char(' ') + part.text();
        }
    }
    caption = caption.trimmed();
    if (caption.isEmpty()) caption = QStringLiteral("Территориальная зона ") + QString::number(position + 1);
    return caption;
}

ExchangeFileCandidates ReadExchangeFileCandidates(XmlSelections& selections) {
    ExchangeFileCandidates candidates;
    const auto& zones = selections.select(QStringLiteral("//TerritorialZoneInfo"));
    candidates.zoneCaptions.reserve(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        candidates.zoneCaptions.push_back(TerritorialZoneCaption(zones[i].element, static_cast<long long>(i)));
    }

    const auto& cadastralZones = selections.select(QStringLiteral("//CadastralZoneInfo"));
    for (std::size_t i = 0; i < cadastralZones.size(); ++i) {
        const XmlNode zone = cadastralZones[i].element;
        // The caption keeps its leading blank, as the file's own lists show it.
        QString zoneCaption;
        for (XmlNode child = zone.firstChild(); child; child = child.nextSibling()) {
            if (HasLocalName(child, QStringLiteral("KOATUU")) ||
                HasLocalName(child, QStringLiteral("CadastralZoneNumber"))) {
                zoneCaption += QLatin1Char(' ') + child.text();
            }
        }
        if (zoneCaption.isEmpty()) zoneCaption = QStringLiteral("Кадастровая зона ") + QString::number(i + 1);

        for (XmlNode quarters = zone.firstChild(); quarters; quarters = quarters.nextSibling()) {
            if (!HasLocalName(quarters, QStringLiteral("CadastralQuarters"))) continue;
            // Quarter and parcel positions count every child node, whatever its name, because
            // ChildCursor::nth counts the same way when metricInfo looks the parcel up. Skipping
            // nodes in one place alone would make a chosen parcel lead to another one.
            std::int32_t quarterIndex = 0;
            for (XmlNode quarter = quarters.firstChild(); quarter; quarter = quarter.nextSibling(), ++quarterIndex) {
                for (XmlNode parcels = quarter.firstChild(); parcels; parcels = parcels.nextSibling()) {
                    if (!HasLocalName(parcels, QStringLiteral("Parcels"))) continue;
                    std::int32_t parcelIndex = 0;
                    for (XmlNode parcel = parcels.firstChild(); parcel; parcel = parcel.nextSibling(), ++parcelIndex) {
                        UkrParcelRecord record;
                        record.sZoneCaption = zoneCaption;
                        // The number starts again at 1 in each quarter, so one zone can list
                        // several parcels with the same caption. The recorded indexes tell them
                        // apart.
                        record.sParcelCaption = QStringLiteral("ЗУ ") + QString::number(parcelIndex + 1);
                        record.lZoneIndex = static_cast<std::int32_t>(i);
                        record.lParcelIndex = parcelIndex;
                        record.lQuarterIndex = quarterIndex;
                        candidates.parcels.push_back(std::move(record));
                    }
                }
            }
        }
    }
    return candidates;
}

QString JoinSelectionList(const std::vector<QString>& pieces) {
    QString list;
    for (const QString& piece : pieces) list += kSeparator + piece;
    return list;
}

std::vector<QString> SplitSelectionList(const QString& list) {
    std::vector<QString> pieces;
    if (list.isEmpty()) return pieces;
    const QStringList split = list.split(kSeparator);
    // Starts at 1 because the part before the first separator belongs to no piece. Text without
    // any separator therefore gives no pieces.
    for (qsizetype i = 1; i < split.size(); ++i) pieces.push_back(split[i]);
    return pieces;
}

std::vector<PointRecord> ReadExchangePoints(XmlSelections& selections) {
    std::vector<PointRecord> points;
    const XmlNode info = selections.first(QStringLiteral("//PointInfo")).element;
    if (!info) return points;
    // Each child of the first PointInfo becomes a record, even if none of its fields is known. The
    // fields may come in any order, and a repeated one overwrites the earlier value.
    for (XmlNode entry = info.firstChild(); entry; entry = entry.nextSibling()) {
        PointRecord point;
        for (XmlNode child = entry.firstChild(); child; child = child.nextSibling()) {
            if (!child.isElement()) continue;
            const QString name = child.localName();
            if (name == QLatin1String("UIDP")) {
                // This name is the key by which the entries of a polyline find the point.
                point.pointName = child.text();
            } else if (name == QLatin1String("PN")) {
                point.ukrPointId = ReadPointId(child.text());
            } else if (name == QLatin1String("Description")) {
                point.note = child.text();
            } else if (name == QLatin1String("H")) {
                point.monumentText = child.text();
            } else if (name == QLatin1String("X")) {
                point.x = ReadLeadingNumberAcceptingComma(child.text());
            } else if (name == QLatin1String("Y")) {
                point.y = ReadLeadingNumberAcceptingComma(child.text());
            }
        }
        points.push_back(std::move(point));
    }
    return points;
}

// Remembers the last node reached, so rising positions under one parent continue from there: after
// position 5, position 7 takes two steps. Another parent or a smaller position starts again at the
// first child. Past the end the node is null and index equals the child count, so the result is
// null.
XmlNode ExchangeParcelFinder::ChildCursor::nth(const XmlNode& of, long long position) {
    if (position < 0 || !of) return XmlNode();
    if (!(of == parent) || index < 0 || position < index) {
        parent = of;
        index = 0;
        node = of.firstChild();
    }
    while (node && index < position) {
        node = node.nextSibling();
        ++index;
    }
    return index == position ? node : XmlNode();
}

XmlNode ExchangeParcelFinder::metricInfo(const UkrParcelRecord& parcel) {
    const XmlNode zone = m_selections.item(QStringLiteral("//CadastralZoneInfo"), parcel.lZoneIndex).element;
    if (!zone) return XmlNode();
    // Quarters and parcels have separate cursors, so stepping through the parcels of one quarter
    // does not lose the place among the quarters.
    const XmlNode quarter =
        m_quarters.nth(FirstChildWithLocalName(zone, QStringLiteral("CadastralQuarters")), parcel.lQuarterIndex);
    if (!quarter) return XmlNode();
    const XmlNode found = m_parcels.nth(FirstChildWithLocalName(quarter, QStringLiteral("Parcels")), parcel.lParcelIndex);
    // Positions also count nodes that are not elements, so the node found may be text. The null
    // result makes the driver count the parcel as having no boundary.
    if (!found || !found.isElement()) return XmlNode();
    int matches = 0;
    return FindImportElementInSubtree(found, QStringLiteral("ParcelMetricInfo"), QStringLiteral("ParcelInfo"), 0,
                                      matches);
}

ExchangeBoundaryReader::ExchangeBoundaryReader(XmlSelections& selections, const std::vector<PointRecord>& filePoints)
    : m_filePoints(filePoints) {
    m_pointByKey.reserve(static_cast<qsizetype>(filePoints.size()));
    for (std::size_t i = 0; i < filePoints.size(); ++i) {
        // The first point with a given name keeps the key and later duplicates are ignored. The
        // value is the index in filePoints, which the rings are built from.
        if (!m_pointByKey.contains(filePoints[i].pointName)) m_pointByKey.insert(filePoints[i].pointName, static_cast<int>(i));
    }
    // A polyline is found by the first ULID child that carries the key; its
    // points are the Points children that follow that ULID.
    const XmlNode polylines = selections.first(QStringLiteral("//Polyline")).element;
    for (XmlNode polyline = polylines.firstChild(); polyline; polyline = polyline.nextSibling()) {
        for (XmlNode child = polyline.firstChild(); child; child = child.nextSibling()) {
            if (!HasLocalName(child, QStringLiteral("ULID"))) continue;
            const QString key = child.text();
            // The ULID node itself is stored, not its polyline, so that polylinePoints can begin
            // with the siblings after it.
            if (!m_polylineByKey.contains(key)) m_polylineByKey.insert(key, child);
        }
    }
}

std::vector<int> ExchangeBoundaryReader::polylinePoints(const QString& key) const {
    std::vector<int> indexes;
    const auto found = m_polylineByKey.constFind(key);
    if (found == m_polylineByKey.constEnd()) return indexes;
    for (XmlNode child = found.value().nextSibling(); child; child = child.nextSibling()) {
        if (!HasLocalName(child, QStringLiteral("Points"))) continue;
        for (XmlNode entry = child.firstChild(); entry; entry = entry.nextSibling()) {
            // An entry that names no known point is left out and the rest of the polyline is still
            // used. An unknown polyline key gives an empty list.
            const auto point = m_pointByKey.constFind(entry.text());
            if (point != m_pointByKey.constEnd()) indexes.push_back(point.value());
        }
    }
    return indexes;
}

// Builds one closed ring from the polylines named in lineList and appends it with its caption. The
// ring is collected as indexes first, so when the limit is passed the result is false and points
// and contourStarts are unchanged.
bool ExchangeBoundaryReader::appendRing(const XmlNode& lineList, const QString& caption,
                                        std::vector<PointRecord>& points,
                                        std::vector<std::int32_t>& contourStarts) const {
    const auto same = [this](int a, int b) { return SamePlace(m_filePoints[a], m_filePoints[b]); };
    std::vector<int> ring;
    int polylinesTaken = 0;
    for (XmlNode line = lineList.firstChild(); line; line = line.nextSibling()) {
        for (XmlNode key = line.firstChild(); key; key = key.nextSibling()) {
            if (!HasLocalName(key, QStringLiteral("ULID"))) continue;
            std::vector<int> run = polylinePoints(key.text());
            if (run.empty()) continue;
            if (!ring.empty()) {
                const bool firstMeets = same(run.front(), ring.back());
                const bool lastMeets = same(run.back(), ring.back());
                // The polyline runs against the course and is turned round: ring A B and run C B
                // give run B C, so the ring becomes A B C.
                if (!firstMeets && lastMeets) {
                    std::reverse(run.begin(), run.end());
                } else if (!firstMeets && polylinesTaken == 1) {
                    // The first polyline may itself run against the course:
                    // the second one then meets its first point.
                    if (same(run.front(), ring.front())) {
                        std::reverse(ring.begin(), ring.end());
                    } else if (same(run.back(), ring.front())) {
                        std::reverse(ring.begin(), ring.end());
                        std::reverse(run.begin(), run.end());
                    }
                }
            }
            for (const int index : run) {
                // Drops the point shared by two joined polylines, and any other point lying at the
                // same place as the one before it.
                if (!ring.empty() && same(index, ring.back())) continue;
                ring.push_back(index);
            }
            ++polylinesTaken;
            // Stops early so that an oversized boundary is not read to its end. The later check is
            // still needed because closing the ring can add one more point.
            if (points.size() + ring.size() > pointLimit) return false;
        }
    }
    // No known points is not a failure: no contour start is added, and by that the driver notices
    // an object without a boundary.
    if (ring.empty()) return true;
    // Ring A B C becomes A B C A, while A B C A is left alone. A single point equals itself, so it
    // needs its own test to be written twice.
    if (ring.size() == 1 || !same(ring.back(), ring.front())) ring.push_back(ring.front());
    if (points.size() + ring.size() > pointLimit) return false;
    // Taken before the points are added, so it is the index of the ring's first point: with 5
    // points present, the ring starts at 5.
    contourStarts.push_back(static_cast<std::int32_t>(points.size()));
    for (const int index : ring) {
        points.push_back(m_filePoints[index]);
        points.back().parcelName = caption;
    }
    return true;
}

namespace {

// Whether some child of the node (a line) carries a ULID child.
bool holdsLines(const XmlNode& node) {
    for (XmlNode line = node.firstChild(); line; line = line.nextSibling()) {
        for (XmlNode key = line.firstChild(); key; key = key.nextSibling()) {
            if (HasLocalName(key, QStringLiteral("ULID"))) return true;
        }
    }
    return false;
}

// The list of lines of a boundary: its first child, or, when a file wraps
// the boundary once more (an inner boundary written as a "Boundary" inside
// its own element), the first child of that.
XmlNode lineListOf(const XmlNode& boundary) {
    const XmlNode list = boundary.firstChild();
    if (holdsLines(list)) return list;
    const XmlNode deeper = list.firstChild();
    // With no lines at either level the outer list is returned. appendRing then finds no ULID in
    // it and adds nothing.
    return holdsLines(deeper) ? deeper : list;
}

}  // namespace

// Appends the outer rings and the inner rings of each Externals child, in file order. It stops at
// the first ring that passes the limit, and the rings appended before that one stay.
bool ExchangeBoundaryReader::appendBoundaries(const XmlNode& element, const QString& caption,
                                              std::vector<PointRecord>& points,
                                              std::vector<std::int32_t>& contourStarts) const {
    for (XmlNode externals = element.firstChild(); externals; externals = externals.nextSibling()) {
        if (!HasLocalName(externals, QStringLiteral("Externals"))) continue;
        for (XmlNode part = externals.firstChild(); part; part = part.nextSibling()) {
            if (HasLocalName(part, QStringLiteral("Boundary"))) {
                if (!appendRing(lineListOf(part), caption, points, contourStarts)) return false;
            } else if (HasLocalName(part, QStringLiteral("Internals"))) {
                int inner = 0;
                for (XmlNode boundary = part.firstChild(); boundary; boundary = boundary.nextSibling(), ++inner) {
                    // Inner rings are numbered from 0 within each Internals element, so the
                    // caption "ЗУ 1" gives "ЗУ 1(0)", then "ЗУ 1(1)". A child that yields no ring
                    // still uses up its number.
                    const QString innerCaption = caption + QLatin1Char('(') + QString::number(inner) + QLatin1Char(')');
                    if (!appendRing(lineListOf(boundary), innerCaption, points, contourStarts)) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace veredan
