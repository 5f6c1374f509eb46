#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/program_names.h"
#include "output/printing/office_section_printer.h"
#include "output/printing/print_fixture.h"
#include "output/protocol/protocol.h"
#include "platform/office/office_converter.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/office_programs.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// Counts the LibreOffice starts of the converter it passes calls on to.
class CountingConverter final : public OfficeConverter {
public:
    explicit CountingConverter(OfficeConverter& converter) : m_converter(converter) {}
    using OfficeConverter::convert;
    using OfficeConverter::convertFiles;
    using OfficeConverter::printOnDefaultPrinter;
    OfficeConversion convert(const QString& source, const QString& format, OfficeSuiteProgram program,
                             WorkProgress& progress) override {
        ++starts;
        return m_converter.convert(source, format, program, progress);
    }
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& format,
                                       OfficeSuiteProgram program, WorkProgress& progress) override {
        ++starts;
        return m_converter.convertFiles(jobs, format, program, progress);
    }
    OfficePrinting printOnDefaultPrinter(const QStringList& documents, OfficeSuiteProgram program,
                                         WorkProgress& progress) override {
        ++starts;
        return m_converter.printOnDefaultPrinter(documents, program, progress);
    }
    int starts = 0;

private:
    OfficeConverter& m_converter;
};

// A new plan that prints the first copy of `sections` alone, with the printing options `options` ticked.
struct PlanToPrint {
    PlanToPrint(const DocumentDefinition& definition, const QStringList& sections,
                std::initializer_list<const char*> options)
        : state(testing::newPlanState(definition)) {
        for (int k = 0; k < definition.sectionKindCount(); ++k) state.setCopyPrinted(k, 1, false);
        for (const QString& key : sections) state.setCopyPrinted(definition.НомерРаздела(key), 1, true);
        for (const char* key : options) {
            reader.fields[definition.НомерЗакладки(key)] = PrintedFieldReading{{}, {}, true};
        }
    }
    DocumentState state;
    testing::FakeFieldReader reader;
};

// A Writer print of three sections with the real LibreOffice: one start
// writes a PDF for each document, beside it.
TEST(PrintRunIntegration, ThreeSectionsBecomeThreePdfsInOneLibreOfficeStart) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    testing::TempHome home;
    ASSERT_GT(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 0);
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    const QStringList sections{"Титульный", "Участок", "ОКС"};
    PlanToPrint plan(definition, sections, {"МПАвтоСохранение", "МПДокументыPDF"});
    testing::ScriptedPrompts prompts;
    RecordingStatusSink status;
    LibreOfficeConverter libreOffice;
    CountingConverter converter(libreOffice);
    QStringList protocols;
    OfficeSectionPrinter printer({definition, plan.state, plan.reader, home.path(), "План 1", home.file("tmp"), prompts,
                                  status, converter, {}, [&](const QString& path) { protocols << path; }});

    const PrintedDocuments printed = printer.printSections(PrintApplication::Writer, 0, 1);
    EXPECT_EQ(converter.starts, 1);
    EXPECT_TRUE(protocols.isEmpty());
    ASSERT_EQ(printed.files.size(), 6) << printed.files.join('\n').toStdString();
    for (const QString& key : sections) {
        const QString pdf = home.file(kDocumentsFolder + "/План 1 " + key + ".odt.pdf");
        EXPECT_TRUE(printed.files.contains(pdf)) << pdf.toStdString();
        EXPECT_TRUE(testing::readBytes(pdf).startsWith("%PDF-")) << pdf.toStdString();
    }
    EXPECT_FALSE(printed.cancelled);
}

// A Word print with automatic printing where no printer takes it (no print
// server can be reached): the document and its PDF are made, and the
// protocol shown says where they lie and that the printer did not take it.
TEST(PrintRunIntegration, APrintNoPrinterTakesIsToldWithTheDocumentsMade) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    testing::TempHome home;
    ASSERT_GT(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 0);
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    PlanToPrint plan(definition, {"Титульный"}, {"МПАвтоСохранение", "МПДокументыPDF", "МПАвтоПечать"});
    testing::ScriptedPrompts prompts;
    RecordingStatusSink status;
    LibreOfficeConverter converter;
    QStringList protocols;
    OfficeSectionPrinter printer({definition, plan.state, plan.reader, home.path(), "План 1", home.file("tmp"), prompts,
                                  status, converter, {}, [&](const QString& path) { protocols << path; }});
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(home.file("no-print-server-here")));
    const PrintedDocuments printed = printer.printSections(PrintApplication::Word, 0, 1);
    if (server.isNull()) qunsetenv("CUPS_SERVER");
    else qputenv("CUPS_SERVER", server);

    const QString document = home.file(kDocumentsFolder + "/План 1 Титульный.doc");
    EXPECT_EQ(printed.files, (QStringList{document, document + ".pdf"}));
    ASSERT_EQ(protocols.size(), 1);
    const ProtocolFileRead read = readProtocolFile(protocols.first());
    const QString text = read.text.value_or(read.error);
    EXPECT_TRUE(text.contains("\r\n1. Документы сформированы и сохранены в папку " +
                              QDir::toNativeSeparators(home.file(kDocumentsFolder)) +
                              ": План 1 Титульный.doc, План 1 Титульный.doc.pdf. Файл " +
                              QDir::toNativeSeparators(document) +
                              " не напечатан: LibreOffice не смог отправить его на принтер по умолчанию — на этом "
                              "компьютере не настроен принтер, или принтер не принял задание."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n2. Сообщение LibreOffice: ")) << text.toStdString();
}

}  // namespace
}  // namespace veredan
