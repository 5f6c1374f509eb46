// A click in the drawing view: the hit test over 100 000 points with their
// contour segments and 1 000 separate lines, where the click hits nothing
// (the whole walk), against a bare scan of the point records' coordinates;
// and the copy of the points the view keeps after each drawing for it.
#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/view_interaction.h"

using namespace veredan;

namespace {

constexpr int kContourPoints = 50;

// Square contours of 50 points each (a closing point repeats the first),
// side by side in rows of 20 contours 100 m apart.
std::vector<PointRecord> makePoints(int count) {
    std::vector<PointRecord> points;
    points.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(points.size()) < count) {
        const int contour = static_cast<int>(points.size()) / kContourPoints;
        const int k = static_cast<int>(points.size()) % kContourPoints;
        const double side = 60.0 * (k % (kContourPoints - 1)) / (kContourPoints - 1);
        PointRecord p;
        p.x = (contour / 20) * 100.0 + (k < 25 ? side : 60.0);
        p.y = (contour % 20) * 100.0 + (k < 25 ? 0.0 : side);
        const bool lastOfContour = k + 1 == kContourPoints || static_cast<int>(points.size()) + 1 == count;
        p.linkIndex = lastOfContour ? -1 : static_cast<int>(points.size()) + 1;
        points.push_back(p);
    }
    return points;
}

std::vector<StyledLine> makeLines(int count) {
    std::vector<StyledLine> lines(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        lines[static_cast<std::size_t>(j)].segment = {{j * 3.0, 0.0}, {j * 3.0 + 50, 80.0}};
    }
    return lines;
}

void hitTestMiss(benchmark::State& state) {
    const std::vector<HitPoint> points = HitPointsOf(makePoints(static_cast<int>(state.range(0))));
    const std::vector<StyledLine> lines = makeLines(1000);
    for (auto _ : state) {
        // Far outside everything: every point, line and segment is tested.
        benchmark::DoNotOptimize(HitTestDrawing(points, lines, -5000.0, -5000.0, 0.5));
    }
}
BENCHMARK(hitTestMiss)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// What each drawing adds to keep the hit test's points.
void keepHitPoints(benchmark::State& state) {
    const std::vector<PointRecord> points = makePoints(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(HitPointsOf(points));
}
BENCHMARK(keepHitPoints)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The floor: reading every point's two coordinates once.
void bareScan(benchmark::State& state) {
    const std::vector<PointRecord> points = makePoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (const PointRecord& p : points) sum += p.x + p.y;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(bareScan)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
