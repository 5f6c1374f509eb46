// The plot area (F9) over a points table of N rows, as one contour or as
// contours of 10 rows, against reading the same coordinate cells as numbers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "common/numbers.h"
#include "editing/calculation/plot_area.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

constexpr int kX = 3;
constexpr int kY = 4;

// A table of rows data rows: designation, point, X, Y.
std::unique_ptr<GridModel> emptyTable(int rows) {
    auto grid = std::make_unique<GridModel>(rows + 1, 5);
    return grid;
}

void setPoint(GridModel& grid, int row, double x, double y) {
    grid.setTextMatrix(row, 2, QStringLiteral("н%1").arg(row));
    grid.setTextMatrix(row, kX, QString::number(x, 'f', 2));
    grid.setTextMatrix(row, kY, QString::number(y, 'f', 2));
}

// One closed contour: rows - 1 points round a circle, then the first again.
std::unique_ptr<GridModel> oneContour(int rows) {
    auto grid = emptyTable(rows);
    const int points = rows - 1;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * M_PI * i / points;
        setPoint(*grid, i + 1, 500000.0 + 1000.0 * std::cos(angle), 2200000.0 + 1000.0 * std::sin(angle));
    }
    setPoint(*grid, rows, 500000.0 + 1000.0, 2200000.0);
    grid->setTextMatrix(1, 1, QStringLiteral("ЗУ1"));
    return grid;
}

// Contours of 10 rows (9 corners and the first again) spread over a square
// field; every fourth one lies inside the one before it, as a hole.
std::unique_ptr<GridModel> tenRowContours(int rows) {
    auto grid = emptyTable(rows);
    const int contours = rows / 10;
    const int side = static_cast<int>(std::ceil(std::sqrt(contours)));
    for (int k = 0; k < contours; ++k) {
        const bool hole = k % 4 == 3;
        const int cell = hole ? k - 1 : k;
        const double cx = 500000.0 + 100.0 * (cell % side), cy = 2200000.0 + 100.0 * (cell / side);
        const double radius = hole ? 10.0 : 40.0;
        for (int i = 0; i < 9; ++i) {
            const double angle = 2.0 * M_PI * i / 9;
            setPoint(*grid, k * 10 + i + 1, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        setPoint(*grid, k * 10 + 10, cx + radius, cy);
        grid->setTextMatrix(k * 10 + 1, 1, QStringLiteral("ЗУ%1").arg(k + 1));
    }
    return grid;
}

void BM_ReadCoordinatesAsNumbers(benchmark::State& state) {
    const auto grid = tenRowContours(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        for (int r = 1; r < grid->rows(); ++r)
            sum += ReadLeadingNumberAcceptingComma(grid->textMatrix(r, kX)) +
                   ReadLeadingNumberAcceptingComma(grid->textMatrix(r, kY));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_PlotAreaOneContour(benchmark::State& state) {
    const auto grid = oneContour(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComputePlotArea(GridCoordinateCells(*grid), kX, kY));
}

void BM_PlotAreaTenRowContours(benchmark::State& state) {
    const auto grid = tenRowContours(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComputePlotArea(GridCoordinateCells(*grid), kX, kY));
}

BENCHMARK(BM_ReadCoordinatesAsNumbers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotAreaOneContour)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotAreaTenRowContours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
