#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "support/scripted_work.h"
#include "territory_plan_xml.h"
#include "whole_import_fixture.h"

namespace veredan::testing {
namespace {

// One import run as a person sees it: one numbering for all it writes, closed
// contours whatever row the writing starts on, no success without data, no
// refusal for a copy nobody asked for, and Cancel leaving the plan as it was.

struct ImportRunTest : ::testing::Test, WholeImportFixture {
    void SetUp() override {
        selectTab(QStringLiteral("Чертеж"));
        // Every zone of the plan's options.
        dialogs.editPlanChoice = [](PlanOptionsModel&) { return true; };
    }

    // Each designation's rows, in table order: "point x y".
    QMap<QString, QStringList> contours() {
        QMap<QString, QStringList> byDesignation;
        for (const QString& row : pointRows()) {
            const QStringList f = row.split(QLatin1Char('|'));
            byDesignation[f[0]] << f.mid(1).join(QLatin1Char(' '));
        }
        return byDesignation;
    }
};

// Parcels and then the plan's zones go into the one drawing table, numbered
// on from each other, every contour closed, with either way of writing rows.
TEST_F(ImportRunTest, ParcelsAndZonesShareOneNumberingAndEveryContourStaysClosed) {
    for (const bool fromCurrentRow : {false, true}) {
        SCOPED_TRACE(fromCurrentRow ? "from the current row" : "rows added");
        fixture.newDocument();
        selectTab(QStringLiteral("Чертеж"));
        options = PointInsertionOptions{};
        options.bFromCurrentRow = fromCurrentRow;
        importFile(newestPlan(3, 2));
        EXPECT_EQ(status(), kImportDoneStatus);
        // No refusal of a copy of the single drawing section.
        for (const MessageRequest& message : fixture.prompts.messages()) {
            EXPECT_FALSE(message.text.startsWith(QStringLiteral("Невозможно добавить раздел"))) << message.text.toStdString();
        }

        const QMap<QString, QStringList> byDesignation = contours();
        ASSERT_EQ(byDesignation.size(), 5) << pointRows().join(QLatin1Char('\n')).toStdString();
        QSet<QString> names;
        for (auto it = byDesignation.begin(); it != byDesignation.end(); ++it) {
            const QStringList& rows = it.value();
            ASSERT_EQ(rows.size(), 5) << it.key().toStdString();
            EXPECT_EQ(rows.first(), rows.last()) << it.key().toStdString() << ": closed";
            for (int i = 0; i < 4; ++i) names.insert(rows[i].section(QLatin1Char(' '), 0, 0));
        }
        // 5 contours of 4 points, 20 different numbers.
        EXPECT_EQ(names.size(), 20);
        EXPECT_TRUE(names.contains(QStringLiteral("н20")));
    }
}

// Nothing of the file written: "Импорт не выполнен." and no mark.
TEST_F(ImportRunTest, AnImportThatWritesNothingIsNoSuccessAndLeavesNoMark) {
    const QByteArray withParts = QStringLiteral("<KPT><Parcels><Parcel CadastralNumber=\"02:55:010101:1\">"
                                                "<SubParcels><SubParcel NumberRecord=\"1\">%1</SubParcel></SubParcels>"
                                                "</Parcel></Parcels></KPT>")
                                     .arg(square(100, 0))
                                     .toUtf8();
    // The parts chosen one by one, and that choice cancelled.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        if (model.partsMode()) return false;
        model.setPartsImportMode(1);
        return true;
    };
    importFile(withParts);
    EXPECT_EQ(status(), kImportNotDoneStatus);
    EXPECT_FALSE(fixture.state.flags.bModified);
    EXPECT_TRUE(pointRows().isEmpty());
}

// A single land use of the newest generation whose entries hold its
// coordinates: the entries go into the one drawing table.
TEST_F(ImportRunTest, ASingleLandUseBringsItsEntriesIntoTheOneCopy) {
    const QByteArray singleLandUse =
        QStringLiteral("<KPT><Parcels><Parcel CadastralNumber=\"02:55:010101:9\"><Name>02</Name><CompositionEZ>"
                       "<EntryParcel CadastralNumber=\"02:55:010101:10\">%1</EntryParcel>"
                       "<EntryParcel CadastralNumber=\"02:55:010101:11\">%2</EntryParcel>"
                       "</CompositionEZ></Parcel></Parcels></KPT>")
            .arg(square(100, 0, true), square(200, 0, true))
            .toUtf8();
    // The single land use is not ticked at first: tick it; its entries all.
    dialogs.editChoice = [](ParcelChoiceModel& model) {
        if (!model.partsMode()) model.clickItem(0);
        return true;
    };
    importFile(singleLandUse);
    EXPECT_EQ(status(), kImportDoneStatus);
    EXPECT_TRUE(fixture.state.flags.bModified);
    EXPECT_EQ(contours().keys(), (QStringList{"02:55:010101:10", "02:55:010101:11"}));
}

// Cancel at any moment before the last row, while the parcels are read or
// while their rows are written into the table: the drawing table keeps what
// it held (the answer "clear it" not carried out, or undone), the mark stays
// off, the status says the import was not done.
TEST_F(ImportRunTest, CancelDuringALargeImportLeavesThePlanAsItWas) {
    points().setTextMatrix(1, 2, QStringLiteral("old"));
    points().setTextMatrix(1, 3, QStringLiteral("1"));
    points().setTextMatrix(1, 4, QStringLiteral("2"));
    const QStringList before = pointRows();
    const int parcels = 2000;
    const QString reading = QStringLiteral("Импорт участков...");
    const QString writing = QStringLiteral("Запись строк в таблицу...");
    // Stages: reading the file, parsing it, listing the parcels, reading
    // them, writing their rows.
    struct Case {
        const char* what;
        int stage;
        qint64 cancelAt;  // negative: counted back from the stage's total
        QString lastStage;
    };
    const Case cases[] = {
        {"half the parcels read", 3, parcels / 2, reading},
        {"the first rows written", 4, 1, writing},
        {"the last report before the last row", 4, -1024, writing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedWork work(c.stage, c.cancelAt);
        importFile(newestPlan(parcels), &work, {Answer::Yes});  // the filled table: clear it
        ASSERT_EQ(work.stages.size(), c.stage + 1);
        EXPECT_EQ(work.stages.last(), c.lastStage);
        EXPECT_LT(work.done.back(), work.totals.back());
        EXPECT_EQ(pointRows(), before);
        EXPECT_EQ(points().rows(), 2);
        EXPECT_FALSE(fixture.state.flags.bModified);
        EXPECT_EQ(status(), kImportNotDoneStatus);
        EXPECT_TRUE(fixture.prompts.allAnswered());
    }

    // Run to its end, the same import replaces the table's rows with every
    // parcel's, the writing reported to its last row.
    ScriptedWork whole;
    importFile(newestPlan(parcels), &whole, {Answer::Yes});
    EXPECT_EQ(status(), kImportDoneStatus);
    ASSERT_EQ(whole.stages.size(), 5);
    EXPECT_EQ(whole.done[3], parcels);
    EXPECT_EQ(whole.stages[4], writing);
    EXPECT_EQ(whole.done[4], whole.totals[4]);
    EXPECT_GE(whole.totals[4], parcels * 5);
    EXPECT_EQ(pointRows().size(), parcels * 5);
    EXPECT_TRUE(fixture.state.flags.bModified);
}

}  // namespace
}  // namespace veredan::testing
