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

namespace veredan {
namespace {

void appendRing(QByteArray& xml, int ordinates, double north, double east) {
    xml += "<Spa2:SpatialElement>";
    for (int i = 0; i < ordinates; ++i) {
        const double x = north + (i % 2 == 0 ? 0.0 : 12.345) + i * 0.5;
        const double y = east + (i < ordinates / 2 ? i * 1.25 : (ordinates - i) * 1.25);
        xml += "<Spa2:SpelementUnit TypeUnit=\"Точка\" SuNmb=\"" + QByteArray::number(i + 1) +
               "\"><Spa2:Ordinate X=\"" + QByteArray::number(x, 'f', 2) + "\" Y=\"" + QByteArray::number(y, 'f', 2) +
               "\" OrdNmb=\"" + QByteArray::number(i + 1) + "\" DeltaGeopoint=\"0.1\"/></Spa2:SpelementUnit>";
    }
    xml += "</Spa2:SpatialElement>";
}

// A newest plan of the common shape: default namespace, "Spa2:" spatial
// elements, parcels of 21 ordinates with area, address and permitted use, a
// block boundary and 50 zones.
QByteArray newestPlanWithParcels(int parcels) {
    QByteArray xml;
    xml.reserve(qsizetype(parcels) * 4400 + 1000000);
    xml += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<extract_cadastral_plan_territory "
           "xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
           "xmlns:Spa2=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1\">"
           "<CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>";
    for (int p = 0; p < parcels; ++p) {
        xml += "<Parcel CadastralNumber=\"02:55:010101:" + QByteArray::number(p + 1) +
               "\" Name=\"01\"><Area><Area>" + QByteArray::number(600 + p % 900) +
               "</Area><Unit>055</Unit><Inaccuracy>9</Inaccuracy></Area><Location><Address>"
               "<OKATO>80401000000</OKATO><Region>02</Region><City Name=\"Уфа\" Type=\"г\"/>"
               "<Street Name=\"Ленина\" Type=\"ул\"/><Level1 Type=\"д\" Value=\"" + QByteArray::number(p % 300) +
               "\"/><Note>Республика Башкортостан, г Уфа, ул Ленина, д " + QByteArray::number(p % 300) +
               "</Note></Address></Location><Utilization Utilization=\"141001000000\" ByDoc=\"для "
               "индивидуального жилищного строительства\"/><Category>003002000000</Category>"
               "<EntitySpatial EntSys=\"id1\">";
        appendRing(xml, 21, 600000.0 + (p % 100) * 40.0, 1300000.0 + (p / 100) * 40.0);
        xml += "</EntitySpatial></Parcel>";
    }
    xml += "</Parcels><SpatialData><EntitySpatial EntSys=\"id1\">";
    appendRing(xml, 200, 600000.0, 1300000.0);
    xml += "</EntitySpatial></SpatialData><Zones>";
    for (int z = 0; z < 50; ++z) {
        xml += "<Zone><AccountNumber>02.55.2." + QByteArray::number(z + 1) +
               "</AccountNumber><Description>Охранная зона</Description><EntitySpatial EntSys=\"id1\">";
        appendRing(xml, 60, 600100.0 + z * 30.0, 1300100.0);
        xml += "</EntitySpatial></Zone>";
    }
    xml += "</Zones></CadastralBlock></CadastralBlocks></extract_cadastral_plan_territory>";
    return xml;
}

// One generated file per size, written once to a temporary folder.
struct GeneratedPlan {
    QByteArray bytes;
    QString path;
};

const GeneratedPlan& planFile(int parcels) {
    static QTemporaryDir folder;
    static std::map<int, std::unique_ptr<GeneratedPlan>> plans;
    auto& plan = plans[parcels];
    if (!plan) {
        plan = std::make_unique<GeneratedPlan>();
        plan->bytes = newestPlanWithParcels(parcels);
        plan->path = folder.filePath(QStringLiteral("plan_%1.xml").arg(parcels));
        QFile file(plan->path);
        if (file.open(QIODevice::WriteOnly)) file.write(plan->bytes);
    }
    return *plan;
}

// A field of /proc/self/status in bytes (0 where unknown): "VmRSS:" now, "VmHWM:" its peak.
double statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) * 1024.0;
    }
    return 0;
}
double residentPeakBytes() { return statusBytes("VmHWM:"); }

// The memory one import takes at its peak, apart from what the process held
// before it: the peak is reset to the resident size first.
class ImportPeak {
public:
    ImportPeak() {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_before = statusBytes("VmRSS:");
    }
    double bytes() const { return residentPeakBytes() - m_before; }

private:
    double m_before = 0;
};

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
    state.counters["peak_rss_per_file"] = residentPeakBytes() / double(plan.bytes.size());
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
    const GeneratedPlan& plan = planFile(int(state.range(0)));
    const ProcessorTime processor;
    for (auto _ : state) benchmark::DoNotOptimize(parseAlone(plan));
    processor.report(state);
    fileCounters(state, plan);
}

void BM_FileToParcelList(benchmark::State& state) {
    const GeneratedPlan& plan = planFile(int(state.range(0)));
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

// The time and the minor page faults (fresh memory handed to the process)
// one side of a pair took.
struct SideCost {
    double ms = 0;
    double pageFaults = 0;
};

class SideMeter {
public:
    SideMeter() : m_start(std::chrono::steady_clock::now()), m_faults(minorPageFaults()) {}
    SideCost cost() const {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - m_start;
        return {took.count(), double(minorPageFaults() - m_faults)};
    }

private:
    static long minorPageFaults() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
    std::chrono::steady_clock::time_point m_start;
    long m_faults;
};

// The value below which the given share of the values lie (0.5: the median).
double quantile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(share * double(values.size() - 1) + 0.5)];
}

double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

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
    state.counters["list_over_parser"] = median(ratios);
    // The middle half of the pairs' ratios: how far one pair may stray.
    state.counters["ratio_q1"] = quantile(ratios, 0.25);
    state.counters["ratio_q3"] = quantile(ratios, 0.75);
    state.counters["pairs"] = double(ratios.size());
    state.counters["list_ms"] = median(listMs);
    state.counters["parser_ms"] = median(parserMs);
    state.counters["list_faults"] = median(listFaults);
    state.counters["parser_faults"] = median(parserFaults);
}

// (b) over (a).
void BM_ParcelListOverParser(benchmark::State& state) {
    const GeneratedPlan& plan = planFile(int(state.range(0)));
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
    const GeneratedPlan& plan = planFile(int(state.range(0)));
    WindowImport window;
    measurePairsOverParser(state, plan, [&] { return window.fileToShownList(plan.path); });
    state.counters["file_MB"] = double(plan.bytes.size()) / (1024.0 * 1024.0);
}

// (b) split: the file read and parsed by the XML layer, nothing listed.
void BM_FileLoadOnly(benchmark::State& state) {
    const GeneratedPlan& plan = planFile(int(state.range(0)));
    for (auto _ : state) {
        XmlDocument document;
        benchmark::DoNotOptimize(document.loadFile(plan.path).ok());
    }
    fileCounters(state, plan);
}

// (c) The block boundary and the zones found, read and written into a points table.
void BM_PlanObjectsIntoTable(benchmark::State& state) {
    const GeneratedPlan& plan = planFile(int(state.range(0)));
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
