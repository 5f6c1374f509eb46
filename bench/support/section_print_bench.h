#pragma once

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "document/document_definition.h"
#include "document/document_state.h"
#include "output/printing/office_section_printer.h"
#include "platform/office/office_converter.h"
#include "platform/printing/cups_printer.h"
#include "platform/program_folder.h"
#include "support/fixed_prompts.h"

namespace veredan::bench {

// The plan's settings for the benchmarked prints: the setting check boxes
// named ticked (documents kept in place, no numbered copies); every other
// field empty.
class SettingsReader final : public PrintFieldReader {
public:
    SettingsReader(const DocumentDefinition& definition, const QStringList& ticked) {
        for (const QString& key : ticked) m_checked << definition.НомерЗакладки(key);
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
// printer, with an office worker of its own; the documents go to the default
// printer of the CUPS CUPS_SERVER names when the settings tick
// "МПАвтоПечать". By default the documents are kept and converted to PDF.
struct SectionPrintBench {
    QTemporaryDir folder;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state;
    SettingsReader reader;
    FixedAnswerPrompts prompts{Answer::Ok};
    SilentStatus status;
    LibreOfficeConverter converter;
    CupsPrinter cups;
    std::unique_ptr<OfficeSectionPrinter> printer;

    explicit SectionPrintBench(const QStringList& sections,
                               const QStringList& ticked = {QStringLiteral("МПАвтоСохранение"), QStringLiteral("МПДокументыPDF")})
        : reader(definition, ticked) {
        seedProgramFolder(folder.path(), QStringLiteral(VEREDAN_SHIPPED_DIR));
        for (int k = 0; k < definition.sectionKindCount(); ++k) {
            state.setCopyCount(k, 1);
            state.setCopyPresent(k, 1, true);
            state.setCopyPrinted(k, 1, sections.contains(definition.sSectionKindKeys[k]));
        }
        printer = std::make_unique<OfficeSectionPrinter>(SectionPrinterServices{
            definition, state, reader, folder.path(), QStringLiteral("План"), folder.filePath("tmp"), prompts, status,
            converter, cups, {}, {}});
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

// Skips the benchmark where LibreOffice is not installed.
inline bool sofficeMissing(benchmark::State& state) {
    if (!LibreOfficeConverter::findSoffice().isEmpty()) return false;
    state.SkipWithError("soffice is not installed");
    return true;
}

}  // namespace veredan::bench
