// The main window's older import of extracts and territory plans, headless on
// real pages with scripted prompts and forms.

#include <gtest/gtest.h>

#include <QDir>

#include "document/pages_fixture.h"
#include "document/table_limits.h"
#include "drawing/point_writer.h"
#include "driver_fakes.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/legacy_cadastral_import.h"
#include "import/cadastral/legacy_import_state.h"
#include "import/cadastral/pages_import_host.h"
#include "legacy_fakes.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The forms of the older import from a script: the parcel choice answers
// with a tag (or is cancelled) and remembers what it offered.
class LegacyDialogs final : public ImportDialogs {
public:
    // The form is recorded before it answers, so a cancelled one still counts as shown.
    // insertionOptionsOk decides whether the import goes on.
    bool showInsertionOptions(const ImportState&) override {
        shown << QStringLiteral("insertion options");
        return insertionOptionsOk;
    }
    bool chooseDefaultStyles(QString&, QString&, QString&, QString&) override { return false; }
    bool chooseParcels(ImportState&, const ImportHost&) override { return false; }
    bool chooseExchangeFileItems(ImportState&) override { return false; }
    bool chooseCadastralPlanOptions(ImportState&, const ImportHost&) override { return false; }
    // Records the caption, lists the entries as "text=tag" and then answers from chosen. With no
    // choice set it returns false and leaves tag alone, as a cancelled form would.
    bool chooseOne(const QString& caption, const std::vector<std::pair<QString, int>>& entries, int& tag) override {
        shown << caption;
        offered.clear();
        for (const auto& [text, entryTag] : entries) offered << QStringLiteral("%1=%2").arg(text).arg(entryTag);
        if (!chosen) return false;
        // The entry with that text, as the user picks it.
        for (const auto& [text, entryTag] : entries) {
            // Matching goes by text, so a test need not know the tag. If no entry has the text,
            // the form still answers true and tag keeps the caller's value.
            if (text == *chosen) tag = entryTag;
        }
        return true;
    }

    // "Все участки" means "all parcels", the entry that the import offers with tag 0. An empty
    // optional cancels the form.
    std::optional<QString> chosen = QStringLiteral("Все участки");
    bool insertionOptionsOk = true;
    QStringList shown;
    QStringList offered;
};

// A parcel "n" of one triangle of points n1, n2, n3 (an offspring parcel with element "OffspringParcel").
QString parcel(const QString& number, const QString& element = QStringLiteral("Parcel")) {
    // A place is written as "name|x|y", so number "A" gives points A1, A2 and A3, the first with a
    // decimal comma in X. The last place differs from the first, so the ring is open and the
    // import has to add the closing point itself: three places in the file become four rows.
    return QStringLiteral("<%1 CadastralNumber=\"%2\">%3</%1>")
        .arg(element, number, EntitySpatial(OrdinateRing({number + "1|10,5|1", number + "2|20|2", number + "3|30|3"})));
}

QByteArray extract(const QStringList& parcels, const QString& root = QStringLiteral("Region_Cadastr_Vidimus_KV")) {
    return QStringLiteral("<%1><Parcels>%2</Parcels></%1>").arg(root, parcels.join(QString())).toUtf8();
}

// Table, host, forms and import state live as long as one test, so runs in the same test share
// them and see what the earlier run left. Members are built in the order of declaration: host
// refers to fixture and has to stay below it.
struct LegacyImportTest : ::testing::Test {
    void SetUp() override {
        fixture.state.flags.bModified = false;
        ASSERT_TRUE(fixture.selectSection(QStringLiteral("Чертеж")));
        QDir(home.path()).mkpath(QStringLiteral("Импорт"));
    }

