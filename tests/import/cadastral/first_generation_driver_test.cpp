/*
 * Checks how the first-generation driver leads an import: which questions and forms it shows, when
 * it clears or adds a section, which parcels it hands to the readers and how it reports the end.
 * The pages and the host are real, while forms and readers are fakes that record what reaches
 * them. A test selects a tab, queues the answers to messages, sets editChoice for the parcel form
 * and then calls run(). State and recordings outlive run(), so a test with several imports resets
 * them in between.
 */
#include <gtest/gtest.h>

#include "document/pages_fixture.h"
#include "driver_fakes.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/pages_import_host.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

// Parcels p0 to p7 take list positions 0 to 7, and the offspring parcel o0 follows at position 8.
// The tests rely on these numbers.
QByteArray eightParcels() {
    QStringList parcels;
    for (int i = 0; i < 8; ++i) {
        parcels.append(QStringLiteral("<Parcel CadastralNumber=\"p%1\"><Entity_Spatial/></Parcel>").arg(i));
    }
    return FirstGenerationFile(parcels, {QStringLiteral("<OffspringParcel CadastralNumber=\"o0\"><Entity_Spatial/></OffspringParcel>")});
}

// The driver on the real pages of a new document, with scripted forms and recording readers.
struct DriverTest : ::testing::Test {
    // The definition is passed in before the pages are built, so a derived fixture can change it
    // and still get pages that match.
    explicit DriverTest(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : fixture(std::move(definition)) {}
    // Clears the mark after the setup, so that a mark found later comes from the import.
    void SetUp() override { fixture.state.flags.bModified = false; }

    void selectTab(const QString& key) { ASSERT_TRUE(fixture.selectSection(key)) << key.toStdString(); }

    // Parses the file and hands the driver a session made of the fixture's own parts, so a test
    // can look at them afterwards. The import state is not reset here; a test that runs twice does
    // that itself. A failed ASSERT leaves only this helper, and the test body goes on.
    void run(const QByteArray& file, int kindCode = 0) {
        // Each import parses its own document and keeps its own selections.
        document = std::make_unique<XmlDocument>();
        ASSERT_TRUE(document->loadBytes(file).ok());
        selections = std::make_unique<XmlSelections>(*document);
        ImportSession session{*document, *selections, state, host, dialogs, fixture.prompts};
        driver.run(session, kindCode);
    }

    // A fresh import on the same pages: state, recorded forms and calls, modified mark.
    void startOver() {
        // Messages, statuses, page contents and editChoice are kept. Tests with several imports
        // therefore remember the message count or look only at the last status.
        state = ImportState{};
        dialogs.shown.clear();
        readers.calls.clear();
        fixture.state.flags.bModified = false;
    }

    // Chooses the parcels at these list positions.
    void choose(std::vector<int> positions) {
        // The positions are captured by value, because the handler is called during run(), long
        // after choose() has returned. Returning true confirms the form.
        dialogs.editChoice = [positions](ParcelChoiceModel& model) {
            model.uncheckAll();
            for (int position : positions) model.clickItem(position);
            return true;
        };
    }

    GridModel* pointTable() { return fixture.pages->grid(fixture.field(QStringLiteral("ЧТочки"))); }

    // Members are built in the order of declaration. The fixture has to come before the host that
    // uses its pages and status, and the readers and styles before the driver.
    PagesFixture fixture;
    QString title;
    int recentFiles = 0;
    // The two callbacks stand in for the window: one rebuilds the title, with a leading mark if
    // the document is modified, and the other counts updates of the recent files.
    PagesImportHost host{*fixture.pages, fixture.status,
                         {[this] { title = (fixture.state.flags.bModified ? QStringLiteral("* - ") : QString()) +
                                           QStringLiteral("План"); },
                          [this] { ++recentFiles; }}};
    DriverDialogs dialogs;
    RecordingReaders readers;
    NewPointStyles styles;
    FirstGenerationDriver driver{readers, styles};
    std::unique_ptr<XmlDocument> document;
    std::unique_ptr<XmlSelections> selections;
    ImportState state;
};

TEST_F(DriverTest, SectionsThatTakeNoDataAreRefusedWithTheEndingOfTheFileKind) {
    const std::vector<std::pair<int, QString>> endings{
        {0, QStringLiteral("кадастрового плана территории")},
        {1, QStringLiteral("государственного кадастра недвижимости")},
        {2, QStringLiteral("кадастрового паспорта")},
    };
    selectTab(QStringLiteral("Настройки"));
    const QString caption = host.selectedTabCaption();
    for (const auto& [kind, ending] : endings) {
        SCOPED_TRACE(kind);
        // Reset for each kind, or a failure left by the previous one would satisfy the check of
        // bImportFailed.
        state = ImportState{};
        answer(fixture.prompts, Answer::Ok);
        run(eightParcels(), kind);
        const MessageRequest& message = fixture.prompts.messages().back();
        // The text is compared with the function that builds it and also with fixed pieces, so a
        // change of the wording inside that function is noticed too.
        EXPECT_EQ(message.text, FirstGenerationRefusal(caption, kind));
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("В данный раздел \"") + caption + QStringLiteral("\" не предусмотрен импорт сведений ") + ending));
        EXPECT_TRUE(message.text.endsWith(QStringLiteral(". Выберите графический раздел и повторите операцию.")));
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
        EXPECT_TRUE(state.bImportFailed);
        EXPECT_EQ(fixture.status.last(), kImportNotDoneStatus);
    }
    // The refusal comes before any form is shown and before any parcel is read.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(readers.calls.isEmpty());
    EXPECT_FALSE(fixture.state.flags.bModified);
}

