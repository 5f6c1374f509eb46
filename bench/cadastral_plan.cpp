// Reading a large cadastral plan of a territory: the parcel list, the
// window's import command to its parcel choice and the plan's own objects,
// against the XML parser alone on the same bytes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "common/contour_geometry.h"
#include "common/drawing_records.h"
#include "common/style_pictures.h"
#include "document/document_definition.h"
#include "document/document_state.h"
#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_writer.h"
#include "drawing/tab_point_numbers.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/parcel_choice_dialog.h"
#include "import/cadastral/plan_objects_import.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_candidates.h"
#include "import/cadastral/plan_objects.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/xml_selections.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/memory_release.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "platform/xml/xml_document.h"
#include "support/drawing_tab_pages.h"
#include "support/fixed_prompts.h"
#include "support/territory_plan.h"

namespace veredan {
namespace {

using bench::GeneratedPlan;
using bench::ImportPeak;
using bench::SideCost;
using bench::SideMeter;

// The processor time a benchmark's iterations took, in the program and in the
// system: on a fresh process the system's share is mostly the first touch of
// fresh memory, which is no work of the program's and varies most between
// machines.
class ProcessorTime {
public:
    ProcessorTime() : m_start(now()) {}
    void report(benchmark::State& state) const {
        const Times end = now();
        const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["user_ms"] = (end.user - m_start.user) / iterations;
        state.counters["system_ms"] = (end.system - m_start.system) / iterations;
    }

private:
    struct Times {
        double user = 0;
        double system = 0;
    };
    static double ms(const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; }
    static Times now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {ms(usage.ru_utime), ms(usage.ru_stime)};
    }
    Times m_start;
};

void fileCounters(benchmark::State& state, const GeneratedPlan& plan) {
    state.counters["file_MB"] = double(plan.bytes.size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_per_file"] = bench::ResidentPeakBytes() / double(plan.bytes.size());
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * plan.bytes.size());
}

// (a) The parser alone: one copy of the bytes parsed in place with the
// layer's options.
bool parseAlone(const GeneratedPlan& plan) {
    QByteArray copy = plan.bytes;
    pugi::xml_document document;
    return bool(
        document.load_buffer_inplace(copy.data(), size_t(copy.size()), pugi::parse_default, pugi::encoding_utf8));
}

// (b) File to the candidate list of the parcel choice for a drawing target:
// the list's length, -1 when the file did not load.
qsizetype fileToParcelList(const GeneratedPlan& plan) {
    XmlDocument document;
    if (!document.loadFile(plan.path).ok()) return -1;
    XmlSelections selections(document);
    return ListParcelCandidates(selections, true).list.size();
}

void BM_ParserAlone(benchmark::State& state) {
    const GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    const ProcessorTime processor;
    for (auto _ : state) benchmark::DoNotOptimize(parseAlone(plan));
    processor.report(state);
    fileCounters(state, plan);
}

void BM_FileToParcelList(benchmark::State& state) {
    const GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    const ImportPeak peak;
    const ProcessorTime processor;
    for (auto _ : state) {
        if (fileToParcelList(plan) < 0) {
            state.SkipWithError("the generated plan did not load");
            return;
        }
    }
    processor.report(state);
    fileCounters(state, plan);
    // The file, its tree and the list, over the file's size.
    state.counters["import_peak_per_file"] = peak.bytes() / double(plan.bytes.size());
}

// Pairs measured by the pair benchmarks: a pair of a 30 000-parcel plan
// takes seconds, so a time limit would give only two or three, whose
// "median" is then one of two draws. An odd count has a true middle.
constexpr int kMeasuredPairs = 15;

// A list side over the parser alone in pairs run back to back, each pair in
// turned order, so that a machine whose speed drifts (other work on it)
// slows both sides alike. The counter is the median ratio of the pairs;
// beside it the medians of each side's time and page faults, which show how
// much of a difference is fresh memory the system hands out rather than work.
void measurePairsOverParser(benchmark::State& state, const GeneratedPlan& plan,
                            const std::function<SideCost()>& listSide) {
    std::vector<double> ratios;
    std::vector<double> listMs, parserMs, listFaults, parserFaults;
    for (auto _ : state) {
        const bool listFirst = ratios.size() % 2 == 1;
        SideCost list, parser;
        if (listFirst) list = listSide();
        {
            const SideMeter meter;
            benchmark::DoNotOptimize(parseAlone(plan));
            parser = meter.cost();
        }
        if (!listFirst) list = listSide();
        if (list.ms < 0) {
            state.SkipWithError("the generated plan was not listed");
            return;
        }
        ratios.push_back(list.ms / parser.ms);
        listMs.push_back(list.ms);
        parserMs.push_back(parser.ms);
        listFaults.push_back(list.pageFaults);
        parserFaults.push_back(parser.pageFaults);
    }
    state.counters["list_over_parser"] = bench::Median(ratios);
    // The middle half of the pairs' ratios: how far one pair may stray.
    state.counters["ratio_q1"] = bench::Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = bench::Quantile(ratios, 0.75);
    state.counters["pairs"] = double(ratios.size());
    state.counters["list_ms"] = bench::Median(listMs);
    state.counters["parser_ms"] = bench::Median(parserMs);
    state.counters["list_faults"] = bench::Median(listFaults);
    state.counters["parser_faults"] = bench::Median(parserFaults);
}

// (b) over (a).
void BM_ParcelListOverParser(benchmark::State& state) {
    const GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    measurePairsOverParser(state, plan, [&plan] {
        const SideMeter meter;
        const bool listed = fileToParcelList(plan) >= 0;
        return listed ? meter.cost() : SideCost{-1, 0};
    });
}

// (d) The window's path: «Импорт сведений» on a new plan with its drawing tab
// selected, the file chosen in the file dialog, read and listed through the
// window's long-work runner (work on a thread of its own, the window's
// events waited for), to the parcel choice dialog standing with the
// candidate list. The questions before it are answered at once; the dialog
// is then left with Отмена, which imports nothing.
class ListShowingDialogs final : public ImportDialogs {
public:
    ListShowingDialogs(Prompts& prompts, QWidget* parent) : m_prompts(prompts), m_parent(parent) {}

