// Printing to PDF with the real LibreOffice, against LibreOffice alone, side
// by side in one run:
//  - the first print of one section (the office worker starts) against one
//    cold `soffice --headless --convert-to pdf` of the same document
//    (BM_FirstPrintOneSection / BM_SofficeConvertsOne): at most 1.3 times;
//  - a later print of one section against the warm worker's own conversion
//    of that document alone (BM_PrintOneSection / BM_WorkerConvertsOne): at
//    most 2 times, and at most 1 s on a quiet machine;
//  - a later print of five sections against five warm conversions
//    (BM_PrintFiveSections / BM_WorkerConvertsFive): at most 2 times.
// Every side uses a LibreOffice profile that an earlier run has built, as the
// editor's kept profile is after its first print. Without soffice every
// benchmark is skipped.
//
// Run side by side: --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "document/document_definition.h"
#include "document/document_state.h"
#include "output/printing/office_section_printer.h"
#include "platform/office/office_converter.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/fixed_prompts.h"

namespace veredan {
namespace {

const QStringList kFiveSections{"Титульный", "Чертеж", "Участок", "ОКС", "Разделение"};
const QStringList kOneSection{"Титульный"};

// The plan's settings for these prints: documents kept in place (no numbered
// copies) and converted to PDF; every other field empty.
class SettingsReader final : public PrintFieldReader {
public:
    explicit SettingsReader(const DocumentDefinition& definition) {
        for (const char* key : {"МПАвтоСохранение", "МПДокументыPDF"}) m_checked << definition.НомерЗакладки(key);
    }
    std::optional<PrintedFieldReading> field(int element, const QString&) const override {
        return PrintedFieldReading{{}, {}, m_checked.contains(element)};
    }
    int tableRowCount(int) const override { return 0; }
    int tableColumnCount(int) const override { return 0; }
    QString tableCell(int, int, int) const override { return {}; }

private:
    QList<int> m_checked;
};

// A program folder seeded with the shipped templates, the plan and its
// printer, with an office worker of its own.
struct PrintBench {
    QTemporaryDir folder;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state;
    SettingsReader reader{definition};
    bench::FixedAnswerPrompts prompts{Answer::Ok};
    bench::SilentStatus status;
    LibreOfficeConverter converter;
    std::unique_ptr<OfficeSectionPrinter> printer;

    explicit PrintBench(const QStringList& sections) {
        seedProgramFolder(folder.path(), QStringLiteral(VEREDAN_SHIPPED_DIR));
        for (int k = 0; k < definition.sectionKindCount(); ++k) {
            state.setCopyCount(k, 1);
            state.setCopyPresent(k, 1, true);
            state.setCopyPrinted(k, 1, sections.contains(definition.sSectionKindKeys[k]));
        }
        printer = std::make_unique<OfficeSectionPrinter>(SectionPrinterServices{
            definition, state, reader, folder.path(), QStringLiteral("План"), folder.filePath("tmp"), prompts, status,
            converter, {}, {}});
    }
    PrintedDocuments print() { return printer->printSections(PrintApplication::Writer, 0, 1); }
    // The documents a print writes, printed once (which starts the worker).
    QStringList writtenDocuments() {
        QStringList documents;
        for (const QString& file : print().files) {
            if (file.endsWith(QLatin1String(".odt"))) documents << file;
        }
        return documents;
    }
};

bool sofficeMissing(benchmark::State& state) {
    if (!LibreOfficeConverter::findSoffice().isEmpty()) return false;
    state.SkipWithError("soffice is not installed");
    return true;
}

void checkPrinted(benchmark::State& state, const PrintedDocuments& printed, const QStringList& sections) {
    if (printed.files.size() != 2 * sections.size()) state.SkipWithError("a document or its PDF is missing");
}

// Later prints: the worker has started with the first.
void printSections(benchmark::State& state, const QStringList& sections) {
    if (sofficeMissing(state)) return;
    PrintBench bench(sections);
    bench.print();
    for (auto _ : state) checkPrinted(state, bench.print(), sections);
}

// The first print of an editor: its worker starts with it.
void BM_FirstPrintOneSection(benchmark::State& state) {
    if (sofficeMissing(state)) return;
    PrintBench(kOneSection).print();  // builds the kept profile when it is new
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<PrintBench>(kOneSection);
        state.ResumeTiming();
        checkPrinted(state, bench->print(), kOneSection);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}

// The warm worker converting the documents a print writes, alone.
void workerConverts(benchmark::State& state, const QStringList& sections) {
    if (sofficeMissing(state)) return;
    PrintBench bench(sections);
    const QStringList documents = bench.writtenDocuments();
    QTemporaryDir work;
    std::vector<OfficeFileJob> jobs;
    for (const QString& document : documents) {
        jobs.push_back({document, work.filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"))});
    }
    for (auto _ : state) {
        const OfficeFilesConversion converted = bench.converter.convertFiles(jobs, QStringLiteral("pdf"), OfficeSuiteProgram::Writer);
        if (converted.written.size() != documents.size()) state.SkipWithError("the worker wrote fewer PDFs than documents");
    }
}

// One cold soffice start converting the documents a print writes, in a
// profile of its own built before the timing.
void sofficeConverts(benchmark::State& state, const QStringList& sections) {
    if (sofficeMissing(state)) return;
    PrintBench bench(sections);
    const QStringList documents = bench.writtenDocuments();
    QTemporaryDir work;
    const QString profile = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath("profile")).toString();
    const auto convert = [&] {
        QProcess soffice;
        soffice.start(LibreOfficeConverter::findSoffice(),
                      QStringList{"--headless", profile, "--convert-to", "pdf", "--outdir", work.filePath("out")} +
                          documents);
        return soffice.waitForFinished(600000) && soffice.exitCode() == 0;
    };
    convert();
    for (auto _ : state) {
        if (!convert()) state.SkipWithError("soffice failed");
    }
    if (QDir(work.filePath("out")).entryList(QDir::Files).size() != documents.size()) {
        state.SkipWithError("soffice wrote fewer PDFs than documents");
    }
}

void BM_SofficeConvertsOne(benchmark::State& state) { sofficeConverts(state, kOneSection); }
void BM_PrintOneSection(benchmark::State& state) { printSections(state, kOneSection); }
void BM_WorkerConvertsOne(benchmark::State& state) { workerConverts(state, kOneSection); }
void BM_PrintFiveSections(benchmark::State& state) { printSections(state, kFiveSections); }
void BM_WorkerConvertsFive(benchmark::State& state) { workerConverts(state, kFiveSections); }

BENCHMARK(BM_FirstPrintOneSection)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SofficeConvertsOne)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PrintOneSection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WorkerConvertsOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PrintFiveSections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WorkerConvertsFive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace veredan
