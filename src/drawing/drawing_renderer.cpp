#include "drawing/drawing_renderer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/large_buffers.h"
#include "common/numbers.h"
#include "common/plane_geometry.h"
#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "common/text_helpers.h"
#include "drawing/direct_pixels.h"
#include "drawing/label_texts.h"

namespace veredan {

namespace {

const QColor kSelectionColor(128, 128, 255);

QColor colorOf(const QString& text) {
    QString copy = text;
    return toQColor(ColorFromName(copy));
}

Qt::PenStyle penStyleOf(LineStyleKind kind) {
    switch (kind) {
        case LineStyleKind::Dotted:
        case LineStyleKind::WideDotted:
        case LineStyleKind::DoubleDotted: return Qt::DotLine;
        case LineStyleKind::Dashed: return Qt::DashLine;
        case LineStyleKind::DashDot: return Qt::DashDotLine;
        case LineStyleKind::DashDotDot: return Qt::DashDotDotLine;
        default: return Qt::SolidLine;
    }
}

// Line styles drawn as one plain segment in their pen; the others are drawn
// hidden, twice, or with a head (styledLine in the renderer).
bool drawnAsPen(LineStyleKind kind) {
    switch (kind) {
        case LineStyleKind::None:
        case LineStyleKind::WideDotted:
        case LineStyleKind::Double:
        case LineStyleKind::DoubleDotted:
        case LineStyleKind::ArrowAtStart:
        case LineStyleKind::ArrowAtEnd: return false;
        default: return true;
    }
}

QPen cosmeticPen(QColor color, int width = 1, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, width, style);
    pen.setCosmetic(true);
    return pen;
}

// The same text, without a call when both share their characters (texts
// copied from one another, literals). Asked several times per point, so
// always inline.
[[gnu::always_inline]] inline bool sameText(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    return a.constData() == b.constData() || a == b;
}

// Texts looked up many times in one repaint: colours, symbols and line
// styles, each resolved once into a small table and named by its index there.
// Neighbouring points mostly repeat their texts, so the last answer is kept
// before the tables are asked.
class StyleCache {
public:
    // A line's style, colour and pen, the pen solid or in the style's pattern.
    struct Line {
        LineStyle style;
        QColor color;
        QPen pen;
        // Drawn as one segment in `pen` (not doubled, widened, arrowed or hidden).
        bool drawnAsPen;
    };

    int colorIndex(const QString& text) {
        return lookUp(m_colorTexts, m_colors, text, [](const QString& t) { return colorOf(t); });
    }
    QColor color(int index) const { return m_colors.values[static_cast<std::size_t>(index)]; }

    int symbolIndex(const QString& text) {
        return lookUp(m_symbolTexts, m_symbols, text, [](const QString& t) { return PointSymbolOf(t); });
    }
    const PointSymbolDrawing& symbol(int index) const { return m_symbols.values[static_cast<std::size_t>(index)]; }

    // (The repeat is answered inline; only a new pair of texts makes a call.)
    int lineIndex(const QString& styleText, const QString& colorText) {
        if (m_lastLine >= 0 && sameText(styleText, m_lastLineStyleText) && sameText(colorText, m_lastLineColorText)) {
            return m_lastLine;
        }
        return resolveLine(styleText, colorText);
    }
    const Line& line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }
    const Line& line(const QString& styleText, const QString& colorText) {
        return line(lineIndex(styleText, colorText));
    }

private:
    [[gnu::noinline]] int resolveLine(const QString& styleText, const QString& colorText) {
        const int style =
            lookUp(m_styleTexts, m_styles, styleText, [](const QString& t) { return ParseLineStyle(t); });
        const int colour = colorIndex(colorText);
        const quint64 key = (static_cast<quint64>(style) << 32) | static_cast<quint32>(colour);
        auto it = m_lineIndices.constFind(key);
        if (it == m_lineIndices.constEnd()) {
            const LineStyle& lineStyle = m_styles.values[static_cast<std::size_t>(style)];
            const QColor lineColor = color(colour);
            m_lines.push_back({lineStyle, lineColor,
                               cosmeticPen(lineColor, lineStyle.widthPixels, penStyleOf(lineStyle.kind)),
                               drawnAsPen(lineStyle.kind)});
            it = m_lineIndices.insert(key, static_cast<int>(m_lines.size() - 1));
        }
        m_lastLineStyleText = styleText;
        m_lastLineColorText = colorText;
        m_lastLine = *it;
        return m_lastLine;
    }