    bool showInsertionOptions(const ImportState&) override { return true; }
    bool chooseDefaultStyles(QString&, QString&, QString&, QString&) override { return false; }
    bool chooseParcels(ImportState& state, const ImportHost& host) override {
        ParcelChoiceDialog dialog(state, host.tabCount(), host.isMultiCopyKind(host.selectedKind()), m_prompts, {},
                                  m_parent);
        dialog.show();
        if (m_meter) m_shown = m_meter->cost();
        m_listed = dialog.model().itemCount();
        return false;
    }
    bool chooseExchangeFileItems(ImportState&) override { return false; }
    bool chooseCadastralPlanOptions(ImportState&, const ImportHost&) override { return false; }
    bool chooseOne(const QString&, const std::vector<std::pair<QString, int>>&, int&) override { return false; }

    // From the command's start (meter) to the list shown; ms -1 when no list was shown.
    void startMeasuring(const SideMeter& meter) {
        m_meter = &meter;
        m_shown = {-1, 0};
        m_listed = 0;
    }
    SideCost shown() const { return m_shown; }
    int listed() const { return m_listed; }

private:
    Prompts& m_prompts;
    QWidget* m_parent;
    const SideMeter* m_meter = nullptr;
    SideCost m_shown{-1, 0};
    int m_listed = 0;
};

class WindowImport {
public:
    WindowImport() : m_pages(bench::DrawingTabPages(m_definition, m_documentState, m_prompts, m_status, m_settings)) {}

