/*
 * Checks the way from ticked plan sections to finished documents: values read from a fake form
 * fill office templates, the documents are saved, turned into PDF, opened and sent to a printer,
 * and the outcome is told in the status line or a protocol file. The later tests join the saved
 * documents into one and take it through the same finishing steps. Converter, printer and prompts
 * are scripted, so a test sets their answers before the call that uses them. Ticks, settings and
 * files on disk last through a whole test, which is why repeated prints there get numbered names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "common/cyrillic_codepages.h"
#include "common/program_names.h"
#include "output/printing/document_join.h"
#include "output/printing/join_selection_dialog.h"
#include "output/printing/office_section_printer.h"
#include "output/printing/print_fixture.h"
#include "output/printing/printed_document_paths.h"
#include "output/templates/print_templates.h"
#include "platform/office/office_converter.h"
#include "platform/office/xml_namespaces.h"
#include "platform/xml/xml_document.h"
#include "support/fake_office_converter.h"
#include "support/fake_office_worker.h"
#include "support/fake_system_printer.h"
#include "support/scripted_work.h"
#include "platform/office/office_conversion_service.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::FakeFieldReader;
using testing::ScriptedPrompts;

// The prefixes a written part uses without declaring them.
std::vector<QByteArray> undeclaredPrefixes(const QString& xml) {
    // Parsing comes first, so a part that is not well-formed fails here with its own message. An
    // empty result is what the tests want: markup put into a part, such as a picture, may use only
    // prefixes that the part declares, or an office program may refuse the file.
    XmlDocument document;
    EXPECT_TRUE(document.loadBytes(xml.toUtf8()).ok());
    return undeclaredXmlPrefixes(document.rootElement().raw());
}

TEST(PictureFitting, KeepsProportionsAndCentres) {
    struct Case {
        double w, h;
        FrameRect expected;
    };
    const FrameRect frame{10, 20, 400, 300};
    // The smaller of the two scales wins and the slack is halved. For 1000 x 500 the scales are
    // 0.4 and 0.6: the picture becomes 400 x 200 and moves 50 down. For 500 x 1000 they are 0.8
    // and 0.3: it becomes 150 x 300 and moves 125 to the right.
    const Case cases[] = {
        {1000, 500, {10, 20 + 50, 400, 200}},
        {500, 1000, {10 + 125, 20, 150, 300}},
        {800, 600, {10, 20, 400, 300}},  // equal proportions take the width
    };
    for (const Case& c : cases) EXPECT_EQ(fitPictureIntoFrame(frame, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

// Gives each test a program folder of its own with the shipped templates, a new plan and fakes for
// everything outside the program. Tests change settings through setCheck and setText, tick
// sections, then call print or printFromTheCommand and look at what the fakes recorded.
class DocumentWriting : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the templates every print would fail for a reason of no interest to the test, so
        // a short count stops it right here.
        ASSERT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
        // Unless a test says otherwise, each conversion succeeds with these bytes. The content
        // need not be a real PDF, because the fakes only pass it on.
        converter.answer = {QByteArray("%PDF-1.4 fake"), {}, {}, false};
        // The starting settings: documents are saved by themselves, earlier ones are kept, and no
        // PDF is made. Tests that expect a PDF or a numbered name depend on these values or
        // override them.
        setCheck("МПАвтоСохранение", true);
        setCheck("МПСохранятьКопии", true);
        setCheck("МПДокументыPDF", false);
        setCheck("МППечататьПрочерки", true);
        setCheck("МПВсеФайлыОдинПуть", false);
    }
    // Fields and sections are looked up by key each time, so the tests do not depend on their
    // numbers in the definition.
    int field(const QString& key) { return definition.НомерЗакладки(key); }
    int kind(const QString& key) { return definition.НомерРаздела(key); }
    void setCheck(const QString& key, bool on) { reader.fields[field(key)] = PrintedFieldReading{{}, {}, on}; }
    void setText(const QString& key, const QString& text, int copy = 1) {
        // The fake reader finds the fields of further copies at steps of a thousand: copy 1 uses
        // the plain field number, copy 2 the number plus 1000. Field numbers must stay below 1000
        // for copies not to overlap.
        reader.fields[(copy - 1) * 1000 + field(key)] = PrintedFieldReading{text, {}, {}};
    }
    void tick(const QString& key, int copy = 1) {
        // All earlier ticks are cleared first, so after this call exactly one copy of one section
        // is ticked. A test that prints several sections adds the others through setCopyPrinted
        // afterwards; calling tick again would lose them.
        for (int k = 0; k < DocumentState::kKindSlots; ++k) {
            // Copies are counted from 1, so slot 0 is left alone.
            for (int j = 1; j < DocumentState::kCopySlots; ++j) state.setCopyPrinted(k, j, false);
        }
        state.setCopyPrinted(kind(key), copy, true);
    }
    // What the printer of these tests works with: the documents it opens
    // and the protocols it shows are recorded.
    SectionPrinterServices services(OfficeConverter* through = nullptr) {
        // The callbacks capture the fixture, so a printer made from these services must not
        // outlive the test. Without a converter of its own a caller gets the fake one.
        return {definition, state, reader, home.path(), "План 1", home.file("tmp"), prompts, status,
                through != nullptr ? *through : converter, systemPrinter,
                [this](const QList<QUrl>& urls) {
                    ++openings;
                    for (const QUrl& url : urls) {
                        opened << url.toLocalFile();
                        // Looks at the disk at the moment of opening. Checking after the print
                        // could not tell whether the PDF was there before its document was opened.
                        if (QFileInfo::exists(url.toLocalFile() + ".pdf")) ++pdfsBeforeOpening;
                    }
                    return true;
                },
                [this](const QString& path) { shownProtocols << path; }};
    }
    QStringList print(PrintApplication application, const QString& currentKind = "Титульный",
                      OfficeConverter* through = nullptr) {
        // Each call makes a new printer, as a new command would, so what one printer remembers,
        // such as having already asked about a missing program, does not reach the next print. The
        // files and the fakes' records do remain.
        OfficeSectionPrinter printer(services(through));
        printer.printSections(application, kind(currentKind), 1);
        return printer.writtenDocuments();
    }
    // "Печать в Writer..." of the ticked sections, as the command runs it: answers the status line it leaves.
    QString printFromTheCommand() {
        OfficeSectionPrinter printer(services());
        PrintCommandContext context{definition, state, prompts, status, printer, {}, {}};
        printSelectedSections(context, PrintApplication::Writer, true, {"Титульный", "Титульный"});
        // When nothing was written to the status line the index is -1 and value answers an empty
        // string instead of failing.
        return status.texts().value(status.texts().size() - 1);
    }
    // The entries of the protocol shown last, without its head.
    QStringList lastProtocolEntries() {
        if (shownProtocols.isEmpty()) return {};
        // The head takes three lines. What follows is one line for each numbered entry, so the
        // first entry is at index 0.
        return decodeWindows1251(testing::readBytes(shownProtocols.last())).split("\r\n").mid(3);
    }
    // gcc 12 gives a false maybe-uninitialized warning on the reply variant here.
#if !defined(__clang__)  // clang knows no such warning
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // Queues a single Ok. It has to be called before the print or join that will ask, once for
    // each message expected.
    void answerOk() { prompts.then(Answer::Ok); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    QString documents() { return home.file(kDocumentsFolder); }

    testing::TempHome home;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    // The state is built from the definition, so the definition has to be declared before it.
    DocumentState state = testing::newPlanState(definition);
    FakeFieldReader reader;
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    testing::FakeOfficeConverter converter;
    testing::FakeSystemPrinter systemPrinter;
    // Paths gathered over the whole test, in the order of opening, so last() is the newest
    // document.
    QStringList opened;
    int openings = 0;  // calls of the opener
    int pdfsBeforeOpening = 0;  // documents whose PDF was written when they were opened
    // The files themselves stay in place after being shown, and the tests read their text from
    // these paths.
    QStringList shownProtocols;
};

// Every route converts its documents to PDF under the print's progress, which
// names each document as the worker starts on it: the Excel route as the
// Word and Writer ones.
TEST_F(DocumentWriting, ProgressNamesEachDocumentAsItsConversionStarts) {
    // This test runs the real converter class over a fake worker. The worker is declared first and
    // therefore outlives the converter and every print below.
    testing::FakeOfficeWorker worker(testing::kCopyingWorker);
    LibreOfficeConverter libreOffice;
    setCheck("МПДокументыPDF", true);
    struct Case {
        PrintApplication application;
        QStringList sections;  // the current one first
        QString extension;
    };
    const Case cases[] = {
        {PrintApplication::Word, {"Титульный", "Участок"}, "doc"},
        {PrintApplication::Writer, {"Титульный", "Участок"}, "odt"},
        {PrintApplication::Excel, {"Чертеж"}, "xlsx"},  // the drawing alone has an Excel template
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        // Clears the sections of the previous case before the loop ticks those of this one.
        tick(c.sections.first());
        QStringList expected;
        for (const QString& section : c.sections) {
            state.setCopyPrinted(kind(section), 1, true);
            expected << QStringLiteral("Преобразование в формат pdf: План 1 %1.%2").arg(section, c.extension);
        }
        testing::ScriptedWork work;
        // The service stands between the printer and the converter and reports to the scripted
        // work, which keeps each stage text. Passing it to print replaces the fixture's fake
        // converter for this call.
        OfficeConversionService service(libreOffice, work);
        const QStringList written = print(c.application, c.sections.first(), &service);
        QStringList conversions;
        // The print may report other stages as well, so only the conversion texts are compared,
        // and in order. The full list is shown when they differ.
        for (const QString& stage : work.stages) {
            if (stage.startsWith(QStringLiteral("Преобразование"))) conversions << stage;
        }
        EXPECT_EQ(conversions, expected) << work.stages.join(" | ").toStdString();
        EXPECT_EQ(written.filter(".pdf").size(), c.sections.size()) << written.join(" | ").toStdString();
    }
}

TEST_F(DocumentWriting, TitleSheetValuesFillTheMarksOfEachRoute) {
    setText("ТЛНомер", "RU 123");
    // The value holds a carriage return and line feed. Each route has to turn the pair into its
    // own break element, since a raw line end inside a text run would show as a mere blank.
    setText("ТЛСубРФ", "Область\r\nвторая строка");
    tick("Титульный");
    struct Case {
        PrintApplication application;
        QString file, part, mimePart, contentType, lineBreak;
    };
    const Case cases[] = {
        {PrintApplication::Word, "План 1 Титульный.doc", "word/document.xml", "[Content_Types].xml",
         "wordprocessingml.document.main+xml", "</w:t><w:br/>"},
        {PrintApplication::Writer, "План 1 Титульный.odt", "content.xml", "mimetype",
         "application/vnd.oasis.opendocument.text", "<text:line-break/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QStringList written = print(c.application);
        ASSERT_EQ(written, QStringList{documents() + "/" + c.file});
        EXPECT_EQ(opened.last(), written.first());
        const QByteArray bytes = testing::readBytes(written.first());
        const QString xml = testing::partText(bytes, c.part);
        EXPECT_TRUE(xml.contains("RU 123")) << xml.left(400).toStdString();
        EXPECT_TRUE(xml.contains("Область" + c.lineBreak)) << xml.toStdString();
        EXPECT_TRUE(testing::partText(bytes, c.mimePart).contains(c.contentType));
        // The previous check alone would not be enough for Writer: the type of a text template
        // begins with the type of a text document. A document still typed as a template would open
        // as a new untitled copy.
        EXPECT_FALSE(testing::partText(bytes, c.mimePart).contains("template"));
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// The catalogue prints the columns of the official form; the drawing's
// style columns and notes stay on screen.
TEST_F(DocumentWriting, PointRowsAreRepeatedWithDashesInEmptyCells) {
    const int points = field("ЧТочки");
    // The first row holds the captions and is not printed. The style columns behind Y are filled
    // on purpose, so that a leak of any of them into the document shows.
    reader.grids[points] = {
        {"№", "Участок", "Точка", "X", "Y", "Тип точки", "Цвет точки", "Тип линии", "Цвет линии", "Курсив",
         "Подчеркивание", "Примечание"},
        {"1", "ЗУ1", "н1", "100.00", "", "Круг", "Красный", "Сплошная", "Синий", "1", "1", "межа"},
        {"2", "", "", "", "", "Круг", "", "", "", "", "", ""},  // no catalogue value: not printed
        {"3", "ЗУ2", "н2", "101.00", "201.00", "", "", "", "", "", "", ""},
    };
    const SectionContent content = collectSectionContent(definition, kind("Чертеж"), 1, reader, false);
    // Twelve columns are cut to five. The second row has only a number and a style, which does not
    // make it a catalogue row, and the remaining rows keep their numbers 1 and 3. The empty Y is
    // still empty at this stage, while the printed documents checked below have a dash.
    EXPECT_EQ(content.tables.value("ЧТочки"),
              (std::vector<QStringList>{{"1", "ЗУ1", "н1", "100.00", ""}, {"3", "ЗУ2", "н2", "101.00", "201.00"}}));
    EXPECT_FALSE(content.leftOutCells.contains("ЧТочки")) << "two parcels: each point names its parcel";
    EXPECT_FALSE(content.tables.contains("ЧЛинии"));  // the extra lines are the drawing's alone
    tick("Чертеж");
    for (const PrintApplication application : {PrintApplication::Writer, PrintApplication::Word}) {
        const QStringList written = print(application);
        ASSERT_EQ(written.size(), 1);
        const bool odf = application == PrintApplication::Writer;
        const QString xml = testing::partText(testing::readBytes(written[0]), odf ? "content.xml" : "word/document.xml");
        // The whole cell markup is matched, because a bare dash or a short name could also occur
        // in a style name or an attribute of the part.
        const QString cell = odf ? "<text:p text:style-name=\"TableContents\">%1</text:p>" : "<w:t xml:space=\"preserve\">%1</w:t>";
        EXPECT_TRUE(xml.contains(cell.arg("н1"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(cell.arg("н2")));
        EXPECT_TRUE(xml.contains(cell.arg("-")));
        // Two rows, the template row gone with its mark.
        EXPECT_EQ(xml.count(cell.arg("ЗУ1")), 1);
        EXPECT_EQ(xml.count(cell.arg("ЗУ2")), 1);
        for (const char* screenOnly : {"Круг", "Красный", "Сплошная", "межа", "Тип точки", "Цвет линии", "Курсив"}) {
            EXPECT_FALSE(xml.contains(screenOnly)) << screenOnly;
        }
        EXPECT_FALSE(xml.contains(odf ? "text:name=\"ЧТочки\"" : "w:name=\"ЧТочки\""));
    }
}

// The official form names the parcel of each point only where several
// parcels are drawn: with one, every route prints the catalogue without that
// column and gives its width to the others.
TEST_F(DocumentWriting, OneParcelsCatalogueLeavesOutTheParcelColumnInEveryRoute) {
    // The second point has no parcel and the third repeats the first one's. Neither counts as
    // another parcel, so the catalogue still has one.
    reader.grids[field("ЧТочки")] = {
        {"№", "Участок", "Точка", "X", "Y"},
        {"1", "ЗУ1", "н1", "2205521.27", "410341.14"},
        {"2", "", "н2", "2205531.27", "410351.14"},
        {"3", "ЗУ1", "н3", "2205541.27", "410361.14"},  // the same parcel named again
    };
    const SectionContent content = collectSectionContent(definition, kind("Чертеж"), 1, reader, true);
    // The number is the position of the parcel column counted from 0. The default of -1 keeps a
    // missing entry from passing for column 0.
    EXPECT_EQ(content.leftOutCells.value("ЧТочки", -1), 1);
    tick("Чертеж");

    const QString parcelCaption = "Обозначение земельного участка";
    const QString pointCaption = "Обозначение характерных точек границы";
    {
        SCOPED_TRACE("Word");
        const QStringList written = print(PrintApplication::Word);
        ASSERT_EQ(written.size(), 1);
        QFile::copy(written[0], testing::artifactPath("one_parcel_catalogue.docx"));
        const QString xml = testing::partText(testing::readBytes(written[0]), "word/document.xml");
        EXPECT_FALSE(xml.contains(parcelCaption));
        EXPECT_FALSE(xml.contains("ЗУ1"));
        EXPECT_TRUE(xml.contains(pointCaption));
        EXPECT_TRUE(xml.contains("<w:t xml:space=\"preserve\">н1</w:t>"));
        // Three grid columns as wide together as the template's four; the cells agree.
        const QRegularExpression gridColumn("<w:gridCol w:w=\"(\\d+)\"");
        int total = 0;
        int columns = 0;
        for (const auto& match : gridColumn.globalMatch(xml)) {
            total += match.captured(1).toInt();
            ++columns;
        }
        EXPECT_EQ(columns, 3);
        // Widths in Word are whole numbers, so sharing out the removed column can lose or gain a
        // unit in rounding. The tolerance of 2 allows for that and no more.
        EXPECT_NEAR(total, 10203, 2);
        EXPECT_FALSE(xml.contains("<w:tcW w:w=\"2938\""));
    }
    {
        SCOPED_TRACE("Writer");
        const QStringList written = print(PrintApplication::Writer);
        ASSERT_EQ(written.size(), 1);
        QFile::copy(written[0], testing::artifactPath("one_parcel_catalogue.odt"));
        const QString xml = testing::partText(testing::readBytes(written[0]), "content.xml");
        EXPECT_FALSE(xml.contains(parcelCaption));
        EXPECT_FALSE(xml.contains("ЗУ1"));
        EXPECT_TRUE(xml.contains("<text:p text:style-name=\"TableContents\">н3</text:p>"));
        // The blank after the element name keeps table-columns and similar longer names out of the
        // count.
        EXPECT_EQ(xml.count("<table:table-column "), 3);
        // The columns left are as wide together as the template's four (18 cm).
        double total = 0;
        const QRegularExpression used("<table:table-column table:style-name=\"([^\"]+)\"");
        for (const auto& column : used.globalMatch(xml)) {
            // Writer keeps a column's width in a style, so each column is followed to its style by
            // name. The name is escaped because a dot in it would otherwise match any character.
            // If the style is missing the width reads as 0 and the sum below fails.
            const QRegularExpression width("style:name=\"" + QRegularExpression::escape(column.captured(1)) +
                                           "\" style:family=\"table-column\">\\s*<style:table-column-properties "
                                           "style:column-width=\"([0-9.]+)cm\"");
            total += width.match(xml).captured(1).toDouble();
        }
        EXPECT_NEAR(total, 18.0, 0.01);
    }
    {
        SCOPED_TRACE("Excel");
        const QStringList written = print(PrintApplication::Excel, "Чертеж");
        ASSERT_FALSE(written.isEmpty());
        QFile::copy(written.first(), testing::artifactPath("one_parcel_catalogue.xlsx"));
        const QString sheet = testing::partText(testing::readBytes(written.first()), "xl/worksheets/sheet1.xml");
        EXPECT_FALSE(sheet.contains(parcelCaption));
        // The captions moved one column left, framed as before; nothing right of Y.
        EXPECT_TRUE(sheet.contains("<c r=\"A7\" s=\"2\" t=\"inlineStr\"><is><t>" + pointCaption + "</t></is></c>") ||
                    sheet.contains("<c r=\"A7\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + pointCaption))
            << sheet.toStdString();
        EXPECT_FALSE(sheet.contains("<c r=\"D7\""));
        EXPECT_FALSE(sheet.contains("<c r=\"D8\""));
        EXPECT_TRUE(sheet.contains("<c r=\"A8\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">н1</t></is></c>"))
            << sheet.toStdString();
        // The three points fill rows 8, 9 and 10. With the parcel column gone Y stands in column
        // C, and it is written as a number, not as text.
        EXPECT_TRUE(sheet.contains("<c r=\"C10\" s=\"7\"><v>410361.14</v></c>"));
    }
}

TEST_F(DocumentWriting, ExcelPrintsTheDrawingOnScreenIntoAWorkbookAndPrintsItWhenAsked) {
    reader.grids[field("ЧТочки")] = {
        {"№", "Участок", "Точка", "X", "Y"},
        {"1", "ЗУ1", "н1", "100.00", "200.00"},
        {"2", "ЗУ2", "н2", "101.00", "201.00"},
    };
    setText("ЧМасштаб", "500");
    tick("Титульный");  // the selection does not matter: Excel takes the drawing on screen
    setCheck("МПДокументыPDF", true);
    setCheck("МПАвтоПечать", true);
    // The printer will answer that there is no default one. The workbook and its PDF must still be
    // written, and the failure told in a protocol.
    systemPrinter.answer = {PrintEnd::NoDefaultPrinter, {}, {}, {}, 0, "No default destination.", {}};

    const QStringList written = print(PrintApplication::Excel, "Чертеж");
    ASSERT_EQ(written, (QStringList{documents() + "/План 1 Чертеж.xlsx", documents() + "/План 1 Чертеж.xlsx.pdf"}));
    const QByteArray bytes = testing::readBytes(written.first());
    const QString sheet = testing::partText(bytes, "xl/worksheets/sheet1.xml");
    // Point rows from the mark's row A8 on (below the drawing's frame and the
    // catalogue's header), framed like the mark's row; the values below
    // moved down one row; coordinates and the scale are numbers.
    EXPECT_TRUE(sheet.contains("<c r=\"A8\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">ЗУ1</t></is></c>"
                               "<c r=\"B8\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">н1</t></is></c>"
                               "<c r=\"C8\" s=\"7\"><v>100.00</v></c><c r=\"D8\" s=\"7\"><v>200.00</v></c>"))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"B9\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">н2</t>"));
    // Two points take rows 8 and 9 where the template had one row, so the scale that stood in B10
    // is now in B11. It is a number, as the cell type shows.
    EXPECT_TRUE(sheet.contains("<c r=\"B11\" s=\"5\"><v>500</v></c>"));
    EXPECT_FALSE(sheet.contains("Начальная точка"));  // the extra lines stay on screen
    EXPECT_TRUE(testing::partText(bytes, "xl/styles.xml").contains("formatCode=\"0.00\""));
    // The coordinates' number format keeps the frame of the catalogue's cells.
    EXPECT_TRUE(testing::partText(bytes, "xl/styles.xml").contains("<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"1\""));
    EXPECT_TRUE(testing::partText(bytes, "[Content_Types].xml").contains("spreadsheetml.sheet.main+xml"));
    // Only the workbook is opened; its PDF is in the list of written files but not among the
    // opened ones.
    EXPECT_EQ(opened, written.mid(0, 1));
    QFile artifact(testing::artifactPath("drawing_workbook.xlsx"));
    EXPECT_TRUE(artifact.open(QIODevice::WriteOnly) && artifact.write(bytes) == bytes.size());

    ASSERT_FALSE(converter.calls.empty());
    EXPECT_EQ(converter.calls.back().format, "pdf");
    EXPECT_EQ(converter.calls.back().program, OfficeSuiteProgram::Calc);
    // The workbook's PDF written beside it is what is printed, under the workbook's name.
    ASSERT_EQ(systemPrinter.calls.size(), 1u);
    ASSERT_EQ(systemPrinter.calls[0].documents.size(), 1u);
    EXPECT_EQ(systemPrinter.calls[0].documents[0].pdfPath, written.value(1));
    EXPECT_EQ(systemPrinter.calls[0].documents[0].title, "План 1 Чертеж.xlsx");
    // The failed print is in the PDF protocol, which is shown, with the files made.
    ASSERT_EQ(shownProtocols.size(), 1);
    EXPECT_TRUE(decodeWindows1251(testing::readBytes(shownProtocols.first()))
                    .contains("Документы сформированы и сохранены в папку " + QDir::toNativeSeparators(documents()) +
                              ": План 1 Чертеж.xlsx, План 1 Чертеж.xlsx.pdf. "));

    // Not the drawing's section on screen: the Excel route leaves nothing.
    EXPECT_TRUE(print(PrintApplication::Excel, "Нет такого").isEmpty());
}

TEST_F(DocumentWriting, DrawingPictureReplacesTheFrameFittedInIt) {
    QDir(home.path()).mkpath(kRastersFolder);
    QImage(1000, 500, QImage::Format_RGB32).save(home.file(kRastersFolder + "/wide.png"));
    QImage(500, 1000, QImage::Format_RGB32).save(home.file(kRastersFolder + "/tall.png"));
    tick("Чертеж");

    // Writer: the 180 x 200 mm frame; 1000 x 500 gives 180 x 90 mm, 55 mm down.
    setText("КРЧертежЧертеж", "C:\\Растры\\wide.png");
    QByteArray bytes = testing::readBytes(print(PrintApplication::Writer).value(0));
    QString xml = testing::partText(bytes, "content.xml");
    EXPECT_TRUE(xml.contains("svg:x=\"0.00mm\" svg:y=\"55.00mm\" svg:width=\"180.00mm\" svg:height=\"90.00mm\""))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("xlink:href=\"Pictures/veredan_drawing.png\""));
    // The closing quote belongs to the pattern: the new frame's name begins with the same word and
    // would match without it.
    EXPECT_FALSE(xml.contains("draw:name=\"Чертеж\""));
    // It stands in the frame's paragraph, anchored as the frame was, and the
    // text keeps above and below it: never beside, under or over it.
    EXPECT_TRUE(xml.contains("<draw:frame draw:name=\"Чертеж рисунок\" draw:style-name=\"VeredanDrawingPicture\" "
                             "text:anchor-type=\"paragraph\""))
        << xml.toStdString();
    EXPECT_TRUE(QRegularExpression("style:name=\"VeredanDrawingPicture\"[^>]*>"
                                   "<style:graphic-properties[^>]* style:wrap=\"none\"")
                    .match(xml)
                    .hasMatch());
    EXPECT_FALSE(xml.contains("run-through\" style:run-through=\"foreground\""));
    EXPECT_EQ(undeclaredPrefixes(xml), std::vector<QByteArray>{});
    // An ODF package lists its files in the manifest. A picture stored without an entry there
    // could make an office program report the document as damaged.
    EXPECT_TRUE(testing::partText(bytes, "META-INF/manifest.xml").contains("Pictures/veredan_drawing.png"));
    EXPECT_FALSE(testing::partText(bytes, "Pictures/veredan_drawing.png").isEmpty());

    // Word: the 6480000 x 7200000 EMU frame; 500 x 1000 takes its height and is centred across.
    setText("КРЧертежЧертеж", "tall.png");
    bytes = testing::readBytes(print(PrintApplication::Word).value(0));
    xml = testing::partText(bytes, "word/document.xml");
    const QRegularExpression extent("<wp:extent cx=\"(\\d+)\" cy=\"(\\d+)\"/>");
    const auto match = extent.match(xml);
    ASSERT_TRUE(match.hasMatch()) << xml.toStdString();
    // A picture that could not be loaded would leave its reason in the status line, so an empty
    // one shows that neither route complained.
    EXPECT_TRUE(status.texts().isEmpty()) << status.last().toStdString();
    // The frame is 18 x 20 cm at 360000 units to the centimetre. The height sets the scale:
    // 7200000 / 1000 is 7200 units a pixel, so 500 pixels become 3600000. The rest of the width,
    // 6480000 - 3600000, is halved to 1440000 as the left offset. The tolerance covers rounding.
    EXPECT_NEAR(match.captured(1).toDouble(), 3600000, 20);
    EXPECT_NEAR(match.captured(2).toDouble(), 7200000, 20);
    const QRegularExpression left("<wp:positionH relativeFrom=\"margin\"><wp:posOffset>(\\d+)</wp:posOffset>");
    EXPECT_NEAR(left.match(xml).captured(1).toDouble(), 1440000, 20);
    EXPECT_TRUE(xml.contains("behindDoc=\"0\""));
    EXPECT_TRUE(xml.contains("<wp:wrapTopAndBottom/><wp:docPr id=\"4001\" name=\"Чертеж рисунок\"/>"));
    EXPECT_FALSE(xml.contains("wp:wrapNone"));
    EXPECT_FALSE(xml.contains("wps:txbx"));
    EXPECT_EQ(undeclaredPrefixes(xml), std::vector<QByteArray>{});
    // Word reaches a picture through a relation of the document part, and each part of the package
    // needs a content type. If either is missing the picture bytes alone are of no use.
    EXPECT_TRUE(testing::partText(bytes, "word/_rels/document.xml.rels").contains("media/veredan_drawing.png"));
    EXPECT_TRUE(testing::partText(bytes, "[Content_Types].xml").contains("Extension=\"png\""));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(DocumentWriting, BadPicturesAreRefusedWithTheirReason) {
    QDir(home.path()).mkpath(kRastersFolder);
    testing::writeBytes(home.file(kRastersFolder + "/broken.png"), "not a picture");
    // A folder with the name of a picture: the path exists, so a test for existence alone would
    // accept it. It has to be told as a file not found.
    QDir(home.path()).mkpath(kRastersFolder + "/folder.png");
    struct Case {
        QString field, status, messageStart;
    };
    const Case cases[] = {
        {"missing.png", "Файл изображения не найден.", "Изображение не будет вставлено в документ, т.к. файл не найден: "},
        {"folder.png", "Файл изображения не найден.", "Изображение не будет вставлено"},
        {"broken.png", "Неверный формат файла изображения.",
         "Произошла ошибка вставки изображения в документ из файла: "},
    };
    for (const Case& c : cases) {
        const PictureLoad load = loadFramePicture(c.field, home.path());
        EXPECT_FALSE(load.picture) << c.field.toStdString();
        EXPECT_EQ(load.status, c.status);
        EXPECT_TRUE(load.message.startsWith(c.messageStart)) << load.message.toStdString();
    }
    // The message names the kind of picture and then the reason, which lets a user tell a damaged
    // file from an unsuitable one.
    EXPECT_TRUE(loadFramePicture("broken.png", home.path()).message.contains(": PNG. Ошибка: "));
    // A field of blanks means that no picture was chosen and gives none.
    EXPECT_FALSE(loadFramePicture("  ", home.path()).picture);
}

TEST_F(DocumentWriting, CopiesAreNumberedAndFoldersChosenBySettings) {
    tick("Титульный");
    // The first print takes the plain name and each later one the next free number in brackets.
    // Once copies are no longer kept, the plain name is used again and that file replaced.
    EXPECT_EQ(print(PrintApplication::Word).value(0), documents() + "/План 1 Титульный.doc");
    EXPECT_EQ(print(PrintApplication::Word).value(0), documents() + "/План 1 Титульный (1).doc");
    EXPECT_EQ(print(PrintApplication::Word).value(0), documents() + "/План 1 Титульный (2).doc");
    setCheck("МПСохранятьКопии", false);
    EXPECT_EQ(print(PrintApplication::Word).value(0), documents() + "/План 1 Титульный.doc");

    // A second copy carries its number; a missing named folder falls back with a status text.
    const int oks = kind("ОКС");
    // The second copy must exist and be present before it is ticked. Its number is part of the
    // name without brackets, unlike the number of a repeated print.
    state.setCopyCount(oks, 2);
    state.setCopyPresent(oks, 2, true);
    tick("ОКС", 2);
    setText("МППутьДокументы", "/nonexistent/folder");
    EXPECT_EQ(print(PrintApplication::Writer).value(0), documents() + "/План 1 ОКС 2.odt");
    EXPECT_TRUE(status.last().startsWith("Папка /nonexistent/folder не найдена"));

    // An existing folder is used as given, with no fallback. With saving by itself switched off
    // the same setting is ignored and the document goes to the temporary folder.
    setText("МППутьДокументы", home.path());
    EXPECT_EQ(print(PrintApplication::Writer).value(0), home.path() + "/План 1 ОКС 2.odt");
    setCheck("МПАвтоСохранение", false);
    EXPECT_EQ(print(PrintApplication::Writer).value(0), home.file("tmp") + "/План 1 ОКС 2.odt");
}

TEST_F(DocumentWriting, PdfIsAskedOncePerCommandWithoutLibreOffice) {
    setCheck("МПДокументыPDF", true);
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPrinted(kind("Участок"), 1, true);
    // Writer is reported as missing for the coming print. Two documents need a PDF, but the user
    // is told once, and both documents are still written.
    converter.beMissing(OfficeSuiteProgram::Writer);
    answerOk();
    EXPECT_EQ(print(PrintApplication::Writer).size(), 2);  // still written
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, missingLibreOfficeMessage(OfficeSuiteProgram::Writer));

    // A new answer makes the converter work again. The plain names are taken by the first print,
    // so these documents get (1), and so do their PDFs.
    converter.answer = {QByteArray("%PDF-1.4 fake"), {}, {}, false};
    const QStringList written = print(PrintApplication::Writer);
    EXPECT_EQ(QFileInfo(converter.calls.back().source).fileName(), "План 1 Участок (1).odt");
    EXPECT_EQ(converter.calls.back().format, "pdf");
    EXPECT_TRUE(QFileInfo::exists(documents() + "/План 1 Участок (1).odt.pdf"));
    // A missing program is told by a message, not by a protocol, and the second print had no
    // failure to report.
    EXPECT_TRUE(shownProtocols.isEmpty());
}

// One LibreOffice start converts every document of a print; each document
// has a PDF of its own, numbered as the document is.
TEST_F(DocumentWriting, OnePrintConvertsAllItsDocumentsAtOnceEachToItsOwnPdf) {
    setCheck("МПДокументыPDF", true);
    setCheck("МПАвтоПечать", true);
    for (const char* key : {"Титульный", "Участок", "ОКС"}) state.setCopyPrinted(kind(key), 1, true);
    const QStringList writer = print(PrintApplication::Writer);
    // Starting LibreOffice is slow, so the three documents must go to it together and not one by
    // one.
    EXPECT_EQ(converter.starts, 1);
    ASSERT_EQ(systemPrinter.calls.size(), 1u);  // one print of the three
    EXPECT_EQ(systemPrinter.calls[0].documents.size(), 3u);
    const QString title = documents() + "/План 1 Титульный";
    // The documents come first in the order of the sections, then their PDFs in the same order:
    // three and three.
    EXPECT_EQ(writer.mid(0, 4), (QStringList{title + ".odt", documents() + "/План 1 Участок.odt",
                                            documents() + "/План 1 ОКС.odt", title + ".odt.pdf"}));
    EXPECT_EQ(writer.size(), 6);
    // The documents are opened together once they and their PDFs are written.
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(opened, writer.mid(0, 3));
    EXPECT_EQ(pdfsBeforeOpening, 3);

    // The same sections by the Word route, then by Writer again: no PDF replaces another.
    const QStringList word = print(PrintApplication::Word);
    // The PDF's name keeps the document's extension before .pdf. Without it the Word and Writer
    // documents of one section would both claim the same PDF.
    EXPECT_TRUE(word.contains(title + ".doc.pdf"));
    EXPECT_TRUE(print(PrintApplication::Writer).contains(title + " (1).odt.pdf"));
    for (const QString& pdf : {title + ".odt.pdf", title + ".doc.pdf", title + " (1).odt.pdf"}) {
        EXPECT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    }
    // Without copies the document and its PDF are replaced in place.
    setCheck("МПСохранятьКопии", false);
    // With copies off the print goes back to the plain name even though numbered files exist; a
    // (2) would mean that the setting was not followed.
    EXPECT_TRUE(print(PrintApplication::Writer).contains(title + ".odt.pdf"));
    EXPECT_FALSE(QFileInfo::exists(title + " (2).odt.pdf"));
    EXPECT_TRUE(shownProtocols.isEmpty());
}

// Every failure of one print goes into one protocol, numbered in order, shown once.
TEST_F(DocumentWriting, FailedConversionsOfOnePrintAreNumberedInOneProtocol) {
    setCheck("МПДокументыPDF", true);
    for (const char* key : {"Титульный", "Участок", "ОКС"}) state.setCopyPrinted(kind(key), 1, true);
    converter.answer = {std::nullopt, "LibreOffice не смог преобразовать файл", {}, false};
    EXPECT_EQ(print(PrintApplication::Writer).size(), 3);  // the documents stay
    ASSERT_EQ(shownProtocols.size(), 1);
    const ProtocolFileRead read = readProtocolFile(shownProtocols.first());
    // If the protocol cannot be read, the reason takes the place of its text and appears in the
    // failure messages below.
    const QString text = read.text.value_or(read.error);
    int entries = 0;
    for (const char* number : {"1.", "2.", "3."}) {
        // The number is searched at the start of a line, so a digit inside a file name, as in the
        // plan's own name, does not count as an entry.
        const qsizetype at = text.indexOf(QStringLiteral("\r\n%1 ").arg(number));
        EXPECT_GE(at, 0) << number << "\n" << text.toStdString();
        if (at >= 0 && text.mid(at).contains("не преобразован в формат pdf")) ++entries;
    }
    EXPECT_EQ(entries, 3);
    // The replacement character would appear where bytes were decoded in the wrong encoding.
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    EXPECT_TRUE(text.contains("План 1 ОКС.odt"));
}

// What the printer did is told as it went. A whole print: "Готово." and the
// printer and documents in the status line, no protocol. A print the printer
// did not get (no default printer, CUPS not running, a refused job, a job
// left waiting): why, in the status line, never "Готово." nor "Печать
// прервана."; and in the protocol, where the documents lie, which went out,
// why the rest did not and what to do, and CUPS's own words apart. Only Cancel
// says "Печать прервана.". The PDFs kept beside the documents are what is
// printed, under the documents' names.
TEST_F(DocumentWriting, WhatThePrinterDidIsToldInTheStatusLineAndTheProtocol) {
    setCheck("МПДокументыPDF", true);
    setCheck("МПАвтоПечать", true);
    // Each case prints the same two sections. With copies kept, the names would gain numbers from
    // case to case and the fixed texts below would hold for the first one alone.
    setCheck("МПСохранятьКопии", false);
    tick("Титульный");
    state.setCopyPrinted(kind("Участок"), 1, true);
    const QString folder = QDir::toNativeSeparators(documents());
    // Four files: two documents and their two PDFs. The status line gives their number instead of
    // listing them.
    const QString saved = " Сохранено в папку " + folder + ": 4 файла.";
    const QString made = "1. Документы сформированы и сохранены в папку " + folder +
                         ": План 1 Титульный.odt, План 1 Участок.odt, План 1 Титульный.odt.pdf, План 1 "
                         "Участок.odt.pdf. ";
    const QString socket = "/run/cups/cups.sock";
    struct Case {
        const char* what;
        PrintRun answer;
        QString status;
        QString entry;       // the protocol's first entry begins so; empty: no protocol
        QString advice;      // and says what to do
        QString reasonLine;  // its second entry: CUPS's words
    };
    // An answer holds how the print ended, the printer, the documents already sent, the one it
    // stopped at, the job number, the words of CUPS and the socket. Printer Office with job 12
    // gives the Office-12 named in the text and in the command the user is advised to run.
    const Case cases[] = {
        {"printed", {PrintEnd::Printed, "Office", {}, {}, 0, {}, socket},
         "Готово. Отправлено на принтер Office: План 1 Титульный.odt, План 1 Участок.odt." + saved, {}, {}, {}},
        {"no default printer", {PrintEnd::NoDefaultPrinter, {}, {}, {}, 0, "No default destination.", socket},
         "Не напечатано: не выбран принтер по умолчанию." + saved,
         made + "Документы не напечатаны: на этом компьютере не выбран принтер по умолчанию",
         "выберите его принтером по умолчанию", "2. Сообщение CUPS: No default destination."},
        {"CUPS not running", {PrintEnd::ServiceUnreachable, {}, {}, {}, 0, "Host is down", socket},
         "Не напечатано: служба печати CUPS не запущена." + saved,
         made + "Документы не напечатаны: служба печати CUPS (" + socket + ") не отвечает",
         "Запустите службу печати", "2. Сообщение CUPS: Host is down"},
        {"refused",
         {PrintEnd::Refused, "Office", {"План 1 Титульный.odt"}, "План 1 Участок.odt", 0,
          "Destination \"Office\" is not accepting jobs. Бумага кончилась", socket},
         "Не напечатано: принтер Office не принял задание." + saved,
         made + "Документ План 1 Титульный.odt отправлен на принтер Office. Документ План 1 Участок.odt не "
                "напечатан: принтер Office не принял задание.",
         "«cupsaccept Office»", "2. Сообщение CUPS: Destination \"Office\" is not accepting jobs. Бумага кончилась"},
        {"waiting",
         {PrintEnd::JobWaiting, "Office", {"План 1 Титульный.odt", "План 1 Участок.odt"}, "План 1 Титульный.odt", 12,
          "Paused", socket},
         "Не напечатано: задание ждет в очереди принтера Office." + saved,
         made + "Документы План 1 Титульный.odt, План 1 Участок.odt отправлены на принтер Office, но не напечатаны: "
                "принтер остановлен или задание отложено, задание Office-12 ждет в очереди.",
         "«cancel Office-12»", "2. Сообщение CUPS: Paused"},
        {"cancelled", {PrintEnd::Cancelled, "Office", {}, {}, 0, {}, socket}, "Печать прервана." + saved, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        systemPrinter.answer = c.answer;
        // The records of the previous case are dropped, so the counts below speak of this print
        // alone.
        systemPrinter.calls.clear();
        shownProtocols.clear();
        EXPECT_EQ(printFromTheCommand(), c.status);
        ASSERT_EQ(systemPrinter.calls.size(), 1u);
        const std::vector<PrintDocument>& handed = systemPrinter.calls[0].documents;
        ASSERT_EQ(handed.size(), 2u);
        EXPECT_EQ(handed[0].pdfPath, documents() + "/План 1 Титульный.odt.pdf");
        EXPECT_EQ(handed[0].title, "План 1 Титульный.odt");
        EXPECT_EQ(handed[1].title, "План 1 Участок.odt");
        const QStringList entries = lastProtocolEntries();
        if (c.entry.isEmpty()) {
            EXPECT_TRUE(shownProtocols.isEmpty()) << entries.join('\n').toStdString();
            // A whole print and a cancelled one leave no protocol, so nothing remains to check for
            // them.
            continue;
        }
        ASSERT_EQ(shownProtocols.size(), 1);
        // The count keeps further entries from slipping in: the outcome with its advice is the
        // first and the words of CUPS are the second.
        ASSERT_EQ(entries.size(), 3) << entries.join('\n').toStdString();
        EXPECT_TRUE(entries[0].startsWith(c.entry)) << entries[0].toStdString();
        EXPECT_TRUE(entries[0].contains(c.advice)) << entries[0].toStdString();
        EXPECT_EQ(entries[1], c.reasonLine);
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// Where the settings keep no PDFs, the print makes one of each document in a
// private folder of its own, hands them to the printer under the documents'
// names and removes them after the print; a document LibreOffice cannot
// convert is not printed and told, and without LibreOffice nothing reaches the
// printer and the user is told once.
TEST_F(DocumentWriting, WithoutKeptPdfsThePrintMakesItsOwnAndRemovesThem) {
    setCheck("МПДокументыPDF", false);
    setCheck("МПАвтоПечать", true);
    // The same document is printed three times and the texts name it without a number, so it has
    // to be replaced each time.
    setCheck("МПСохранятьКопии", false);
    tick("Титульный");
    const QString document = documents() + "/План 1 Титульный.odt";
    const QString saved = " Сохранено в папку " + QDir::toNativeSeparators(documents()) + ": План 1 Титульный.odt.";
    EXPECT_EQ(printFromTheCommand(), "Готово. Отправлено на принтер Office: План 1 Титульный.odt." + saved);
    ASSERT_EQ(systemPrinter.calls.size(), 1u);
    const PrintDocument handed = systemPrinter.calls[0].documents.at(0);
    EXPECT_EQ(handed.title, "План 1 Титульный.odt");
    // The bytes were kept by the fake printer during its call. Reading the file now would fail, as
    // the checks below expect it to be gone.
    EXPECT_EQ(systemPrinter.calls[0].pdfs.value(0), QByteArray("%PDF-1.4 fake"));
    EXPECT_EQ(converter.calls.at(0).source, document);
    // The PDF may not appear among the user's documents, not even for a moment, and afterwards the
    // folder made for it must be gone too.
    EXPECT_FALSE(handed.pdfPath.startsWith(documents()));
    EXPECT_FALSE(QFileInfo::exists(handed.pdfPath));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(handed.pdfPath).path()));
    EXPECT_TRUE(QDir(documents()).entryList({"*.pdf"}).isEmpty());
    EXPECT_TRUE(shownProtocols.isEmpty());

    systemPrinter.calls.clear();
    // The converter's text joins a Russian sentence with LibreOffice's own words. The protocol is
    // expected to separate them: its first entry explains the failure, and the second repeats the
    // original words.
    converter.answer = {std::nullopt,
                        "LibreOffice не смог преобразовать файл (код завершения 0): Error: source file could not be loaded",
                        {},
                        false};
    EXPECT_EQ(printFromTheCommand(), "Не напечатано: не создан файл pdf." + saved);
    EXPECT_TRUE(systemPrinter.calls.empty());
    const QStringList entries = lastProtocolEntries();
    ASSERT_EQ(entries.size(), 3) << entries.join('\n').toStdString();
    EXPECT_TRUE(entries[0].startsWith("1. Документ " + QDir::toNativeSeparators(document) +
                                      " не напечатан: не удалось создать для печати его файл pdf. LibreOffice не смог "
                                      "открыть файл"))
        << entries[0].toStdString();
    EXPECT_EQ(entries[1], "2. Сообщение LibreOffice: Error: source file could not be loaded");

    shownProtocols.clear();
    // Now the program itself is missing. The status line is the same as for a failed conversion,
    // but the user gets one message and no protocol, because there is nothing to tell about the
    // single document.
    converter.beMissing(OfficeSuiteProgram::Writer);
    answerOk();
    EXPECT_EQ(printFromTheCommand(), "Не напечатано: не создан файл pdf." + saved);
    EXPECT_TRUE(systemPrinter.calls.empty());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, missingLibreOfficeMessage(OfficeSuiteProgram::Writer));
    EXPECT_TRUE(shownProtocols.isEmpty());
}

// Cancel during the conversion keeps the documents and the PDFs finished.
TEST_F(DocumentWriting, CancelledConversionKeepsWhatWasWritten) {
    setCheck("МПДокументыPDF", true);
    setCheck("МПАвтоПечать", true);
    state.setCopyPrinted(kind("Титульный"), 1, true);
    // The answer still carries PDF bytes, so this shows that the cancel flag counts more than a
    // result that came along with it.
    converter.answer.cancelled = true;
    // The printer is used directly because the test needs the full result of the print, not just
    // the list of files.
    OfficeSectionPrinter printer(services());
    const PrintedDocuments printed = printer.printSections(PrintApplication::Writer, kind("Титульный"), 1);
    EXPECT_TRUE(printed.cancelled);
    EXPECT_EQ(printed.files.value(0), documents() + "/План 1 Титульный.odt");
    EXPECT_TRUE(systemPrinter.calls.empty());  // nothing more after Cancel
    EXPECT_TRUE(shownProtocols.isEmpty());
    EXPECT_TRUE(printedStatus(printed).startsWith("Печать прервана. Сохранено в папку "));
}

// A template of the other format is converted to the route's own, or refused
// by name; no document's name lies about its content.
TEST_F(DocumentWriting, TemplateOfTheOtherFormatIsConvertedOrRefused) {
    const QString templates = templatesFolder(home.path());
    const QByteArray writerTemplate = testing::readBytes(templates + "/Титульный.ott");
    const QByteArray wordTemplate = testing::readBytes(templates + "/Титульный.dot");
    ASSERT_FALSE(writerTemplate.isEmpty());
    ASSERT_FALSE(wordTemplate.isEmpty());
    state.setCopyPrinted(kind("Титульный"), 1, true);
    // The form names a Word template for a section that will be printed through Writer.
    setText("ШБТитульный", "Титульный.dot");

    converter.answer = {writerTemplate, {}, {}, false};  // LibreOffice makes the Word template a Writer one
    const QStringList written = print(PrintApplication::Writer);
    ASSERT_EQ(written.size(), 1);
    // The first conversion is that of the template, asked for in the route's own format. With no
    // PDF set, no other conversion takes place here.
    EXPECT_EQ(converter.calls.at(0).format, "odt");
    EXPECT_TRUE(converter.calls.at(0).source.endsWith("/Титульный.dot"));
    // The format is judged by the bytes. A Word package saved under an .odt name would pass a
    // check of the name.
    EXPECT_EQ(detectOfficeFormat(testing::readBytes(written[0])), OfficeFormat::Odf);

    // LibreOffice answering with a package of the wrong kind, or failing: refused by name and route.
    for (const OfficeConversion& answer : {OfficeConversion{wordTemplate, {}, {}, false},
                                           OfficeConversion{std::nullopt, "LibreOffice не смог", {}, false}}) {
        converter.answer = answer;
        answerOk();
        EXPECT_TRUE(print(PrintApplication::Writer).isEmpty());
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_TRUE(prompts.messages().back().text.startsWith("Шаблон " + templates + "/Титульный.dot нельзя "
                                                              "использовать для печати в Writer: "))
            << prompts.messages().back().text.toStdString();
    }
    // A template of the route's own format is read as it is.
    converter.calls.clear();
    setText("ШБТитульный", "Титульный.ott");
    EXPECT_EQ(print(PrintApplication::Writer).size(), 1);
    EXPECT_TRUE(converter.calls.empty());
}

TEST_F(DocumentWriting, TwoPrintedSectionsJoinIntoOneDocument) {
    QDir(home.path()).mkpath(kRastersFolder);
    QImage(100, 50, QImage::Format_RGB32).save(home.file(kRastersFolder + "/p.png"));
    setText("КРЧертежЧертеж", "p.png");
    setText("ТЛНомер", "RU 123");
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPrinted(kind("Чертеж"), 1, true);
    for (const bool writer : {true, false}) {
        SCOPED_TRACE(writer ? "Writer" : "Word");
        ASSERT_EQ(print(writer ? PrintApplication::Writer : PrintApplication::Word).size(), 2);
        std::vector<JoinItem> offered;
        // The callbacks stand in for the opener and the selection dialog. The second one keeps
        // what was offered and answers one flag for each item, all ticked, as a user would who
        // just presses OK.
        JoinCommandContext context{definition, state, documents(), "План 1", prompts, status, converter,
                                   [this](const QList<QUrl>& urls) {
                                       for (const QUrl& url : urls) opened << url.toLocalFile();
                                       return true;
                                   },
                                   [&offered](const std::vector<JoinItem>& items) {
                                       offered = items;
                                       return std::optional<std::vector<bool>>(std::vector<bool>(items.size(), true));
                                   },
                                   {},
                                   {}};
        const QString joined = joinPrintedSections(context, writer);
        ASSERT_EQ(joined, documents() + (writer ? "/План 1.odt" : "/План 1.doc"));
        // In the second round the folder also holds the Writer documents and their joined file.
        // Two offers show that the search keeps to the documents of the chosen route.
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(offered[1].caption, writer ? "План 1 Чертеж.odt" : "План 1 Чертеж.doc");
        EXPECT_EQ(opened.last(), joined);
        const QByteArray bytes = testing::readBytes(joined);
        const QString xml = testing::partText(bytes, writer ? "content.xml" : "word/document.xml");
        EXPECT_TRUE(xml.contains("RU 123"));
        EXPECT_TRUE(xml.contains("Каталог координат точек"));
        EXPECT_EQ(undeclaredPrefixes(xml), std::vector<QByteArray>{});
        if (writer) {
            EXPECT_TRUE(xml.contains("fo:break-before=\"page\""));
            // Names taken from the second document get the prefix j1_, in the styles as well as
            // where they are used. Otherwise a style or picture of the same name in the first
            // document would take their place.
            EXPECT_TRUE(xml.contains("draw:style-name=\"j1_VeredanDrawingPicture\""));
            EXPECT_TRUE(xml.contains("style:name=\"j1_VeredanDrawingPicture\""));
            EXPECT_TRUE(xml.contains("xlink:href=\"Pictures/j1_veredan_drawing.png\""));
            EXPECT_FALSE(testing::partText(bytes, "Pictures/j1_veredan_drawing.png").isEmpty());
            // The picture must be copied, renamed and listed again in the joined package; a
            // reference without the file would show an empty frame.
            EXPECT_TRUE(testing::partText(bytes, "META-INF/manifest.xml").contains("manifest:full-path=\"Pictures/j1_veredan_drawing.png\" manifest:media-type=\"image/png\""));
        } else {
            EXPECT_TRUE(xml.contains("<w:br w:type=\"page\"/>"));
            // In Word the picture hangs on a relation name. The name in the text and the relation
            // in the package have to be changed together.
            EXPECT_TRUE(xml.contains("r:embed=\"j1_rIdVeredanDrawing\""));
            EXPECT_TRUE(testing::partText(bytes, "word/_rels/document.xml.rels").contains("media/j1_veredan_drawing.png"));
            EXPECT_FALSE(testing::partText(bytes, "word/media/j1_veredan_drawing.png").isEmpty());
        }
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// A printed document torn by a rewrite in place cut short (printed again
// into a shared folder, and the print killed): the join finishes it first,
// joins its whole new content and tells the user once.
TEST_F(DocumentWriting, AJoinFinishesATornPrintedDocumentFirstAndTellsItOnce) {
    QDir(home.path()).mkpath(kRastersFolder);
    QImage(100, 50, QImage::Format_RGB32).save(home.file(kRastersFolder + "/p.png"));
    setText("КРЧертежЧертеж", "p.png");
    // The second print has to rewrite the same file, because a rewrite in place is what gets torn.
    // With copies kept it would write a new one.
    setCheck("МПСохранятьКопии", false);
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPrinted(kind("Чертеж"), 1, true);
    setText("ТЛНомер", "RU 1");
    const QStringList printed = print(PrintApplication::Writer);
    ASSERT_EQ(printed.size(), 2);
    const QString title = printed.first();
    const QByteArray older = testing::readBytes(title);
    QString number = "RU 2";
    // The remainders run 0, 919, 838, 757 and so on. Such an uneven text stays long even in a
    // compressed package, which sets the second document clearly apart from the first.
    for (int i = 0; i < 200; ++i) number += QString::number(i * 7919 % 1000);
    setText("ТЛНомер", number);
    ASSERT_EQ(print(PrintApplication::Writer), printed);
    const QByteArray newer = testing::readBytes(title);
    // Puts the file into the state of a rewrite that stopped part way, using the content before
    // and after it.
    testing::tearRewrite(title, older, newer);
    // The join will report the repaired document, so the answer has to be waiting before it
    // starts.
    answerOk();

    JoinCommandContext context{definition, state, documents(), "План 1", prompts, status, converter,
                               [](const QList<QUrl>&) { return true; },
                               [](const std::vector<JoinItem>& items) {
                                   return std::optional<std::vector<bool>>(std::vector<bool>(items.size(), true));
                               },
                               {},
                               {}};
    const QString joined = joinPrintedSections(context, true);

    ASSERT_FALSE(joined.isEmpty());
    EXPECT_TRUE(testing::partText(testing::readBytes(joined), "content.xml").contains(number));
    // The repair must give back the second print byte for byte, not the first one and not a
    // mixture.
    EXPECT_EQ(testing::readBytes(title), newer);
    ASSERT_EQ(prompts.messages().size(), 1u) << prompts.asked().join(" | ").toStdString();
    EXPECT_EQ(prompts.messages().front().icon, MessageIcon::Information);
}

// The joined document becomes a PDF as the printed ones do when the
// settings ask; the status names the folder and both files.
TEST_F(DocumentWriting, JoinedDocumentBecomesPdfWhenAskedAndTheStatusNamesIt) {
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPrinted(kind("Участок"), 1, true);
    ASSERT_EQ(print(PrintApplication::Writer).size(), 2);
    // One printer serves all the joins below. The context reaches it through a captured reference,
    // so it has to stay alive until the last of them.
    OfficeSectionPrinter printer(services());
    QStringList tips;
    JoinCommandContext context{definition, state, documents(), "План 1", prompts, status, converter, {},
                               [](const std::vector<JoinItem>& offered) {
                                   return std::optional<std::vector<bool>>(std::vector<bool>(offered.size(), true));
                               },
                               [&printer](const QString& joined) { return printer.finishJoined(joined); },
                               [&tips](const QString& details) { tips << details; }};
    const QString folder = QDir::toNativeSeparators(documents());
    struct Case {
        bool pdf;
        QString converterError;
        QString status;
        QStringList files;
    };
    // The cases build on each other: copies are kept, so the joins are saved as the plain name,
    // (1) and (2). Changing their order would change the expected names.
    const Case cases[] = {
        {false, {}, "Готово. Сохранено в папку " + folder + ": План 1.odt.", {"/План 1.odt"}},
        {true, {}, "Готово. Сохранено в папку " + folder + ": План 1 (1).odt, План 1 (1).odt.pdf.",
         {"/План 1 (1).odt", "/План 1 (1).odt.pdf"}},
        // A failed conversion is reported in Russian through the protocol;
        // the joined document stays.
        {true,
         "LibreOffice не смог преобразовать файл (код завершения 0): Error: source file could not be loaded",
         "Готово. Сохранено в папку " + folder + ": План 1 (2).odt.", {"/План 1 (2).odt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        setCheck("МПДокументыPDF", c.pdf);
        converter.answer = c.converterError.isEmpty() ? OfficeConversion{QByteArray("%PDF-1.4 fake"), {}, {}, false}
                                                      : OfficeConversion{std::nullopt, c.converterError, {}, false};
        converter.calls.clear();
        // The path of the joined document is returned even when its conversion fails, because the
        // document itself was saved.
        EXPECT_EQ(joinPrintedSections(context, true), documents() + c.files.first());
        EXPECT_EQ(status.last(), c.status);
        EXPECT_EQ(tips.last(), "");
        for (const QString& file : c.files) EXPECT_TRUE(QFileInfo::exists(documents() + file)) << file.toStdString();
        // One conversion for each join when a PDF is asked for and none otherwise. The sections
        // already printed are not converted again.
        EXPECT_EQ(converter.calls.size(), c.pdf ? 1u : 0u);
    }
    // Three joins leave one protocol, that of the failed conversion.
    ASSERT_EQ(shownProtocols.size(), 1);
    const QString protocol = decodeWindows1251(testing::readBytes(shownProtocols.first()));
    EXPECT_TRUE(protocol.contains("Документ " + QDir::toNativeSeparators(documents() + "/План 1 (2).odt") +
                                  " не преобразован в формат pdf. LibreOffice не смог открыть файл"))
        << protocol.toStdString();
    // LibreOffice's own words stand on a line of their own.
    EXPECT_TRUE(protocol.contains("Сообщение LibreOffice: Error: source file could not be loaded"));
    EXPECT_TRUE(prompts.messages().empty());
}

// The joined document is printed as the printed ones are when the settings
// ask: its PDF under its name; the status says what the printer did.
TEST_F(DocumentWriting, JoinedDocumentIsPrintedWhenTheSettingsAsk) {
    setCheck("МПДокументыPDF", true);
    setCheck("МПАвтоПечать", true);
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPrinted(kind("Участок"), 1, true);
    // Two documents and their two PDFs.
    ASSERT_EQ(print(PrintApplication::Writer).size(), 4);
    OfficeSectionPrinter printer(services());
    JoinCommandContext context{definition, state, documents(), "План 1", prompts, status, converter, {},
                               [](const std::vector<JoinItem>& offered) {
                                   return std::optional<std::vector<bool>>(std::vector<bool>(offered.size(), true));
                               },
                               [&printer](const QString& joined) { return printer.finishJoined(joined); },
                               {}};
    const QString folder = QDir::toNativeSeparators(documents());
    // The print just made went to the printer as well. Dropping its record leaves the join's own
    // print to be counted.
    systemPrinter.calls.clear();
    EXPECT_EQ(joinPrintedSections(context, true), documents() + "/План 1.odt");
    ASSERT_EQ(systemPrinter.calls.size(), 1u);
    ASSERT_EQ(systemPrinter.calls[0].documents.size(), 1u);
    EXPECT_EQ(systemPrinter.calls[0].documents[0].pdfPath, documents() + "/План 1.odt.pdf");
    EXPECT_EQ(systemPrinter.calls[0].documents[0].title, "План 1.odt");
    EXPECT_EQ(status.last(),
              "Готово. Отправлено на принтер Office: План 1.odt. Сохранено в папку " + folder + ": План 1.odt, План 1.odt.pdf.");

    // The printer is out of reach for the second join. The files are saved all the same, the
    // status line starts with the failure and then lists them, and the protocol gives the full
    // account.
    systemPrinter.answer = {PrintEnd::ServiceUnreachable, {}, {}, {}, 0, "Host is down", "/run/cups/cups.sock"};
    EXPECT_EQ(joinPrintedSections(context, true), documents() + "/План 1 (1).odt");
    EXPECT_EQ(status.last(), "Не напечатано: служба печати CUPS не запущена. Сохранено в папку " + folder +
                                 ": План 1 (1).odt, План 1 (1).odt.pdf.");
    const QStringList entries = lastProtocolEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries[0].startsWith("1. Документы сформированы и сохранены в папку " + folder +
                                      ": План 1 (1).odt, План 1 (1).odt.pdf. Документы не напечатаны: служба печати CUPS"))
        << entries[0].toStdString();
}

TEST_F(DocumentWriting, JoinFindsTheNewestCopyAndNeedsTwoDocuments) {
    QDir().mkpath(documents());
    // The folder is searched anew at each call, so the lambda sees the files written between the
    // checks. The last argument asks for Word documents.
    const auto found = [&] { return findPrintedDocuments(definition, state, documents(), "План 1", false); };
    EXPECT_TRUE(found().empty());
    EXPECT_EQ(nothingToJoinMessage(0, false),
              "Не найдено ни одного распечатанного раздела. Распечатайте все разделы с помощью команды \"Печать в "
              "Word...\", после чего повторите эту команду для объединения всех разделов в один документ.");
    // The search goes by file name, so a single letter will do as content.
    testing::writeBytes(documents() + "/План 1 Чертеж.doc", "x");
    EXPECT_EQ(found().size(), 1u);
    EXPECT_TRUE(nothingToJoinMessage(1, true).startsWith("Найден только один распечатанный раздел."));
    EXPECT_TRUE(nothingToJoinMessage(1, true).contains("\"Печать в Writer...\""));
    testing::writeBytes(documents() + "/План 1 Чертеж (2).doc", "x");
    testing::writeBytes(documents() + "/План 1 Настройки.doc", "x");
    testing::writeBytes(documents() + "/План 1 ОКС.doc", "x");
    state.setCopyPresent(kind("ОКС"), 1, false);
    const auto items = found();
    // The plain file and the (2) belong to one section and give one offer, that of the higher
    // number.
    ASSERT_EQ(items.size(), 2u);  // never the settings section
    EXPECT_EQ(items[0].caption, "План 1 Чертеж (2).doc");
    EXPECT_TRUE(items[0].ticked);
    EXPECT_EQ(items[1].caption, "План 1 ОКС.doc");
    EXPECT_FALSE(items[1].ticked);  // a copy no longer present

    // The dialog: OK with nothing ticked is no choice; the joined file is not written.
    auto dialog = makeJoinSelectionDialog(items, {});
    EXPECT_EQ(dialog->objectName(), "frmJoinDial");
    EXPECT_EQ(dialog->width(), 5880 / 15);
    dialog->show();
    EXPECT_TRUE(dialog->grab().save(testing::artifactPath("join_dialog.png")));
    JoinCommandContext context{definition, state, documents(), "План 1", prompts, status, converter, {},
                               [](const std::vector<JoinItem>& offered) {
                                   // The answer is a list of flags that are all false, which is
                                   // what OK gives when every box is cleared, and not the empty
                                   // optional.
                                   return std::optional<std::vector<bool>>(std::vector<bool>(offered.size(), false));
                               },
                               {},
                               {}};
    EXPECT_TRUE(joinPrintedSections(context, false).isEmpty());
    EXPECT_EQ(status.last(), "Документы не соединены.");
    EXPECT_FALSE(QFileInfo::exists(documents() + "/План 1.doc"));
}

// A star in the section's caption is left out of the file name. Copy 1 carries no number and copy
// 3 ends in 3, so the first copy keeps its name when others are added.
TEST(PrintedDocumentNames, CaptionWithoutStarsAndCopyNumber) {
    EXPECT_EQ(printedDocumentPath("/d", "План", "ОКС*", 1, "doc"), "/d/План ОКС.doc");
    EXPECT_EQ(printedDocumentPath("/d", "План", "ОКС", 3, "odt"), "/d/План ОКС 3.odt");
}

}  // namespace
}  // namespace veredan