    template <typename Value>
    struct Table {
        std::vector<Value> values;
        QString lastText;
        int last = -1;
    };
    template <typename Value, typename Resolve>
    static int lookUp(QHash<QString, int>& indices, Table<Value>& table, const QString& text, Resolve resolve) {
        if (table.last >= 0 && sameText(text, table.lastText)) return table.last;
        return resolveText(indices, table, text, resolve);
    }
    template <typename Value, typename Resolve>
    [[gnu::noinline]] static int resolveText(QHash<QString, int>& indices, Table<Value>& table, const QString& text, Resolve resolve) {
        auto it = indices.constFind(text);
        if (it == indices.constEnd()) {
            table.values.push_back(resolve(text));
            it = indices.insert(text, static_cast<int>(table.values.size() - 1));
        }
        table.lastText = text;
        table.last = *it;
        return table.last;
    }

    QHash<QString, int> m_colorTexts;
    Table<QColor> m_colors;
    QHash<QString, int> m_symbolTexts;
    Table<PointSymbolDrawing> m_symbols;
    QHash<QString, int> m_styleTexts;
    Table<LineStyle> m_styles;
    QHash<quint64, int> m_lineIndices;
    std::vector<Line> m_lines;
    QString m_lastLineStyleText;
    QString m_lastLineColorText;
    int m_lastLine = -1;
};

// World points to device pixels. The view's transformation only scales and
// shifts, so the map is done in place with the same arithmetic as
// QTransform::map (which is called for anything else): once per point and
// segment end, the call itself cost more than the sums.
class PixelMap {
public:
    explicit PixelMap(const QTransform& transform)
        : m_transform(transform), m_simple(transform.type() <= QTransform::TxScale) {}
    QPointF operator()(double worldX, double worldY) const {
        if (!m_simple) return m_transform.map(QPointF(worldY, worldX));
        return QPointF(m_transform.m11() * worldY + m_transform.dx(), m_transform.m22() * worldX + m_transform.dy());
    }
    QPointF operator()(const WorldPoint& p) const { return (*this)(p.x, p.y); }

private:
    const QTransform& m_transform;
    bool m_simple;
};

// QRectF::contains for a rectangle of positive size, without the call: the
// edges belong to it and so (as there) does a point that is not a number.
struct PixelArea {
    double left, top, right, bottom;
    explicit PixelArea(const QRectF& r) : left(r.left()), top(r.top()), right(r.right()), bottom(r.bottom()) {}
    bool contains(QPointF p) const { return !(p.x() < left || p.x() > right || p.y() < top || p.y() > bottom); }
    // Inside, and a number.
    bool holds(QPointF p) const { return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom; }
};

// std::floor of a finite number well inside int's range (a place in or near
// the picture), without the library's general case.
inline int floorInArea(double v) {
    const int truncated = static_cast<int>(v);
    return truncated - (v < truncated ? 1 : 0);
}

// A label's place rounded to whole pixels, where labels are laid from the
// coverage of glyphs met before (see PreparedLabelTexts).
inline QPointF wholePixel(QPointF at) { return QPointF(std::floor(at.x() + 0.5), std::floor(at.y() + 0.5)); }

// The top-left pixel of a sprite whose centre pixel holds `spot` (a place in
// the picture's area), the sprite's corner `offset` from its centre.
inline QPoint spriteCorner(QPointF spot, QPoint offset) {
    return QPoint(floorInArea(spot.x()) + offset.x(), floorInArea(spot.y()) + offset.y());
}

// Draws world segments in device pixels, clipped in double first, joining
// consecutive segments of one pen into one polyline.
class SegmentPainter {
public:
    // With `direct`, runs in a plain one-pixel pen of an opaque colour are
    // written straight into the picture.
    SegmentPainter(QPainter& painter, const QTransform& transform, QSizeF pixels,
                   DirectPixelWriter* direct = nullptr)
        : m_painter(painter), m_map(transform), m_clip(QRectF(QPointF(-8, -8), pixels + QSizeF(16, 16))),
          m_area(m_clip), m_direct(direct && direct->pointsAvailable() ? direct : nullptr) {}
    ~SegmentPainter() { flush(); }

    QPointF map(const WorldPoint& p) const { return m_map(p); }

    void segment(const WorldPoint& from, const WorldPoint& to, const QPen& pen) {
        pixelSegment(map(from), map(to), pen);
    }

