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

#include "platform/office/office_converter.h"
#include "support/section_print_bench.h"

namespace veredan {
namespace {

const QStringList kFiveSections{"Титульный", "Чертеж", "Участок", "ОКС", "Разделение"};
const QStringList kOneSection{"Титульный"};

using PrintBench = bench::SectionPrintBench;
using bench::sofficeMissing;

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