// The answers about a filled points table: the table is cleared only after
// every question of the import was answered; "Отмена" asks for a copy that a
// single-copy section refuses, and the import ends with nothing changed.
TEST_F(DriverTest, FilledDrawingTable) {
    // One row of the table: the reply to the question about the filled table, whether the options
    // form is confirmed, and then the cell, the forms and the outcome expected after the run.
    struct Case {
        const char* name;
        Answer reply;
        bool optionsOk;
        QString cellAfter;
        QStringList shown;
        bool imported;
    };
    const QStringList allForms{QStringLiteral("insertion options"), QStringLiteral("default styles"),
                               QStringLiteral("parcels")};
    // The third row shows the order: the reply is yes, but the options form is cancelled
    // afterwards, so the cell still holds 512.30. Clearing at the moment of the reply would have
    // lost it.
    const std::vector<Case> cases{
        {"yes clears", Answer::Yes, true, QString(), allForms, true},
        {"no keeps", Answer::No, true, QStringLiteral("512.30"), allForms, true},
        {"yes, options cancelled", Answer::Yes, false, QStringLiteral("512.30"), {QStringLiteral("insertion options")}, false},
        {"cancel: copy refused", Answer::Cancel, true, QStringLiteral("512.30"), {}, false},
    };
    selectTab(QStringLiteral("Чертеж"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startOver();
        dialogs.insertionOptionsOk = test.optionsOk;
        // Filled anew for each case, because the case that clears the table would leave nothing
        // for the next one to ask about.
        ASSERT_TRUE(pointTable()->setTextMatrix(1, 3, QStringLiteral("512.30")));
        // Messages pile up over the cases, so this count is the index of the first message of the
        // coming run.
        const std::size_t messagesBefore = fixture.prompts.messages().size();
        answer(fixture.prompts, test.reply);
        if (test.reply == Answer::Cancel) answer(fixture.prompts, Answer::Ok);  // the refusal of a second copy
        choose({1});
        run(eightParcels());
        EXPECT_TRUE(fixture.prompts.allAnswered());
        EXPECT_EQ(fixture.prompts.messages()[messagesBefore].text, kFilledTableQuestion);
        EXPECT_EQ(fixture.prompts.messages()[messagesBefore].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(dialogs.shown, test.shown);
        EXPECT_EQ(pointTable()->textMatrix(1, 3), test.cellAfter);
        // The count stays the same in every case, also after the reply that asks for a copy.
        EXPECT_EQ(fixture.tabCount(), 6);
        if (test.imported) {
            // A recorded call names the parcel, the copy it goes to, whether one or several
            // parcels were chosen, and whether it is an own or an offspring parcel.
            EXPECT_EQ(readers.calls, QStringList{QStringLiteral("geometry p1 copy 1 single own")});
            EXPECT_EQ(fixture.status.last(), kImportDoneStatus);
        } else {
            EXPECT_TRUE(readers.calls.isEmpty());
            EXPECT_FALSE(fixture.state.flags.bModified);
            EXPECT_EQ(fixture.status.last(), kImportNotDoneStatus);
        }
    }
}

TEST_F(DriverTest, FilledTitleSection) {
    struct Case {
        const char* name;
        Answer reply;
        bool chosen;
        QString fieldAfter;
        bool imported;
    };
    // As with the table, clearing waits for the last form: after yes and a cancelled choice the
    // field still holds its text. Here the cancel reply simply ends the import, with no attempt at
    // a copy.
    const std::vector<Case> cases{
        {"yes clears", Answer::Yes, true, QString(), true},
        {"no keeps", Answer::No, true, QStringLiteral("Иванов"), true},
        {"yes, choice cancelled", Answer::Yes, false, QStringLiteral("Иванов"), false},
        {"cancel ends the import", Answer::Cancel, true, QStringLiteral("Иванов"), false},
    };
    selectTab(QStringLiteral("Титульный"));
    const int field = fixture.field(QStringLiteral("ТЛНомер"));
    ASSERT_GE(field, 0);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        startOver();
        ASSERT_TRUE(fixture.pages->setFieldText(field, QStringLiteral("Иванов")));
        const std::size_t messagesBefore = fixture.prompts.messages().size();
        answer(fixture.prompts, test.reply);
        // Leaves the selection as the form offers it and only confirms or cancels. Holding the
        // case by reference is fine, since run() is called within the same pass of the loop.
        dialogs.editChoice = [&test](ParcelChoiceModel& model) { return test.chosen && model.itemCount() > 0; };
        run(eightParcels());
        EXPECT_TRUE(fixture.prompts.allAnswered());
        const MessageRequest& question = fixture.prompts.messages()[messagesBefore];
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("В разделе \"") + host.selectedTabCaption() + u'"'));
        EXPECT_TRUE(question.text.endsWith(QStringLiteral("отменить импорт - \"Отмена\".")));
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(fixture.pages->fieldText(field), test.fieldAfter);
        if (test.reply == Answer::Cancel) {
            EXPECT_TRUE(dialogs.shown.isEmpty());
        }
        // A text target never asks for the default styles.
        EXPECT_FALSE(dialogs.shown.contains(QStringLiteral("default styles")));
        EXPECT_EQ(fixture.status.last(), test.imported ? kImportDoneStatus : kImportNotDoneStatus);
        // The modified mark has to agree with the outcome in both directions: set after an import,
        // untouched after a cancelled one.
        EXPECT_EQ(fixture.state.flags.bModified, test.imported);
    }
}

