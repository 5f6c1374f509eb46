// Opening and saving a plan through the document-file reader and writer:
// with a window stand-in that keeps values and grids in memory, and into the
// real main window with its pages and grids (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <fstream>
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
#include "platform/settings_store.h"

namespace veredan {
namespace {

constexpr int kPoints = 58;  // the table ЧТочки of the drawing section

// The process's peak resident memory in kB (VmHWM), 0 when unknown.
double peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

void reportRowsAndMemory(benchmark::State& state) {
    state.counters["rows"] = double(state.range(0));
    state.counters["peak_kB"] = peakResidentKb();
}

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

// A plan of one title and one drawing copy whose point table has `rows` rows.
QString writePlan(const QTemporaryDir& folder, int rows) {
    QStringList lines = {R"("Раздел","Титульный","1","1","1")", R"("Раздел","Чертеж","1","1","1")",
                         R"("Титульный","1","ТЛНомер","RU 12/3 """"Южный""""<ENTER>вторая строка")"};
    const QStringList columns = {"ППНомерЗемУч", "ППНомерТочки", "ППX",     "ППY",     "ППТипТочки", "ППЦветТочки",
                                 "ППТипЛинии",   "ППЦветЛинии",  "ППКурсив", "ПППодч", "ПППримечание"};
    for (int r = 1; r <= rows; ++r) {
        const QStringList cells = {"1", QString::number(r), QString::number(512000 + r * 0.37, 'f', 2),
                                   QString::number(2204000 + r * 0.41, 'f', 2), "Круг", "красный", "Сплошная",
                                   "черный", "0", "0", "точка \"" + QString::number(r) + "\""};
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
    for (auto _ : state) {
        MemoryWindow window;
        const DocumentOpenResult result = plan.openInto(window);
        if (!result.opened || result.linesNotRead != 0 || window.grids.value(kPoints).size() != state.range(0) + 1)
            state.SkipWithError("the plan did not read back whole");
        benchmark::DoNotOptimize(window.grids);
    }
    reportRowsAndMemory(state);
}

void BM_SaveDocument(benchmark::State& state) {
    PlanOnDisk plan(int(state.range(0)));
    MemoryWindow window;
    plan.openInto(window);
    const QString saved = plan.folder.filePath("Сохранённый.vrd");
    for (auto _ : state) {
        if (!saveDocumentFile(saved, plan.definition, window, BackupOldFile::No).ok)
            state.SkipWithError("the plan was not written");
    }
    reportRowsAndMemory(state);
}

// The floor: reading the same file and cutting its lines into fields.
void BM_RawReadAndSplit(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = writePlan(folder, int(state.range(0)));
    for (auto _ : state) {
        const TextFileRead read = readTextFile(path);
        qsizetype fields = 0;
        for (const QString& line : read.lines)
            fields += SplitQuotedFields(line).size();
        benchmark::DoNotOptimize(fields);
    }
    reportRowsAndMemory(state);
}

// The main window with its open document, shown as a user has it, and a
// generated plan in its program folder.
struct ShownWindow {
    explicit ShownWindow(int rows)
        : path(writePlan(folder, rows)), window(AppContext{folder.path(), &settings, &prompts}) {
        document = attachOpenDocument(window);
        window.load();
        window.resize(1100, 800);
        window.show();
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
    for (auto _ : state) {
        if (!shown.document->readDocumentFile(shown.path) ||
            shown.document->pages().grid(points)->rows() != state.range(0) + 1)
            state.SkipWithError("the plan did not read back whole");
    }
    reportRowsAndMemory(state);
}

void BM_SaveDocumentFromWindow(benchmark::State& state) {
    ShownWindow shown(int(state.range(0)));
    shown.document->readDocumentFile(shown.path);
    const QString saved = shown.folder.filePath("Сохранённый.vrd");
    for (auto _ : state) {
        if (!shown.document->writeDocumentFile(saved, UnwritableCharacters::Refuse).ok) state.SkipWithError("the plan was not written");
    }
    reportRowsAndMemory(state);
}

BENCHMARK(BM_RawReadAndSplit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocumentInWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveDocumentFromWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veredan

