#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <cups/cups.h>

#include "common/program_names.h"
#include "output/printing/office_section_printer.h"
#include "output/printing/print_fixture.h"
#include "output/protocol/protocol.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_conversion_service.h"
#include "platform/printing/cups_printer.h"
#include "platform/printing/watched_system_printer.h"
#include "platform/qt_long_work.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/fake_system_printer.h"
#include "support/office_programs.h"
#include "support/private_cups_server.h"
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
    testing::FakeSystemPrinter systemPrinter;
    QStringList protocols;
    OfficeSectionPrinter printer({definition, plan.state, plan.reader, home.path(), "План 1", home.file("tmp"), prompts,
                                  status, converter, systemPrinter, {}, [&](const QString& path) { protocols << path; }});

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

// A Word print with automatic printing where CUPS is not running (no print
// server answers): the document and its PDF are made, and the protocol shown
// says where they lie, that CUPS did not answer and what to do.
TEST(PrintRunIntegration, APrintCupsDoesNotAnswerIsToldWithTheDocumentsMade) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    testing::TempHome home;
    ASSERT_GT(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 0);
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    PlanToPrint plan(definition, {"Титульный"}, {"МПАвтоСохранение", "МПДокументыPDF", "МПАвтоПечать"});
    testing::ScriptedPrompts prompts;
    RecordingStatusSink status;
    LibreOfficeConverter converter;
    CupsPrinter cups;
    QStringList protocols;
    OfficeSectionPrinter printer({definition, plan.state, plan.reader, home.path(), "План 1", home.file("tmp"), prompts,
                                  status, converter, cups, {}, [&](const QString& path) { protocols << path; }});
    const QByteArray server = qgetenv("CUPS_SERVER");
    const QString socket = home.file("no-print-server-here");
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    const PrintedDocuments printed = printer.printSections(PrintApplication::Word, 0, 1);
    if (server.isNull()) qunsetenv("CUPS_SERVER");
    else qputenv("CUPS_SERVER", server);

    const QString document = home.file(kDocumentsFolder + "/План 1 Титульный.doc");
    EXPECT_EQ(printed.files, (QStringList{document, document + ".pdf"}));
    EXPECT_TRUE(printed.notPrinted);
    EXPECT_TRUE(printedStatus(printed).startsWith("Не напечатано: служба печати CUPS не запущена. Сохранено в папку "))
        << printedStatus(printed).toStdString();
    ASSERT_EQ(protocols.size(), 1);
    const ProtocolFileRead read = readProtocolFile(protocols.first());
    const QString text = read.text.value_or(read.error);
    EXPECT_TRUE(text.contains("\r\n1. Документы сформированы и сохранены в папку " +
                              QDir::toNativeSeparators(home.file(kDocumentsFolder)) +
                              ": План 1 Титульный.doc, План 1 Титульный.doc.pdf. Документы не напечатаны: служба "
                              "печати CUPS (" + socket + ") не отвечает"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n2. Сообщение CUPS: ")) << text.toStdString();
}

// The pages of a PDF, counted by its page objects.
int pdfPages(const QByteArray& pdf) {
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// "Печать в Writer..." of «Чертеж» with automatic printing, run as the editor
// runs it (LibreOffice and the print service off the window's thread), with
// the real LibreOffice and a CUPS server of the test's own whose default
// destination keeps what it gets: the section arrives there as a completed
// job named after its document, holding the section's PDF (the one kept
// beside the document, byte for byte, where the settings keep PDFs; else one
// made for the print alone, of as many pages), and the status line names the
// printer.
TEST(CupsPrintIntegration, ASectionArrivesAsACompletedJobHoldingItsPdf) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice, testing::OfficeProgram::PrintServer);
    testing::TempHome home;
    ASSERT_GT(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 0);
    testing::PrivateCupsServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    ASSERT_TRUE(server.addQueue("Office", true)) << server.error().toStdString();
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    QWidget window;
    QtLongWorkRunner runner(&window, QStringLiteral("Печать"));
    LibreOfficeConverter libreOffice;
    OfficeConversionService converter(libreOffice, runner);
    CupsPrinter cups;
    WatchedSystemPrinter systemPrinter(cups, runner);
    for (const bool keptPdfs : {true, false}) {
        SCOPED_TRACE(keptPdfs ? "PDFs kept" : "no PDFs kept");
        PlanToPrint plan = keptPdfs ? PlanToPrint(definition, {"Чертеж"}, {"МПАвтоСохранение", "МПДокументыPDF", "МПАвтоПечать"})
                                    : PlanToPrint(definition, {"Чертеж"}, {"МПАвтоСохранение", "МПАвтоПечать"});
        testing::ScriptedPrompts prompts;
        RecordingStatusSink status;
        QStringList protocols;
        OfficeSectionPrinter printer({definition, plan.state, plan.reader, home.path(), "План 1", home.file("tmp"),
                                      prompts, status, converter, systemPrinter, {},
                                      [&](const QString& path) { protocols << path; }});
        const std::size_t jobsBefore = server.jobs().size();
        const PrintedDocuments printed =
            printer.printSections(PrintApplication::Writer, definition.НомерРаздела("Чертеж"), 1);
        EXPECT_TRUE(protocols.isEmpty());
        EXPECT_FALSE(printed.notPrinted);
        EXPECT_TRUE(printedStatus(printed).startsWith("Готово. Отправлено на принтер Office: План 1 Чертеж"))
            << printedStatus(printed).toStdString();
        ASSERT_FALSE(printed.files.isEmpty());
        const QString document = printed.files.first();
        EXPECT_EQ(printed.files.size(), keptPdfs ? 2 : 1);

        const auto jobs = server.jobs();
        ASSERT_EQ(jobs.size(), jobsBefore + 1);
        const auto& job = jobs.back();
        EXPECT_EQ(job.queue, "Office");
        EXPECT_EQ(job.title, QFileInfo(document).fileName());
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
        const QByteArray held = server.jobDocument(job.id);
        ASSERT_TRUE(held.startsWith("%PDF-")) << held.left(32).toStdString();
        if (keptPdfs) {
            EXPECT_EQ(held, testing::readBytes(printed.files.value(1)));
        } else {
            const OfficeConversion again = libreOffice.convert(document, "pdf", OfficeSuiteProgram::Writer);
            ASSERT_TRUE(again.bytes) << again.error.toStdString();
            EXPECT_GE(pdfPages(held), 1);
            EXPECT_EQ(pdfPages(held), pdfPages(*again.bytes));
        }
    }
}

}  // namespace
}  // namespace veredan
