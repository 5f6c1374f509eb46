/*
 * Runs the exchange-file import from bytes to the point table on real document pages, with forms
 * and message boxes answered from a script. Each run loads a fresh XML document, resets the import
 * state and hands both to the driver, which checks the selected section, asks its questions and
 * writes rows through the page host. The tests then compare the table, the status text, the
 * modified flag and the failure flag. Scripted answers have to be queued before the run that uses
 * them.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "document/pages_fixture.h"
#include "drawing/document_point_numbers.h"
#include "driver_fakes.h"
#include "import/cadastral/exchange_file_driver.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/pages_import_host.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

// The folder comes from a macro set by the build. If the file cannot be opened, the expectation
// fails but the caller still goes on with empty bytes.
QByteArray ExchangeFixture() {
    QFile file(QStringLiteral(VEREDAN_FIXTURES_DIR "/exchange_file.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The exchange-file driver on the real pages of a new document, with
// scripted forms and the default insertion options.
struct ExchangeDriverTest : ::testing::Test {
    void SetUp() override {
        // The flag starts lowered, so finding it raised after a run proves that the import changed
        // the document.
        fixture.state.flags.bModified = false;
        selectTab(QStringLiteral("Чертеж"));
    }

    void selectTab(const QString& key) {
        for (int i = 0; i < fixture.tabCount(); ++i) {
            // The key can be read for the selected tab alone, so each tab is selected in turn
            // until the key fits. If none does, the last tab stays selected, and the failure ends
            // this helper but not the caller.
            fixture.pages->selectTab(i);
            if (fixture.pages->selectedTabKey() == key) return;
        }
        FAIL() << "no tab " << key.toStdString();
    }

    void run(const QByteArray& file) {
        // Document, selections and state are replaced on every run, so a test that loops over
        // several files carries nothing over from the one before. They are members and not locals,
        // which lets a test read the state after the driver has returned.
        document = std::make_unique<XmlDocument>();
        // A file that does not load ends just this helper, before the driver has been called.
        ASSERT_TRUE(document->loadBytes(file).ok());
        selections = std::make_unique<XmlSelections>(*document);
        state = ImportState{};
        ImportSession session{*document, *selections, state, host, dialogs, fixture.prompts};
        driver.run(session, 0);
    }

    GridModel* pointTable() { return fixture.pages->grid(fixture.field(QStringLiteral("ЧТочки"))); }

    // The table's data rows as "caption|designation|x|y", blank rows as "".
    QStringList rows() {
        QStringList texts;
        GridModel* grid = pointTable();
        // Row 0 is the header and column 0 is not compared. Blank rows between contours stay in
        // the result, while those at the end are trimmed, so the spare rows of the grid do not
        // matter. A row with a value in the fourth column alone reads "|||512.30".
        for (int row = 1; row < grid->rows(); ++row) {
            QStringList cells;
            for (int col = 1; col <= 4; ++col) cells << grid->textMatrix(row, col);
            texts << (cells.join(QString()).isEmpty() ? QString() : cells.join(QLatin1Char('|')));
        }
        while (!texts.isEmpty() && texts.back().isEmpty()) texts.removeLast();
        return texts;
    }

    // The fixture is declared first because the host and the driver below are built from its
    // pages, status and prompts; members are created in this order and destroyed in reverse.
    PagesFixture fixture;
    QString title;
    int recentFiles = 0;
    // The first callback reads the modified flag at the moment it is called. A title with the star
    // therefore shows that the flag was raised before the title was refreshed.
    PagesImportHost host{*fixture.pages, fixture.status,
                         {[this] { title = (fixture.state.flags.bModified ? QStringLiteral("* - ") : QString()) +
                                           QStringLiteral("План"); },
                          [this] { ++recentFiles; }}};
    DriverDialogs dialogs;
    NewPointStyles styles;
    ListedPointNumbers numbers;
    // Styles and numbers are declared above because this initializer uses them. The insertion
    // options come from a function that returns the defaults.
    ExchangeFileDriver driver{{[] { return PointInsertionOptions{}; }, numbers, fixture.pages->styleImages(),
                               fixture.pages->state().bGridUpdating},
                              styles};
    // Both pointers are empty until the first run.
    std::unique_ptr<XmlDocument> document;
    std::unique_ptr<XmlSelections> selections;
    ImportState state;
};

TEST_F(ExchangeDriverTest, ASectionOtherThanTheDrawingIsRefusedByItsCaption) {
    selectTab(QStringLiteral("Титульный"));
    // The refusal is a message box, so its answer has to be queued before the run.
    answer(fixture.prompts, Answer::Ok);
    run(ExchangeFixture());
    ASSERT_EQ(fixture.prompts.messages().size(), 1u);
    EXPECT_EQ(fixture.prompts.messages()[0].text,
              QStringLiteral("В данный раздел \"") + host.selectedTabCaption() +
                  QStringLiteral("\" не предусмотрен импорт сведений Украины. Выберите графический раздел и "
                                 "повторите операцию."));
    EXPECT_EQ(fixture.prompts.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(state.bImportFailed);
    // No form was opened, so the section is checked before the user is asked anything else.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(fixture.status.last(), kImportFailedStatus);
    EXPECT_FALSE(fixture.state.flags.bModified);
}

// With the defaults ("Импортировать все точки") every zone, inner boundary
// and parcel is its own closed contour with its caption; a point shared by
// two boundaries stands in each. Contours of different captions follow each
// other directly (the writer gives them the blank row).
TEST_F(ExchangeDriverTest, DefaultsImportEveryZoneAndParcelAsClosedContours) {
    // The scripted style form counts as cancelled while this text is empty. Here it is accepted,
    // and its symbol has to arrive in column 5 of the table. Other tests leave it empty and still
    // import, so a cancelled style form does not stop the run.
    dialogs.stylesSymbol = QStringLiteral("крест");
    run(ExchangeFixture());
    EXPECT_FALSE(state.bImportFailed);
    // The order matters as well: insertion options, then styles, then the choice of objects.
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("insertion options"), QStringLiteral("default styles"),
                                          QStringLiteral("exchange file items")}));
    // Each contour repeats its first point at the end, so the four corners of "12 А" take five
    // rows. Inner boundaries carry the zone's caption with a number from zero. Zones come before
    // parcels, and points 3, 4 and 11 appear once more in each parcel that uses them.
    const QStringList expected{
                          "12 А|1|100.5|200.25", "12 А|2|110|200.25", "12 А|3|110|210", "12 А|4|100.5|210",
                          "12 А|1|100.5|200.25",
                          "12 А(0)|5|102|202", "12 А(0)|6|104|202", "12 А(0)|7|104|204", "12 А(0)|5|102|202",
                          "12 А(1)|5|102|202", "12 А(1)|6|104|202", "12 А(1)|7|104|204", "12 А(1)|5|102|202",
                          "Территориальная зона 2|8|300|300", "Территориальная зона 2|9|310|300",
                          "Территориальная зона 2|10|310|310", "Территориальная зона 2|8|300|300",
                          " K N ЗУ 1|4|100.5|210", " K N ЗУ 1|3|110|210", " K N ЗУ 1|11|110|220",
                          " K N ЗУ 1|12|100.5|220", " K N ЗУ 1|4|100.5|210",
                          " K N ЗУ 2|3|110|210", " K N ЗУ 2|13|120|210", " K N ЗУ 2|14|120|220",
                          " K N ЗУ 2|11|110|220", " K N ЗУ 2|3|110|210",
                      };
    // The rows are compared as one text, so a failure prints both tables in full.
    EXPECT_EQ(rows().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(pointTable()->textMatrix(1, 5), QStringLiteral("крест"));
    EXPECT_TRUE(fixture.state.flags.bModified);
    EXPECT_EQ(title, QStringLiteral("* - План"));
    // One import calls the recent-files callback once, however many objects it writes.
    EXPECT_EQ(recentFiles, 1);
    // The two parcels of the second quarter have no boundary: counted, not dropped in silence.
    EXPECT_EQ(fixture.status.last(), kImportDoneStatus + QStringLiteral(" Пропущено объектов: 2 (без точек границы: 2)."));
}

TEST(ExchangeSkippedText, CountsEveryObjectWithItsReason) {
    // Nothing skipped gives an empty text, so the plain status line stays as it is. Otherwise the
    // text begins with a space because it is appended to that line.
    EXPECT_EQ(ExchangeSkippedText({0, 0}), QString());
    EXPECT_EQ(ExchangeSkippedText({1, 0}), QStringLiteral(" Пропущено объектов: 1 (без точек границы: 1)."));
    // The total is the sum of both counts, 2 + 3 = 5, and a reason with a count of zero is left
    // out, as in the case above.
    EXPECT_EQ(ExchangeSkippedText({2, 3}),
              QStringLiteral(" Пропущено объектов: 5 (без точек границы: 2, сверх предела числа точек: 3)."));
}

TEST_F(ExchangeDriverTest, OnlyTheChosenZonesAndParcelsAreImported) {
    dialogs.editExchangeChoice = [](ExchangeChoiceModel& model) {
        model.setImportAll(false);
        // Unticking zone 0 leaves zone 1 ticked, while the parcels are all cleared first and then
        // just record 1 is ticked.
        model.setZoneChecked(0, false);
        model.markParcels(false);
        model.setParcelChecked(1, true);
        return true;
    };
    run(ExchangeFixture());
    const QStringList written = rows();
    // The second zone has three points and a closing one, four rows, and ЗУ 2 has four points and
    // a closing one, five rows. The size is asserted before rows 0 and 4 are read, since a shorter
    // list would make those reads invalid.
    ASSERT_EQ(written.size(), 9) << written.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("Территориальная зона 2|8|")));
    EXPECT_TRUE(written[4].startsWith(QStringLiteral(" K N ЗУ 2|3|")));
}

TEST_F(ExchangeDriverTest, NothingToWriteIsNoSuccessAndLeavesTheTable) {
    // Chosen objects that bring no point end as nothing imported; an empty
    // choice as the generation's failure.
    struct Case {
        const char* name;
        QByteArray file;
        bool chooseNothing;
        QString status;
    };
    const QByteArray fixtureFile = ExchangeFixture();
    QByteArray withoutPoints = fixtureFile;
    // The replacement hits opening and closing tags alike, so the file stays well formed. Zones
    // and parcels are still offered, but none of their points can be found.
    withoutPoints.replace("PointInfo", "NoPoints");
    // The first two files offer something to choose, yet nothing can be drawn from it, which gives
    // the "not done" status. In the last two the list of chosen objects is empty, which counts as
    // a failed import.
    const Case cases[] = {
        {"no PointInfo", withoutPoints, false, kImportNotDoneStatus},
        {"no polyline reaches a point", "<UkrainianCadastralExchangeFile><PointInfo><P><UIDP>1</UIDP></P></PointInfo>"
                                        "<TerritorialZoneInfo/></UkrainianCadastralExchangeFile>",
         false, kImportNotDoneStatus},
        {"nothing chosen", fixtureFile, true, kImportFailedStatus},
        {"nothing offered", "<UkrainianCadastralExchangeFile/>", false, kImportFailedStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value in the table makes the driver ask about the filled table. The answer is yes to
        // clearing, and the value must still be there afterwards.
        ASSERT_TRUE(pointTable()->setTextMatrix(1, 3, QStringLiteral("512.30")));
        answer(fixture.prompts, Answer::Yes);
        dialogs.editExchangeChoice = [&c](ExchangeChoiceModel& model) {
            if (c.chooseNothing) {
                model.setImportAll(false);
                model.markZones(false);
                model.markParcels(false);
            }
            return true;
        };
        run(c.file);
        // The queued answer was used, so the question really was asked before the run ended with
        // nothing to write.
        EXPECT_TRUE(fixture.prompts.allAnswered());
        EXPECT_TRUE(state.bImportFailed);
        EXPECT_EQ(fixture.status.last(), c.status);
        EXPECT_EQ(pointTable()->textMatrix(1, 3), QStringLiteral("512.30"));
        EXPECT_FALSE(fixture.state.flags.bModified);
    }
}

// The table is cleared only once every question was answered; "Отмена" asks
// for a second copy of the drawing, which is refused, and the import ends.
TEST_F(ExchangeDriverTest, FilledPointTable) {
    struct Case {
        const char* name;
        Answer reply;
        bool optionsOk;
        bool imported;
        QString firstRow;
    };
    const Case cases[] = {
        {"yes clears", Answer::Yes, true, true, QStringLiteral("12 А|1|100.5|200.25")},
        {"no adds below", Answer::No, true, true, QStringLiteral("|||512.30")},
        {"options cancelled", Answer::Yes, false, false, QStringLiteral("|||512.30")},
        {"cancel: copy refused", Answer::Cancel, true, false, QStringLiteral("|||512.30")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so it is cut back to the header and one data row, that row is
        // blanked and a single value is planted in it.
        pointTable()->setRows(2);
        for (int col = 1; col < pointTable()->cols(); ++col) pointTable()->setTextMatrix(1, col, QString());
        ASSERT_TRUE(pointTable()->setTextMatrix(1, 4, QStringLiteral("512.30")));
        // An earlier case that imported has raised the flag, so it is lowered again before each
        // run.
        fixture.state.flags.bModified = false;
        dialogs.insertionOptionsOk = c.optionsOk;
        // Messages pile up over all cases; the count taken here is the position of this case's
        // first message.
        const std::size_t before = fixture.prompts.messages().size();
        answer(fixture.prompts, c.reply);
        // Cancelling leads to a second message box, so two answers are queued, in the order in
        // which they will be asked for.
        if (c.reply == Answer::Cancel) answer(fixture.prompts, Answer::Ok);  // the refusal of a second copy
        run(ExchangeFixture());
        EXPECT_TRUE(fixture.prompts.allAnswered());
        EXPECT_EQ(fixture.prompts.messages()[before].text, kFilledTableQuestion);
        EXPECT_EQ(fixture.prompts.messages()[before].icon, MessageIcon::Exclamation);
        EXPECT_EQ(rows().value(0), c.firstRow);
        // Cancelling the insertion options after a yes also counts as a failure and keeps the
        // planted row, so the yes alone clears nothing.
        EXPECT_EQ(state.bImportFailed, !c.imported);
        EXPECT_EQ(fixture.state.flags.bModified, c.imported);
        // The fixture's two parcels without a boundary are counted in the status.
        EXPECT_EQ(fixture.status.last(), c.imported ? kImportDoneStatus + ExchangeSkippedText({2, 0})
                                                    : kImportFailedStatus);
        // The tab count stays the same in every case, so the refused copy left no extra tab
        // behind.
        EXPECT_EQ(fixture.tabCount(), 6);
        if (c.reply == Answer::No) {
            // After a no the planted row stays first and the import begins in the very next row.
            // Only caption and designation are compared here.
            EXPECT_EQ(rows().value(1).section(QLatin1Char('|'), 0, 1), QStringLiteral("12 А|1"));
        }
    }
}

TEST_F(ExchangeDriverTest, CancelledChoiceChangesNothing) {
    // Returning false stands for the cancel button of the object choice, the last form before
    // anything is written.
    dialogs.editExchangeChoice = [](ExchangeChoiceModel&) { return false; };
    run(ExchangeFixture());
    EXPECT_TRUE(state.bImportFailed);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(fixture.state.flags.bModified);
}

}  // namespace
}  // namespace veredan::testing
