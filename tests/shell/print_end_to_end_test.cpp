// Printing as a person does it: type a value, Ctrl+P, Yes, and the document
// written from the shipped template holds it.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>

#include "editor_fixture.h"
#include "platform/office/office_package.h"
#include "platform/office/office_converter.h"
#include "platform/program_folder.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// A seeded program folder, no LibreOffice (the PDF step says so once), and
// the documents the program opens recorded instead of shown.
class PrintEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A seeding that yields fewer than 12 stops the test here, before a missing template can
        // show up as a puzzling print failure. The path given to VEREDAN_SOFFICE is never created,
        // so a LibreOffice installed on the machine does not change the outcome.
        ASSERT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
        qputenv("VEREDAN_SOFFICE", QFile::encodeName(home.file("no-soffice")));
    }
    // The variable belongs to the whole process, so tests that run later in the same binary would
    // otherwise inherit the dead path.
    void TearDown() override { qunsetenv("VEREDAN_SOFFICE"); }
    // The text of a part of a written document.
    static QString partOf(const QString& document, const QString& part) {
        // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed
        // open is recorded and the read goes on; a part that cannot be read comes back as empty
        // text, so the caller's search in it fails as well.
        OfficePackage package;
        QString error;
        EXPECT_TRUE(package.openFile(document, &error)) << error.toStdString();
        return QString::fromUtf8(package.readPart(part, &error).value_or(QByteArray()));
    }

    // The home, settings, prompts and opened list are declared before the context, which is built
    // from them and whose callback writes to opened. Members are destroyed in reverse order, so
    // the context goes first.
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    QStringList opened;
    AppContext context{home.path(), &settings, &prompts, [this](const QList<QUrl>& urls) {
                           for (const QUrl& url : urls) opened << url.toLocalFile();
                           return true;
                       }};
};

TEST_F(PrintEndToEnd, CtrlPWritesTheTitleSheetIntoTheDocumentsFolder) {
    Editor editor(context);
    editor.activate();
    QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("RU77-01-2026"));

    // The answers are queued before the key press because both prompts come up while the key is
    // being handled: Yes for the print question, Ok for the message about LibreOffice.
    prompts.then(Answer::Yes).then(Answer::Ok);
    Editor::press(field, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prompts.messages().at(0).text, QStringLiteral("Печатать текущий раздел?"));
    EXPECT_EQ(prompts.messages().at(1).text, missingLibreOfficeMessage(OfficeSuiteProgram::Writer));
    EXPECT_TRUE(prompts.allAnswered());
    const QString document = home.file(QStringLiteral("Документы ВРД/План 1 Титульный.doc"));
    ASSERT_EQ(opened, QStringList{document});
    // The document is named .doc but is a package with word/document.xml inside. Searching for the
    // whole text element proves that the number stands alone in its run, with no template text
    // left around it.
    EXPECT_TRUE(partOf(document, "word/document.xml").contains(QStringLiteral("<w:t xml:space=\"preserve\">RU77-01-2026</w:t>")));
    EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("print_main_window.png"))));
}

TEST_F(PrintEndToEnd, ExcelEntryWritesTheDrawingWorkbookFromTheDrawingTab) {
    Editor editor(context);
    editor.activate();
    // The command prints the section in view, so the tab is chosen before the dispatch; the
    // workbook's name ends in "Чертеж" for that reason.
    editor.selectTab(QStringLiteral("Чертеж"));
    prompts.then(Answer::Yes).then(Answer::Ok);
    editor.window->menuCommands().dispatch(QStringLiteral("PrintOneEx"));
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages().at(0).text, QStringLiteral("Печатать текущий раздел в Excel?"));
    EXPECT_EQ(prompts.messages().at(1).text, missingLibreOfficeMessage(OfficeSuiteProgram::Calc));
    const QString workbook = home.file(QStringLiteral("Документы ВРД/План 1 Чертеж.xlsx"));
    ASSERT_EQ(opened, QStringList{workbook});
    EXPECT_TRUE(partOf(workbook, "xl/worksheets/sheet1.xml").contains(QStringLiteral("Масштаб 1:")));
}

TEST_F(PrintEndToEnd, OpenTemplateOpensTheChosenFileAndRemembersTheFilter) {
    Editor editor(context);
    editor.activate();
    // The 3 is the filter the scripted dialog reports as chosen. The command stores it as the text
    // "3" under iTmpExt, which is checked below.
    prompts.thenFiles({home.file("Шаблоны ВРД/Чертеж.ott")}, 3);
    editor.window->menuCommands().dispatch(QStringLiteral("keyOpenTmp"));
    ASSERT_EQ(prompts.fileRequests().size(), 1u);
    EXPECT_EQ(prompts.fileRequests()[0].initialFolder, home.file("Шаблоны ВРД"));
    EXPECT_EQ(opened, QStringList{home.file("Шаблоны ВРД/Чертеж.ott")});
    EXPECT_EQ(settings.value(kUserSection, "iTmpExt"), "3");

    // A cancelled dialog must open nothing, so opened still holds just the template from the first
    // round.
    prompts.then(ScriptedPrompts::Cancelled{});
    editor.window->menuCommands().dispatch(QStringLiteral("keyOpenTmp"));
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace
}  // namespace veredan::testing
