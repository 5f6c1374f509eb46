/*
 * Runs the cadastral XML import command on a generated plan of 20000 parcels and checks what a
 * cancelled and an uncancelled run leave behind. The fixture opens a document, marks one cell of
 * the points table and saves the plan to a temporary file. runCommand then queues the user's
 * answers, builds the driver and starts the command with a scripted work object. The tests read
 * back the stages and progress which that object recorded, along with the dialogs, messages, table
 * cells and status.
 */
#include <gtest/gtest.h>

#include "import/cadastral/import_command.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/plan_objects_import.h"
#include "import_session_fixture.h"
#include "platform/settings_store.h"
#include "support/scripted_work.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// A newest cadastral plan of a territory with many parcels of one square
// each, a block boundary and one zone: several megabytes.
QByteArray largePlan(int parcels) {
    const QByteArray square =
        "<EntitySpatial><Spa2:SpatialElement>"
        "<Spa2:SpelementUnit SuNmb=\"1\"><Spa2:Ordinate X=\"100.00\" Y=\"100.00\"/></Spa2:SpelementUnit>"
        "<Spa2:SpelementUnit SuNmb=\"2\"><Spa2:Ordinate X=\"100.00\" Y=\"110.00\"/></Spa2:SpelementUnit>"
        "<Spa2:SpelementUnit SuNmb=\"3\"><Spa2:Ordinate X=\"90.00\" Y=\"110.00\"/></Spa2:SpelementUnit>"
        "</Spa2:SpatialElement></EntitySpatial>";
    QByteArray xml = "<extract_cadastral_plan_territory xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
                     "xmlns:Spa2=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1\">"
                     "<CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>";
    // Counting from 1 gives each parcel its own number, from 02:55:010101:1 up to the requested
    // count.
    for (int p = 1; p <= parcels; ++p) {
        xml += "<Parcel CadastralNumber=\"02:55:010101:" + QByteArray::number(p) + "\"><Area><Area>600</Area></Area>" +
               square + "</Parcel>";
    }
    xml += "</Parcels><SpatialData>" + square + "</SpatialData><Zones><Zone><AccountNumber>z1</AccountNumber>" + square +
           "</Zone></Zones></CadastralBlock></CadastralBlocks></extract_cadastral_plan_territory>";
    return xml;
}

// The whole import command with the newest driver into the drawing of a
// document whose points table already holds a row.
struct LongReadTest : ::testing::Test, ImportSessionFixture {
    void SetUp() override {
        fixture.newDocument();
        ASSERT_TRUE(fixture.selectSection(QStringLiteral("Чертеж")));
        points().setTextMatrix(1, 2, QStringLiteral("old"));
        // Cleared last, after the section change and the cell edit, so a set flag later can come
        // only from the import.
        fixture.state.flags.bModified = false;
        planPath = home.file("plan.xml");
        writeBytes(planPath, plan);
    }

    // reachesTheDriver: the file is read whole, so the driver asks about the filled table.
    void runCommand(ScriptedWork& work, bool reachesTheDriver) {
        fixture.prompts.thenFiles({planPath});
        if (reachesTheDriver) answer(fixture.prompts, Answer::Yes);  // "clear the filled table"; cleared only once confirmed
        // Both hooks refuse, so even a run that is not cancelled stops at the parcel choice and
        // inserts nothing.
        dialogs.editChoice = [](ParcelChoiceModel&) { return false; };
        dialogs.editPlanChoice = [](PlanOptionsModel&) { return false; };
        LaterSchemaReaders readers(ImportGeneration::Newest, links());
        PlanObjectsImport planImport(ImportGeneration::Newest, links());
        LaterSchemaDriver newest(ImportGeneration::Newest, {readers, styles, &planImport});
        CadastralImportEnvironment environment{host,     dialogs,      fixture.prompts, settings,
                                               folder,   home.path(),  {nullptr, nullptr, &newest, nullptr}};
        environment.longWork = &work;
        ImportCadastralXml(environment);
    }

    static constexpr int kParcels = 20000;
    // Built anew for each test, because GoogleTest makes a fresh fixture object per test; its size
    // is the expected byte total.
    const QByteArray plan = largePlan(kParcels);
    TempHome home;
    QString planPath;
    QString folder;
    MemorySettingsStore settings;
};

// Both cases run on one document, so the second also relies on the first having left the table and
// the flag alone.
TEST_F(LongReadTest, CancelWhileReadingOrListingLeavesThePlanAsItWas) {
    const QString reading = QStringLiteral("Чтение файла...");
    const QString parsing = QStringLiteral("Разбор файла...");
    const QString listing = QStringLiteral("Составление списка участков...");
    struct Case {
        const char* what;
        // Index into the stages the work object sees. cancelAt is in that stage's unit: bytes for
        // stage 0, parcels for stage 2.
        int cancelStage;
        qint64 cancelAt;
        QStringList stages;
        QStringList dialogsShown;
    };
    const std::vector<Case> cases{
        {"half the file read", 0, plan.size() / 2, {reading}, {}},
        {"the first parcels listed", 2, 1000, {reading, parsing, listing}, {QStringLiteral("insertion options"), QStringLiteral("default styles")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.shown.clear();
        // Messages pile up over the cases, so the difference is compared and not the total.
        const std::size_t messagesBefore = fixture.prompts.messages().size();
        ScriptedWork work(c.cancelStage, c.cancelAt);
        runCommand(work, c.cancelStage > 0);
        EXPECT_EQ(work.stages, c.stages);
        // The last recorded progress is in bytes in the first case and in parcels in the second,
        // hence the two limits.
        EXPECT_LT(work.done.back(), c.cancelStage == 0 ? plan.size() : kParcels);  // stopped on the way
        EXPECT_EQ(dialogs.shown, c.dialogsShown);
        EXPECT_EQ(points().textMatrix(1, 2), QStringLiteral("old"));
        EXPECT_EQ(points().textMatrix(1, 3), QString());
        EXPECT_FALSE(fixture.state.flags.bModified);
        // No message beyond the question about the filled table.
        EXPECT_EQ(fixture.prompts.messages().size() - messagesBefore, c.cancelStage > 0 ? 1u : 0u);
        EXPECT_EQ(fixture.status.last(), QStringLiteral("Импорт не выполнен."));
    }
}

TEST_F(LongReadTest, WithoutCancelTheProgressRunsToTheWholeFileAndEveryParcel) {
    ScriptedWork work;
    runCommand(work, true);
    // Three stages are expected from two runs, so a run can hold more than one stage.
    EXPECT_EQ(work.runs, 2);
    // An assertion that stops the test, since the lines below index up to stage 2.
    ASSERT_EQ(work.stages.size(), 3);
    EXPECT_EQ(work.totals[0], plan.size());
    EXPECT_EQ(work.done[0], plan.size());
    EXPECT_EQ(work.done[2], kParcels);
    EXPECT_TRUE(dialogs.shown.contains(QStringLiteral("parcels")));
    EXPECT_EQ(points().textMatrix(1, 2), QStringLiteral("old"));  // the parcel choice was cancelled
}

}  // namespace
}  // namespace veredan::testing