TEST_F(DriverTest, ChosenParcelsAreImportedByTheirOwnIndexes) {
    selectTab(QStringLiteral("Чертеж"));
    dialogs.stylesSymbol = QStringLiteral("крест");
    // The positions have gaps on purpose. If the driver counted through the chosen parcels instead
    // of using their own indexes, it would read p0, p1 and p2.
    choose({0, 4, 7});
    run(eightParcels());
    QStringList parcelStatuses;
    for (const QString& text : fixture.status.texts()) {
        if (text.startsWith(QStringLiteral("Импорт участка"))) parcelStatuses.append(text);
    }
    // Into the drawing they are read under the run's progress, without a status each.
    EXPECT_TRUE(parcelStatuses.isEmpty()) << parcelStatuses.join(u',').toStdString();
    EXPECT_EQ(readers.calls, (QStringList{QStringLiteral("geometry p0 copy 1 several own"),
                                          QStringLiteral("geometry p4 copy 1 several own"),
                                          QStringLiteral("geometry p7 copy 1 several own")}));
    // The symbol set in the styles form has to arrive in the styles object that the driver was
    // given.
    EXPECT_EQ(styles.sNewPointSymbol, QStringLiteral("крест"));
    EXPECT_EQ(fixture.status.last(), kImportDoneStatus);
    EXPECT_TRUE(fixture.state.flags.bModified);
    EXPECT_TRUE(title.startsWith(QStringLiteral("* - ")));
    // Counted once per import, not once per parcel: three parcels were read.
    EXPECT_EQ(recentFiles, 1);
    EXPECT_FALSE(state.bImportFailed);
}