    // The time to the list shown of one import of the file.
    SideCost fileToShownList(const QString& path) {
        m_prompts.answerFileDialogWith({path});
        PagesImportHost host(*m_pages, m_status);
        const TabPointNumbers pointNumbers(*m_pages);
        const FirstGenerationReaderLinks links{[] { return PointInsertionOptions{}; }, m_styles, pointNumbers,
                                               m_pages->styleImages(), m_documentState.bGridUpdating};
        LaterSchemaReaders readers(ImportGeneration::Newest, links);
        PlanObjectsImport planObjects(ImportGeneration::Newest, links);
        LaterSchemaDriver newest(ImportGeneration::Newest, {readers, m_styles, &planObjects});
        ListShowingDialogs dialogs(m_prompts, m_pages.get());
        QString importFolder;
        CadastralImportEnvironment environment{host,         dialogs,   m_prompts, m_settings,
                                               importFolder, QString(), {nullptr, nullptr, &newest, nullptr}};
        QtLongWorkRunner longWork(m_pages.get(), kImportDialogTitle);
        environment.longWork = &longWork;
        const SideMeter meter;
        dialogs.startMeasuring(meter);
        ImportCadastralXml(environment);
        // The window hands the file's memory back once the command is over.
        ReleaseFreedMemory();
        return dialogs.shown();
    }

private:
    DocumentDefinition m_definition = DocumentDefinition::buildBuiltin();
    DocumentState m_documentState;
    bench::FixedAnswerPrompts m_prompts{Answer::No};
    bench::SilentStatus m_status;
    MemorySettingsStore m_settings;
    NewPointStyles m_styles;
    std::unique_ptr<DocumentPages> m_pages;
};

// The plan of the window's pair: about 125 MB, the size of the largest
// plans of a territory users import.
constexpr int kWindowPlanParcels = 34000;

// (d) over (a), on the largest generated plan.
void BM_WindowListOverParser(benchmark::State& state) {
    const GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    WindowImport window;
    measurePairsOverParser(state, plan, [&] { return window.fileToShownList(plan.path); });
    state.counters["file_MB"] = double(plan.bytes.size()) / (1024.0 * 1024.0);
}

// (b) split: the file read and parsed by the XML layer, nothing listed.
void BM_FileLoadOnly(benchmark::State& state) {
    const GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    for (auto _ : state) {
        XmlDocument document;
        benchmark::DoNotOptimize(document.loadFile(plan.path).ok());
    }
    fileCounters(state, plan);
}

// (c) The block boundary and the zones found, read and written into a points table.
void BM_PlanObjectsIntoTable(benchmark::State& state) {
    const GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    XmlDocument document;
    if (!document.loadBytes(plan.bytes).ok()) {
        state.SkipWithError("the generated plan did not load");
        return;
    }
    const StyleImageLists pictures;
    for (auto _ : state) {
        const CadastralPlanObjects objects = FindCadastralPlanObjects(document, ImportGeneration::Newest);
        ImportState import;
        import.bImportToGraphic = true;
        ReadSpatialElements(import, objects.blockSpatial, objects.blockNumber);
        for (const PlanObject& zone : objects.zones) {
            for (const XmlNode& spatial : zone.spatials) ReadSpatialElements(import, spatial, zone.number);
        }
        ListContourStarts(import.pointRecords, import.lContourStarts);
        GridModel table(2, 9);
        GridUpdateFlag updating;
        PointWriteSettings settings;
        settings.columns.parcelName = 1;
        settings.columns.pointName = 2;
        settings.columns.x = 3;
        settings.columns.y = 4;
        const PointWriteResult written =
            WritePointsToGrid(table, import.pointRecords, import.lContourStarts, settings, pictures, updating);
        benchmark::DoNotOptimize(written.pointsWritten);
    }
    fileCounters(state, plan);
}

BENCHMARK(BM_ParserAlone)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FileToParcelList)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ParcelListOverParser)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredPairs);
BENCHMARK(BM_WindowListOverParser)->Arg(kWindowPlanParcels)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredPairs);
BENCHMARK(BM_FileLoadOnly)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PlanObjectsIntoTable)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace veredan
