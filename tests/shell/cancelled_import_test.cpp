// A plan of a territory imported into a drawing whose table holds points, and
// Cancel pressed at any moment before the last row: within a stage, or as one
// stage hands over to the next. Whatever was answered about the filled table
// (clear it, add to it, or add a copy of the section for the rows), the plan
// saved afterwards is the very file it was before, unmarked, with "Импорт не
// выполнен.".

#include <gtest/gtest.h>

#include <QFile>

#include "import/cadastral/territory_plan_xml.h"
#include "import/cadastral/whole_import_fixture.h"
#include "shell/files/document_file.h"
#include "shell/page_values.h"
#include "support/scripted_work.h"

namespace veredan::testing {
namespace {

using StageEnd = ScriptedWork::StageEnd;

constexpr int kParcels = 400;  // 2 000 rows: the writing reports more than once

// The stages of the import, counted over its runs.
constexpr int kReading = 0;
constexpr int kParsing = 1;
constexpr int kListing = 2;
constexpr int kParcelReading = 3;
constexpr int kRowWriting = 4;

DocumentDefinition drawingOfSeveralCopies() {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    definition.bMultiCopySectionKinds[definition.НомерРаздела(QStringLiteral("Чертеж"))] = true;
    return definition;
}

// The answers to "Таблица с координатами не пуста...".
struct FilledTableAnswer {
    const char* what;
    Answer answer;
};
const FilledTableAnswer kAnswers[] = {
    {"Да: the table cleared", Answer::Yes},
    {"Нет: the rows added to it", Answer::No},
    {"Отмена: a copy of the section added for the rows", Answer::Cancel},
};

struct CancelledImport : ::testing::Test, WholeImportFixture {
    CancelledImport() : WholeImportFixture(drawingOfSeveralCopies()) {}

    void SetUp() override { startPlan(); }

    // A new plan whose drawing table holds two points, unmarked.
    void startPlan() {
        fixture.newDocument();
        selectTab(QStringLiteral("Чертеж"));
        GridModel& table = points();
        table.setRows(3);
        for (int r = 1; r <= 2; ++r) {
            table.setTextMatrix(r, 1, QStringLiteral("old"));
            table.setTextMatrix(r, 2, QString::number(r));
            table.setTextMatrix(r, 3, QString::number(100 * r));
            table.setTextMatrix(r, 4, QString::number(200 * r));
        }
        fixture.state.flags.bModified = false;
    }