TEST_F(DriverTest, NothingWrittenIsNoSuccessAndLeavesTheModifiedMarkAlone) {
    selectTab(QStringLiteral("Чертеж"));
    // The fake readers now report that nothing was written. The choice is valid and confirmed, so
    // only that report can turn the result into a failure.
    readers.writes = false;
    choose({2});
    run(eightParcels());
    EXPECT_EQ(fixture.status.last(), kImportNotDoneStatus);
    EXPECT_FALSE(fixture.state.flags.bModified);
    EXPECT_FALSE(title.startsWith(QStringLiteral("* - ")));
    EXPECT_EQ(recentFiles, 0);
}

// Title fields of several parcels come from the main parcel, chosen by its
// index (an offspring parcel included); each parcel says whether it is an
// offspring parcel by its own index.
TEST_F(DriverTest, MainParcelAndOffspringFlagFollowTheIndexes) {
    selectTab(QStringLiteral("Участок"));
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.uncheckAll();
        // Clicked in the order 8, 1, yet the calls below come in index order, p1 before o0.
        model.clickItem(8);  // o0, index 8
        model.clickItem(1);
        model.setMainParcelEntry(8);
        return true;
    };
    run(eightParcels());
    EXPECT_EQ(state.lMainParcelIndex, 8);
    // Both title calls start with o0, the main parcel, and then name the parcel being imported.
    // The geometry comes from each parcel itself, and only o0 is marked as offspring.
    EXPECT_EQ(readers.calls, (QStringList{QStringLiteral("title o0 p1"), QStringLiteral("geometry p1 copy 1 several own"),
                                          QStringLiteral("title o0 o0"), QStringLiteral("geometry o0 copy 1 several offspring")}));
}

TEST_F(DriverTest, OneParcelOfSingleLandUse) {
    selectTab(QStringLiteral("Участок"));
    choose({0});
    // The Name value 02 is what sets the single land use flag. The dash in the title call stands
    // where the previous test has the parcel's name.
    run(FirstGenerationFile({QStringLiteral("<Parcel CadastralNumber=\"e1\" Name=\"02\"/>")}));
    EXPECT_TRUE(state.bSingleLandUseParcel);
    // No copy per parcel in a single-copy section: no parts on tabs of their own.
    EXPECT_EQ(readers.calls, (QStringList{QStringLiteral("title e1 -"), QStringLiteral("geometry e1 copy 1 single own")}));
    EXPECT_TRUE(fixture.status.texts().contains(QStringLiteral("Импорт участка...")));
}

