// The window's import of a large plan of a territory as a person meets it
// right after starting the editor, against a bare parse of the same file by
// the XML parser, each side in a process of its own (this program started
// again), so that each pays for its fresh memory as the editor does.
//
// The window's side runs «Импорт сведений из XML-файла...» on a new plan with
// its drawing tab selected, through the window's long-work runner and its real
// dialogs, each answered as soon as it stands: the time from the file chosen
// in the file dialog to «Параметры вставки» standing, plus from OK in
// «Импорт сведений» to «Параметры импорта» standing with the candidate list
// (left with Отмена, which imports nothing). The target is at most 1.3 times
// the parse and half a second (window_within_target: the share of the pairs
// that keep to it); the peak of the window's side stays within 4 times the
// file (window_peak_per_file).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "document/document_definition.h"
#include "document/document_state.h"
#include "drawing/default_styles_dialog.h"
#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_dialog.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_insertion_prompt.h"
#include "drawing/tab_point_numbers.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/parcel_choice_dialog.h"
#include "import/cadastral/plan_objects_import.h"
#include "import/cadastral/plan_options_dialog.h"
#include "import/cadastral/qt_import_dialogs.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "support/drawing_tab_pages.h"
#include "support/fixed_prompts.h"
#include "support/territory_plan.h"

namespace veredan {
namespace {

// How the program started again learns which side it measures, of which
// file, and where it writes what it measured.
constexpr char kSideVariable[] = "VEREDAN_BENCH_FRESH_SIDE";
constexpr char kPlanVariable[] = "VEREDAN_BENCH_FRESH_PLAN";
constexpr char kResultVariable[] = "VEREDAN_BENCH_FRESH_RESULT";
constexpr char kSideBenchmark[] = "BM_FreshProcessSide";

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Answers each dialog of the import as soon as it stands, as a person would
// who knows what to press: OK in «Параметры вставки» and «Импорт сведений»,
// Отмена in «Параметры импорта». Notes the moments the measure is made of.
class DialogAnswers final : public QObject {
public:
    DialogAnswers() { qApp->installEventFilter(this); }
    ~DialogAnswers() override { qApp->removeEventFilter(this); }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    Clock::time_point optionsShown;
    Clock::time_point stylesAnswered;
    Clock::time_point choiceShown;
    int listed = -1;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = dynamic_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow()) return false;
        if (dynamic_cast<PointInsertionDialog*>(dialog)) {
            optionsShown = Clock::now();
            QTimer::singleShot(0, dialog, &QDialog::accept);
        } else if (dynamic_cast<DefaultStylesDialog*>(dialog)) {
            QTimer::singleShot(0, dialog, [this, dialog] {
                stylesAnswered = Clock::now();
                dialog->accept();
            });
        } else if (auto* choice = dynamic_cast<ParcelChoiceDialog*>(dialog)) {
            choiceShown = Clock::now();
            listed = choice->model().itemCount();
            QTimer::singleShot(0, dialog, &QDialog::reject);
        } else if (dynamic_cast<PlanOptionsDialog*>(dialog)) {
            // The plan's own objects, offered once no parcel was chosen: none taken either.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        return false;
    }
};

using SideResult = std::map<std::string, double>;

// The window's side: a new plan in the window, then the import of the file.
SideResult windowSide(const QString& path) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState documentState;
    bench::FixedAnswerPrompts prompts{Answer::No};
    bench::SilentStatus status;
    MemorySettingsStore settings;
    NewPointStyles styles;
    const std::unique_ptr<DocumentPages> pages =
        bench::DrawingTabPages(definition, documentState, prompts, status, settings);
    QCoreApplication::processEvents();
    prompts.answerFileDialogWith({path});
    PagesImportHost host(*pages, status);
    const TabPointNumbers pointNumbers(*pages);
    QtPointInsertionOptionsPrompt insertionOptions(pages.get(), settings, pointNumbers, {});
    PointInsertionOptions keptOptions;
    QString lineWidth;
    QtImportDialogs dialogs({pages.get(), prompts, insertionOptions, keptOptions, lineWidth, {}});
    const FirstGenerationReaderLinks links{[&dialogs, &keptOptions] { return dialogs.runOptions().value_or(keptOptions); },
                                           styles, pointNumbers, pages->styleImages(), documentState.bGridUpdating};
    LaterSchemaReaders readers(ImportGeneration::Newest, links);
    PlanObjectsImport planObjects(ImportGeneration::Newest, links);
    LaterSchemaDriver newest(ImportGeneration::Newest, {readers, styles, &planObjects});
    QString importFolder;
    CadastralImportEnvironment environment{host,         dialogs,   prompts, settings,
                                           importFolder, QString(), {nullptr, nullptr, &newest, nullptr}};
    QtLongWorkRunner longWork(pages.get(), kImportDialogTitle);
    environment.longWork = &longWork;
    DialogAnswers answers;

    const bench::ImportPeak peak;
    const bench::SideMeter meter;
    const Clock::time_point chosen = Clock::now();
    ImportCadastralXml(environment);
    const double faults = meter.cost().pageFaults;
    if (answers.listed < 0) return {};
    const double toOptions = msBetween(chosen, answers.optionsShown);
    const double toChoice = msBetween(answers.stylesAnswered, answers.choiceShown);
    return {{"ms", toOptions + toChoice},
            {"to_options_ms", toOptions},
            {"to_choice_ms", toChoice},
            {"faults", faults},
            {"peak_bytes", peak.bytes()},
            {"listed", answers.listed}};
}

// The parser's side: the file parsed by pugixml's own reading of it.
SideResult parserSide(const QString& path) {
    const bench::ImportPeak peak;
    const bench::SideMeter meter;
    pugi::xml_document document;
    const bool parsed = bool(document.load_file(QFile::encodeName(path).constData()));
    const bench::SideCost cost = meter.cost();
    if (!parsed) return {};
    return {{"ms", cost.ms}, {"faults", cost.pageFaults}, {"peak_bytes", peak.bytes()}};
}

// The program started again for one side: measures it once and writes
// "name value" lines to the result file.
void BM_FreshProcessSide(benchmark::State& state) {
    const QString side = qEnvironmentVariable(kSideVariable);
    const QString path = qEnvironmentVariable(kPlanVariable);
    SideResult result;
    for (auto _ : state) result = side == QLatin1String("window") ? windowSide(path) : parserSide(path);
    if (result.empty()) {
        state.SkipWithError("the side was not measured");
        return;
    }
    std::ofstream out(qEnvironmentVariable(kResultVariable).toStdString());
    for (const auto& [name, value] : result) out << name << ' ' << value << '\n';
}

// Only the program started again for a side has it.
[[maybe_unused]] const bool kSideRegistered =
    qEnvironmentVariableIsSet(kSideVariable) &&
    benchmark::RegisterBenchmark(kSideBenchmark, BM_FreshProcessSide)->Iterations(1) != nullptr;

// Starts this program again to measure one side; empty where it failed.
SideResult measureInFreshProcess(const char* side, const QString& plan) {
    QTemporaryDir folder;
    const QString resultPath = folder.filePath(QStringLiteral("side.txt"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSideVariable), QString::fromLatin1(side));
    environment.insert(QString::fromLatin1(kPlanVariable), plan);
    environment.insert(QString::fromLatin1(kResultVariable), resultPath);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--benchmark_filter=^%1/").arg(QLatin1String(kSideBenchmark))});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) return {};
    std::ifstream in(resultPath.toStdString());
    SideResult result;
    std::string name;
    double value = 0;
    while (in >> name >> value) result[name] = value;
    return result;
}

// Pairs of fresh processes: each takes seconds, and an odd count has a true middle.
constexpr int kFreshPairs = 9;

// The plan: about 125 MB, the size of the largest plans of a territory users import.
constexpr int kWindowPlanParcels = 34000;

void BM_FreshWindowOverParser(benchmark::State& state) {
    const bench::GeneratedPlan& plan = bench::PlanFile(int(state.range(0)));
    const double fileBytes = double(plan.bytes.size());
    std::map<std::string, std::vector<double>> window, parser;
    std::vector<double> ratios, withinTarget;
    for (auto _ : state) {
        // Each pair in turned order, so that a machine whose speed drifts slows both sides alike.
        const bool windowFirst = ratios.size() % 2 == 0;
        SideResult windowCost, parserCost;
        if (windowFirst) windowCost = measureInFreshProcess("window", plan.path);
        parserCost = measureInFreshProcess("parser", plan.path);
        if (!windowFirst) windowCost = measureInFreshProcess("window", plan.path);
        if (windowCost.empty() || parserCost.empty()) {
            state.SkipWithError("a side was not measured");
            return;
        }
        ratios.push_back(windowCost["ms"] / parserCost["ms"]);
        withinTarget.push_back(windowCost["ms"] <= 1.3 * parserCost["ms"] + 500.0 ? 1.0 : 0.0);
        for (const auto& [name, value] : windowCost) window[name].push_back(value);
        for (const auto& [name, value] : parserCost) parser[name].push_back(value);
    }
    state.counters["window_over_parser"] = bench::Median(ratios);
    state.counters["ratio_q1"] = bench::Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = bench::Quantile(ratios, 0.75);
    double within = 0;
    for (const double one : withinTarget) within += one;
    state.counters["window_within_target"] = within / double(withinTarget.size());
    state.counters["window_ms"] = bench::Median(window["ms"]);
    state.counters["to_options_ms"] = bench::Median(window["to_options_ms"]);
    state.counters["to_choice_ms"] = bench::Median(window["to_choice_ms"]);
    state.counters["parser_ms"] = bench::Median(parser["ms"]);
    state.counters["window_faults"] = bench::Median(window["faults"]);
    state.counters["parser_faults"] = bench::Median(parser["faults"]);
    state.counters["window_peak_per_file"] = bench::Median(window["peak_bytes"]) / fileBytes;
    state.counters["parser_peak_per_file"] = bench::Median(parser["peak_bytes"]) / fileBytes;
    state.counters["listed"] = bench::Median(window["listed"]);
    state.counters["file_MB"] = fileBytes / (1024.0 * 1024.0);
}

BENCHMARK(BM_FreshWindowOverParser)->Arg(kWindowPlanParcels)->Unit(benchmark::kMillisecond)->Iterations(kFreshPairs);

}  // namespace
}  // namespace veredan
