/*
 * Runs the MapInfo import command against a scripted MapInfo and checks what reaches the table,
 * the prompts, the status line and MapInfo itself. Each test fills a MapInfoRun with a selection,
 * queues the user's replies with confirmAll() or answer(), and calls run() once. The replies must
 * be queued before run(), because the command asks for them while it works. The tests then compare
 * the rows and messages, and often the transcript, where every hold on MapInfo shows as an
 * "acquire" and its end as a "release".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "coordinate_import_fakes.h"
#include "import/coordinates/map_info_import.h"
#include "support/scripted_map_info.h"
#include "import/coordinates/import_status.h"

namespace veredan::testing {
namespace {

using Nodes = std::vector<std::vector<std::pair<double, double>>>;

// The first prompt of a run whose target table is accepted, so the expected prompt lists start
// with it.
const QString kQuestion = QStringLiteral("Импортировать объект из MapInfo? (Сначала откройте MapInfo, выделите нужную "
                                         "область и нажмите кнопку Да в этом окне)");
const QString kNotRunning = QStringLiteral("Программа MapInfo не открыта. Откройте программу, выделите нужную область "
                                           "и повторите попытку.");
// Besides being compared as text, this message and kNotRunning mark a failed hold when the first
// test works out how many releases to expect.
const QString kImportError = QStringLiteral("Произошла ошибка импорта.");

// One run of the command over the fakes and a scripted MapInfo.
struct MapInfoRun {
    // Members are built in the order declared, so host and settings must stay above dialogs, which
    // is constructed from them.
    FakeCoordinateHost host;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    ScriptedCoordinateDialogs dialogs{settings, host.numbers};
    PointInsertionOptions kept;
    MifColumnChoice mifColumns;
    ScriptedMapInfo map;
    // The table's own row limit unless a test lowers it, as the one with absurd counts does.
    std::int64_t maxPoints = kMaxTableRows;

    // Yes to the question; the options confirmed as edited (figures kept as
    // read unless the edit says otherwise); the column dialog confirmed as edited.
    void confirmAll(std::function<void(PointInsertionForm&)> options = {},
                    std::function<void(MifColumnForm&)> columns = {}) {
        // Replies are queued in the order the command asks for them. A run that is meant to end
        // before the column dialog has to clear mifReplies afterwards if it checks that nothing is
        // left over.
        answer(prompts, Answer::Yes);
        dialogs.options.thenConfirm([options](PointInsertionForm& form) {
            form.startNorthWest = false;
            form.clockwise = false;
            form.blankRowAfterContour = false;
            // The caller's edit comes last, so it can turn back on what was switched off above.
            if (options) options(form);
        });
        // An empty std::function would throw when called, so a reply that changes nothing stands
        // in for it.
        dialogs.mifReplies.push_back(columns ? columns : [](MifColumnForm&) {});
    }
    void run() {
        // The context is built at the time of the run, so whatever a test changed in the members
        // before, maxPoints included, takes effect.
        MapInfoImportContext context{host, dialogs, prompts, status, map, kept, mifColumns, maxPoints};
        ImportFromMapInfo(context);
    }
    // Contour, designation, X, Y, note and radius of every row.
    QStringList rows() const {
        // The table's X is MapInfo's y and its Y is MapInfo's x: a node {100, 12000000} appears as
        // "||12000000|100||". Keep this swap in mind when reading the expected rows below.
        return rowsOf(*host.table, {point_table::kParcel, point_table::kPointName, point_table::kX, point_table::kY,
                                    point_table::kNote, point_table::kSymbol});
    }
    // Counts attempts, failed ones included: a run that finds MapInfo closed at the first try
    // still gives 1. It relies on the transcript being kept.
    int holds() const { return int(map.transcript.count(QStringLiteral("acquire"))); }
};

// Each case stops the command at a later step, and the hold count shows how far it got: 0 before
// MapInfo is touched, 1 during the first reading of the selection, 2 once the column dialog is
// reached.
TEST(MapInfoImport, EveryEndingBeforeThePointsLeavesTheTableAndSaysSo) {
    const ScriptedMapObject square = ScriptedMapObject::figure(7, {{{0, 0}, {0, 10}, {10, 10}, {0, 0}}});
    struct Case {
        const char* what;
        std::function<void(MapInfoRun&)> setUp;
        QStringList messages;  // after the question
        QStringList statuses;
        int holds;
    };
    // Shown after the Yes and before the options, which is why cancelling the options still leaves
    // it among the statuses; the reading text follows only when the options are confirmed.
    const QString progress = QStringLiteral("Идет импорт объекта из MapInfo...");
    const QString reading = QStringLiteral("Идет импорт координат...");
    const std::vector<Case> cases{
        {"No to the question",
         [](MapInfoRun& run) { answer(run.prompts, Answer::No); }, {}, {}, 0},
        {"the options cancelled",
         [](MapInfoRun& run) {
             answer(run.prompts, Answer::Yes);
             run.dialogs.options.thenCancel();
         },
         {}, {progress, kImportNotDone}, 0},
        {"MapInfo not running",
         [](MapInfoRun& run) {
             run.confirmAll();
             // This ending comes before the column dialog, so the reply queued by confirmAll()
             // would stay unused and fail the check for an empty queue.
             run.dialogs.mifReplies.clear();
             run.map.acquireErrors = {429};
         },
         {kNotRunning}, {progress, reading, kImportNotDone}, 1},
        {"another failure of the first hold",
         [](MapInfoRun& run) {
             run.confirmAll();
             run.dialogs.mifReplies.clear();
             run.map.acquireErrors = {-2147221021};
         },
         {kImportError}, {progress, reading, kImportNotDone}, 1},
        {"MapInfo gone at the second hold",
         [](MapInfoRun& run) {
             run.confirmAll();
             run.dialogs.mifReplies.clear();
             // One entry per hold, with 0 for success: the first hold works and the second fails.
             run.map.acquireErrors = {0, 429};
         },
         {kNotRunning}, {progress, reading, kImportNotDone}, 2},
        {"another failure of the second hold",
         [](MapInfoRun& run) {
             run.confirmAll();
             run.dialogs.mifReplies.clear();
             run.map.acquireErrors = {0, 5};
         },
         {kImportError}, {progress, reading, kImportNotDone}, 2},
        {"nothing selected",
         [](MapInfoRun& run) {
             run.confirmAll();
             run.dialogs.mifReplies.clear();
             run.map.selection.clear();
         },
         {QStringLiteral("Объект в MapInfo не выделен!")}, {progress, reading, kImportNotDone}, 1},
        {"the column dialog cancelled",
         [](MapInfoRun& run) {
             run.confirmAll();
             // An empty optional is the cancelled dialog. It replaces the confirming reply and is
             // used up during the second hold.
             run.dialogs.mifReplies = {std::nullopt};
         },
         {}, {progress, reading, kImportNotDone}, 2},
        {"a selection of texts and arcs only",
         [](MapInfoRun& run) {
             run.confirmAll();
             // None of these objects gives a point. The command then ends with its own status
             // instead of kImportNotDone, and without a message box.
             run.map.selection = {ScriptedMapObject::box(1, 0, 0, 5, 5), ScriptedMapObject::box(10, 1, 1, 2, 2)};
         },
         {}, {progress, reading, QStringLiteral("Нет ни одной точки для импорта.")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapInfoRun run;
        // Set before setUp so that a case can replace or clear the selection.
        run.map.selection = {square};
        c.setUp(run);
        // Every message after the question is a box with OK. These answers go in behind the Yes
        // that setUp queued, matching the order of the prompts.
        for (qsizetype i = 0; i < c.messages.size(); ++i) answer(run.prompts, Answer::Ok);
        const QStringList before = run.rows();
        run.run();
        EXPECT_EQ(run.rows(), before);
        EXPECT_EQ(run.host.modifiedMarks, 0);
        QStringList expected{kQuestion};
        expected << c.messages;
        EXPECT_EQ(run.prompts.asked(), expected);
        EXPECT_EQ(run.status.texts(), c.statuses);
        EXPECT_TRUE(run.prompts.allAnswered());
        EXPECT_TRUE(run.dialogs.options.allAnswered());
        EXPECT_TRUE(run.dialogs.mifReplies.empty());
        EXPECT_EQ(run.holds(), c.holds);
        // Every hold that succeeded is let go.
        const int failedHolds = int(std::count_if(c.messages.begin(), c.messages.end(), [](const QString& m) {
            return m == kNotRunning || m == kImportError;
        }));
        // A failed hold has nothing to let go. With MapInfo gone at the second hold there are two
        // acquires and one failure, so one release is expected.
        EXPECT_EQ(int(run.map.transcript.count(QStringLiteral("release"))), c.holds - failedHolds);
    }
}

// Without a focused table the command stops at its first message. No Yes is queued, and the empty
// transcript proves MapInfo was not even contacted.
TEST(MapInfoImport, TheTargetChecksComeBeforeTheQuestion) {
    MapInfoRun run;
    run.host.focused.reset();
    answer(run.prompts, Answer::Ok);
    run.run();
    EXPECT_EQ(run.prompts.asked(), QStringList{QStringLiteral("Сначала выберите таблицу для импорта координат.")});
    EXPECT_EQ(run.status.texts(), QStringList{kImportNotDone});
    EXPECT_TRUE(run.map.transcript.isEmpty());
}

// Only the side that clips moves: the upper y goes from 10000000 through 11000000 and 12000000 to
// 13000000, which is the first to hold 12345678, while the other three sides stay put.
TEST(MapInfoImport, TheBoundsWidenAMillionAtATimeUntilNothingIsClipped) {
    MapInfoRun run;
    // The largest y lies 2 345 678 beyond the start bounds; a line drawn east to west.
    run.map.selection = {ScriptedMapObject::figure(4, {{{100, 12'000'000}, {200, 12'345'678}, {300, 12'000'000}}}),
                         ScriptedMapObject::line(300, 12'100'000, 100, 12'200'000)};
    run.confirmAll([](PointInsertionForm& form) { form.numberingMode = PointInsertionOptions::kNumberNone; });
    run.run();
    // The last entry is the real extent widened by a tenth of its size on each side. For x, 100 to
    // 300 is 200 wide, so 20 is added: 80 to 320. For y, 345678 gives 34567.8: 11965432.2 to
    // 12380245.8.
    EXPECT_EQ(run.map.boundsSent(), (QStringList{
                                        "-5000000 -5000000 10000000 10000000",
                                        "-5000000 -5000000 10000000 11000000",
                                        "-5000000 -5000000 10000000 12000000",
                                        "-5000000 -5000000 10000000 13000000",
                                        "80 11965432.2 320 12380245.8",
                                    }));
    // Four holds for the four bounds tried and one more for the final bounds, since each setting
    // of the bounds takes its own hold.
    EXPECT_EQ(run.holds(), 5);
    // Numbering is off, so the designations are empty. The line keeps the direction it was drawn
    // in, with its eastern end first.
    EXPECT_EQ(run.rows(), (QStringList{"||12000000|100||", "||12345678|200||", "||12000000|300||",
                                       "||12100000|300||", "||12200000|100||"}));
    EXPECT_EQ(run.status.last(),
              QStringLiteral("Импортировано точек: 5, найдено наименований точек (взятых из подписей точек): 0."));
}

// Guards the end of the widening loop: with a program that reports clipping at any bounds, only
// the 32-bit limit can stop it.
TEST(MapInfoImport, AProgramThatAlwaysClipsEndsAtTheLimitOfTheBounds) {
    MapInfoRun run;
    run.map.selection = {ScriptedMapObject::point(0, 0)};
    run.map.alwaysClips = true;
    run.confirmAll();
    answer(run.prompts, Answer::Ok);
    // The run fails while still looking for the extent, so the column dialog is not shown.
    run.dialogs.mifReplies.clear();
    const QStringList before = run.rows();
    run.run();
    const QStringList bounds = run.map.boundsSent();
    ASSERT_FALSE(bounds.isEmpty());
    // The last bounds still fit 32 bits; one more million would not.
    EXPECT_EQ(bounds.last(), QStringLiteral("-2147000000 -2147000000 2147000000 2147000000"));
    // No hold is added for final bounds, because the extent was never found.
    EXPECT_EQ(run.holds(), bounds.size());
    EXPECT_EQ(run.prompts.asked().last(), kImportError);
    EXPECT_EQ(run.status.last(), kImportNotDone);
    EXPECT_EQ(run.rows(), before);
    EXPECT_EQ(run.map.transcript.count(QStringLiteral("acquire")), run.map.transcript.count(QStringLiteral("release")));
}

// Pairs each kind of object with its rows and with the count in the status, which is not always
// the number of rows: the row that closes a region or rectangle is left out, so two triangles give
// 8 rows but 6 points. A closed polyline does count its closing node, giving 4 for 4 rows.
TEST(MapInfoImport, EachKindOfObjectBecomesItsContours) {
    struct Case {
        const char* what;
        std::vector<ScriptedMapObject> selection;
        bool numberContours;
        bool normalise;  // north-west start, clockwise
        QStringList rows;
        int imported;
    };
    // The ellipse becomes one row, its centre at x 12 and y 21, with half the width, 2, as radius.
    // Point numbers run on from one polygon to the next (н4 follows н3), and contours are marked
    // "(1)" and "(2)" only when there is more than one. In the rounding case y 2.125 gives 2.12
    // and 2.1251 gives 2.13. North-west start and clockwise order apply to closed lines only; an
    // open one would change its shape.
    const std::vector<Case> cases{
        {"an ellipse 4 wide and 2 high", {ScriptedMapObject::box(2, 10, 20, 14, 22)}, false, false,
         {"|н1|21|12||2"}, 1},
        {"a rectangle: four corners, closed", {ScriptedMapObject::box(8, 1, 2, 3, 4)}, false, false,
         {"|н1|2|1||", "|н2|4|1||", "|н3|4|3||", "|н4|2|3||", "|н1|2|1||"}, 4},
        {"one region of two polygons numbered", {ScriptedMapObject::figure(7, {{{0, 0}, {0, 5}, {5, 5}, {0, 0}},
                                                                              {{9, 9}, {9, 8}, {8, 8}, {9, 9}}})},
         true, false,
         {"(1)|н1|0|0||", "(1)|н2|5|0||", "(1)|н3|5|5||", "(1)|н1|0|0||", "(2)|н4|9|9||", "(2)|н5|8|9||",
          "(2)|н6|8|8||", "(2)|н4|9|9||"},
         6},
        {"one polygon numbered: no contour designation", {ScriptedMapObject::figure(7, {{{0, 0}, {0, 5}, {5, 5}, {0, 0}}})},
         true, false, {"|н1|0|0||", "|н2|5|0||", "|н3|5|5||", "|н1|0|0||"}, 3},
        {"a repeated node is dropped, coordinates rounded half to even",
         {ScriptedMapObject::figure(4, {{{1.005, 2.125}, {1.005, 2.125}, {1.0051, 2.1251}, {7, 7}}})}, false, false,
         {"|н1|2.12|1||", "|н2|2.13|1.01||", "|н3|7|7||"}, 3},
        {"an open polyline keeps its node order", {ScriptedMapObject::figure(4, {{{10, 0}, {0, 0}, {0, 10}}})},
         false, true, {"|н1|0|10||", "|н2|0|0||", "|н3|10|0||"}, 3},
        {"a closed polyline is turned like a region", {ScriptedMapObject::figure(4, {{{10, 0}, {0, 0}, {0, 10}, {10, 0}}})},
         false, true, {"|н1|10|0||", "|н2|0|10||", "|н3|0|0||", "|н1|10|0||"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapInfoRun run;
        run.map.selection = c.selection;
        // Set on the remembered choice rather than in the dialog: the form starts from it, and the
        // reply queued by confirmAll() leaves it as it is.
        run.mifColumns.numberContours = c.numberContours;
        const bool normalise = c.normalise;
        run.confirmAll([normalise](PointInsertionForm& form) {
            form.startNorthWest = normalise;
            form.clockwise = normalise;
        });
        run.run();
        EXPECT_EQ(run.rows(), c.rows);
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: %1, найдено наименований точек (взятых из "
                                                    "подписей точек): 0.")
                                         .arg(c.imported));
        // The table is marked as modified once per import, however many contours were written.
        EXPECT_EQ(run.host.modifiedMarks, 1);
    }
}

// A point object on a vertex gives that vertex its name. When such points are skipped, its note
// joins the vertex's note and its own row disappears; when they are kept, the note stays on the
// point's own row.
TEST(MapInfoImport, PointObjectsNameTheVerticesTheyLieOn) {
    // A region whose note column says "угол", and a point object "15" with
    // the note "столб" on its vertex (0, 10); another point "16" off it.
    const QHash<QString, QString> regionValues{{"Номер", ""}, {"Примечание", "угол"}};
    struct Case {
        const char* what;
        bool skipVertexPoints;
        bool oneNumberForSamePoints;
        QStringList rows;
        int imported;
        int named;
    };
    // The vertex (0, 10) is the row with X 10 and Y 0. Naming it uses up no automatic number, so
    // the next vertex is н2. The totals are the same in all three cases: three vertices and two
    // point objects make 5, and both point objects count as named, even where "7" replaces "15".
    const std::vector<Case> cases{
        {"vertex points skipped", true, false,
         {"|н1|0|0|угол|", "|15|10|0|угол; столб|", "|н2|10|10|угол|", "|н1|0|0|угол|", "|16|30|30||"}, 5, 2},
        {"vertex points kept", false, false,
         {"|н1|0|0|угол|", "|15|10|0|угол|", "|н2|10|10|угол|", "|н1|0|0|угол|", "|15|10|0|столб|", "|16|30|30||"},
         5, 2},
        {"one number for the same points: the table's designation wins", true, true,
         {"|н1|0|0|угол|", "|7|10|0|угол; столб|", "|н2|10|10|угол|", "|н1|0|0|угол|", "|16|30|30||"}, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapInfoRun run;
        // Puts "7" at X 10, Y 0, the very vertex that point "15" lies on. It is there in all three
        // cases but matters only when one number is used for the same points.
        run.host.numbers = ListedPointNumbers({{10, 0, QStringLiteral("7")}}, 1);
        run.map.columns = QStringList{"Номер", "Примечание"};
        run.map.selection = {
            ScriptedMapObject::figure(7, {{{0, 0}, {0, 10}, {10, 10}, {0, 0}}}, regionValues),
            ScriptedMapObject::point(0, 10, {{"Номер", "15"}, {"Примечание", "столб"}}),
            ScriptedMapObject::point(30, 30, {{"Номер", "16"}}),
        };
        const bool skip = c.skipVertexPoints;
        const bool oneNumber = c.oneNumberForSamePoints;
        run.confirmAll(
            [skip, oneNumber](PointInsertionForm& form) {
                form.skipVertexPoints = skip;
                form.oneNumberForSamePoints = oneNumber;
            },
            [](MifColumnForm& form) {
                // Entry 0 is "(нет)", so the columns count from 1: 1 is "Номер" and 2 is
                // "Примечание".
                form.pointEntry = 1;
                form.noteEntry = 2;
            });
        run.run();
        EXPECT_EQ(run.rows(), c.rows);
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: %1, найдено наименований точек (взятых из "
                                                    "подписей точек): %2.")
                                         .arg(c.imported)
                                         .arg(c.named));
    }
}

// The label presets the point column only if it is exactly a column name. "Участок" is entry 2
// after "(нет)" and "Номер", while an expression matches nothing and gives -1.
TEST(MapInfoImport, TheColumnDialogListsTheColumnsAndPresetsTheLabelColumn) {
    struct Case {
        const char* what;
        QString label;
        bool numberContours;
        int pointEntry;
    };
    const std::vector<Case> cases{
        {"the label is a column", QStringLiteral("Участок"), false, 2},
        {"the label is an expression", QStringLiteral("Номер + \"a\""), true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapInfoRun run;
        // Stands for column positions remembered from a file import. They mean nothing for
        // MapInfo's named columns, so the form must not start from them; only the contour
        // numbering flag carries over.
        run.mifColumns = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1"), c.numberContours};
        run.map.columns = QStringList{"Номер", "Участок"};
        run.map.label = c.label;
        run.map.selection = {ScriptedMapObject::box(1, 0, 0, 1, 1)};
        run.confirmAll();
        // Replaces the confirming reply queued just above, so the form is recorded and then
        // cancelled.
        run.dialogs.mifReplies = {std::nullopt};
        run.run();
        ASSERT_EQ(run.dialogs.mifForms.size(), 1u);
        const MifColumnForm& form = run.dialogs.mifForms.front();
        EXPECT_EQ(form.entries, (QStringList{"(нет)", "Номер", "Участок"}));
        EXPECT_EQ(form.pointEntry, c.pointEntry);
        EXPECT_EQ(form.contourEntry, -1);
        EXPECT_EQ(form.numberContours, c.numberContours);
        // Numbering the contours and taking their names from a column exclude each other, so the
        // contour list is enabled only while numbering is off.
        EXPECT_EQ(form.contourEnabled, !c.numberContours);
        EXPECT_FALSE(form.positions);
        // A cancel leaves no column of an earlier file import behind.
        EXPECT_EQ(run.mifColumns.pointColumn, QString());
        EXPECT_EQ(run.mifColumns.numberContours, c.numberContours);
    }
}

// Compares the whole conversation with MapInfo, so an added, dropped or reordered request fails
// here. The selection is walked three times: for the extent, for the figures and for the point
// objects. Each walk starts again with Fetch First, and the last two share one hold.
TEST(MapInfoImport, TheTextsSentAndTheirOrder) {
    MapInfoRun run;
    run.map.columns = QStringList{"Номер"};
    run.map.label = QStringLiteral("Номер");
    run.map.selection = {ScriptedMapObject::point(1.5, 2.5, {{"Номер", "12"}}),
                         ScriptedMapObject::line(1, 2, 3, 4)};
    // The point column comes from the label and the contour column from this edit, so both are
    // "Номер". The line is asked for it once and the point twice.
    run.confirmAll({}, [](MifColumnForm& form) { form.contourEntry = 1; });
    run.run();
    const QString bounds0 = QStringLiteral("Do Set CoordSys NonEarth Units \"m\" Bounds (-5000000,-5000000)(10000000,10000000)");
    // The final bounds follow from x 1 to 3 and y 2 to 4: each is 2 wide, so 0.2 is added on each
    // side. In the figure pass the point object is asked only for its type, as is the line in the
    // point pass.
    EXPECT_EQ(run.map.transcript, (QStringList{
                                      // extent pass
                                      "acquire", "Eval SelectionInfo(3)", "Eval MapperInfo(FrontWindow(), 17)", bounds0,
                                      "Do Fetch First From Selection", "Eval ObjectInfo(Selection.Obj,1)",
                                      "Eval ObjectGeography(Selection.Obj,1)", "Eval ObjectGeography(Selection.Obj,2)",
                                      "Do Fetch Next From Selection", "Eval ObjectInfo(Selection.Obj,1)",
                                      "Eval ObjectGeography(Selection.Obj,1)", "Eval ObjectGeography(Selection.Obj,2)",
                                      "Eval ObjectGeography(Selection.Obj,3)", "Eval ObjectGeography(Selection.Obj,4)",
                                      // the final bounds and the columns
                                      "release", "acquire", "Eval SelectionInfo(3)",
                                      "Eval MapperInfo(FrontWindow(), 17)",
                                      "Do Set CoordSys NonEarth Units \"m\" Bounds (0.8,1.8)(3.2,4.2)",
                                      "Eval LayerInfo(FrontWindow(),1,15)", "Eval NumCols(\"Selection\")",
                                      "Eval ColumnInfo(\"Selection\", \"col1\", 1)",
                                      // figure pass
                                      "Do Fetch First From Selection", "Eval ObjectInfo(Selection.Obj,1)",
                                      "Do Fetch Next From Selection", "Eval ObjectInfo(Selection.Obj,1)",
                                      "Eval Selection.Номер", "Eval ObjectGeography(Selection.Obj,1)",
                                      "Eval ObjectGeography(Selection.Obj,2)", "Eval ObjectGeography(Selection.Obj,3)",
                                      "Eval ObjectGeography(Selection.Obj,4)",
                                      // point pass
                                      "Do Fetch First From Selection", "Eval ObjectInfo(Selection.Obj,1)",
                                      "Eval Selection.Номер", "Eval Selection.Номер",
                                      "Eval ObjectGeography(Selection.Obj,2)", "Eval ObjectGeography(Selection.Obj,1)",
                                      "Do Fetch Next From Selection", "Eval ObjectInfo(Selection.Obj,1)", "release"}));
    // The choice is kept by column name, not by its place in the list.
    EXPECT_EQ(run.mifColumns.pointColumn, QStringLiteral("Номер"));
    EXPECT_EQ(run.mifColumns.contourColumn, QStringLiteral("Номер"));
}

TEST(MapInfoImport, RegionNodesAreAskedWithTheirSectionAndNodeNumbers) {
    MapInfoRun run;
    // Two polygons of different length, so that swapped section and node numbers would show up in
    // the requests.
    run.map.selection = {ScriptedMapObject::figure(7, {{{0, 0}}, {{5, 5}, {6, 6}}})};
    run.confirmAll();
    run.run();
    // Request 21 asks for the number of polygons, and 21 plus the section number for the nodes of
    // that section: 22 for the first, 23 for the second. Sections and nodes count from 1, and Y is
    // asked before X.
    const QStringList figureCalls = run.map.transcript.filter(QRegularExpression("ObjectInfo\\(Selection.Obj,2|ObjectNode"));
    EXPECT_EQ(figureCalls, (QStringList{"Eval ObjectInfo(Selection.Obj,21)", "Eval ObjectInfo(Selection.Obj,22)",
                                        "Eval ObjectNodeY(Selection.Obj, 1,1)", "Eval ObjectNodeX(Selection.Obj, 1,1)",
                                        "Eval ObjectInfo(Selection.Obj,23)", "Eval ObjectNodeY(Selection.Obj, 2,1)",
                                        "Eval ObjectNodeX(Selection.Obj, 2,1)", "Eval ObjectNodeY(Selection.Obj, 2,2)",
                                        "Eval ObjectNodeX(Selection.Obj, 2,2)"}));
}

TEST(MapInfoImport, ARejectedAnswerKeepsTheValueBeforeIt) {
    // The second node's coordinates are rejected: it repeats the first and is dropped.
    MapInfoRun run;
    run.map.selection = {ScriptedMapObject::figure(4, {{{1, 1}, {2, 2}, {3, 3}}})};
    // Both coordinates have to be rejected for the node to vanish. With only one rejected, the
    // node would mix an old and a new value, differ from the first and stay.
    run.map.rejected = QStringList{"ObjectNodeY(Selection.Obj, 1,2)", "ObjectNodeX(Selection.Obj, 1,2)"};
    run.confirmAll([](PointInsertionForm& form) { form.numberingMode = PointInsertionOptions::kNumberNone; });
    run.run();
    // The reading goes on after the rejected node, so the third one is still imported.
    EXPECT_EQ(run.rows(), (QStringList{"||1|1||", "||3|3||"}));
}

TEST(MapInfoImport, AbsurdCountsEndTheRunInsteadOfHangingIt) {
    // A region that claims 10^15 polygons, none of which has a node. The
    // bound on reads follows the table's size; a small one keeps the test short.
    MapInfoRun run;
    run.maxPoints = 1000;
    // Without a transcript there are no holds or releases to count, so this test checks the
    // messages, the rows and the modified marks instead.
    run.map.keepTranscript = false;
    run.map.selection = {ScriptedMapObject::figure(7, {{{0, 0}, {0, 5}, {5, 5}, {0, 0}}})};
    run.map.answers.insert(QStringLiteral("ObjectInfo(Selection.Obj,21)"), QStringLiteral("1000000000000000"));
    // With the node count rejected, the polygons add no points, so a limit on points alone would
    // never be reached. The reads themselves have to be bounded.
    run.map.rejected = QStringList{"ObjectInfo(Selection.Obj,22)"};
    run.confirmAll();
    answer(run.prompts, Answer::Ok);
    const QStringList before = run.rows();
    run.run();
    EXPECT_EQ(run.prompts.asked().last(),
              QStringLiteral("Произошла ошибка импорта. Выделенные объекты содержат слишком много узлов."));
    EXPECT_EQ(run.status.last(), kImportNotDone);
    // Running into the limit drops the whole import: no partial rows are written and the table is
    // not marked as modified.
    EXPECT_EQ(run.rows(), before);
    EXPECT_EQ(run.host.modifiedMarks, 0);
}

}  // namespace
}  // namespace veredan::testing
