// Printing to PDF with the real LibreOffice against LibreOffice alone. Five
// sections printed by the Writer route with PDFs (filling, writing, one
// conversion call for all five) against one `soffice --headless --convert-to
// pdf` start converting the same five documents (BM_SofficeConvertsFive); one
// section against one such start for its document. Printing should stay
// within 1.3 times its baseline. Both sides use a LibreOffice profile that an
// earlier run has built, as the editor's kept profile is after its first
// print. Without soffice every benchmark is skipped.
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

// A program folder seeded with the shipped templates, the plan and its printer.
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
};

bool sofficeMissing(benchmark::State& state) {
    if (!LibreOfficeConverter::findSoffice().isEmpty()) return false;
    state.SkipWithError("soffice is not installed");
    return true;
}

void printSections(benchmark::State& state, const QStringList& sections) {
    if (sofficeMissing(state)) return;
    PrintBench bench(sections);
    bench.print();  // builds the kept profile when it is new
    for (auto _ : state) {
        const PrintedDocuments printed = bench.print();
        if (printed.files.size() != 2 * sections.size()) state.SkipWithError("a document or its PDF is missing");
    }
}

// One soffice start converting the documents a print writes, in a profile of
// its own built before the timing.
void sofficeConverts(benchmark::State& state, const QStringList& sections) {
    if (sofficeMissing(state)) return;
    PrintBench bench(sections);
    QStringList documents;
    for (const QString& file : bench.print().files) {
        if (file.endsWith(QLatin1String(".odt"))) documents << file;
    }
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

void BM_PrintFiveSections(benchmark::State& state) { printSections(state, kFiveSections); }
void BM_SofficeConvertsFive(benchmark::State& state) { sofficeConverts(state, kFiveSections); }
void BM_PrintOneSection(benchmark::State& state) { printSections(state, {"Титульный"}); }
void BM_SofficeConvertsOne(benchmark::State& state) { sofficeConverts(state, {"Титульный"}); }

BENCHMARK(BM_PrintFiveSections)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SofficeConvertsFive)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PrintOneSection)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SofficeConvertsOne)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace veredan
