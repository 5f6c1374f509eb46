// The drawing model against the bare cell work it rests on: collecting the
// drawing from a points table and a lines table against reading their cells,
// and the contour sort of a points table against reading its cells and
// writing them into a fresh table.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "common/style_pictures.h"
#include "drawing/contour_sort.h"
#include "drawing/drawing_collector.h"
#include "drawing/point_writer.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"
#include "support/fixed_prompts.h"

namespace veredan {
namespace {

// Times collecting a drawing and sorting contours beside plain loops over the same kind of cells,
// at 1000 and 10000 points. pointTable builds a styled points table, lineTable derives a lines
// table from it, and Tables owns both and hands them out by key. The read and collect benchmarks
// each build their Tables before the timed loop, while the sort gets a new table for each pass.
// The lines table has 1000 rows at both sizes, so only the points table grows between runs.
constexpr int kLines = 1000;
constexpr int kContourPoints = 10;

// An entry's position is its column, with the empty first entry for column 0, so the cell numbers
// in pointTable can be read off this list: 3 is X, 5 the point type.
const QStringList kCaptions = {"",           "Обозначение земельного участка", "Обозначение характерных точек границы",
                               "X, м",       "Y, м",                           "Тип точки",
                               "Цвет точки", "Тип линии",                      "Цвет линии",
                               "Курсив",     "Подчеркивание",                  "Примечание"};

// Closed contours of ten points, designated from the highest number down,
// so the sort reverses them; a styled table without separator rows.
std::unique_ptr<GridModel> pointTable(int points) {
    // Row 0 holds the captions, so the points take rows 1 to points.
    auto grid = std::make_unique<GridModel>(points + 1, point_table::kColumnCount);
    for (int c = 0; c < kCaptions.size(); ++c) grid->setTextMatrix(0, c, kCaptions[c]);
    const int contours = points / kContourPoints;
    for (int r = 1; r <= points; ++r) {
        const int contour = (r - 1) / kContourPoints;
        const int inContour = (r - 1) % kContourPoints;
        // Row 20 has inContour 9 and so takes place 0: its coordinates, 1000.00 and 2000.00, are
        // those of row 11, which closes the ring. Its number in column 2 still differs.
        const int place = inContour == kContourPoints - 1 ? 0 : inContour;  // the last repeats the first
        // With 1000 points there are 100 contours: rows 1 to 10 get ЗУ100, rows 991 to 1000 get
        // ЗУ1.
        grid->setTextMatrix(r, 1, QStringLiteral("ЗУ%1").arg(contours - contour));
        grid->setTextMatrix(r, 2, QString::number(r));
        grid->setTextMatrix(r, 3, QString::number(1000.0 * contour + place, 'f', 2));
        grid->setTextMatrix(r, 4, QString::number(2000.0 + place * 3.5, 'f', 2));
        grid->setTextMatrix(r, 5, QStringLiteral("окружн. зал."));
        grid->setTextMatrix(r, 6, QStringLiteral("черный"));
        grid->setTextMatrix(r, 7, QStringLiteral("сплошная"));
        grid->setTextMatrix(r, 8, QStringLiteral("красный"));
    }
    return grid;
}

// Lines between rows, half of them by row number and half by designations.
std::unique_ptr<GridModel> lineTable(const GridModel& points) {
    auto grid = std::make_unique<GridModel>(kLines + 1, 7);
    // The number of the last data row. It is a divisor below, so the points table needs at least
    // one row under its captions.
    const int last = points.rows() - 1;
    for (int r = 1; r <= kLines; ++r) {
        const int from = 1 + (r * 7919) % last;
        const int to = 1 + (r * 104729) % last;
        grid->setTextMatrix(r, 1, QStringLiteral("Строка %1").arg(from));
        grid->setTextMatrix(r, 2, r % 2 ? QStringLiteral("Строка %1").arg(to)
                                        : points.textMatrix(to, 1) + QStringLiteral(" | ") + points.textMatrix(to, 2));
        grid->setTextMatrix(r, 3, QStringLiteral("пунктир"));
        grid->setTextMatrix(r, 4, QStringLiteral("синий"));
        grid->setTextMatrix(r, 5, r % 3 ? QString() : QStringLiteral("+"));
    }
    return grid;
}

class Tables final : public DrawingTableSource {
public:
    // lineTable reads the finished points table, so m_points must stay declared before m_lines:
    // members are built in declaration order.
    explicit Tables(int points) : m_points(pointTable(points)), m_lines(lineTable(*m_points)) {}
    std::optional<QString> fieldSectionKind(const QString&) const override { return QStringLiteral("Чертеж"); }
    const GridModel* table(const QString& key) const override {
        // Any key other than the points key yields the lines table. The pointers stay owned by
        // this object.
        return key == QStringLiteral("ЧТочки") ? m_points.get() : m_lines.get();
    }
    QString fieldText(const QString&) const override { return {}; }

private:
    std::unique_ptr<GridModel> m_points;
    std::unique_ptr<GridModel> m_lines;
};

// Adds up the text lengths so that the reads have a result to keep. Row 0 and column 0 are left
// out; lastColumn is included.
std::size_t readCells(const GridModel& grid, int lastColumn) {
    std::size_t length = 0;
    for (int r = 1; r < grid.rows(); ++r)
        for (int c = 1; c <= lastColumn; ++c) length += static_cast<std::size_t>(grid.textMatrix(r, c).size());
    return length;
}

void BM_ReadDrawingCells(benchmark::State& state) {
    const Tables tables(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readCells(*tables.table("ЧТочки"), 10) + readCells(*tables.table("ЧЛинии"), 5));
    }
    state.SetComplexityN(state.range(0));
}

void BM_CollectDrawing(benchmark::State& state) {
    const Tables tables(static_cast<int>(state.range(0)));
    // Declared outside the loop, so each pass collects into the lists the pass before has left.
    DrawingLists lists;
    for (auto _ : state) {
        CollectDrawingFromTables(lists, {QStringLiteral("Чертеж"), 2, 1}, tables);
        benchmark::DoNotOptimize(lists.pointRecords.data());
    }
    state.SetComplexityN(state.range(0));
}

// Reads every cell of the table and writes it into a fresh table of the
// same shape: the least any rewrite of the table costs.
void BM_ReadAndWriteTable(benchmark::State& state) {
    const auto source = pointTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GridModel copy(2, point_table::kColumnCount);
        copy.setRedraw(false);
        // The table starts with two rows and is resized in one step, with redrawing already off,
        // before any cell is written.
        copy.setRows(source->rows());
        for (int r = 1; r < source->rows(); ++r)
            for (int c = 1; c < point_table::kColumnCount; ++c) copy.setTextMatrix(r, c, source->textMatrix(r, c));
        benchmark::DoNotOptimize(copy.rows());
    }
    state.SetComplexityN(state.range(0));
}

void BM_SortContours(benchmark::State& state) {
    bench::FixedAnswerPrompts prompts{Answer::Yes};
    StyleImageLists pictures;
    GridUpdateFlag gridUpdating;
    DrawingLists lists;
    const ContourSortContext context{prompts, pictures, gridUpdating, false, {}, {}};
    for (auto _ : state) {
        state.PauseTiming();
        // The sort changes the table it is given, so each pass needs an unsorted one; building it
        // is kept out of the measured time.
        auto grid = pointTable(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        SortContours(*grid, QStringLiteral("ЧТочки"), lists, context);
        benchmark::DoNotOptimize(grid->rows());
        state.PauseTiming();
        // Freed while the clock is stopped; left to the end of the scope, the table would be
        // destroyed with the clock running.
        grid.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadDrawingCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectDrawing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortContours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

