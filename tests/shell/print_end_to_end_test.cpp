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

TEST(PrintEndToEnd, CtrlPWritesTheTitleSheetIntoTheDocumentsFolder) {
    TempHome home;
    ASSERT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
    // No LibreOffice for this test: the PDF step says so once.
    qputenv("VEREDAN_SOFFICE", QFile::encodeName(home.file("no-soffice")));
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    QStringList opened;
    AppContext context{home.path(), &settings, &prompts, [&opened](const QUrl& url) {
                           opened << url.toLocalFile();
                           return true;
                       }};
    {
        Editor editor(context);
        editor.activate();
        QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
        ASSERT_NE(field, nullptr);
        Editor::type(field, QStringLiteral("RU77-01-2026"));

        prompts.then(Answer::Yes).then(Answer::Ok);
        Editor::press(field, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(prompts.messages().at(0).text, QStringLiteral("Печатать текущий раздел?"));
        EXPECT_EQ(prompts.messages().at(1).text, missingLibreOfficeMessage(OfficeSuiteProgram::Writer));
        EXPECT_TRUE(prompts.allAnswered());

        const QString document = home.file(QStringLiteral("Документы ВРД/План 1 Титульный.doc"));
        ASSERT_EQ(opened, QStringList{document});
        OfficePackage package;
        QString error;
        ASSERT_TRUE(package.openFile(document, &error)) << error.toStdString();
        const QString xml = QString::fromUtf8(package.readPart("word/document.xml", &error).value_or(QByteArray()));
        EXPECT_TRUE(xml.contains(QStringLiteral("<w:t xml:space=\"preserve\">RU77-01-2026</w:t>")));
        EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("print_main_window.png"))));
    }
    qunsetenv("VEREDAN_SOFFICE");
}

TEST(PrintEndToEnd, ExcelEntryWritesTheDrawingWorkbookFromTheDrawingTab) {
    TempHome home;
    ASSERT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
    qputenv("VEREDAN_SOFFICE", QFile::encodeName(home.file("no-soffice")));
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    QStringList opened;
    AppContext context{home.path(), &settings, &prompts, [&opened](const QUrl& url) {
                           opened << url.toLocalFile();
                           return true;
                       }};
    {
        Editor editor(context);
        editor.activate();
        editor.selectTab(QStringLiteral("Чертеж"));
        prompts.then(Answer::Yes).then(Answer::Ok);
        editor.window->menuCommands().dispatch(QStringLiteral("PrintOneEx"));
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_EQ(prompts.messages().at(0).text, QStringLiteral("Печатать текущий раздел в Excel?"));
        EXPECT_EQ(prompts.messages().at(1).text, missingLibreOfficeMessage(OfficeSuiteProgram::Calc));
        const QString workbook = home.file(QStringLiteral("Документы ВРД/План 1 Чертеж.xlsx"));
        ASSERT_EQ(opened, QStringList{workbook});
        OfficePackage package;
        QString error;
        ASSERT_TRUE(package.openFile(workbook, &error)) << error.toStdString();
        EXPECT_TRUE(package.hasPart(QStringLiteral("xl/worksheets/sheet1.xml")));
    }
    qunsetenv("VEREDAN_SOFFICE");
}

TEST(PrintEndToEnd, OpenTemplateOpensTheChosenFileAndRemembersTheFilter) {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    QStringList opened;
    AppContext context{home.path(), &settings, &prompts, [&opened](const QUrl& url) {
                           opened << url.toLocalFile();
                           return true;
                       }};
    Editor editor(context);
    editor.activate();
    prompts.thenFiles({home.file("Шаблоны ВРД/Чертеж.ott")}, 3);
    editor.window->menuCommands().dispatch(QStringLiteral("keyOpenTmp"));
    ASSERT_EQ(prompts.fileRequests().size(), 1u);
    EXPECT_EQ(prompts.fileRequests()[0].initialFolder, home.file("Шаблоны ВРД"));
    EXPECT_EQ(opened, QStringList{home.file("Шаблоны ВРД/Чертеж.ott")});
    EXPECT_EQ(settings.value(kUserSection, "iTmpExt"), "3");

    prompts.then(ScriptedPrompts::Cancelled{});
    editor.window->menuCommands().dispatch(QStringLiteral("keyOpenTmp"));
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace
}  // namespace veredan::testing
