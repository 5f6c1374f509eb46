// Pasting a block of N rows × 11 columns into a points-table-sized grid:
// against writing the same cells one by one with setTextMatrix.
#include <benchmark/benchmark.h>

#include "editing/clipboard/grid_clipboard.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"
#include "support/fixed_prompts.h"

namespace veredan {
namespace {

constexpr int kDataCols = 11;

QString blockText(int rows) {
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < kDataCols; ++c) cells << QString::number(r * 100 + c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void BM_WriteCells(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const QString text = blockText(rows);
    for (auto _ : state) {
        GridModel grid(2, kDataCols + 1);
        grid.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= kDataCols; ++c) grid.setTextMatrix(r, c, QString::number((r - 1) * 100 + c - 1));
        benchmark::DoNotOptimize(grid.rows());
    }
}

void BM_PasteBlock(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const QString text = blockText(rows);
    // Says yes to the enlarge question of a block paste.
    bench::FixedAnswerPrompts prompts{Answer::Yes};
    GridUpdateFlag flag;
    for (auto _ : state) {
        GridModel grid(2, kDataCols + 1);
        grid.setCurrentCell(1, 1);
        GridPasteContext context{prompts, flag, QString(), {}, {}};
        benchmark::DoNotOptimize(PasteIntoGrid(grid, text, context));
    }
}

BENCHMARK(BM_WriteCells)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteBlock)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
