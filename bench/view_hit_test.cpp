// A click in the drawing view: the hit test over 100 000 points with their
// contour segments and 1 000 separate lines, where the click hits nothing
// (the whole walk), against a bare scan of the same points' coordinates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "drawing/view_interaction.h"

using namespace veredan;

namespace {

constexpr int kContourPoints = 50;

std::vector<PointRecord> makePoints(int count) {
    std::vector<PointRecord> points(static_cast<std::size_t>(count));
    const int contours = std::max(1, count / kContourPoints);
    const int side = static_cast<int>(std::ceil(std::sqrt(contours)));
    for (int i = 0; i < count; ++i) {
        const int contour = i / kContourPoints;
        const int k = i % kContourPoints;
        const double angle = 2 * 3.14159265358979 * k / (kContourPoints - 1);
        PointRecord& p = points[static_cast<std::size_t>(i)];
        p.x = (contour / side) * 100.0 + 40 * std::cos(angle);
        p.y = (contour % side) * 100.0 + 40 * std::sin(angle);
        p.linkIndex = k + 1 < kContourPoints && i + 1 < count ? i + 1 : -1;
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
    const std::vector<PointRecord> points = makePoints(static_cast<int>(state.range(0)));
    const std::vector<StyledLine> lines = makeLines(1000);
    for (auto _ : state) {
        // Far outside everything: every point, line and segment is tested.
        benchmark::DoNotOptimize(HitTestDrawing(points, lines, -5000.0, -5000.0, 0.5));
    }
}
BENCHMARK(hitTestMiss)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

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
