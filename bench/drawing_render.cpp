// Repainting the drawing against QPainter drawing the same points as plain
// polylines, on a 1600 x 1000 picture.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

#include "common/style_tables.h"
#include "drawing/drawing_renderer.h"

using namespace veredan;

namespace {

// Repaints synthetic rings of points with DrawingRenderer and, as a floor, draws the same rings
// with bare QPainter polylines. makePoints supplies the points for both sides, and runRender sets
// up a Scene and repaints it in the timed loop; the small functions after it only choose styles,
// labels, zoom and raster. Points and picture are made before timing starts, so the loops measure
// painting alone.
constexpr int kContourPoints = 50;
const QSize kPicture(1600, 1000);

// Contours of 50 points, each a closed ring, laid out on a square grid.
std::vector<PointRecord> makePoints(int count, bool varied) {
    const QStringList& symbols = pointSymbolMatchingNames();
    const QStringList styles{"сплошная", "пунктирная", "двойная", "дв.пунктир", "длин.пунктир", "шир.пунктир",
                             "пунктир 1 т.", "пунктир 2 т.", "стрелка влево", "стрелка вправо", "0,5"};
    std::vector<PointRecord> points(static_cast<std::size_t>(count));
    // At least one contour even for fewer than 50 points, so that side is never zero where it
    // divides below.
    const int contours = std::max(1, count / kContourPoints);
    // The smallest square that holds all contours: 10000 points make 200 contours and a side of
    // 15.
    const int side = static_cast<int>(std::ceil(std::sqrt(contours)));
    for (int i = 0; i < count; ++i) {
        const int contour = i / kContourPoints;
        const int k = i % kContourPoints;
        // Dividing by 49 rather than 50 makes the last point of a contour come round to the full
        // turn, on top of the first.
        const double angle = 2 * 3.14159265358979 * k / (kContourPoints - 1);
        PointRecord& p = points[static_cast<std::size_t>(i)];
        // Centres stand 100 apart and the radius is 40, so neighbouring rings keep a gap of 20.
        // With a side of 15, contour 199 is centred at x 1300, y 400.
        p.x = (contour / side) * 100.0 + 40 * std::cos(angle);
        p.y = (contour % side) * 100.0 + 40 * std::sin(angle);
        p.parcelName = QStringLiteral("50:01:000%1").arg(contour);
        p.pointName = QString::number(k + 1);
        p.symbol = varied ? symbols[i % symbols.size()] : QStringLiteral("окружн.");
        p.lineStyle = varied ? styles[i % styles.size()] : QStringLiteral("сплошная");
        // In the varied set two points of three are red and every third has an empty colour; in
        // the plain set all are empty.
        p.pointColor = varied && i % 3 ? QStringLiteral("красный") : QString();
    }
    return points;
}

struct Scene {
    std::vector<PointRecord> points;
    QImage raster;
    RasterRecord rasterRecord;
    // Holds pointers to the members above, so a Scene must stay where it is once they are set: a
    // copy would still point into the original.
    DrawingRenderInput input;
};

void runRender(benchmark::State& state, bool varied, bool labels, double zoom, bool raster) {
    Scene scene;
    scene.points = makePoints(static_cast<int>(state.range(0)), varied);
    scene.input.points = &scene.points;
    scene.input.labels = labels;
    scene.input.position.zoom = zoom;
    if (raster) {
        scene.raster = QImage(4000, 3000, QImage::Format_RGB32);
        scene.raster.fill(QColor(230, 240, 255));
        scene.rasterRecord.registered = true;
        // At 10000 points the rings reach about 1340 in x and 1440 in y, so these bounds cover
        // only part of the drawing.
        scene.rasterRecord.minX = -50;
        scene.rasterRecord.maxX = 1000;
        scene.rasterRecord.minY = -50;
        scene.rasterRecord.maxY = 1400;
        scene.input.raster = &scene.rasterRecord;
        scene.input.rasterImage = &scene.raster;
    }
    QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
    // One renderer serves all passes, so anything it keeps between repaints is at hand from the
    // second pass on.
    DrawingRenderer renderer;
    for (auto _ : state) {
        // A new painter for each pass; it ends with the scope, before the next one opens on the
        // same image.
        QPainter painter(&image);
        benchmark::DoNotOptimize(renderer.render(painter, kPicture, 96, scene.input));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void render(benchmark::State& state) { runRender(state, false, false, 1.0, false); }
void render_all_styles_labels(benchmark::State& state) { runRender(state, true, true, 1.0, false); }
void render_zoom_x10(benchmark::State& state) { runRender(state, true, true, 0.1, false); }
void render_with_raster(benchmark::State& state) { runRender(state, false, false, 1.0, true); }

// The floor: the same points mapped by hand and drawn as one polyline per
// contour with a plain pen.
void bare_polylines(benchmark::State& state) {
    const std::vector<PointRecord> points = makePoints(static_cast<int>(state.range(0)), false);
    QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
    // Starting from reversed extremes lets the first point replace all four.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const PointRecord& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The drawing's y runs across the picture and its x up it, hence width over the y range and
    // height over the x range. At 10000 points these are about 1.08 and 0.72; the smaller one
    // makes both directions fit.
    const double scale = std::min(kPicture.width() / (maxY - minY), kPicture.height() / (maxX - minX));
    QPolygonF run;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
        painter.setPen(QPen(Qt::black, 0));
        for (std::size_t i = 0; i < points.size(); ++i) {
            // x is taken from maxX because picture rows count downwards.
            run.append(QPointF((points[i].y - minY) * scale, (maxX - points[i].x) * scale));
            // Draws at the end of each contour, and at the last point in case the final contour is
            // short. Without the clear, the next contour would be joined to this one.
            if ((i + 1) % kContourPoints == 0 || i + 1 == points.size()) {
                painter.drawPolyline(run);
                run.clear();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(render)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(bare_polylines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(render_all_styles_labels)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(render_zoom_x10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(render_with_raster)->Arg(10000)->Unit(benchmark::kMillisecond);