TEST_F(DriverTest, NothingChosenEndsWithoutImport) {
    selectTab(QStringLiteral("Чертеж"));
    // The form is confirmed, not cancelled, but with nothing checked. That has to end like a
    // cancelled import, with the failure flag set and no reader called.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        model.uncheckAll();
        return true;
    };
    run(eightParcels());
    EXPECT_TRUE(state.bImportFailed);
    EXPECT_TRUE(readers.calls.isEmpty());
    EXPECT_EQ(fixture.status.last(), kImportNotDoneStatus);
    EXPECT_FALSE(fixture.state.flags.bModified);
}

// A definition whose parcel section may have several copies.
DocumentDefinition withSeveralParcelCopies() {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    // The flags are indexed by section, so the position is looked up by key and not written as a
    // number.
    definition.bMultiCopySectionKinds[definition.НомерРаздела(QStringLiteral("Участок"))] = true;
    return definition;
}

struct SeveralCopiesDriverTest : DriverTest {
    SeveralCopiesDriverTest() : DriverTest(withSeveralParcelCopies()) {}
};

// Each parcel after one that wrote something goes into a new copy; a parcel
// that wrote nothing leaves the next in the same copy.
TEST_F(SeveralCopiesDriverTest, ParcelsOnSeparateTabs) {
    selectTab(QStringLiteral("Участок"));
    const int tabsBefore = fixture.tabCount();
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        // The option for separate tabs is expected to be available and already on. The handler
        // leaves it alone, so the run shows the default behaviour.
        EXPECT_TRUE(model.separateTabsEnabled());
        EXPECT_TRUE(model.separateTabs());
        model.uncheckAll();
        model.clickItem(0);
        model.clickItem(1);
        model.clickItem(2);
        return true;
    };
    run(eightParcels());
    EXPECT_TRUE(state.bParcelsOnSeparateTabs);
    // Three parcels add only two tabs, because the first goes into the copy that is already there.
    EXPECT_EQ(fixture.tabCount(), tabsBefore + 2);
    EXPECT_EQ(readers.calls,
              (QStringList{QStringLiteral("title p0 -"), QStringLiteral("geometry p0 copy 1 several own"),
                           QStringLiteral("title p1 -"), QStringLiteral("geometry p1 copy 2 several own"),
                           QStringLiteral("title p2 -"), QStringLiteral("geometry p2 copy 3 several own")}));
    EXPECT_EQ(fixture.status.last(), kImportDoneStatus);
}

// "Отмена" on a filled section that may have several copies adds one, but
// only once the import is confirmed.
TEST_F(SeveralCopiesDriverTest, CancelAddsACopyOnlyWhenTheImportGoesOn) {
    selectTab(QStringLiteral("Участок"));
    const int field = fixture.field(QStringLiteral("ИНФОснВидыРазрИспЗУ"));
    ASSERT_TRUE(fixture.pages->setFieldText(field, QStringLiteral("50:1")));
    const int tabsBefore = fixture.tabCount();
    answer(fixture.prompts, Answer::Cancel);
    // The choice is cancelled after the question was answered, so the promised copy must not
    // appear.
    dialogs.editChoice = [](ParcelChoiceModel&) { return false; };
    run(eightParcels());
    EXPECT_EQ(fixture.tabCount(), tabsBefore);
    EXPECT_TRUE(fixture.prompts.messages().back().text.endsWith(QStringLiteral("добавить новый раздел - \"Отмена\".")));

    // startOver() leaves the page fields alone, so the section is still filled and the question
    // comes up again.
    startOver();
    answer(fixture.prompts, Answer::Cancel);
    choose({0});
    run(eightParcels());
    EXPECT_EQ(fixture.tabCount(), tabsBefore + 1);
    // In this section the cancel reply means a new copy and not clearing, so the text that raised
    // the question is still there.
    EXPECT_EQ(fixture.pages->fieldText(field), QStringLiteral("50:1"));
    EXPECT_EQ(fixture.status.last(), kImportDoneStatus);
}

}  // namespace
}  // namespace veredan::testing
