/*
 * Checks how the block boundary, zones and bounds of a cadastral plan get from XML into the
 * drawing table. The builders nest: corners make a ring, rings a spatial element, that a zone or
 * bound, and those the body of a plan. The first tests stop at the objects found and their labels,
 * the next drive the options model on hand-made states, and the fixture tests run the driver of a
 * generation with dialogs answered by callbacks. The chosen lists in the state link the stages:
 * they hold labels for the dialog and positions once it is confirmed.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "drawing/document_point_numbers.h"
#include "drawing/new_point_styles.h"
#include "import_session_fixture.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/pages_import_host.h"
#include "import/cadastral/plan_objects.h"
#include "import/cadastral/plan_objects_import.h"
#include "import/cadastral/plan_options_model.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

// A ring of "x:y" corners in the given name form: "Spa2:" prefixed newest
// names, "" unprefixed newest names, "old" the second generation's names.
QString ring(const QStringList& corners, const QString& form) {
    // The corners are numbered from 1 and the first is not repeated at the end, so closing the
    // contour is left to the import.
    const bool old = form == QLatin1String("old");
    const QString p = old ? QString() : form;
    QString xml = old ? QStringLiteral("<Spatial_Element>") : QStringLiteral("<%1SpatialElement>").arg(p);
    int n = 1;
    for (const QString& corner : corners) {
        const QStringList xy = corner.split(u':');
        // The first arg call fills %1 with the point number and the second fills the remaining
        // markers together. In the newer form this puts the prefix in at each %4, and an empty
        // prefix gives plain names from the same pattern. The corner "10:0" becomes X="10" and
        // Y="0".
        xml += old ? QStringLiteral("<Spelement_Unit Su_Nmb=\"%1\"><Ordinate X=\"%2\" Y=\"%3\"/></Spelement_Unit>")
                         .arg(n++)
                         .arg(xy.value(0), xy.value(1))
                   : QStringLiteral("<%4SpelementUnit SuNmb=\"%1\"><%4Ordinate X=\"%2\" Y=\"%3\"/></%4SpelementUnit>")
                         .arg(n++)
                         .arg(xy.value(0), xy.value(1), p);
    }
    return xml + (old ? QStringLiteral("</Spatial_Element>") : QStringLiteral("</%1SpatialElement>").arg(p));
}

// A square of side 10 with its north-west corner at (north, east).
QStringList square(int north, int east) {
    // The corners run clockwise: square(10, 0) gives 10:0, 10:10, 0:10 and 0:0.
    const auto c = [](int x, int y) { return QStringLiteral("%1:%2").arg(x).arg(y); };
    return {c(north, east), c(north, east + 10), c(north - 10, east + 10), c(north - 10, east)};
}

QString spatial(const QStringList& rings, const QString& form) {
    // Only the old form changes this name. With "Spa2:" the container stays unprefixed and the
    // prefix is on the elements inside it.
    const QString name = form == QLatin1String("old") ? QStringLiteral("Entity_Spatial") : QStringLiteral("EntitySpatial");
    return QStringLiteral("<%1>").arg(name) + rings.join(QString()) + QStringLiteral("</%1>").arg(name);
}

// A zone or bound: its number (none when null) and its geometry.
QString zone(const char* number, const QString& geometry) {
    return QStringLiteral("<Zone>") +
           (number ? QStringLiteral("<AccountNumber>%1</AccountNumber>").arg(QString::fromUtf8(number)) : QString()) +
           geometry + QStringLiteral("</Zone>");
}
// Each entry of boundaries gets a Boundary element of its own, so a bound can have several spatial
// elements, whereas a zone holds its geometry directly.
QString bound(const char* number, const QStringList& boundaries) {
    QString xml = QStringLiteral("<Bound>");
    if (number) xml += QStringLiteral("<AccountNumber>%1</AccountNumber>").arg(QString::fromUtf8(number));
    xml += QStringLiteral("<Boundaries>");
    for (const QString& b : boundaries) xml += QStringLiteral("<Boundary>") + b + QStringLiteral("</Boundary>");
    return xml + QStringLiteral("</Boundaries></Bound>");
}

// A newest plan under a default namespace with "Spa2:" spatial elements.
QString newestPlan(const QString& body) {
    // The parcel at 900, 900 is part of each plan built here, and its ring is prefixed whatever
    // form the body uses. The plan objects in these tests lie at east 0, so the parcel's
    // coordinates would stand out if it got into the table.
    return QStringLiteral("<extract_cadastral_plan_territory xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
                          "xmlns:Spa2=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1\">"
                          "<CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>"
                          "<Parcel CadastralNumber=\"02:55:010101:1\">") +
           spatial({ring(square(900, 900), QStringLiteral("Spa2:"))}, QStringLiteral("Spa2:")) +
           QStringLiteral("</Parcel></Parcels>") + body + QStringLiteral("</CadastralBlock></CadastralBlocks></extract_cadastral_plan_territory>");
}

struct PlanObjectsTest : ::testing::Test, ImportSessionFixture {
    void SetUp() override { newDrawing(); }
    // A new document with its drawing tab selected.
    void newDrawing() {
        fixture.newDocument();
        fixture.state.flags.bModified = false;
        ASSERT_TRUE(fixture.selectSection(QStringLiteral("Чертеж")));
    }

    // The driver of the generation with the real readers and plan import,
    // no parcel chosen: the plan alone.
    void run(ImportGeneration generation, const QString& xml) {
        load(xml);
        ImportSession s = session();
        dialogs.stylesSymbol = QStringLiteral("квадрат");
        dialogs.editChoice = [](ParcelChoiceModel&) { return false; };
        LaterSchemaReaders readers(generation, links());
        // The driver is given a pointer to this object, so it has to live until the run ends; the
        // driver itself is a temporary of the last statement.
        PlanObjectsImport plan(generation, links());
        LaterSchemaDriver(generation, {readers, styles, &plan}).run(s, 0);
    }

    // The designation of every contour: a contour runs from its first point
    // to the row that repeats it. A contour left open is reported as "open".
    QStringList contours() {
        QStringList out;
        // Holds the row of the current contour's first point, or -1 between contours. For the
        // square at 10, 0 it is set at the row 10, 0; three rows pass, and the fifth matches the
        // first and resets it. Rows without an x value are passed over, and coordinates are
        // compared as text, so the closing row must repeat the first one exactly.
        int start = -1;
        for (int r = 1; r < points().rows(); ++r) {
            const QString x = points().textMatrix(r, 3), y = points().textMatrix(r, 4);
            if (x.isEmpty()) continue;
            if (start < 0) {
                start = r;
                out << points().textMatrix(r, 1);
            } else if (x == points().textMatrix(start, 3) && y == points().textMatrix(start, 4)) {
                start = -1;
            }
        }
        if (start >= 0) out << QStringLiteral("open");
        return out;
    }
};

TEST(PlanCandidates, LabelsShareOneCounterAndEveryObjectKeepsItsOwnNumber) {
    struct Case {
        const char* what;
        QString body;
        const char* bounds;
        const char* zones;
    };
    const QString g = spatial({ring(square(10, 0), QStringLiteral("Spa2:"))}, QStringLiteral("Spa2:"));
    const std::vector<Case> cases{
        {"three unnumbered bounds, two numbered zones",
         QStringLiteral("<Bounds>") + bound(nullptr, {g}) + bound(nullptr, {g}) + bound(nullptr, {g}) +
             QStringLiteral("</Bounds><Zones>") + zone("02.1", g) + zone("02.2", g) + QStringLiteral("</Zones>"),
         "/*/Граница 1/*/Граница 2/*/Граница 3", "/*/02.1/*/02.2"},
        {"one bound and one zone without numbers",
         QStringLiteral("<Bounds>") + bound(nullptr, {g}) + QStringLiteral("</Bounds><Zones>") + zone(nullptr, g) +
             QStringLiteral("</Zones>"),
         "/*/Граница 1", "/*/Зона 2"},
        {"a middle zone without a number keeps the later numbers in place",
         QStringLiteral("<Zones>") + zone("z1", g) + zone(nullptr, g) + zone("z3", g) + QStringLiteral("</Zones>"), "",
         "/*/z1/*/Зона 2/*/z3"},
        {"a number holding the separator stays one candidate",
         QStringLiteral("<Zones>") + zone("a/*/b", g) + QStringLiteral("</Zones>"), "", "/*/a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument document;
        ASSERT_TRUE(document.loadBytes(newestPlan(c.body).toUtf8()).ok());
        QString bounds, zones;
        ListPlanCandidates(FindCadastralPlanObjects(document, ImportGeneration::Newest), bounds, zones);
        EXPECT_EQ(bounds, QString::fromUtf8(c.bounds));
        EXPECT_EQ(zones, QString::fromUtf8(c.zones));
    }
}

