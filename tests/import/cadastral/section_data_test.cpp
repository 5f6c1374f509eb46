/*
 * Checks on real document pages when a copy of a section counts as holding data, and that a failed
 * import leaves those pages alone. The tests fill fields through the pages, while
 * SectionCopyHasData reads them through the PagesImportHost laid over the same pages, so each
 * change shows at once. The last test runs the import command against that host, with the status
 * sink recording what the user would see.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "document/pages_fixture.h"
#include "import/cadastral/import_command.h"
#include "import_fakes.h"
#include "support/temp_home.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/pages_import_host.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

// The order of the members matters: the host is built from the pages and the status sink, so both
// must be declared, and thus constructed, before it.
struct SectionDataTest : ::testing::Test {
    PagesFixture fixture;
    RecordingStatusSink status;
    PagesImportHost host{*fixture.pages, status};

    bool hasData(const QString& caption, const QString& key) { return SectionCopyHasData(host, caption, key); }
};

TEST_F(SectionDataTest, NewDocumentHoldsNoDataInAnyTextSection) {
    for (const char* key : {"Титульный", "Чертеж", "Участок", "ОКС", "Разделение"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(hasData(QString::fromUtf8(key), QString::fromUtf8(key)));
    }
}

TEST_F(SectionDataTest, LoneCheckBoxIsNoDataButADateOtherThanTodayIs) {
    const int box = fixture.field(QStringLiteral("МПАвтоПечать"));
    // The settings section is compared with its own earlier answer, not with false, so the test
    // does not depend on whether a new document already has data there.
    const bool settingsHadData = hasData(QStringLiteral("Настройки"), QStringLiteral("Настройки"));
    ASSERT_TRUE(fixture.pages->setFieldChecked(box, true));
    EXPECT_EQ(hasData(QStringLiteral("Настройки"), QStringLiteral("Настройки")), settingsHadData);

    const int date = fixture.field(QStringLiteral("ТЛДатаПредставления"));
    // Today's date counts as not filled in; one day earlier is enough to make the section hold
    // data.
    ASSERT_TRUE(fixture.pages->setFieldDate(date, QDate::currentDate()));
    EXPECT_FALSE(hasData(QStringLiteral("Титульный"), QStringLiteral("Титульный")));
    ASSERT_TRUE(fixture.pages->setFieldDate(date, QDate::currentDate().addDays(-1)));
    EXPECT_TRUE(hasData(QStringLiteral("Титульный"), QStringLiteral("Титульный")));
}

TEST_F(SectionDataTest, FilledTextAndTableCount) {
    const int text = fixture.field(QStringLiteral("ЧДатаРазработкиГрП"));
    ASSERT_TRUE(fixture.pages->setFieldText(text, QStringLiteral("05.03.2024")));
    EXPECT_TRUE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Чертеж")));
    // The text is emptied again so that the table cell set below is the only thing that can make
    // the section hold data.
    ASSERT_TRUE(fixture.pages->setFieldText(text, QString()));
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Чертеж")));

    GridModel* points = fixture.pages->grid(fixture.field(QStringLiteral("ЧТочки")));
    ASSERT_NE(points, nullptr);
    // One filled cell is enough.
    ASSERT_TRUE(points->setTextMatrix(1, 3, QStringLiteral("512.30")));
    EXPECT_TRUE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Чертеж")));
}

TEST_F(SectionDataTest, CopyComesFromTheCaptionDigits) {
    const int text = fixture.field(QStringLiteral("ЧДатаРазработкиГрП"));
    ASSERT_TRUE(fixture.pages->setFieldText(text, QStringLiteral("05.03.2024")));
    // Copy 2 has no controls: nothing there holds data.
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж (2)"), QStringLiteral("Чертеж")));
    // The digits 99999999999 do not fit a 32-bit int, whose largest value is 2147483647. The
    // answer must still be "no data", not that of some other copy.
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж (99999999999)"), QStringLiteral("Чертеж")));
    // Another kind's key finds none of this copy's fields.
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Участок")));
}

// The command on the real pages: a file that cannot be imported leaves the
// document as it was, and the status bar tells why the import stopped.
TEST_F(SectionDataTest, FailingFileLeavesTheRealPagesUntouched) {
    const int text = fixture.field(QStringLiteral("ЧДатаРазработкиГрП"));
    ASSERT_TRUE(fixture.pages->setFieldText(text, QStringLiteral("05.03.2024")));
    // Cleared after the field is filled, so that a true flag at the end could come only from the
    // import.
    fixture.state.flags.bModified = false;
    TempHome home;
    QString importFolder;
    ScriptedImportDialogs dialogs;
    MemorySettingsStore settings;
    RecordingDriver newest{QStringLiteral("newest")};
    // The two files fail at different stages: the first is not well-formed, the second parses but
    // has an eDocument version that no driver takes.
    for (const QByteArray& bytes : {QByteArray("<KPT><Parcel></KPT>"),
                                    QByteArray("<Region_Cadastr><eDocument Version='08'/></Region_Cadastr>")}) {
        writeBytes(home.file(QStringLiteral("bad.xml")), bytes);
        // The answers are used in this order: first the file choice, then OK on the message. Both
        // have to be queued before the command starts.
        fixture.prompts.thenFiles({home.file(QStringLiteral("bad.xml"))}).then(Answer::Ok);
        // Only the third driver slot is filled; the check after the loop shows that neither file
        // got as far as that driver.
        CadastralImportEnvironment environment{host, dialogs, fixture.prompts, settings, importFolder, home.path(),
                                               {nullptr, nullptr, &newest, nullptr}};
        ImportCadastralXml(environment);
        EXPECT_EQ(status.last(), kImportNotDoneStatus);
    }
    EXPECT_TRUE(newest.calls.isEmpty());
    EXPECT_EQ(fixture.pages->fieldText(text), QStringLiteral("05.03.2024"));
    EXPECT_FALSE(fixture.state.flags.bModified);
    // The selected tab and the number of tabs show that no section was added or opened on the way
    // to the failure.
    EXPECT_EQ(host.selectedTabKey(), QStringLiteral("Титульный"));
    EXPECT_EQ(host.tabCount(), 6);
    EXPECT_TRUE(fixture.prompts.allAnswered());
}

}  // namespace
}  // namespace veredan::testing
