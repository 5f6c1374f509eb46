// Entering a start-point cell of the lines table fills the point-reference
// list from the points table: against building the same entry texts alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

#include <memory>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "editing/cell_editing/cell_editing.h"
#include "editing/cell_editing/picker_choice.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"
#include "support/fixed_prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"

namespace veredan {
namespace {

// Both benchmarks build this fixture before their timed loop: shown document pages, a points table
// of the asked size and a lines table whose first start-point cell names one of those points. One
// benchmark then times only the making of the entry texts from the points table, the other the
// whole cell entry, so their difference is the cost of filling the list.
struct DrawingPages {
    explicit DrawingPages(int points) {
        pages = std::make_unique<DocumentPages>(definition, state, prompts, status, settings);
        pages->resize(1000, 700);
        pages->show();
        pages->ResetDocument();
        pages->BuildSectionPages(false, 0);
        pages->setFormLoaded(true);
        // The tab is found by its key, so its place in the strip does not matter.
        for (int i = 0; i < pages->tabStrip()->count(); ++i)
            if (pages->tabKey(i) == QStringLiteral("Чертеж")) pages->selectTab(i);
        editing = std::make_unique<CellEditing>(*pages, prompts, lineWidth, CellEditingHooks{});
        editing->watchGrids();
        GridModel& table = *pages->grid(elementNumber(1, definition.НомерЗакладки(QStringLiteral("ЧТочки"))));
        // Lives until the constructor returns, so the write to the lines table below is covered
        // too.
        const GridUpdateGuard guard(state.bGridUpdating);
        // One row more than the points, since the data starts at row 1.
        table.setRows(points + 1);
        for (int r = 1; r <= points; ++r) {
            table.setTextMatrix(r, 1, QStringLiteral("ЗУ%1").arg(r / 100 + 1));
            // Every seventh point has no designation (rows 7, 14, 21), so the texts are built from
            // empty names too.
            table.setTextMatrix(r, 2, r % 7 == 0 ? QString() : QStringLiteral("н%1").arg(r));
            table.setTextMatrix(r, 3, QString::number(512000.0 + r * 0.37, 'f', 2));
            table.setTextMatrix(r, 4, QString::number(2204000.0 + r * 0.41, 'f', 2));
        }
        table.setRowNumbers(2);
        lines = elementNumber(1, definition.НомерЗакладки(QStringLiteral("ЧЛинии")));
        // Names a point from the middle of the table: with 1000 points it is "н500", whose row is
        // not one of those left blank.
        pages->grid(lines)->setTextMatrix(1, 1, QStringLiteral("н%1").arg(points / 2));
        points_ = &table;
    }

    // Declared ahead of pages and editing, which are built on these members and so must be
    // destroyed before them.
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state;
    bench::FixedAnswerPrompts prompts{Answer::Cancel};
    bench::SilentStatus status;
    MemorySettingsStore settings;
    QString lineWidth;
    std::unique_ptr<DocumentPages> pages;
    std::unique_ptr<CellEditing> editing;
    GridModel* points_ = nullptr;
    int lines = 0;
};

void BM_BuildEntryTexts(benchmark::State& state) {
    DrawingPages fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PointReferenceEntries(*fixture.points_));
}

void BM_EnterStartPointCell(benchmark::State& state) {
    DrawingPages fixture(static_cast<int>(state.range(0)));
    GridModel& lines = *fixture.pages->grid(fixture.lines);
    // The cell the fixture filled; each iteration enters it again.
    lines.setCurrentCell(1, 1);
    for (auto _ : state) fixture.editing->FG_EnterCell(fixture.lines);
}

// Same sizes for both, so the times compare pair by pair.
BENCHMARK(BM_BuildEntryTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterStartPointCell)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

