// Printing one section on the printer through CUPS, beside the PDF export of
// the same section, with the real LibreOffice and a CUPS server of the
// benchmark's own (its default destination a raw queue that finishes each job
// at once, so what is timed is the editor's side and CUPS taking the job):
//  - BM_MakeDocument: «Печать в Writer...» of «Чертеж» keeping no PDF and
//    printing nothing: the document made;
//  - BM_MakeDocumentAndPrint: the same with «Автоматически печатать готовые
//    документы на принтере» ticked: the document made, its PDF made for the
//    print, sent to the default destination and its job watched until the
//    printer has finished it;
//  - BM_PdfExport: the warm office worker converting that document to PDF
//    alone, as «Автоматически преобразовывать печатные документы в формат
//    pdf» does;
//  - BM_SendPdf: the PDF sent and its job watched, alone.
// The print's own cost is BM_MakeDocumentAndPrint - BM_MakeDocument (from the
// document made to the job accepted, the PDF made for it included); read it
// beside BM_PdfExport, and BM_SendPdf (what the print adds to a PDF already
// made) beside it too.
// Without soffice, or without cupsd and CUPS's tools, every benchmark is skipped.
//
// Run side by side: --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "platform/printing/cups_printer.h"
#include "support/private_cups_server.h"
#include "support/section_print_bench.h"

namespace veredan {
namespace {

const QStringList kDrawing{"Чертеж"};

// A private CUPS server whose default destination takes every job, for the
// life of one benchmark; none (and the benchmark skipped) where CUPS is missing.
std::unique_ptr<testing::PrivateCupsServer> startPrintServer(benchmark::State& state) {
    const QString missing = testing::missingPrintServerPrograms();
    if (!missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return nullptr;
    }
    auto server = std::make_unique<testing::PrivateCupsServer>();
    if (!server->start() || !server->addQueue(QStringLiteral("Office"), true)) {
        state.SkipWithError(server->error().toStdString().c_str());
        return nullptr;
    }
    return server;
}

void makeDocument(benchmark::State& state, bool print) {
    if (bench::sofficeMissing(state)) return;
    const auto server = startPrintServer(state);
    if (!server) return;
    QStringList ticked{QStringLiteral("МПАвтоСохранение")};
    if (print) ticked << QStringLiteral("МПАвтоПечать");
    bench::SectionPrintBench bench(kDrawing, ticked);
    bench.print();  // the worker starts
    for (auto _ : state) {
        const PrintedDocuments printed = bench.print();
        if (printed.files.size() != 1 || printed.notPrinted) state.SkipWithError("the print did not go as asked");
    }
    state.counters["jobs"] = double(server->jobs().size());
}

void BM_MakeDocument(benchmark::State& state) { makeDocument(state, false); }
void BM_MakeDocumentAndPrint(benchmark::State& state) { makeDocument(state, true); }

void BM_PdfExport(benchmark::State& state) {
    if (bench::sofficeMissing(state)) return;
    bench::SectionPrintBench bench(kDrawing, {QStringLiteral("МПАвтоСохранение")});
    const QStringList documents = bench.writtenDocuments();
    QTemporaryDir work;
    const std::vector<OfficeFileJob> jobs{{documents.value(0), work.filePath(QStringLiteral("section.pdf"))}};
    bench.converter.convertFiles(jobs, QStringLiteral("pdf"), OfficeSuiteProgram::Writer);
    for (auto _ : state) {
        const OfficeFilesConversion converted = bench.converter.convertFiles(jobs, QStringLiteral("pdf"), OfficeSuiteProgram::Writer);
        if (converted.written.size() != 1) state.SkipWithError("the worker wrote no PDF");
    }
    state.counters["pdf_KiB"] = double(QFileInfo(jobs[0].target).size()) / 1024.0;
}

void BM_SendPdf(benchmark::State& state) {
    if (bench::sofficeMissing(state)) return;
    const auto server = startPrintServer(state);
    if (!server) return;
    bench::SectionPrintBench bench(kDrawing);
    const QStringList documents = bench.writtenDocuments();
    const std::vector<PrintDocument> pdfs{{documents.value(0) + QStringLiteral(".pdf"), QFileInfo(documents.value(0)).fileName()}};
    CupsPrinter printer;
    for (auto _ : state) {
        if (printer.printOnDefaultPrinter(pdfs).end != PrintEnd::Printed) state.SkipWithError("the job was not taken");
    }
}

BENCHMARK(BM_MakeDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MakeDocumentAndPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SendPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace veredan
