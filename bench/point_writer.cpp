// Writing imported points into a points table: the point writer against the
// bare model work of putting the same texts, pictures and colours into the
// same rows, without and with a grid view on screen (offscreen); and the
// numbering and contour ordering that run before the writer: the numbering
// against reading the known points' table cells and the imported points, the
// ordering against reading and moving the same points.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>
#include <memory>
#include <vector>

#include "common/numbers.h"
#include "common/style_pictures.h"
#include "common/style_tables.h"
#include "drawing/contour_order.h"
#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_numbering.h"
#include "drawing/point_writer.h"
#include "drawing/tab_point_numbers.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/grid_view.h"

namespace veredan {
namespace {

constexpr int kContourPoints = 50;

const QStringList kCaptions = {"",           "Обозначение земельного участка", "Обозначение характерных точек границы",
                               "X, м",       "Y, м",                           "Тип точки",
                               "Цвет точки", "Тип линии",                      "Цвет линии",
                               "Курсив",     "Подчеркивание",                  "Примечание"};

std::unique_ptr<GridModel> pointTable() {
    auto grid = std::make_unique<GridModel>(2, point_table::kColumnCount);
    for (int c = 0; c < kCaptions.size(); ++c) grid->setTextMatrix(0, c, kCaptions[c]);
    return grid;
}

// Closed contours of 50 points (the last repeats the first), styled as an
// import leaves them.
struct Contours {
    std::vector<PointRecord> points;
    std::vector<std::int32_t> starts;
};

Contours closedContours(int count) {
    Contours list;
    list.points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int contour = i / kContourPoints;
        const int inContour = i % kContourPoints;
        if (inContour == 0) list.starts.push_back(i);
        const int corner = inContour == kContourPoints - 1 ? 0 : inContour;
        PointRecord p;
        p.parcelName = QStringLiteral("ЗУ%1").arg(contour + 1);
        p.pointName = QStringLiteral("н%1").arg(i + 1);
        p.x = 512000.0 + contour * 100 + corner * 0.37;
        p.y = 2204000.0 + contour * 100 + corner * corner * 0.41;
        p.symbol = QStringLiteral("окружн.");
        p.pointColor = QStringLiteral("черный");
        p.lineStyle = QStringLiteral("сплошная");
        p.lineColor = QStringLiteral("красный");
        list.points.push_back(p);
    }
    return list;
}

PointWriteSettings styledAppend() {
    PointWriteSettings settings;
    settings.columns.parcelName = point_table::kParcel;
    settings.columns.symbol = point_table::kSymbol;
    settings.columns.pointColor = point_table::kPointColor;
    settings.columns.lineStyle = point_table::kLineStyle;
    settings.columns.lineColor = point_table::kLineColor;
    return settings;
}

// The rows the writer makes, as plain texts and decorations ready to set.
struct BareRows {
    std::vector<QStringList> texts;  // columns 1 to 8
    QPixmap symbol, line;
    QColor pointBack, pointFore, lineBack, lineFore;
};

BareRows bareRows(const Contours& list, const StyleImageLists& pictures) {
    BareRows rows;
    for (const PointRecord& p : list.points) {
        rows.texts.push_back({p.parcelName, p.pointName, NumberToDotText(p.x), NumberToDotText(p.y), p.symbol,
                              p.pointColor, p.lineStyle, p.lineColor});
    }
    const PointRecord& p = list.points.front();
    rows.symbol = pictures.pointSymbols.picture(StyleNameToImageIndex(p.symbol, false));
    rows.line = pictures.lineStyles.picture(StyleNameToImageIndex(p.lineStyle, true));
    QString colour = p.pointColor;
    rows.pointBack = toQColor(1);
    rows.pointFore = toQColor(ContrastTextColor(1));
    colour = p.lineColor;
    const ColorValue line = ColorFromName(colour);
    rows.lineBack = toQColor(line);
    rows.lineFore = toQColor(ContrastTextColor(line));
    return rows;
}

void bareAppend(GridModel& grid, const BareRows& rows) {
    grid.setRedraw(false);
    grid.setRows(static_cast<int>(rows.texts.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.texts.size()); ++r) {
        const QStringList& texts = rows.texts[static_cast<size_t>(r)];
        const int row = r + 1;
        for (int c = 0; c < texts.size(); ++c) grid.setTextMatrix(row, c + 1, texts[c]);
        grid.setCellPicture(row, point_table::kSymbol, rows.symbol);
        grid.setCellPictureAlignment(row, point_table::kSymbol, Qt::AlignRight | Qt::AlignVCenter);
        grid.setCellPicture(row, point_table::kLineStyle, rows.line);
        grid.setCellPictureAlignment(row, point_table::kLineStyle, Qt::AlignRight | Qt::AlignVCenter);
        grid.setCellBackColor(row, point_table::kPointColor, rows.pointBack);
        grid.setCellForeColor(row, point_table::kPointColor, rows.pointFore);
        grid.setCellBackColor(row, point_table::kLineColor, rows.lineBack);
        grid.setCellForeColor(row, point_table::kLineColor, rows.lineFore);
    }
    grid.setRedraw(true);
}

// A view showing the table, as the main window's page does.
struct ShownTable {
    std::unique_ptr<GridModel> grid = pointTable();
    GridView view;
    explicit ShownTable(const GridUpdateFlag& flag) {
        view.setUpdateFlag(&flag);
        view.setGridModel(grid.get());
        view.resize(900, 500);
        view.show();
        QApplication::processEvents();
    }
};

void reportRows(benchmark::State& state) {
    state.counters["points"] = double(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Times `fill` on a fresh points table, alone or shown in a view (the view's
// set-up and tear-down untimed, its repaint after the fill timed).
void timeFilling(benchmark::State& state, bool shown, const std::function<bool(GridModel&)>& fill) {
    GridUpdateFlag flag;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ShownTable> view = shown ? std::make_unique<ShownTable>(flag) : nullptr;
        std::unique_ptr<GridModel> alone = shown ? nullptr : pointTable();
        GridModel& grid = shown ? *view->grid : *alone;
        state.ResumeTiming();
        if (!fill(grid) || grid.rows() != state.range(0) + 1) state.SkipWithError("not one row per point");
        if (shown) QApplication::processEvents();
        state.PauseTiming();
        view.reset();
        alone.reset();
        state.ResumeTiming();
    }
    reportRows(state);
}

void bareAppendBenchmark(benchmark::State& state, bool shown) {
    StyleImageLists pictures;
    const BareRows rows = bareRows(closedContours(int(state.range(0))), pictures);
    timeFilling(state, shown, [&](GridModel& grid) {
        bareAppend(grid, rows);
        return true;
    });
}

void writePointsBenchmark(benchmark::State& state, bool shown) {
    StyleImageLists pictures;
    GridUpdateFlag flag;
    const Contours list = closedContours(int(state.range(0)));
    timeFilling(state, shown, [&](GridModel& grid) {
        return WritePointsToGrid(grid, list.points, list.starts, styledAppend(), pictures, flag).complete();
    });
}

void BM_BareAppend(benchmark::State& state) { bareAppendBenchmark(state, false); }
void BM_WritePoints(benchmark::State& state) { writePointsBenchmark(state, false); }
void BM_BareAppendShown(benchmark::State& state) { bareAppendBenchmark(state, true); }
void BM_WritePointsShown(benchmark::State& state) { writePointsBenchmark(state, true); }

// Imported points as the numbering gets them, with coordinates that read back
// from their table texts to the same numbers.
Contours pointsToNumber(int count) {
    Contours list = closedContours(count);
    for (PointRecord& p : list.points) {
        p.x = ReadLeadingNumber(NumberToDotText(p.x));
        p.y = ReadLeadingNumber(NumberToDotText(p.y));
    }
    return list;
}

// As many points known in the document as imported, half of them on the
// places of imported points, in a points table that the document reads as
// the open plan reads its drawing tables.
struct KnownPointsTable {
    std::unique_ptr<GridModel> grid = pointTable();
    GridPointNumbers document{{grid.get()}};

    explicit KnownPointsTable(const Contours& imported) {
        grid->setRows(int(imported.points.size()) + 1);
        for (size_t i = 0; i < imported.points.size(); ++i) {
            const int row = int(i) + 1;
            grid->setTextMatrix(row, point_table::kPointName, QStringLiteral("н%1").arg(i + 1));
            grid->setTextMatrix(row, point_table::kX, NumberToDotText(i % 2 == 0 ? imported.points[i].x : -double(i)));
            grid->setTextMatrix(row, point_table::kY, NumberToDotText(imported.points[i].y));
        }
    }
};

// The baseline of the numbering: the known points read from the cells of the
// document's table and the designation and coordinates of every imported and
// known point read.
void BM_ReadNumberingInput(benchmark::State& state) {
    const Contours imported = pointsToNumber(int(state.range(0)));
    const KnownPointsTable table(imported);
    for (auto _ : state) {
        const std::vector<KnownPoint> known = table.document.tablePointRecords(QStringLiteral("Чертеж"));
        double sum = 0;
        qsizetype characters = 0;
        for (const PointRecord& p : imported.points) {
            sum += p.x + p.y;
            characters += p.pointName.size();
        }
        for (const KnownPoint& p : known) {
            sum += p.x + p.y;
            characters += p.pointName.size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
    }
    reportRows(state);
}

// Numbering every point anew against the known points above.
void BM_NumberPoints(benchmark::State& state) {
    const Contours imported = pointsToNumber(int(state.range(0)));
    const KnownPointsTable table(imported);
    Contours list;
    for (auto _ : state) {
        state.PauseTiming();
        list = imported;
        PointInsertionOptions options;
        options.iNumberingMode = PointInsertionOptions::kNumberAll;
        options.bOneNumberForSamePoints = true;
        state.ResumeTiming();
        NumberImportedPoints(list.points, list.starts, options, table.document, QStringLiteral("Чертеж"));
        benchmark::DoNotOptimize(options.lStartNumber);
    }
    reportRows(state);
}

// Contours in falling order of designation: every one moves.
Contours reversedContours(int count) {
    Contours reversed = closedContours(count);
    const int contours = int(reversed.starts.size());
    for (size_t i = 0; i < reversed.points.size(); ++i)
        reversed.points[i].parcelName = QStringLiteral("ЗУ%1").arg(contours - int(i) / kContourPoints);
    return reversed;
}

// The baseline of the ordering: each contour's designation read and every
// point read and written back where it lies.
void BM_ReadAndWritePointList(benchmark::State& state) {
    const Contours reversed = reversedContours(int(state.range(0)));
    Contours list;
    for (auto _ : state) {
        state.PauseTiming();
        list = reversed;
        state.ResumeTiming();
        qsizetype characters = 0;
        for (const std::int32_t start : list.starts) characters += list.points[size_t(start)].parcelName.size();
        for (PointRecord& point : list.points) {
            PointRecord held = std::move(point);
            // Without this the compiler sees the record come back unchanged
            // and drops both moves.
            benchmark::DoNotOptimize(held);
            point = std::move(held);
        }
        benchmark::DoNotOptimize(characters);
        benchmark::DoNotOptimize(list.points.data());
    }
    reportRows(state);
}

void BM_OrderContours(benchmark::State& state) {
    const Contours reversed = reversedContours(int(state.range(0)));
    Contours list;
    for (auto _ : state) {
        state.PauseTiming();
        list = reversed;
        state.ResumeTiming();
        OrderContoursByDesignation(list.points, list.starts);
        benchmark::DoNotOptimize(list.starts.data());
    }
    reportRows(state);
}

BENCHMARK(BM_BareAppend)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePoints)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAppendShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePointsShown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNumberingInput)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberPoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWritePointList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderContours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