    // A segment whose ends are already in device pixels. `penKey`, when not
    // negative, names the pen: equal keys are equal pens, so a run going on
    // in the same pen needs no comparison of pens.
    void pixelSegment(QPointF a, QPointF b, const QPen& pen, int penKey = -1) {
        const bool whole = m_area.contains(a) && m_area.contains(b);
        if (!whole && !ClipSegment(a, b, m_clip)) {
            flush();
            return;
        }
        if (m_run.empty() || !continuesRun(a) || (!(penKey >= 0 && penKey == m_penKey) && pen != m_pen)) {
            flush();
            m_pen = pen;
            m_penKey = penKey;
            m_run.push_back(a);
        }
        m_run.push_back(b);
        if (!whole) flush();
    }

    void flush() {
        if (m_run.size() >= 2) {
            QRgb color;
            if (m_direct && plainOpaquePen(m_pen, color)) {
                m_direct->polyline(m_run.data(), static_cast<int>(m_run.size()), color);
            } else {
                m_painter.setPen(m_pen);
                m_painter.drawPolyline(m_run.data(), static_cast<int>(m_run.size()));
            }
        }
        m_run.clear();
    }

private:
    // The run ends at `a` (QPointF's fuzzy equality, which the end of the
    // last segment mapped from the same point meets exactly, asked first).
    bool continuesRun(QPointF a) const {
        const QPointF& last = m_run.back();
        return (last.x() == a.x() && last.y() == a.y()) || last == a;
    }

    // A solid one-pixel pen of an opaque colour with no more precision than
    // the picture's pixels: its lines are whole pixels of `color`.
    static bool plainOpaquePen(const QPen& pen, QRgb& color) {
        if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || !pen.isCosmetic() ||
            !(pen.widthF() == 0.0 || pen.widthF() == 1.0)) {
            return false;
        }
        return ExactOpaqueColor(pen.color(), color);
    }

    QPainter& m_painter;
    PixelMap m_map;
    QRectF m_clip;
    PixelArea m_area;
    DirectPixelWriter* m_direct;
    QPen m_pen;
    int m_penKey = -1;
    std::vector<QPointF> m_run;  // (a vector: QList's append is a call per point)
};

struct LabelGroup {
    QString name;
    bool hasPoints = false;
    double maxX = -1e15, maxY = -1e15, minX = 1e15, minY = 1e15;
    void add(const PointRecord& p) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
};

void drawSymbolShape(QPainter& painter, const PointSymbolDrawing& symbol, QColor color, QPointF c, double unit) {
    const double h = symbol.sizeInUnits * unit;
    painter.setPen(cosmeticPen(color));
    painter.setBrush(Qt::NoBrush);
    switch (symbol.shape) {
        case SymbolShape::None: break;
        case SymbolShape::Circle: painter.drawEllipse(c, h, h); break;
        case SymbolShape::FilledCircle:
            painter.setBrush(color);
            painter.drawEllipse(c, h, h);
            break;
        case SymbolShape::Square: painter.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h)); break;
        case SymbolShape::FilledSquare: painter.fillRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h), color); break;
        case SymbolShape::Station:
            painter.drawLine(QPointF(c.x(), c.y() - 2 * unit), QPointF(c.x(), c.y() + 2 * unit));
            painter.drawLine(QPointF(c.x() - 2 * unit, c.y()), QPointF(c.x() + 2 * unit, c.y()));
            painter.drawEllipse(c, unit, unit);
            break;
        case SymbolShape::HalfSquare: {
            painter.fillRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h), color);
            const double k = 1.2 * unit;
            painter.setPen(cosmeticPen(Qt::white));
            // Device y grows downward: world X + k is c.y() - k.
            painter.drawLine(QPointF(c.x() + k, c.y() - k), QPointF(c.x() + k, c.y() + k));
            painter.drawLine(QPointF(c.x() - k, c.y() + k), QPointF(c.x() + k, c.y() + k));
            painter.drawLine(QPointF(c.x() - k, c.y() + k), QPointF(c.x() + k, c.y() - k));
            break;
        }
        case SymbolShape::TriangleUp: {
            const QPointF corners[3] = {{c.x() - h, c.y() + h}, {c.x() + h, c.y() + h}, {c.x(), c.y() - h}};
            painter.drawPolygon(corners, 3);
            break;
        }
        case SymbolShape::TriangleDown: {
            const QPointF corners[3] = {{c.x() - h, c.y() - h}, {c.x() + h, c.y() - h}, {c.x(), c.y() + h}};
            painter.drawPolygon(corners, 3);
            break;
        }
    }
    painter.setBrush(Qt::NoBrush);
}

