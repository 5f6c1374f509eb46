// Numbering the unnamed points of a points table against reading the cells it
// works on: the designation, X and Y of every row to number and of as many
// numbered points of the drawing table. Half the rows lie on a numbered
// point, the others get new numbers.
#include <benchmark/benchmark.h>

#include <memory>

#include "drawing/tab_point_numbers.h"
#include "drawing/point_tools/unnamed_point_numbering.h"
#include "platform/grid_model.h"
#include "support/fixed_prompts.h"

namespace veredan {
namespace {

std::unique_ptr<GridModel> unnamedRows(int rows) {
    auto grid = std::make_unique<GridModel>(rows + 1, 11);
    for (int r = 1; r <= rows; ++r) {
        // Even rows on a numbered point, odd rows elsewhere.
        const double x = r % 2 == 0 ? 1000.0 + r : 5000.5 + r;
        grid->setTextMatrix(r, 1, QStringLiteral("ЗУ1"));
        grid->setTextMatrix(r, 3, QString::number(x, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        grid->setTextMatrix(r, 4, QString::number(2000.25 + r, 'f', 2));
    }
    return grid;
}

std::unique_ptr<GridModel> numberedPoints(int count) {
    auto grid = std::make_unique<GridModel>(count + 1, 11);
    for (int i = 1; i <= count; ++i) {
        grid->setTextMatrix(i, 1, QStringLiteral("ЗУ2"));
        grid->setTextMatrix(i, 2, QString::number(i));
        grid->setTextMatrix(i, 3, QString::number(1000.0 + i, 'f', 2));
        grid->setTextMatrix(i, 4, QString::number(2000.25 + i, 'f', 2));
    }
    return grid;
}

qsizetype readNameAndCoordinates(const GridModel& grid) {
    qsizetype characters = 0;
    for (int r = 1; r < grid.rows(); ++r) {
        characters += grid.textMatrix(r, 2).size() + grid.textMatrix(r, 3).size() + grid.textMatrix(r, 4).size();
    }
    return characters;
}

void BM_ReadPointCells(benchmark::State& state) {
    const int rows = int(state.range(0));
    const auto grid = unnamedRows(rows);
    const auto table = numberedPoints(rows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readNameAndCoordinates(*grid) + readNameAndCoordinates(*table));
    }
    state.SetComplexityN(state.range(0));
}

void BM_NumberUnnamedPoints(benchmark::State& state) {
    const int rows = int(state.range(0));
    const auto table = numberedPoints(rows);
    const GridPointNumbers known({table.get()});
    bench::FixedAnswerPrompts prompts(Answer::Yes);
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = unnamedRows(rows);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NumberUnnamedPoints(QStringLiteral("ЧТочки"), *grid, 1, rows, prompts, known,
                                                     QStringLiteral("Чертеж")));
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadPointCells)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberUnnamedPoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