    QString writeFile(const QByteArray& bytes) {
        const QString path = QDir(home.path()).filePath(QStringLiteral("Импорт/extract.xml"));
        writeBytes(path, bytes);
        return path;
    }
    // Queues the answer to the file dialog. Scripted answers are used in the order of the
    // questions, so a test queues its answer about the filled section before this one and the
    // answer to a message about the file after it.
    void offerFile(const QByteArray& bytes) { fixture.prompts.thenFiles({writeFile(bytes)}); }
    void run(const QByteArray& bytes) {
        offerFile(bytes);
        run();
    }
    // Leaves the queue as it is, for tests that answer the file dialog themselves or have to add a
    // later answer behind the file.
    void run() {
        LegacyImportEnvironment environment{
            {host, fixture.prompts, fixture.settings, importFolder, home.path()}, dialogs, state, legacy};
        ImportLegacyCadastralXml(environment, target);
    }

    GridModel& points() { return *fixture.pages->grid(fixture.field(QStringLiteral("ЧТочки"))); }
    // GridColumn leaves out the heading row, so a fresh table gives a single empty text.
    QStringList rowsOf(int column) { return GridColumn(points(), column); }
    QString status() const { return fixture.status.texts().isEmpty() ? QString() : fixture.status.texts().constLast(); }
    void fillLastRow(int column, const QString& text) { points().setTextMatrix(points().rows() - 1, column, text); }

    TempHome home;
    PagesFixture fixture;
    PagesImportHost host{*fixture.pages, fixture.status, {[] {}, [this] { ++recentFiles; }}};
    LegacyDialogs dialogs;
    QString importFolder;
    ImportState state;
    LegacyImportState legacy;
    // Copy 1 of the section, names in column 2, X in 3.4, Y in 3.6 and designations in column 1,
    // read as an extract. Fractional columns are rounded to the nearest: 3.4 becomes 3 and 3.6
    // becomes 4.
    LegacyImportTarget target{1, QStringLiteral("ЧТочки"), 2, 3.4, 3.6, 1, true};
    int recentFiles = 0;
};

