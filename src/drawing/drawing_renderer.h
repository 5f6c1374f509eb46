#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <span>
#include <vector>

#include "common/drawing_records.h"
#include "drawing/direct_pixels.h"
#include "drawing/label_texts.h"
#include "drawing/drawing_styles.h"
#include "drawing/view_transform.h"

class QPainter;

namespace veredan {

// A separate line of the drawing as the renderer draws it: its ends, its
// style and colour texts and whether its length is labelled.
struct StyledLine {
    WorldSegment segment;
    QString style;
    QString color;
    bool showLength = false;
};

struct DrawingRenderInput {
    // Contour after contour; the renderer writes each point's partner index
    // (linkIndex): the next point when a contour line starts there, else -1.
    std::vector<PointRecord>* points = nullptr;
    std::span<const StyledLine> lines;
    // The copy's raster when it is registered and drawable, and its picture.
    const RasterRecord* raster = nullptr;
    const QImage* rasterImage = nullptr;
    ViewPosition position;
    bool labels = false;           // point names, parcel names and lengths
    bool shortenParcelNames = false;
    int selectedPoint = -1;
    int selectedSegment = -1;      // a contour segment's start point, or points + line index
};

struct DrawingRenderResult {
    bool drawn = false;            // false: nothing to draw, the picture stays blank
    ViewWindow window;
    QString selectionText;         // empty when nothing is selected
};

// Paints the drawing over a white picture on any paint device (the view's
// picture widget, a QImage): the raster, the separate lines, the contour lines
// with parcel labels, the points with symbols and labels, the selection.
// Keeps sprites of the fixed-size symbols and reduced copies of the raster
// between calls; one renderer serves one view.
class DrawingRenderer {
public:
    DrawingRenderResult render(QPainter& painter, QSize pixels, double logicalDpi, const DrawingRenderInput& input);

private:
    struct SpriteKey {
        int shape;
        int sizeTimes100;
        QRgb color;
        int unitTimes100;
        friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
        friend size_t qHash(const SpriteKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.shape, key.sizeTimes100, key.color, key.unitTimes100);
        }
    };
    // A symbol's picture cut to its painted pixels, with the offset of its
    // top-left pixel from the point's pixel: blending the transparent margin
    // cost more than the symbol itself.
    struct Sprite {
        QImage image;
        QPoint offset;
        // The same pixels for writing straight into the picture; unusable
        // when the symbol has blended (partly transparent) pixels.
        OpaquePixelRuns opaque;
    };
    const Sprite& sprite(const PointSymbolDrawing& symbol, QColor color, double unitPixels);
    const QImage& reducedRaster(const QImage& image, double targetScale, double& levelScale);

    // A point as one repaint draws it, gathered from its record in one pass.
    struct PlacedPoint {
        QPointF at;     // in device pixels, once the window is known
        double x, y;    // in the world
        int symbol;     // indices into the repaint's tables of resolved texts
        int color;
        int line;       // the contour line's style from here to the next point; -1: none
    };

    QHash<SpriteKey, Sprite> m_sprites;
    // Kept between repaints so a repaint allocates nothing for its points.
    std::vector<PlacedPoint> m_placed;
    PreparedLabelTexts m_labelTexts;
    qint64 m_rasterKey = 0;
    QHash<int, QImage> m_reducedRasters;
};

// The partner of every point: the next point when it has the same parcel
// designation (compared exactly), else -1. Written into linkIndex.
void AssignContourPartners(std::vector<PointRecord>& points);

// A parcel label: the designation of a run of consecutive points with the
// same parcel designation, its top-left corner at the centre of the run's box.
struct ParcelLabel {
    QString name;
    WorldPoint anchor;
};
std::vector<ParcelLabel> CollectParcelLabels(const std::vector<PointRecord>& points);

// Clips the segment a-b to the rectangle (Liang–Barsky, in double). False
// when nothing of it lies inside.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect);

}  // namespace veredan