// A circle of a device radius around a device centre, skipped when no part of
// its outline can be seen (a radius of kilometres zoomed in).
void drawCircleOutline(QPainter& painter, QPointF centre, double radius, QSizeF pixels) {
    if (!(radius > 0) || !std::isfinite(radius)) return;
    const double dx = std::max({0.0, -centre.x(), centre.x() - pixels.width()});
    const double dy = std::max({0.0, -centre.y(), centre.y() - pixels.height()});
    if (std::hypot(dx, dy) > radius) return;  // the picture lies wholly outside
    const double fx = std::max(std::abs(centre.x()), std::abs(centre.x() - pixels.width()));
    const double fy = std::max(std::abs(centre.y()), std::abs(centre.y() - pixels.height()));
    if (std::hypot(fx, fy) < radius) return;  // the picture lies wholly inside
    if (radius > 1e7) return;  // beyond what the painter's fixed point can hold
    painter.drawEllipse(centre, radius, radius);
}

}  // namespace

namespace {

// Point i and the next point have the same parcel designation (compared
// exactly): a contour line joins them.
inline bool sameParcelAsNext(const std::vector<PointRecord>& points, std::size_t i) {
    if (i + 1 >= points.size()) return false;
    const QString& a = points[i].parcelName;
    const QString& b = points[i + 1].parcelName;
    // QString's == without a call: the same length and the same UTF-16 code
    // units, compared four at a time (designations are a dozen long).
    const qsizetype size = a.size();
    if (size != b.size()) return false;
    const char* left = reinterpret_cast<const char*>(a.constData());
    const char* right = reinterpret_cast<const char*>(b.constData());
    if (left == right) return true;
    const std::size_t bytes = static_cast<std::size_t>(size) * sizeof(QChar);
    std::size_t at = 0;
    for (; at + 8 <= bytes; at += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, left + at, 8);
        std::memcpy(&y, right + at, 8);
        if (x != y) return false;
    }
    for (; at < bytes; at += sizeof(QChar)) {
        std::uint16_t x;
        std::uint16_t y;
        std::memcpy(&x, left + at, sizeof x);
        std::memcpy(&y, right + at, sizeof y);
        if (x != y) return false;
    }
    return true;
}

// Fetches, while this point is handled, the fields the repaint reads of a
// record some points ahead and the characters of the parcel designation of a
// nearer one (its record has arrived by then). The records are far larger
// than what is read of them, so without this the pass waits on memory at
// every point.
void prefetchRecordAhead(const std::vector<PointRecord>& points, std::size_t i) {
    constexpr std::size_t kRecordsAhead = 8;
    constexpr std::size_t kTextsAhead = 4;
    if (i + kRecordsAhead < points.size()) {
        const PointRecord& ahead = points[i + kRecordsAhead];
        // The fields read here lie together at the record's start (x up to
        // the line colour): every cache line they touch, whatever the
        // record's alignment.
        const char* first = reinterpret_cast<const char*>(&ahead.x);
        const char* last = reinterpret_cast<const char*>(&ahead.lineColor + 1) - 1;
        for (const char* at = first; at < last; at += 64) PrefetchMemory(at);
        PrefetchMemory(last);
    }
    if (i + kTextsAhead < points.size()) PrefetchMemory(points[i + kTextsAhead].parcelName.constData());
}

// Gathers the labels of the runs of points, point after point.
class ParcelLabelRuns {
public:
    // `continuesRun`: the point belongs to the run of the point before it.
    void add(const PointRecord& p, bool continuesRun) {
        if (m_group.hasPoints ? !continuesRun : p.parcelName != m_group.name) {
            close();
            m_group.name = p.parcelName;
        }
        m_group.add(p);
        m_group.hasPoints = true;
    }
    std::vector<ParcelLabel> finish() {
        close();
        return std::move(m_labels);
    }

private:
    void close() {
        if (m_group.hasPoints) {
            m_labels.push_back({m_group.name, {(m_group.maxX + m_group.minX) / 2, (m_group.maxY + m_group.minY) / 2}});
        }
        m_group = LabelGroup();
    }
    LabelGroup m_group;
    std::vector<ParcelLabel> m_labels;
};

}  // namespace

void AssignContourPartners(std::vector<PointRecord>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].linkIndex = sameParcelAsNext(points, i) ? static_cast<std::int32_t>(i + 1) : -1;
    }
}