    // The plan as its file holds it.
    QByteArray savedBytes() {
        const PageValues values(*fixture.pages, fixture.state);
        const QString path = home.file(QStringLiteral("plan.grp"));
        EXPECT_TRUE(saveDocumentFile(path, fixture.pages->definition(), values, BackupOldFile::No).ok);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QStringList tabs() const {
        QStringList texts;
        for (int t = 0; t < fixture.tabCount(); ++t) texts << fixture.tabText(t);
        return texts;
    }

    // Imports the plan under the scripted runner; the answer is given when the
    // import gets as far as asking.
    void importPlan(ScriptedWork& work, bool asked, Answer reply) {
        importFile(newestPlan(kParcels), &work, asked ? QList<Answer>{reply} : QList<Answer>{});
    }

    void expectPlanAsBefore(const QByteArray& before, const QStringList& tabsBefore) {
        EXPECT_EQ(savedBytes(), before);
        EXPECT_EQ(tabs(), tabsBefore);
        EXPECT_EQ(fixture.pages->selectedTabKey(), QStringLiteral("Чертеж"));
        EXPECT_EQ(fixture.pages->selectedTabCopy(), 1);
        EXPECT_FALSE(fixture.state.flags.bModified);
        EXPECT_EQ(status(), kImportNotDoneStatus);
        EXPECT_TRUE(fixture.prompts.allAnswered());
    }
};

TEST_F(CancelledImport, LeavesTheSavedPlanByteIdenticalWhateverTheAnswerAndWheneverPressed) {
    const QByteArray before = savedBytes();
    const QStringList tabsBefore = tabs();
    struct Moment {
        const char* what;
        int stage;
        qint64 at;        // within the stage; negative: counted back from its total
        bool atStageEnd;  // pressed as the stage is over, reaching the work as `end` says
        StageEnd end;
    };
    const Moment moments[] = {
        {"as the reading ends", kReading, 0, true, StageEnd::AsTheRunReturns},
        {"as the parsing's run returns", kParsing, 0, true, StageEnd::AsTheRunReturns},
        {"after the parsing's run", kParsing, 0, true, StageEnd::AfterTheRun},
        {"as the listing's run returns", kListing, 0, true, StageEnd::AsTheRunReturns},
        {"after the listing's run", kListing, 0, true, StageEnd::AfterTheRun},
        {"half the parcels read", kParcelReading, kParcels / 2, false, {}},
        {"as the parcels' reading returns", kParcelReading, 0, true, StageEnd::AsTheRunReturns},
        {"between the reading and the writing", kParcelReading, 0, true, StageEnd::AfterTheRun},
        {"the first rows written", kRowWriting, 1, false, {}},
        {"the last report before the last row", kRowWriting, -1024, false, {}},
        {"as the writing's run returns", kRowWriting, 0, true, StageEnd::AsTheRunReturns},
    };
    for (const Moment& moment : moments) {
        // The question about the filled table comes once the file is parsed.
        const bool asked = moment.stage > kParsing || (moment.stage == kParsing && moment.end == StageEnd::AfterTheRun);
        for (const FilledTableAnswer& reply : kAnswers) {
            SCOPED_TRACE(std::string(moment.what) + ", " + reply.what);
            ScriptedWork work = moment.atStageEnd ? ScriptedWork(moment.stage, moment.end)
                                                  : ScriptedWork(moment.stage, moment.at);
            importPlan(work, asked, reply.answer);
            expectPlanAsBefore(before, tabsBefore);
            // No stage begins after the one that saw the Cancel.
            EXPECT_LE(work.stages.size(), moment.stage + 2) << work.stages.join(QLatin1Char('|')).toStdString();
            if (!asked) break;  // the answer plays no part
        }
    }
}

// Run to the end, each answer does change the plan; a copy taken back by a
// Cancel before leaves no gap in the copies' numbers; and a Cancel pressed
// only after the last row was written leaves the import done.
TEST_F(CancelledImport, RunToTheEndEachAnswerChangesThePlan) {
    for (const FilledTableAnswer& reply : kAnswers) {
        SCOPED_TRACE(reply.what);
        startPlan();
        const QByteArray before = savedBytes();
        ScriptedWork cancelled(kRowWriting, 1);
        importPlan(cancelled, true, reply.answer);
        ASSERT_EQ(savedBytes(), before);

        ScriptedWork late(kRowWriting, StageEnd::AfterTheRun);
        importPlan(late, true, reply.answer);
        EXPECT_EQ(status(), kImportDoneStatus);
        EXPECT_TRUE(fixture.state.flags.bModified);
        EXPECT_NE(savedBytes(), before);
        const int rows = int(pointRows().size());
        switch (reply.answer) {
        case Answer::Yes:
            EXPECT_EQ(rows, kParcels * 5);
            break;
        case Answer::No:
            EXPECT_EQ(rows, kParcels * 5 + 2);
            break;
        default:
            // Copy 1 keeps its points; the rows went into copy 2.
            EXPECT_EQ(rows, 2);
            EXPECT_EQ(fixture.state.copyCount(fixture.pages->definition().НомерРаздела(QStringLiteral("Чертеж"))), 2);
            EXPECT_TRUE(tabs().contains(QStringLiteral("Чертеж (2)"))) << tabs().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(fixture.pages->selectedTabCopy(), 2);
            break;
        }
        EXPECT_TRUE(fixture.prompts.allAnswered());
    }
}

}  // namespace
}  // namespace veredan::testing
