// The import from a running MapInfo over a scripted MapInfo: 1 000 regions of
// eight nodes and 2 000 point objects (half on vertices), then ten times as
// many (90 000 rows, within a table's limit).
// The growth target: ten times the selection costs at most twelve times the
// time (BM_MapInfoImport/10000 against /1000 point objects).
#include <benchmark/benchmark.h>

#include "../tests/support/scripted_map_info.h"
#include "common/style_pictures.h"
#include "document/document_definition.h"
#include "drawing/document_point_numbers.h"
#include "drawing/point_writer.h"
#include "import/coordinates/coordinate_import_dialogs.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/map_info_import.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/status_sink.h"
#include "support/fixed_prompts.h"

namespace veredan {
namespace {

constexpr int kPointsElement = 58;

class BenchHost final : public CoordinateImportHost {
public:
    BenchHost() : m_grid(2, point_table::kColumnCount) {}
    const DocumentDefinition& definition() const override { return m_definition; }
    QString selectedTabKey() const override { return QStringLiteral("Чертеж"); }
    QString selectedTabCaption() const override { return QStringLiteral("Чертеж"); }
    // Only the first copy exists, whatever the element.
    bool copyPresent(int, int copy) const override { return copy == 1; }
    std::optional<int> focusedElement() const override { return kPointsElement; }
    // One grid for the points element and null for any other. It is mutable because this const
    // method hands out a pointer through which the import writes.
    GridModel* grid(int element) const override { return element == kPointsElement ? &m_grid : nullptr; }
    GridUpdateFlag& gridUpdating() override { return m_updating; }
    const StyleImageLists& stylePictures() const override { return m_pictures; }
    const DocumentPointNumbers& pointNumbers() const override { return m_numbers; }
    void markModified() override {}

private:
    DocumentDefinition m_definition = DocumentDefinition::buildBuiltin();
    mutable GridModel m_grid;
    GridUpdateFlag m_updating;
    StyleImageLists m_pictures;
    ListedPointNumbers m_numbers;
};

// The options as kept, the point column chosen, vertex points skipped.
class BenchDialogs final : public CoordinateImportDialogs {
public:
    std::optional<PointInsertionOptions> insertionOptions(PointInsertionOptions& kept) override {
        // Works on a copy, so the kept options passed in are not changed by the two settings
        // forced here.
        PointInsertionOptions options = kept;
        options.bSkipVertexPoints = true;
        options.bBlankRowAfterContour = false;
        return options;
    }
    // Declines, leaving the styles it was given untouched.
    bool chooseStyles(NewPointStyles&) override { return false; }
    std::optional<TextImportSettings> textImportSettings(bool, const TextFileLayoutHint&) override { return std::nullopt; }
    std::optional<MifColumnChoice> mifColumns(const MifColumnRequest&) override {
        // The column name must match the one in map.columns and the key given to each point object
        // in selection.
        return MifColumnChoice{QStringLiteral("Номер"), QString(), QString(), false};
    }
};

// Regions of eight nodes, the last closing the polygon (seven points counted),
// and two named point objects per region: one on a vertex, one beside it.
std::vector<testing::ScriptedMapObject> selection(int pointObjects) {
    std::vector<testing::ScriptedMapObject> objects;
    objects.reserve(static_cast<std::size_t>(pointObjects) * 2);
    for (int i = 0; i < pointObjects; ++i) {
        // Regions stand on a grid 50 apart, 100 to a row: number 250 starts at x 1236500, y
        // 512100.
        const double x0 = 1'234'000 + (i % 100) * 50.0;
        const double y0 = 512'000 + (i / 100) * 50.0;
        std::vector<std::pair<double, double>> nodes;
        // Seven distinct nodes, spanning 7.5 in x and 5 in y; the eighth, added after the loop,
        // repeats the first.
        for (int n = 0; n < 7; ++n) nodes.emplace_back(x0 + n * 1.25, y0 + (n % 3) * 2.5);
        nodes.emplace_back(x0, y0);
        objects.push_back(testing::ScriptedMapObject::figure(7, {nodes}));
    }
    // A second loop, so all the regions come before the first point object in the selection.
    for (int i = 0; i < pointObjects; ++i) {
        const double x0 = 1'234'000 + (i % 100) * 50.0;
        const double y0 = 512'000 + (i / 100) * 50.0;
        // The offsets are those of node 1 above (1.25 and 2.5), so the coordinates are equal
        // exactly and the object lies on a vertex. Changing the node formula means changing these
        // too.
        objects.push_back(testing::ScriptedMapObject::point(x0 + 1.25, y0 + 2.5, {{"Номер", QString::number(i)}}));
        // 20 away in both directions is outside the region's own extent and short of the next
        // region, so this object meets no vertex.
        objects.push_back(testing::ScriptedMapObject::point(x0 + 20, y0 + 20, {{"Номер", QString::number(-i)}}));
    }
    return objects;
}

void BM_MapInfoImport(benchmark::State& state) {
    const std::vector<testing::ScriptedMapObject> objects = selection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Everything the import may write to is created afresh while the clock is stopped;
        // otherwise a pass would start from the rows and settings of the one before.
        BenchHost host;
        BenchDialogs dialogs;
        bench::FixedAnswerPrompts prompts(Answer::Yes);
        RecordingStatusSink status;
        testing::ScriptedMapInfo map;
        map.columns = QStringList{QStringLiteral("Номер")};
        map.selection = objects;
        PointInsertionOptions kept;
        MifColumnChoice columns;
        MapInfoImportContext context{host, dialogs, prompts, status, map, kept, columns};
        state.ResumeTiming();
        ImportFromMapInfo(context);
        state.PauseTiming();
        // Nine points are expected per region: 9000 for 1000. The comma after the number matters,
        // since without it a count of 90000 would also match that prefix.
        if (!status.last().startsWith(QStringLiteral("Импортировано точек: %1,").arg(state.range(0) * 9))) {
            state.SkipWithError(qPrintable(status.last()));
        }
        state.ResumeTiming();
    }
    // Counts imported points rather than regions, so the rates of the two sizes can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 9);
}
BENCHMARK(BM_MapInfoImport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan
