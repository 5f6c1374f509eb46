// Opening and saving a plan through the document-file reader and writer:
// with a window stand-in that keeps values and grids in memory, and into the
// real main window with its pages and grids (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "common/cell_escaping.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "platform/prompts.h"
#include "support/fixed_prompts.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "shell/files/document_file.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "platform/grid_model.h"
#include "platform/memory_release.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"

namespace veredan {
namespace {

constexpr int kPoints = 58;  // the table ЧТочки of the drawing section

// One of the process's memory figures in kB ("VmHWM:", "VmRSS:"), 0 when unknown.
double memoryKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key)));
    }
    return 0;
}

// The memory one run of the work takes: the peak resident memory is set back
// to the resident memory before the work (Linux: "5" into clear_refs), then
// read after it. Counters, beside the times:
//   file_MiB       the plan file's size;
//   peak_MiB       the process's peak resident memory during the work;
//   peak_per_file  (peak - resident before) / file: what the work took at most;
//   held_per_file  (resident after - resident before) / file: what it kept.
class MemoryWatch {
public:
    explicit MemoryWatch(const QString& file) : m_fileKb(double(QFileInfo(file).size()) / 1024) {}

    // Freed memory the allocator keeps is handed back first, so that the
    // resident memory before is what is live.
    void start() {
        ReleaseFreedMemory();
        std::ofstream("/proc/self/clear_refs") << "5";
        m_beforeKb = memoryKb("VmRSS:");
    }
    void stop() {
        ReleaseFreedMemory();
        m_peakKb = std::max(m_peakKb, memoryKb("VmHWM:") - m_beforeKb);
        m_heldKb = memoryKb("VmRSS:") - m_beforeKb;
        m_absolutePeakKb = std::max(m_absolutePeakKb, memoryKb("VmHWM:"));
    }
    void report(benchmark::State& state) const {
        state.counters["rows"] = double(state.range(0));
        state.counters["file_MiB"] = m_fileKb / 1024;
        state.counters["peak_MiB"] = m_absolutePeakKb / 1024;
        state.counters["peak_per_file"] = m_fileKb > 0 ? m_peakKb / m_fileKb : 0;
        state.counters["held_per_file"] = m_fileKb > 0 ? m_heldKb / m_fileKb : 0;
    }

private:
    double m_fileKb = 0;
    double m_beforeKb = 0;
    double m_peakKb = 0;
    double m_heldKb = 0;
    double m_absolutePeakKb = 0;
};

// Every copy has a page; grids have the columns of their table.
class MemoryWindow final : public DocumentSink, public DocumentSource {
public:
    void resetDocument() override { *this = MemoryWindow(); }
    void setPlanName(const QString&) override {}
    void setCopyCount(int kind, int count) override { counts[kind] = count; }
    void setCopyPresent(int kind, int copy, bool present) override { presentFlags[kind * 1000 + copy] = present; }
    void setCopyPrinted(int, int, bool) override {}
    void setRaster(int, int, const DocumentFileRaster&) override {}
    void buildSectionPages() override {}
    bool setFieldValue(int element, const FieldValue& value) override {
        values[element] = value;
        return true;
    }
    bool setTableCell(int element, int row, int column, const QString& text, int) override {
        if (column >= 12)
            return false;
        QList<QStringList>& grid = grids[element];
        while (grid.size() < row + 1)
            grid.append(QStringList(12));
        grid[row][column] = text;
        return true;
    }
    void layoutAllPages() override {}
    void finishOpening() override {}

    int copyCount(int kind) const override { return counts.value(kind); }
    bool copyPresent(int kind, int copy) const override { return presentFlags.value(kind * 1000 + copy); }
    bool copyPrinted(int, int) const override { return false; }
    std::optional<DocumentFileRaster> raster(int, int) const override { return std::nullopt; }
    std::optional<FieldValue> fieldValue(int element, ValueKind kind) const override {
        FieldValue value = values.value(element);
        value.kind = kind;
        return value;
    }
    int tableRowCount(int element) const override { return int(grids.value(element).size()); }
    int tableColumnCount(int element) const override { return grids.contains(element) ? 12 : 0; }
    QString tableCell(int element, int row, int column) const override { return grids[element][row][column]; }

    QHash<int, int> counts;
    QHash<int, bool> presentFlags;
    QHash<int, FieldValue> values;
    QHash<int, QList<QStringList>> grids;
};

// A plan of one title and one drawing copy whose point table has `rows` rows,
// seven cells of each filled as a cadastral import fills them (about 440
// bytes a row).
QString writePlan(const QTemporaryDir& folder, int rows) {
    QStringList lines = {R"("Раздел","Титульный","1","1","1")", R"("Раздел","Чертеж","1","1","1")",
                         R"("Титульный","1","ТЛНомер","RU 12/3 """"Южный""""<ENTER>вторая строка")"};
    const QStringList columns = {"ППНомерЗемУч", "ППНомерТочки", "ППX",        "ППY",
                                 "ППТипТочки",   "ППТипЛинии",   "ПППримечание"};
    for (int r = 1; r <= rows; ++r) {
        const QStringList cells = {"1", QString::number(r), QString::number(512000 + r * 0.37, 'f', 2),
                                   QString::number(2204000 + r * 0.41, 'f', 2), "Круг", "Сплошная",
                                   "точка \"" + QString::number(r) + "\""};
        for (int c = 0; c < columns.size(); ++c)
            lines.append(JoinQuotedFields({"Чертеж", "1", "ЧТочки", QString::number(r), columns[c], cells[c]}));
    }
    const QString path = folder.filePath("План.vrd");
    writeTextFile(path, lines);
    return path;
}

// A generated plan and what the file layer needs to read it.
struct PlanOnDisk {
    explicit PlanOnDisk(int rows) : path(writePlan(folder, rows)) { settings.programFolder = folder.path(); }

    DocumentOpenResult openInto(MemoryWindow& window) {
        return openDocumentFile(path, definition, settings, window, status, prompts);
    }

    QTemporaryDir folder;
    const QString path;
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentOpenSettings settings;
    bench::FixedAnswerPrompts prompts{Answer::Ok};
    bench::SilentStatus status;
};

void BM_OpenDocument(benchmark::State& state) {
    PlanOnDisk plan(int(state.range(0)));
    MemoryWatch memory(plan.path);
    for (auto _ : state) {
        memory.start();
        {
            MemoryWindow window;
            const DocumentOpenResult result = plan.openInto(window);
            if (!result.opened || result.linesNotRead != 0 || window.grids.value(kPoints).size() != state.range(0) + 1)
                state.SkipWithError("the plan did not read back whole");
            benchmark::DoNotOptimize(window.grids);
        }
        memory.stop();
    }
    memory.report(state);
}

void BM_SaveDocument(benchmark::State& state) {
    PlanOnDisk plan(int(state.range(0)));
    MemoryWindow window;
    plan.openInto(window);
    const QString saved = plan.folder.filePath("Сохранённый.vrd");
    MemoryWatch memory(plan.path);
    for (auto _ : state) {
        memory.start();
        if (!saveDocumentFile(saved, plan.definition, window, BackupOldFile::No).ok)
            state.SkipWithError("the plan was not written");
        memory.stop();
    }
    memory.report(state);
}

// The floor: reading the same file and cutting its lines into fields.
void BM_RawReadAndSplit(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = writePlan(folder, int(state.range(0)));
    MemoryWatch memory(path);
    for (auto _ : state) {
        memory.start();
        {
            const TextFileRead read = readTextFile(path);
            qsizetype fields = 0;
            for (const QString& line : read.lines)
                fields += SplitQuotedFields(line).size();
            benchmark::DoNotOptimize(fields);
        }
        memory.stop();
    }
    memory.report(state);
}

// The main window with its open document, shown as a user has it, and a
// generated plan in its program folder.
struct ShownWindow {
    // watcher: told of the open's progress, as AppContext::openProgressWatcher.
    explicit ShownWindow(int rows, std::function<void(const QString&, qint64)> watcher = {})
        : path(writePlan(folder, rows)), window(withWatcher(AppContext{folder.path(), &settings, &prompts}, watcher)) {
        document = attachOpenDocument(window);
        window.load();
        window.resize(1100, 800);
        window.show();
    }

    static AppContext withWatcher(AppContext context, std::function<void(const QString&, qint64)> watcher) {
        context.openProgressWatcher = std::move(watcher);
        return context;
    }