TEST_F(LegacyImportTest, RootElementsAcceptedInEachMode) {
    struct Case {
        bool extractMode;
        const char* root;
        QString message;  // "" accepted
    };
    // The root is compared with its prefix included: "k:Region_Cadastr" is refused where
    // "Region_Cadastr" passes. A plan given for an extract, or the reverse, gets a message of its
    // own; the other roots share one.
    const Case cases[] = {
        {true, "Region_Cadastr_Vidimus_KV", ""},
        {true, "Region_Cadastr", kLegacyPlanInsteadOfExtractMessage},
        {true, "Region_Cadastr_Vidimus_KP", kLegacyNotExtractMessage},
        {true, "KPT", kLegacyNotExtractMessage},
        {false, "Region_Cadastr", ""},
        {false, "Region_Cadastr_Vidimus_KV", kLegacyExtractInsteadOfPlanMessage},
        {false, "Region_Cadastr_Vidimus_KP", kLegacyNotExtractMessage},
        {false, "k:Region_Cadastr", kLegacyNotExtractMessage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LegacyRootRefusal(QLatin1String(c.root), c.extractMode), c.message) << c.root;
        if (c.message.isEmpty()) continue;
        target.extractMode = c.extractMode;
        // The prefix k is declared so that the prefixed root is well-formed, and a full parcel is
        // supplied so that the root is the sole reason to refuse.
        offerFile(QStringLiteral("<%1 xmlns:k=\"urn:k\"><Parcels>%2</Parcels></%1>")
                      .arg(QLatin1String(c.root), parcel(QStringLiteral("p")))
                      .toUtf8());
        answer(fixture.prompts, Answer::Ok);
        run();
        EXPECT_EQ(fixture.prompts.messages().back().text, c.message) << c.root;
        EXPECT_EQ(fixture.prompts.messages().back().icon, MessageIcon::Exclamation) << c.root;
        EXPECT_EQ(status(), kImportNotDoneStatus) << c.root;
        // A refusal leaves the mode as it was, unlike a finished import, which sets it to extract.
        EXPECT_EQ(target.extractMode, c.extractMode) << c.root;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(points().rows(), 2);
    EXPECT_FALSE(fixture.state.flags.bModified);
    EXPECT_TRUE(fixture.prompts.allAnswered());
}

// Plan mode is set at the start so that the check after the run can show the import switching to
// extract mode. With a single parcel the choice form is skipped, but the insertion options still
// appear.
TEST_F(LegacyImportTest, OneParcelIsImportedWithoutAChoice) {
    target.extractMode = false;
    run(extract({parcel(QStringLiteral("A"))}, QStringLiteral("Region_Cadastr")));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("insertion options")});
    EXPECT_EQ(rowsOf(2), (QStringList{"A1", "A2", "A3", "A1"}));
    EXPECT_EQ(rowsOf(3), (QStringList{"10,5", "20", "30", "10,5"}));  // column 3.4 is 3; decimal comma
    EXPECT_EQ(rowsOf(4), (QStringList{"1", "2", "3", "1"}));          // column 3.6 is 4
    EXPECT_EQ(rowsOf(1), QStringList(4, QStringLiteral("A")));
    EXPECT_EQ(rowsOf(0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(target.extractMode);
    EXPECT_EQ(fixture.status.texts(), (QStringList{"Выберите файл для импорта.", kImportRunningStatus, kImportDoneStatus}));
    EXPECT_TRUE(fixture.state.flags.bModified);
    EXPECT_EQ(recentFiles, 1);
    EXPECT_EQ(legacy.lLegacyPointCount, 4);
    EXPECT_EQ(importFolder, QDir(home.path()).filePath(QStringLiteral("Импорт")));
}

TEST_F(LegacyImportTest, TheChoiceNamesWhatIsImported) {
    // The offspring parcel C is offered by name as entry 3, yet "Все участки" covers A and B
    // alone.
    const QStringList parcels = {parcel("A"), parcel("B"), parcel("C", "OffspringParcel")};
    struct Case {
        QString chosen;
        QStringList designations;
    };
    const Case cases[] = {
        {QStringLiteral("Все участки"), {"A", "B"}},
        {QStringLiteral("A"), {"A"}},
        {QStringLiteral("B"), {"B"}},
        {QStringLiteral("C"), {"C"}},
    };
    for (const Case& c : cases) {
        fixture.pages->ОчиститьТаблицу(&points());
        dialogs.chosen = c.chosen;
        run(extract(parcels));
        EXPECT_EQ(dialogs.offered, (QStringList{"Все участки=0", "A=1", "B=2", "C=3"}));
        // Neighbouring rows with the same designation are folded into one: four rows of A and four
        // of B become A, B.
        QStringList designations;
        for (const QString& d : rowsOf(1)) {
            if (designations.isEmpty() || designations.last() != d) designations << d;
        }
        EXPECT_EQ(designations, c.designations) << c.chosen.toStdString();
        EXPECT_EQ(status(), kImportDoneStatus);
    }
    EXPECT_EQ(dialogs.shown.first(), QStringLiteral("Импорт сведений"));
}

TEST_F(LegacyImportTest, WhenTheDialogIsShown) {
    struct Case {
        const char* name;
        QStringList parcels;
        bool dialog;
        QString status;
        int rows;
    };
    // The form appears as soon as Parcels holds two parcels, whatever their kind and even if one
    // has no number and cannot be offered. The scripted answer is "Все участки", which takes in no
    // offspring parcels, so two of those show the form and still give nothing.
    const Case cases[] = {
        {"one parcel and one offspring: every parcel is A",
         {parcel("A"), parcel("C", "OffspringParcel")},
         true,
         kImportDoneStatus,
         4},
        {"two offspring parcels",
         {parcel("C", "OffspringParcel"), parcel("D", "OffspringParcel")},
         true,
         kImportNotDoneStatus,
         1},
        {"one offspring parcel alone: nothing read", {parcel("C", "OffspringParcel")}, false, kImportNotDoneStatus, 1},
        {"a parcel without a number is not listed",
         {parcel("A"), QStringLiteral("<Parcel/>")},
         true,
         kImportDoneStatus,
         4},
    };
    for (const Case& c : cases) {
        fixture.pages->ОчиститьТаблицу(&points());
        dialogs.shown.clear();
        run(extract(c.parcels));
        EXPECT_EQ(dialogs.shown.contains(QStringLiteral("Импорт сведений")), c.dialog) << c.name;
        EXPECT_EQ(status(), c.status) << c.name;
        // The heading row is taken off: 4 is a triangle with its closing point, 1 is the empty row
        // that a cleared table keeps.
        EXPECT_EQ(points().rows() - 1, c.rows) << c.name;
    }
    EXPECT_EQ(dialogs.offered, (QStringList{"Все участки=0", "A=1"}));
}

// Three runs give up at different points: the parcel choice, the insertion options and the file
// dialog. The question about the filled section comes before them, so its answer is queued first
// in each run.
TEST_F(LegacyImportTest, CancelledFormsLeaveTheDocument) {
    fillLastRow(2, QStringLiteral("old"));
    fixture.state.flags.bModified = false;
    dialogs.chosen.reset();
    answer(fixture.prompts, Answer::Cancel);  // the filled section: add to it
    run(extract({parcel("A"), parcel("B")}));
    EXPECT_EQ(status(), kImportNotDoneStatus);

    dialogs.chosen = QStringLiteral("A");
    dialogs.insertionOptionsOk = false;
    // The clearing must wait until the forms are accepted: "old" is still expected at the end,
    // although two of the runs were told to clear.
    answer(fixture.prompts, Answer::Yes);  // the filled section: clear it
    run(extract({parcel("A"), parcel("B")}));
    EXPECT_EQ(status(), kImportNotDoneStatus);

    answer(fixture.prompts, Answer::Yes);
    fixture.prompts.then(ScriptedPrompts::Cancelled{});  // the file dialog
    fixture.state.bGridUpdating.set(true);
    run();
    EXPECT_EQ(status(), kImportNotDoneStatus);
    EXPECT_TRUE(fixture.state.bGridUpdating.isRaised());  // unlike the import command, a cancel leaves the flag

    EXPECT_EQ(rowsOf(2), QStringList{QStringLiteral("old")});
    EXPECT_FALSE(fixture.state.flags.bModified);
    EXPECT_TRUE(fixture.prompts.allAnswered());
}

TEST_F(LegacyImportTest, FilledSectionAnswers) {
    struct Case {
        const char* name;
        Answer answer;
        QStringList designations;
        int tabs;
    };
    // Да, Нет and Отмена are yes, no and cancel. This section allows a single copy, so "no" cannot
    // add one: after a message the points go behind "old", as with cancel, and the tab count stays
    // at 6.
    const Case cases[] = {
        {"Да clears the section", Answer::Yes, {"A1", "A2", "A3", "A1"}, 6},
        {"Нет: the single copy is refused and the points are added", Answer::No, {"old", "A1", "A2", "A3", "A1"}, 6},
        {"Отмена adds to what the section holds", Answer::Cancel, {"old", "A1", "A2", "A3", "A1"}, 6},
    };
    for (const Case& c : cases) {
        fixture.pages->ОчиститьТаблицу(&points());
        fillLastRow(2, QStringLiteral("old"));
        answer(fixture.prompts, c.answer);
        offerFile(extract({parcel("A")}));
        if (c.answer == Answer::No) answer(fixture.prompts, Answer::Ok);  // the refusal, once the file was read
        run();
        EXPECT_EQ(fixture.prompts.asked().filter(kLegacyFilledSectionQuestion).size(), 1) << c.name;
        EXPECT_TRUE(fixture.prompts.allAnswered()) << fixture.prompts.asked().join(u'|').toStdString();
        fixture.prompts = ScriptedPrompts{};
        EXPECT_EQ(rowsOf(2), c.designations) << c.name;
        EXPECT_EQ(fixture.tabCount(), c.tabs) << c.name;
        EXPECT_EQ(target.copy, 1) << c.name;
        EXPECT_EQ(status(), kImportDoneStatus) << c.name;
    }
}

TEST_F(LegacyImportTest, TheLastRowIsFilledOnlyWhenItsFourColumnsAreEmpty) {
    fillLastRow(5, QStringLiteral("квадрат"));  // another column does not count
    answer(fixture.prompts, Answer::Cancel);    // the filled section: add to it
    run(extract({parcel("A")}));
    EXPECT_EQ(points().rows(), 5);
    EXPECT_EQ(points().textMatrix(1, 2), QStringLiteral("A1"));
    EXPECT_EQ(points().textMatrix(1, 5), QStringLiteral("квадрат"));

    // These are the target's columns for designation, name, X and Y. Text in one of them keeps the
    // row, so the table has a heading, the kept row and four points: six rows in place of five.
    for (const int column : {1, 2, 3, 4}) {
        fixture.pages->ОчиститьТаблицу(&points());
        fillLastRow(column, QStringLiteral("x"));
        answer(fixture.prompts, Answer::Cancel);
        run(extract({parcel("A")}));
        EXPECT_EQ(points().rows(), 6) << column;
        EXPECT_EQ(points().textMatrix(2, 2), QStringLiteral("A1")) << column;
    }
}

TEST_F(LegacyImportTest, NothingWrittenIsNoSuccess) {
    struct Case {
        const char* name;
        QString tableKey;
        QStringList parcels;
    };
    const Case cases[] = {
        {"a key that names no field", QStringLiteral("НетТакой"), {parcel("A")}},
        {"a field that is no table", QStringLiteral("ТЛНомер"), {parcel("A")}},
        {"a parcel without points", QStringLiteral("ЧТочки"), {QStringLiteral("<Parcel CadastralNumber=\"A\"/>")}},
        {"no parcel", QStringLiteral("ЧТочки"), {}},
    };
    // No row is written in these cases, each for a different reason, so the status must not claim
    // success and the document must stay unmodified.
    for (const Case& c : cases) {
        target.tableKey = c.tableKey;
        run(extract(c.parcels));
        EXPECT_EQ(status(), kImportNotDoneStatus) << c.name;
        EXPECT_EQ(points().rows(), 2) << c.name;
        EXPECT_FALSE(fixture.state.flags.bModified) << c.name;
    }
}

TEST_F(LegacyImportTest, ColumnsBelowOneAreLeftOut) {
    // Text in column 0 does not make the section filled, so no answer is queued; the row is used
    // and its text replaced by the number 1.
    fillLastRow(0, QStringLiteral("row number"));
    // A designation column of 0 must not reach the row numbers kept there, and -1 must not be used
    // as an index.
    target.contourColumn = 0;
    target.xColumn = -1;
    run(extract({parcel("A")}));
    EXPECT_EQ(rowsOf(2), (QStringList{"A1", "A2", "A3", "A1"}));  // the first point in the empty row
    EXPECT_EQ(rowsOf(0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(rowsOf(1), QStringList(4, QString()));
    EXPECT_EQ(rowsOf(3), QStringList(4, QString()));
}

TEST_F(LegacyImportTest, EachRingsClosingPointHasARowOfItsOwn) {
    run(extract(
        {QStringLiteral("<Parcel CadastralNumber=\"P\"><Contours><Contour Number_PP=\"1\"><Entity_Spatial>"
                        "<Spatial_Element><U><Ordinate Ord_Nmb=\"1\" X=\"0\" Y=\"0\"/></U><U><Ordinate Ord_Nmb=\"2\" "
                        "X=\"0\" Y=\"9\"/></U><U><Ordinate Ord_Nmb=\"3\" X=\"9\" Y=\"9\"/></U></Spatial_Element>"
                        "<Spatial_Element><U><Ordinate Ord_Nmb=\"4\" X=\"1\" Y=\"1\"/></U><U><Ordinate Ord_Nmb=\"5\" "
                        "X=\"1\" Y=\"2\"/></U><U><Ordinate Ord_Nmb=\"6\" X=\"2\" Y=\"2\"/></U></Spatial_Element>"
                        "</Entity_Spatial></Contour></Contours></Parcel>")}));
    // Both rings close on their own first point: 1 2 3 1, then 4 5 6 4, with no row between them.
    // The designation joins parcel and contour number: P and 1 give "P(1)".
    EXPECT_EQ(rowsOf(2), (QStringList{"1", "2", "3", "1", "4", "5", "6", "4"}));
    EXPECT_EQ(rowsOf(1), QStringList(8, QStringLiteral("P(1)")));
}

TEST_F(LegacyImportTest, ThePointsGoIntoTheTargetCopy) {
    // A definition whose drawing has several copies: "Нет" adds one and the points go there.
    PagesFixture multi([] {
        DocumentDefinition definition = DocumentDefinition::buildBuiltin();
        definition.bMultiCopySectionKinds[definition.НомерРаздела(QStringLiteral("Чертеж"))] = true;
        return definition;
    }());
    ASSERT_TRUE(multi.selectSection(QStringLiteral("Чертеж")));
    GridModel& first = *multi.pages->grid(multi.field(QStringLiteral("ЧТочки")));
    first.setTextMatrix(1, 2, QStringLiteral("old"));
    PagesImportHost multiHost{*multi.pages, multi.status, {}};
    answer(multi.prompts, Answer::No);
    multi.prompts.thenFiles({writeFile(extract({parcel("A")}))});
    LegacyImportEnvironment environment{
        {multiHost, multi.prompts, multi.settings, importFolder, home.path()}, dialogs, state, legacy};
    ImportLegacyCadastralXml(environment, target);
    // The import writes the number of the new copy back to target.
    EXPECT_EQ(target.copy, 2);
    EXPECT_EQ(multi.tabCount(), 7);
    EXPECT_EQ(GridColumn(first, 2), QStringList{QStringLiteral("old")});
    EXPECT_EQ(GridColumn(*multi.pages->grid(elementNumber(2, multi.field(QStringLiteral("ЧТочки")))), 2),
              (QStringList{"A1", "A2", "A3", "A1"}));
    EXPECT_TRUE(multi.prompts.allAnswered());
}

}  // namespace
}  // namespace veredan::testing

namespace veredan::testing {
namespace {

// Points beyond what a table keeps are not dropped silently.
TEST_F(LegacyImportTest, PointsPastTheTableLimitAreReported) {
    // 1000 distinct places in an open ring become 1001 points with the closing one, just one more
    // than the table may hold.
    constexpr int kLimit = 1000;
    target.maxDataRows = kLimit;
    QStringList places;
    for (int i = 0; i < kLimit; ++i) places << QStringLiteral("%1|%1|0").arg(i + 1);
    offerFile(extract({QStringLiteral("<Parcel CadastralNumber=\"A\">%1</Parcel>").arg(EntitySpatial(OrdinateRing(places)))}));
    answer(fixture.prompts, Answer::Ok);
    run();
    EXPECT_EQ(points().rows() - 1, kLimit);
    EXPECT_EQ(points().textMatrix(kLimit, 2), QString::number(kLimit));
    EXPECT_EQ(fixture.prompts.messages().back().text,
              PointShortfallMessage({kLimit, kLimit + 1}));  // the closing point did not fit
    // Rows were written, so the document counts as modified, yet the import is reported as not
    // done because a point is missing.
    EXPECT_EQ(status(), kImportNotDoneStatus);
    EXPECT_TRUE(fixture.state.flags.bModified);
}

}  // namespace
}  // namespace veredan::testing
