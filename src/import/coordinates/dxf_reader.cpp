#include "import/coordinates/dxf_reader.h"

#include "common/numbers.h"
#include "import/coordinates/coordinate_file_text.h"

namespace veredan {

namespace {

enum class Entity { Other, Polyline, Vertex, LwPolyline, Line, Point, Circle, Hatch };

Entity entityNamed(QStringView name) {
    if (name == u"POLYLINE") return Entity::Polyline;
    if (name == u"VERTEX") return Entity::Vertex;
    if (name == u"LWPOLYLINE") return Entity::LwPolyline;
    if (name == u"LINE") return Entity::Line;
    if (name == u"POINT") return Entity::Point;
    if (name == u"CIRCLE") return Entity::Circle;
    if (name == u"HATCH") return Entity::Hatch;
    return Entity::Other;
}

bool isSingleFigure(Entity entity) {
    return entity == Entity::Line || entity == Entity::Point || entity == Entity::Circle;
}

// Names that mark the structure of the section rather than a kind of object.
bool isStructureName(QStringView name) { return name == u"SEQEND" || name == u"ENDSEC" || name == u"ENDBLK"; }

// Bit 1 of a polyline's flags: the polyline is closed.
bool closedFlag(QStringView value) {
    bool ok = false;
    const int flags = value.toInt(&ok);
    return ok && (flags & 1) != 0;
}

int integerOf(QStringView value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

// Most passed-over kinds a message names, and the most of a name it quotes.
constexpr qsizetype kMaxNamedKinds = 12;
constexpr qsizetype kMaxKindNameLength = 40;

const QString kCurvedHatchBoundary = QStringLiteral("HATCH (граница из дуг или сплайнов)");

// One boundary path of a HATCH: its points are kept aside and become a closed
// contour when the path ends, unless it holds an arc, an ellipse or a spline,
// whose group 10/20 points are centres and control points, not vertices.
struct HatchPath {
    bool open = false;
    bool polyline = false;  // bit 2 of the path flags: vertices, not edges
    int edgeType = 0;       // the last edge's type (1 a line)
    bool curved = false;
    std::vector<FigurePoint> points;
};

class DxfEntityReader {
public:
    explicit DxfEntityReader(const FigurePointSettings& settings) : m_points(settings) {}

    // One group: code and value. False when the reader must stop.
    bool read(int code, QStringView value, qsizetype line) {
        m_line = line;
        if (code == 0) return entityBegins(value);
        if (m_sectionNameNext) {
            m_sectionNameNext = false;
            if (code == 2) m_inEntities = value == u"ENTITIES";
            return true;
        }
        if (!m_inEntities) return true;
        if (m_entity == Entity::Hatch) return hatchGroup(code, value);
        switch (code) {
        case 70:
            if (m_entity == Entity::LwPolyline) {
                m_exclude = !closedFlag(value);
                if (m_points.currentContourHasPoints()) m_points.currentContourFirst().excludeFromNormalizing = m_exclude;
            } else if (m_entity == Entity::Polyline) {
                m_polylineClosed = closedFlag(value);
            }
            return true;
        case 10:
            if (m_entity == Entity::LwPolyline && !addPending()) return false;
            m_x = ReadLeadingNumberIn(value, false);
            m_pending = true;
            return true;
        case 11:
            if (isSingleFigure(m_entity) && !addPending()) return false;
            m_x = ReadLeadingNumberIn(value, false);
            m_pending = true;
            return true;
        case 20:
        case 21: m_y = ReadLeadingNumberIn(value, false); return true;
        default: return true;
        }
    }

    bool inEntities() const { return m_inEntities; }
    bool ended() const { return m_ended; }
    FigurePointList& points() { return m_points; }
    const QStringList& passedOverKinds() const { return m_passedOver; }

private:
    FigurePoint pendingPoint() const {
        FigurePoint point;
        point.north = m_y;
        point.east = m_x;
        point.exclude = m_exclude;
        return point;
    }

    bool addPending() {
        if (!m_pending) return true;
        m_pending = false;
        return m_points.add(pendingPoint(), m_line);
    }

    // The groups of a HATCH: only those of its boundary paths are read.
    bool hatchGroup(int code, QStringView value) {
        switch (code) {
        case 92:
            if (!endHatchPath()) return false;
            m_path = HatchPath{};
            m_path.open = true;
            m_path.polyline = (integerOf(value) & 2) != 0;
            return true;
        case 97:  // the path's source objects follow: its geometry has ended
        case 75:  // the hatch style, and
        case 98:  // the seed points follow the last path
            return endHatchPath();
        case 72:
            if (m_path.open && !m_path.polyline) {
                keepPendingInPath();
                m_path.edgeType = integerOf(value);
                if (m_path.edgeType != 1) m_path.curved = true;
            }
            return true;
        case 10:
            if (!m_path.open) return true;
            keepPendingInPath();
            m_x = ReadLeadingNumberIn(value, false);
            m_pending = true;
            return true;
        case 11:
            // A line edge's end is the next edge's start.
            if (m_path.open) keepPendingInPath();
            return true;
        case 20:
            if (m_path.open) m_y = ReadLeadingNumberIn(value, false);
            return true;
        default: return true;
        }
    }

    void keepPendingInPath() {
        if (!m_pending) return;
        m_pending = false;
        // A line edge's or a vertex's point; the reader caps the points at the
        // table's size, so a path holds no more than that before it is added.
        if (static_cast<qsizetype>(m_path.points.size()) <= kMaxImportedPoints) m_path.points.push_back(pendingPoint());
    }

    bool endHatchPath() {
        if (!m_path.open) return true;
        keepPendingInPath();
        m_path.open = false;
        if (m_path.curved) {
            passOver(kCurvedHatchBoundary);
        } else if (!m_path.points.empty()) {
            m_points.startContour();
            for (FigurePoint& point : m_path.points) {
                point.exclude = false;  // a boundary is closed: the import normalises it
                if (!m_points.add(point, m_line)) return false;
            }
        }
        m_path.points.clear();
        return true;
    }

    void passOver(const QString& kind) {
        if (m_passedOver.size() < kMaxNamedKinds && !m_passedOver.contains(kind)) m_passedOver << kind;
    }

    // A polyline whose last vertex returns to its first is closed whatever
    // its flags say (other programs close polygons so): the import
    // normalises it as it does a closed one.
    void closeByRepeat() {
        if (m_points.currentContourReturnsToItsFirst()) m_points.clearExcludeOfCurrentContour();
    }

    bool entityBegins(QStringView name) {
        m_sectionNameNext = false;
        if (name == u"EOF") {
            m_ended = true;
            return true;
        }
        if (name == u"SECTION") {
            if (m_inEntities && !finishEntity()) return false;
            m_inEntities = false;
            m_sectionNameNext = true;
            return true;
        }
        if (!m_inEntities) return true;
        if (!finishEntity()) return false;
        const Entity entity = entityNamed(name);
        if (m_polylineOpen && entity != Entity::Vertex) {
            if (m_vertexSeen) closeByRepeat();
            m_polylineOpen = false;
            m_vertexSeen = false;
        }
        switch (entity) {
        case Entity::Polyline:
            m_polylineOpen = true;
            m_polylineClosed = false;
            m_vertexSeen = false;
            break;
        case Entity::Vertex:
            if (m_polylineOpen && !m_vertexSeen) {
                m_vertexSeen = true;
                m_points.startContour();
                m_exclude = !m_polylineClosed;
            }
            break;
        case Entity::LwPolyline:
        case Entity::Line:
        case Entity::Point:
        case Entity::Circle:
            // A light-weight polyline stays open until its flags say otherwise.
            m_points.startContour();
            m_exclude = true;
            break;
        case Entity::Hatch: m_path = HatchPath{}; break;
        case Entity::Other:
            if (!isStructureName(name)) passOver(name.left(kMaxKindNameLength).toString());
            break;
        }
        if (name == u"ENDSEC") m_inEntities = false;
        m_entity = entity;
        return true;
    }

    // The entity before a new one has ended: its last point is added.
    bool finishEntity() {
        if (m_entity == Entity::Hatch) return endHatchPath();
        const bool takesPoint = isSingleFigure(m_entity) || m_entity == Entity::LwPolyline ||
                                (m_entity == Entity::Vertex && m_polylineOpen && m_vertexSeen);
        if (!takesPoint) {
            m_pending = false;
            return true;
        }
        if (!addPending()) return false;
        if (m_entity == Entity::LwPolyline) closeByRepeat();
        return true;
    }

    FigurePointList m_points;
    qsizetype m_line = 0;
    bool m_sectionNameNext = false;
    bool m_inEntities = false;
    bool m_ended = false;
    Entity m_entity = Entity::Other;
    bool m_polylineOpen = false;
    bool m_polylineClosed = false;
    bool m_vertexSeen = false;
    bool m_exclude = false;
    bool m_pending = false;
    double m_x = 0.0;
    double m_y = 0.0;
    HatchPath m_path;
    QStringList m_passedOver;
};

bool isBinaryDxf(const QByteArray& bytes) { return bytes.startsWith("AutoCAD Binary DXF"); }

}  // namespace

CoordinateFileContent ReadDxfFile(const QByteArray& bytes, const FigurePointSettings& settings) {
    DxfEntityReader reader(settings);
    FigurePointList& points = reader.points();
    if (isBinaryDxf(bytes)) {
        points.refuse(QStringLiteral("файл DXF записан в двоичной форме, читается только текстовая"), 0);
        return points.take();
    }
    const QString text = DecodeCoordinateFileText(bytes);
    const QList<QStringView> lines = SplitCoordinateFileLineViews(text);
    const qsizetype count = lines.size();
    points.reserve(count / 4);  // a vertex takes two groups at least
    qsizetype entitiesLine = 0;
    for (qsizetype i = 0; i + 1 < count && !reader.ended(); i += 2) {
        bool ok = false;
        const int code = lines[i].trimmed().toInt(&ok);
        if (!ok) {
            points.refuse(QStringLiteral("код группы \"%1\" не является целым числом")
                              .arg(lines[i].left(40).toString()),
                          i + 1);
            return points.take();
        }
        const bool wasInEntities = reader.inEntities();
        if (!reader.read(code, lines[i + 1].trimmed(), i + 1)) return points.take();
        if (!wasInEntities && reader.inEntities()) entitiesLine = i + 2;
    }
    if (reader.inEntities()) {
        points.refuse(QStringLiteral("файл обрывается внутри раздела ENTITIES, начатого в строке %1").arg(entitiesLine),
                      count);
    }
    CoordinateFileContent content = points.take();
    content.passedOverKinds = reader.passedOverKinds();
    return content;
}

}  // namespace veredan