std::vector<ParcelLabel> CollectParcelLabels(const std::vector<PointRecord>& points) {
    ParcelLabelRuns runs;
    for (std::size_t i = 0; i < points.size(); ++i) runs.add(points[i], i > 0 && sameParcelAsNext(points, i - 1));
    return runs.finish();
}

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect) {
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    if (!std::isfinite(t0) || !std::isfinite(t1)) return false;
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

const DrawingRenderer::Sprite& DrawingRenderer::sprite(const PointSymbolDrawing& symbol, QColor color,
                                                       double unitPixels) {
    const SpriteKey key{static_cast<int>(symbol.shape), static_cast<int>(std::lround(symbol.sizeInUnits * 100)),
                        color.rgba(), static_cast<int>(std::lround(unitPixels * 100))};
    auto it = m_sprites.constFind(key);
    if (it != m_sprites.constEnd()) return *it;
    const int half = static_cast<int>(std::ceil(std::max(2.0, symbol.sizeInUnits) * unitPixels)) + 2;
    QImage image(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawSymbolShape(painter, symbol, color, QPointF(half + 0.5, half + 0.5), unitPixels);
    }
    // The smallest rectangle holding every painted pixel.
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0) painted |= QRect(x, y, 1, 1);
        }
    }
    Sprite cut;
    if (!painted.isEmpty()) {
        cut.image = image.copy(painted);
        cut.offset = painted.topLeft() - QPoint(half, half);
        cut.opaque = OpaquePixelRuns(cut.image);
    }
    return *m_sprites.insert(key, cut);
}