TEST(PlanCandidates, FindsEachObjectsOwnGeometryAndTheBlockNumberByGeneration) {
    const QString g = spatial({ring(square(10, 0), QString())}, QString());
    // Two rings inside one spatial element count as one spatial, while the two boundaries of b1
    // below, each with its own element, count as two.
    const QString twoRings = spatial({ring(square(10, 0), QString()), ring(square(40, 0), QString())}, QString());
    const QString body = QStringLiteral("<SpatialData>") + g + QStringLiteral("</SpatialData><Zones>") +
                         zone("z1", twoRings) + zone("z2", QString()) + QStringLiteral("</Zones><Bounds>") +
                         bound("b1", {g, g}) + bound("b2", {g}) + QStringLiteral("</Bounds>");
    XmlDocument document;
    ASSERT_TRUE(document.loadBytes(newestPlan(body).toUtf8()).ok());

    const CadastralPlanObjects newest = FindCadastralPlanObjects(document, ImportGeneration::Newest);
    EXPECT_TRUE(newest.hasSpatialData);
    EXPECT_FALSE(newest.blockSpatial.isNull());
    EXPECT_EQ(newest.blockNumber, QStringLiteral("02:55:010101"));
    ASSERT_EQ(newest.zones.size(), 2u);
    EXPECT_EQ(newest.zones[0].spatials.size(), 1u);
    // A zone without geometry is still listed, so the positions of the zones after it do not
    // shift.
    EXPECT_TRUE(newest.zones[1].spatials.empty());
    ASSERT_EQ(newest.bounds.size(), 2u);
    EXPECT_EQ(newest.bounds[0].spatials.size(), 2u) << "every boundary of a bound is its own";
    EXPECT_EQ(newest.bounds[1].number, QStringLiteral("b2"));
    EXPECT_EQ(newest.bounds[1].spatials.size(), 1u);

    // The second generation reads neither "EntitySpatial" nor "CadastralBlock".
    const CadastralPlanObjects second = FindCadastralPlanObjects(document, ImportGeneration::Second);
    // SpatialData and Zones are found under both generations, so the objects are there; what is
    // missing is their geometry and the block number, whose element names differ.
    EXPECT_TRUE(second.hasSpatialData);
    EXPECT_TRUE(second.blockSpatial.isNull());
    EXPECT_TRUE(second.blockNumber.isEmpty());
    EXPECT_TRUE(second.zones[0].spatials.empty());

    XmlDocument plain;
    ASSERT_TRUE(plain.loadBytes("<KPT><Parcels><Parcel/></Parcels></KPT>").ok());
    EXPECT_TRUE(FindCadastralPlanObjects(plain, ImportGeneration::Newest).empty());
}