    QTemporaryDir folder;
    const QString path;
    MemorySettingsStore settings;
    bench::FixedAnswerPrompts prompts{Answer::Ok};
    MainWindow window;
    OpenDocument* document = nullptr;
};

// The whole road a user takes: the plan read into the main window's pages.
void BM_OpenDocumentInWindow(benchmark::State& state) {
    ShownWindow shown(int(state.range(0)));
    const int points = elementNumber(1, kPoints);
    MemoryWatch memory(shown.path);
    for (auto _ : state) {
        memory.start();
        if (shown.document->readDocumentFile(shown.path) != DocumentRead::Replaced ||
            shown.document->pages().grid(points)->rows() != state.range(0) + 1)
            state.SkipWithError("the plan did not read back whole");
        memory.stop();
    }
    memory.report(state);
}

void BM_SaveDocumentFromWindow(benchmark::State& state) {
    ShownWindow shown(int(state.range(0)));
    shown.document->readDocumentFile(shown.path);
    const QString saved = shown.folder.filePath("Сохранённый.vrd");
    MemoryWatch memory(shown.path);
    for (auto _ : state) {
        memory.start();
        if (!shown.document->writeDocumentFile(saved, UnwritableCharacters::Refuse, systemFileCalls()).ok)
            state.SkipWithError("the plan was not written");
        memory.stop();
    }
    memory.report(state);
}

// What the window keeps once the road is over and a new plan begun («Создать»), in kept_after_new_MiB (see
// BM_NewPlanAfterLargePlan): the road run on the window's threads as the user runs it (the file read and written
// on a thread of its own).
void measureKeptAfterNewPlan(benchmark::State& state, ShownWindow& shown, const std::function<bool()>& road) {
    MemoryWatch memory(shown.path);
    double keptKb = 0;
    for (auto _ : state) {
        shown.document->resetToNewDocument();
        ReleaseFreedMemory();
        const double beforeKb = memoryKb("VmRSS:");
        memory.start();
        if (!road()) state.SkipWithError("the road did not go as the user takes it");
        shown.document->resetToNewDocument();
        keptKb = memoryKb("VmRSS:") - beforeKb;
        memory.stop();
    }
    memory.report(state);
    state.counters["kept_after_new_MiB"] = keptKb / 1024;
}

// A new plan («Создать») after a large plan was open: what the window keeps
// of the plan it left. kept_after_new_MiB is the resident memory after the
// new plan less the resident memory before the large plan was read, nothing
// handed back by the benchmark itself (an editor's resident memory as the
// system shows it).
void BM_NewPlanAfterLargePlan(benchmark::State& state) {
    ShownWindow shown(int(state.range(0)));
    measureKeptAfterNewPlan(state, shown,
                            [&] { return shown.document->readDocumentFile(shown.path) == DocumentRead::Replaced; });
}

// The open of a large plan cancelled as its lines are read (its bytes read whole), then «Создать».
void BM_NewPlanAfterCancelledOpen(benchmark::State& state) {
    ShownWindow shown(int(state.range(0)), [](const QString& stage, qint64) {
        if (stage == QStringLiteral("Чтение файла...")) cancelLongWork();
    });
    measureKeptAfterNewPlan(state, shown,
                            [&] { return shown.document->readDocumentFile(shown.path) == DocumentRead::Untouched; });
}

// A large plan opened and saved, then «Создать».
void BM_NewPlanAfterSave(benchmark::State& state) {
    ShownWindow shown(int(state.range(0)));
    const QString saved = shown.folder.filePath("Сохранённый.vrd");
    measureKeptAfterNewPlan(state, shown, [&] {
        return shown.document->readDocumentFile(shown.path) == DocumentRead::Replaced &&
               shown.document->writeDocumentFile(saved, UnwritableCharacters::Refuse, systemFileCalls()).ok;
    });
}

// Each run takes seconds at these sizes: one iteration each.
BENCHMARK(BM_RawReadAndSplit)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDocument)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveDocument)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDocumentInWindow)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveDocumentFromWindow)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NewPlanAfterLargePlan)->Arg(140000)->Unit(benchmark::kMillisecond)->Iterations(1);
// About 125 MB and 61 MB plans.
BENCHMARK(BM_NewPlanAfterCancelledOpen)->Arg(331000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NewPlanAfterSave)->Arg(161500)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace veredan