const QImage& DrawingRenderer::reducedRaster(const QImage& image, double targetScale, double& levelScale) {
    levelScale = 1.0;
    if (image.cacheKey() != m_rasterKey) {
        m_reducedRasters.clear();
        m_rasterKey = image.cacheKey();
    }
    if (targetScale >= 0.5) return image;
    const int level = std::min(12, static_cast<int>(std::floor(std::log2(1.0 / targetScale))));
    levelScale = 1.0 / static_cast<double>(1 << level);
    auto it = m_reducedRasters.constFind(level);
    if (it == m_reducedRasters.constEnd()) {
        const QSize size(std::max(1, static_cast<int>(image.width() * levelScale)),
                         std::max(1, static_cast<int>(image.height() * levelScale)));
        it = m_reducedRasters.insert(level, image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    levelScale = static_cast<double>(it->width()) / image.width();
    return *it;
}

DrawingRenderResult DrawingRenderer::render(QPainter& painter, QSize pixels, double logicalDpi,
                                            const DrawingRenderInput& input) {
    DrawingRenderResult result;
    painter.fillRect(QRect(QPoint(0, 0), pixels), Qt::white);
    std::vector<PointRecord> noPoints;
    std::vector<PointRecord>& points = input.points ? *input.points : noPoints;
    if (points.empty() && input.lines.empty() && !input.raster) return result;

    StyleCache styles;
    m_labelTexts.startRepaint();
    // One pass over the records gathers what the drawing needs of them into a
    // compact list the later passes walk (the records are large, and walking
    // them again costs more than drawing): coordinates, symbol and colour,
    // the contour line from each point and its style, the parcel label runs.
    // It writes each point's partner as AssignContourPartners does.
    std::vector<PlacedPoint>& placed = m_placed;
    placed.clear();
    placed.reserve(points.size());
    ParcelLabelRuns labelRuns;
    // The points' box widened by their radii.
    BoundingBox box;
    const auto setPartner = [&](std::size_t i, bool continuesRun) {
        const std::int32_t partner = continuesRun ? static_cast<std::int32_t>(i + 1) : -1;
        // Written only when it changes: repaints then leave the records clean.
        if (points[i].linkIndex != partner) points[i].linkIndex = partner;
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        prefetchRecordAhead(points, i);
        const PointRecord& p = points[i];
        const bool continuesRun = i > 0 && sameParcelAsNext(points, i - 1);
        if (i > 0) {
            const PointRecord& previous = points[i - 1];
            setPartner(i - 1, continuesRun);
            if (continuesRun) placed[i - 1].line = styles.lineIndex(previous.lineStyle, previous.lineColor);
        }
        labelRuns.add(p, continuesRun);
        const PlacedPoint& place = placed.emplace_back(
            PlacedPoint{{}, p.x, p.y, styles.symbolIndex(p.symbol), styles.colorIndex(p.pointColor), -1});
        const double r = styles.symbol(place.symbol).radiusMetres;
        box.minX = std::min(box.minX, p.x - r);
        box.maxX = std::max(box.maxX, p.x + r);
        box.minY = std::min(box.minY, p.y - r);
        box.maxY = std::max(box.maxY, p.y + r);
    }
    if (!points.empty()) setPartner(points.size() - 1, false);

    const WorldExtent extent = DrawingExtent(box, input.raster);
    result.window = ComputeViewWindow(extent, QSizeF(pixels), logicalDpi, input.position);
    result.drawn = true;
    const ViewWindow& view = result.window;
    const QTransform& toPixel = view.worldToPixel;
    const QSizeF size(pixels);
    const double unit = view.symbolUnit;
    const double unitPixels = unit * toPixel.m11();
    const PixelMap toPixels(toPixel);
    for (PlacedPoint& p : placed) p.at = toPixels(p.x, p.y);

    // Raster: only its visible part, from a reduced copy when zoomed out.
    if (input.raster && input.rasterImage && !input.rasterImage->isNull()) {
        const RasterRecord& r = *input.raster;
        const QRectF target = toPixel.mapRect(QRectF(QPointF(r.minY, r.minX), QPointF(r.maxY, r.maxX))).normalized();
        const QRectF visible = target.intersected(QRectF(QPointF(0, 0), size));
        if (!visible.isEmpty() && target.width() > 0 && target.height() > 0) {
            const QImage& full = *input.rasterImage;
            double levelScale = 1.0;
            const QImage& source = reducedRaster(full, target.width() / full.width(), levelScale);
            const double fx = source.width() / target.width();
            const double fy = source.height() / target.height();
            const QRectF sourceRect((visible.left() - target.left()) * fx, (visible.top() - target.top()) * fy,
                                    visible.width() * fx, visible.height() * fy);
            painter.drawImage(visible, source, sourceRect);
        }
    }

    QFont baseFont = painter.font();
    painter.setFont(baseFont);
    // Opaque dots and sprites, and labels, go straight into the picture where the painter allows it.
    DirectPixelWriter directPixels(painter);
    const auto lengthLabel = [&](const WorldSegment& s, QColor color, SegmentPainter& segments) {
        segments.flush();
        const QPointF mid = segments.map({(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2});
        painter.setPen(cosmeticPen(color));
        painter.drawPoint(mid);
        m_labelTexts.draw(painter, wholePixel(mid), LengthLabelText(ComputeDistance(s.start.x, s.start.y, s.end.x, s.end.y)), size,
                          &directPixels);
    };

    // One line in its style; `from` and `to` are its ends in device pixels
    // when the caller has them (the same as mapping the segment's ends).
    const auto styledLine = [&](const WorldSegment& s, const StyleCache::Line& resolved, bool showLength,
                                SegmentPainter& segments, const QPointF* from = nullptr,
                                const QPointF* to = nullptr) {
        const LineStyle& style = resolved.style;
        const QColor& color = resolved.color;
        switch (style.kind) {
            case LineStyleKind::None: break;
            case LineStyleKind::WideDotted: {
                const QPen pen = cosmeticPen(color, 1, Qt::DotLine);
                const double d = unit / 50.0;
                segments.segment(s.start, s.end, pen);
                segments.segment({s.start.x + d, s.start.y + d}, {s.end.x + d, s.end.y + d}, pen);
                break;
            }
            case LineStyleKind::Double:
            case LineStyleKind::DoubleDotted: {
                const QPen pen = cosmeticPen(color, 1, penStyleOf(style.kind));
                for (const WorldSegment& twin : ComputeDoubleLineOffsets(s, 0.7 * unit)) {
                    segments.segment(twin.start, twin.end, pen);
                    segments.flush();
                }
                break;
            }
            case LineStyleKind::ArrowAtStart:
            case LineStyleKind::ArrowAtEnd: {
                const QPen pen = cosmeticPen(color);
                segments.segment(s.start, s.end, pen);
                segments.flush();
                const ArrowHead head = ComputeArrowHead(s, style.kind == LineStyleKind::ArrowAtStart);
                if (head.p0 == head.tip) break;  // a zero-length line has no head
                segments.segment(head.p0, head.tip, pen);
                segments.segment(head.p2, head.p0, pen);
                segments.segment(head.p2, head.tip, pen);
                segments.flush();
                break;
            }
            default:
                if (from && to) {
                    segments.pixelSegment(*from, *to, resolved.pen);
                } else {
                    segments.segment(s.start, s.end, resolved.pen);
                }
                break;
        }
        if (input.labels && showLength) lengthLabel(s, color, segments);
    };

    {
        SegmentPainter segments(painter, toPixel, size, &directPixels);
        for (const StyledLine& line : input.lines) {
            styledLine(line.segment, styles.line(line.style, line.color), line.showLength, segments);
        }
        segments.flush();

        // Contour lines join consecutive points of one parcel designation,
        // each in the style of the point where it starts; every run of a
        // designation gets its label.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const PlacedPoint& from = placed[i];
            if (from.line < 0) continue;
            const PlacedPoint& to = placed[i + 1];
            const StyleCache::Line& resolved = styles.line(from.line);
            if (resolved.drawnAsPen) {
                // Drawn in its pen from the mapped ends, as styledLine does.
                segments.pixelSegment(from.at, to.at, resolved.pen, from.line);
                continue;
            }
            styledLine({{from.x, from.y}, {to.x, to.y}}, resolved, false, segments, &from.at, &to.at);
        }
        segments.flush();
        painter.setPen(cosmeticPen(Qt::black));
        for (ParcelLabel& label : labelRuns.finish()) {
            const QPointF at = wholePixel(toPixel.map(QPointF(label.anchor.y, label.anchor.x)));
            m_labelTexts.draw(painter, at, ShortenCadastralNumber(label.name, input.shortenParcelNames), size,
                              &directPixels);
        }
    }

    // Points: dot, label, symbol from its sprite, radius circle.
    const PixelArea visibleArea(QRectF(QPointF(-64, -64), size + QSizeF(128, 128)));
    QFont labelFont = baseFont;
    const double space = QFontMetricsF(baseFont).horizontalAdvance(QLatin1Char(' '));
    // The one-pixel dots first, point after point (a later dot over an
    // earlier one); symbols go over them. Dots the picture cannot take
    // directly are painted a run of one colour at a time.
    {
        QPolygonF run;
        QRgb runColor = 0;
        const auto flushRun = [&] {
            if (run.isEmpty()) return;
            painter.setPen(cosmeticPen(QColor::fromRgba(runColor)));
            painter.drawPoints(run);
            run.clear();
        };
        int lastColor = -1;
        QRgb color = 0;
        bool direct = false;
        // The pixels of the next points, each found once and loaded a few points ahead.
        constexpr std::size_t kDotsAhead = 8;
        QRgb* pixelsAhead[kDotsAhead] = {};
        const bool pointsDirect = directPixels.pointsAvailable();
        const auto findPixel = [&](std::size_t i) {
            QRgb* pixel = directPixels.pointPixel(placed[i].at);
            if (pixel) PrefetchMemory(pixel);
            return pixel;
        };
        if (pointsDirect) {
            for (std::size_t i = 0; i < std::min(kDotsAhead, placed.size()); ++i) pixelsAhead[i] = findPixel(i);
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const PlacedPoint& p = placed[i];
            QRgb* pixel = nullptr;
            if (pointsDirect) {
                QRgb*& slot = pixelsAhead[i % kDotsAhead];
                pixel = slot;
                if (i + kDotsAhead < placed.size()) slot = findPixel(i + kDotsAhead);
            }
            if (!visibleArea.contains(p.at)) continue;
            if (p.color != lastColor) {
                lastColor = p.color;
                color = styles.color(p.color).rgba();
                direct = directPixels.pointsAvailable() && qAlpha(color) == 255;
            }
            if (direct) {
                flushRun();
                if (pixel) *pixel = color;
                continue;
            }
            if (!run.isEmpty() && color != runColor) flushRun();
            runColor = color;
            run.append(p.at);
        }
        flushRun();
    }
    int penColor = -1;
    // The sprite of the previous point, reused while symbol and colour repeat.
    const Sprite* lastSprite = nullptr;
    int lastSymbol = -1;
    int lastColor = -1;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedPoint& place = placed[i];
        const QPointF at = place.at;
        const PointSymbolDrawing& symbol = styles.symbol(place.symbol);
        // The painter's pen holds the colour of this index (-1: another colour).
        const auto usePointColor = [&] {
            if (penColor == place.color) return;
            painter.setPen(cosmeticPen(styles.color(place.color)));
            penColor = place.color;
        };
        if (symbol.radiusMetres > 0) {
            usePointColor();
            drawCircleOutline(painter, at, symbol.radiusMetres * toPixel.m11(), size);
        }
        if (!visibleArea.contains(at)) continue;
        if (input.labels) {
            const PointRecord& p = points[i];
            if (!p.pointName.isEmpty()) {
                labelFont.setItalic(p.italic);
                labelFont.setUnderline(p.underline);
                painter.setFont(labelFont);
                usePointColor();  // a point's label is in the point's colour
                // (Point labels are too many to keep as coverage between repaints.)
                m_labelTexts.draw(painter, QPointF(at.x() + space, at.y()), p.pointName, size);
                painter.setFont(baseFont);
            }
        }
        if (symbol.shape != SymbolShape::None) {
            if (!lastSprite || place.symbol != lastSymbol || place.color != lastColor) {
                lastSprite = &sprite(symbol, styles.color(place.color), unitPixels);
                lastSymbol = place.symbol;
                lastColor = place.color;
            }
            const Sprite& cut = *lastSprite;
            // (A point that is not a number passes the area test and draws no symbol.)
            const QPoint offset = cut.offset;
            if (!cut.image.isNull() && visibleArea.holds(at)) {
                const QPoint corner = spriteCorner(at, offset);
                if (directPixels.available() && cut.opaque.usable()) {
                    // The rows of a later point with the same symbol, loaded while this one is written.
                    constexpr std::size_t kSpritesAhead = 4;
                    if (i + kSpritesAhead < placed.size()) {
                        const PlacedPoint& ahead = placed[i + kSpritesAhead];
                        if (ahead.symbol == lastSymbol && ahead.color == lastColor && visibleArea.holds(ahead.at)) {
                            const QPoint aheadCorner = spriteCorner(ahead.at, offset);
                            directPixels.prefetch(cut.opaque, aheadCorner.x(), aheadCorner.y());
                        }
                    }
                    directPixels.put(cut.opaque, corner.x(), corner.y());
                } else {
                    painter.drawImage(corner, cut.image);
                }
            }
        }
    }

    // Selection marks in light blue.
    const int n = static_cast<int>(points.size()) - 1;
    if (input.selectedPoint >= 0 && input.selectedPoint <= n) {
        const PointRecord& p = points[static_cast<std::size_t>(input.selectedPoint)];
        const QPointF at = toPixel.map(QPointF(p.y, p.x));
        const double u = unitPixels;
        painter.setPen(cosmeticPen(kSelectionColor));
        painter.drawEllipse(at, 1.5 * u, 1.5 * u);
        painter.drawLine(QPointF(at.x() - 4 * u, at.y()), QPointF(at.x() + 4 * u, at.y()));
        painter.drawLine(QPointF(at.x(), at.y() - 4 * u), QPointF(at.x(), at.y() + 4 * u));
        result.selectionText = QStringLiteral("Точка №") + TrimBlanks(p.pointName) + QStringLiteral(": x = ") +
                               NumberToText(p.x) + QStringLiteral("; y = ") + NumberToText(p.y);
    }
    if (input.selectedSegment >= 0) {
        std::optional<WorldSegment> chosen;
        if (input.selectedSegment > n) {
            const std::size_t j = static_cast<std::size_t>(input.selectedSegment - n - 1);
            if (j < input.lines.size()) chosen = input.lines[j].segment;
        } else {
            const PointRecord& p = points[static_cast<std::size_t>(input.selectedSegment)];
            if (p.linkIndex >= 0) {
                const PointRecord& q = points[static_cast<std::size_t>(p.linkIndex)];
                chosen = WorldSegment{{p.x, p.y}, {q.x, q.y}};
            }
        }
        if (chosen) {
            SegmentPainter segments(painter, toPixel, size);
            segments.segment(chosen->start, chosen->end, cosmeticPen(kSelectionColor, 2));
            segments.flush();
            painter.setPen(cosmeticPen(kSelectionColor, 2));
            painter.drawEllipse(segments.map(chosen->start), unitPixels, unitPixels);
            painter.drawEllipse(segments.map(chosen->end), unitPixels, unitPixels);
            result.selectionText = QStringLiteral("Линия: x1 = ") + NumberToText(chosen->start.x) +
                                   QStringLiteral("; y1 = ") + NumberToText(chosen->start.y) +
                                   QStringLiteral("; x2 = ") + NumberToText(chosen->end.x) +
                                   QStringLiteral("; y2 = ") + NumberToText(chosen->end.y);
        }
    }
    return result;
}

}  // namespace veredan