ImportState planState(int bounds, int zones, bool blockBoundary, const QStringList& extraZones = {}) {
    ImportState state;
    for (int i = 0; i < bounds; ++i) state.sChosenBounds += QStringLiteral("/*/Граница %1").arg(i + 1);
    for (int i = 0; i < zones; ++i) state.sChosenZones += QStringLiteral("/*/z%1").arg(i + 1);
    for (const QString& z : extraZones) state.sChosenZones += QStringLiteral("/*/") + z;
    state.bHasBlockBoundary = blockBoundary;
    return state;
}

TEST(PlanOptionsModelTest, PagesBySevenAndShowsFourteen) {
    struct Case {
        int count;
        bool pagingEnabled;
        std::vector<int> firstPage;
        std::vector<int> afterNext;
        std::vector<int> afterTwoNext;
    };
    const auto range = [](int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    };
    // At most 14 positions show at a time, and a turn moves by 7. Six fit with paging off. Seven
    // switch it on, yet a turn moves nothing, as no position lies past the window. With 15, one
    // turn goes from 0-13 to 7-14, and the next stays there because the last position is already
    // in view.
    const std::vector<Case> cases{
        {6, false, range(0, 5), range(0, 5), range(0, 5)},
        {7, true, range(0, 6), range(0, 6), range(0, 6)},
        {15, true, range(0, 13), range(7, 14), range(7, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PlanOptionsModel model(planState(0, c.count, true));
        EXPECT_EQ(model.pagingEnabled(PlanOptionsModel::Zones), c.pagingEnabled);
        EXPECT_EQ(model.visible(PlanOptionsModel::Zones), c.firstPage);
        model.turnPage(PlanOptionsModel::Zones, +1);
        EXPECT_EQ(model.visible(PlanOptionsModel::Zones), c.afterNext);
        model.turnPage(PlanOptionsModel::Zones, +1);
        EXPECT_EQ(model.visible(PlanOptionsModel::Zones), c.afterTwoNext);
        // For 15 zones the first turn back goes from 7 to 0, and the second must stop there.
        model.turnPage(PlanOptionsModel::Zones, -1);
        model.turnPage(PlanOptionsModel::Zones, -1);
        EXPECT_EQ(model.visible(PlanOptionsModel::Zones), c.firstPage);
        EXPECT_EQ(model.count(PlanOptionsModel::Bounds), 0);
    }
}

TEST(PlanOptionsModelTest, ConfirmWritesTickedPositionsAndTheResult) {
    ImportState state = planState(3, 2, true);
    PlanOptionsModel model(state);
    EXPECT_TRUE(model.blockBoundaryEnabled());
    EXPECT_TRUE(model.blockBoundaryChecked());
    model.mark(PlanOptionsModel::Bounds, false);
    model.setChecked(PlanOptionsModel::Bounds, 1, true);
    // The zone boxes start ticked, so clearing position 0 is enough to leave position 1 chosen.
    model.setChecked(PlanOptionsModel::Zones, 0, false);
    ASSERT_TRUE(model.confirm(state, 10));
    EXPECT_EQ(state.sChosenBounds, QStringLiteral("/*/1"));
    EXPECT_EQ(state.sChosenZones, QStringLiteral("/*/1"));
    EXPECT_TRUE(state.bImportBlockBoundary);
    // The state is the same in both calls, so the flag alone decides: result 1 needs an accepted
    // dialog as well as something chosen.
    EXPECT_EQ(PlanChoiceResult(state, true), 1);
    EXPECT_EQ(PlanChoiceResult(state, false), 2) << "cancelled";

    // Nothing ticked and no block boundary in the file: confirmed, result 2.
    ImportState none = planState(1, 1, false);
    PlanOptionsModel empty(none);
    EXPECT_FALSE(empty.blockBoundaryEnabled());
    empty.setBlockBoundaryChecked(true);
    EXPECT_FALSE(empty.blockBoundaryChecked()) << "a disabled box cannot be ticked";
    empty.mark(PlanOptionsModel::Bounds, false);
    empty.mark(PlanOptionsModel::Zones, false);
    ASSERT_TRUE(empty.confirm(none, 10));
    EXPECT_FALSE(none.bImportBlockBoundary);
    EXPECT_EQ(PlanChoiceResult(none, true), 2);

    // 255 tabs leave no room: refused, the lists hold the new choice.
    ImportState full = planState(0, 1, false);
    EXPECT_FALSE(PlanOptionsModel(full).confirm(full, kMaxTabs));
    EXPECT_EQ(full.sChosenZones, QStringLiteral("/*/0"));
    EXPECT_TRUE(PlanOptionsModel(full).confirm(full, kMaxTabs - 1));
}

TEST(PlanOptionsModelTest, PlusLeavesSingleLandUseBoxesUnticked) {
    PlanOptionsModel model(planState(0, 1, false, {QStringLiteral("z (ЕЗП)"), QStringLiteral("z3")}));
    // Cleared first so that the ticks checked below come from the second call alone. That call
    // passes over the label with "(ЕЗП)" at position 1 and still goes on to tick position 2.
    model.mark(PlanOptionsModel::Zones, false);
    model.mark(PlanOptionsModel::Zones, true);
    EXPECT_TRUE(model.checked(PlanOptionsModel::Zones, 0));
    EXPECT_FALSE(model.checked(PlanOptionsModel::Zones, 1));
    EXPECT_TRUE(model.checked(PlanOptionsModel::Zones, 2));
}

// The whole plan into "Чертеж" by generation: order, designations, rings.
TEST_F(PlanObjectsTest, ImportsTheChosenObjectsInTheGenerationsOrder) {
    struct Case {
        const char* what;
        ImportGeneration generation;
        QString form;
        QStringList contours;
    };
    // The designation z1 appears twice because its spatial element has two rings, and b1 twice for
    // its two boundaries. The word "Зона" only marks where the zone without a number belongs; its
    // designation in the table is blank, and the loop below turns the mark into an empty string
    // before comparing.
    const std::vector<Case> cases{
        {"newest, prefixed: block, zones, bounds", ImportGeneration::Newest, QStringLiteral("Spa2:"),
         {"02:55:010101", "z1", "z1", "Зона", "z3", "b1", "b1"}},
        {"newest, unprefixed", ImportGeneration::Newest, QString(),
         {"02:55:010101", "z1", "z1", "Зона", "z3", "b1", "b1"}},
        {"second: block without its number, bounds, zones", ImportGeneration::Second, QStringLiteral("old"),
         {"", "b1", "b1", "z1", "z1", "Зона", "z3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newDrawing();
        const auto g = [&](int north) { return ring(square(north, 0), c.form); };
        const QString twoRings = spatial({g(100), g(200)}, c.form);
        // The zones stand before the bounds in this body for both generations, so finding the
        // bounds first in the second one shows that the order comes from the generation and not
        // from the file.
        const QString body = QStringLiteral("<SpatialData>") + spatial({g(10)}, c.form) +
                             QStringLiteral("</SpatialData><Zones>") + zone("z1", twoRings) +
                             zone(nullptr, spatial({g(300)}, c.form)) + zone("z3", spatial({g(400)}, c.form)) +
                             QStringLiteral("</Zones><Bounds>") +
                             bound("b1", {spatial({g(500)}, c.form), spatial({g(600)}, c.form)}) +
                             QStringLiteral("</Bounds>");
        const QString xml = c.generation == ImportGeneration::Newest
                                ? newestPlan(body)
                                : QStringLiteral("<Region_Cadastr Version=\"08\"><Package><Cadastral_Blocks>"
                                                 "<Cadastral_Block CadastralNumber=\"\"><Parcels>"
                                                 "<Parcel CadastralNumber=\"1\">") +
                                      spatial({g(900)}, c.form) + QStringLiteral("</Parcel></Parcels>") + body + QStringLiteral("</Cadastral_Block></Cadastral_Blocks></Package></Region_Cadastr>");
        // Accepting without an edit keeps the ticks the dialog opens with, and these take in the
        // block boundary, the zones and the bound.
        dialogs.editPlanChoice = [](PlanOptionsModel&) { return true; };
        // The status texts pile up over the cases, so only those added by this run are looked at;
        // otherwise a text from an earlier case could satisfy the checks.
        const int statusBefore = int(fixture.status.texts().size());
        run(c.generation, xml);
        const QStringList shown = fixture.status.texts().mid(statusBefore);
        QStringList expected;
        for (const QString& d : c.contours) expected << (d == QStringLiteral("Зона") ? QString() : d);
        EXPECT_EQ(contours(), expected);
        // Refusing the parcel does not make the import a failure when plan objects are brought in.
        EXPECT_FALSE(state.bImportFailed);
        EXPECT_TRUE(shown.contains(QStringLiteral("Импорт зон 1")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Импорт границ субъектов 1")));
        EXPECT_EQ(fixture.status.last(), QStringLiteral("Импорт успешно завершен."));
    }
}

TEST_F(PlanObjectsTest, ACancelledOrEmptyChoiceLeavesTheTableAsItWas) {
    struct Case {
        const char* what;
        std::function<bool(PlanOptionsModel&)> edit;
    };
    const std::vector<Case> cases{
        {"Отмена", [](PlanOptionsModel&) { return false; }},
        {"nothing ticked", [](PlanOptionsModel& m) {
             // The body has a block boundary and one zone but no bounds, so these two calls clear
             // every choice it offers.
             m.setBlockBoundaryChecked(false);
             m.mark(PlanOptionsModel::Zones, false);
             return true;
         }},
    };
    const QString body = QStringLiteral("<SpatialData>") +
                         spatial({ring(square(10, 0), QString())}, QString()) + QStringLiteral("</SpatialData><Zones>") +
                         zone("z1", spatial({ring(square(10, 0), QString())}, QString())) + QStringLiteral("</Zones>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newDrawing();
        points().setTextMatrix(1, 2, QStringLiteral("old"));
        answer(fixture.prompts, Answer::Yes);  // "clear the filled table": only once the plan is confirmed
        dialogs.editPlanChoice = c.edit;
        run(ImportGeneration::Newest, newestPlan(body));
        // The old text in row 1 would be gone if the table had been cleared too early, and the
        // blank x in row 2 shows that no points were added.
        EXPECT_EQ(points().textMatrix(1, 2), QStringLiteral("old"));
        EXPECT_EQ(points().textMatrix(2, 3), QString());
        EXPECT_TRUE(state.bImportFailed);
        EXPECT_FALSE(fixture.state.flags.bModified);
        EXPECT_EQ(fixture.status.last(), QStringLiteral("Импорт невыполнен."));
    }
}

TEST_F(PlanObjectsTest, APlanWithoutObjectsOffersNoChoice) {
    // The body adds an empty parcel list and no zones, bounds or block geometry. With the parcel
    // refused as well there is nothing to import, so the run ends as failed without opening the
    // options dialog.
    run(ImportGeneration::Newest, newestPlan(QStringLiteral("<Parcels/>")));
    EXPECT_FALSE(dialogs.shown.contains(QStringLiteral("plan options")));
    EXPECT_TRUE(state.bImportFailed);
    EXPECT_EQ(points().textMatrix(1, 3), QString());
}

TEST_F(PlanObjectsTest, SectionCopyEmptinessIgnoresDatesAndCountsADash) {
    const int date = fixture.field(QStringLiteral("ТЛДатаПодготовкиПлана"));
    ASSERT_GE(date, 0);
    fixture.pages->setFieldDate(date, QDate(2020, 5, 17));
    EXPECT_TRUE(IsSectionCopyEmpty(host, QStringLiteral("Титульный"), 1)) << "a date alone";
    // The drawing is found empty first, so that the dash written next is what turns the answer.
    EXPECT_TRUE(IsSectionCopyEmpty(host, QStringLiteral("Чертеж"), 1));
    points().setTextMatrix(1, 3, QStringLiteral("-"));
    EXPECT_FALSE(IsSectionCopyEmpty(host, QStringLiteral("Чертеж"), 1)) << "a dash in the table";
}

}  // namespace
}  // namespace veredan::testing
