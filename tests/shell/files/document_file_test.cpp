#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <QFile>
#include <QFileInfo>

#include "common/cell_escaping.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "fake_document.h"
#include "platform/status_sink.h"
#include "shell/files/document_file.h"
#include "shell/files/open_progress.h"
#include "support/scripted_prompts.h"
#include "support/scripted_work.h"
#include "support/temp_home.h"
#include "support/builtin_numbers.h"
#include "support/case_names.h"
#include "support/program_file_bytes.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::FakeDocument;
using testing::ScriptedPrompts;
using testing::TempHome;

constexpr int kTitle = 0;  // section kind Титульный
using testing::kDrawing;
using testing::kPoints;
constexpr int kNumber = 0, kMunicipality = 4, kPreparedDate = 11, kPresentedDate = 14;
constexpr int kCadastralMap = 72, kSpaceImage = 73, kScale = 61, kLines = 60;

QString fixture(const QString& name) { return QStringLiteral(VEREDAN_FIXTURES_DIR "/") + name; }

struct Opened {
    DocumentOpenResult result;
    QStringList statuses;
    QStringList messages;
};

// Opens the file into the document with every message answered.
Opened open(const QString& path, const DocumentDefinition& definition, const QString& programFolder,
            FakeDocument& document, LongWorkRunner* longWork = nullptr) {
    RecordingStatusSink status;
    ScriptedPrompts prompts;
    prompts.then(Answer::Ok);
    DocumentOpenSettings settings;
    settings.programFolder = programFolder;
    Opened opened;
    opened.result = openDocumentFile(path, definition, settings, document, status, prompts, longWork);
    opened.statuses = status.texts();
    opened.messages = prompts.asked();
    return opened;
}

// Writes the lines (CR LF, Windows-1251) as a document file of the program folder.
QString writeDocument(const TempHome& home, const QStringList& lines, const QString& name = "План 1.vrd") {
    const QString path = home.file("Планы ВРД/" + name);
    QDir().mkpath(home.file("Планы ВРД"));
    EXPECT_TRUE(writeTextFile(path, lines).ok);
    return path;
}

class DocumentFileTest : public ::testing::Test {
protected:
    TempHome home;
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    FakeDocument document{definition};
};

TEST_F(DocumentFileTest, EveryRecordKindReadsAndWritesBackTheSameBytes) {
    const QString source = home.file("Планы ВРД/План 1.vrd");
    QDir().mkpath(home.file("Планы ВРД"));
    ASSERT_TRUE(QFile::copy(fixture("document_all_records.vrd"), source));
    const Opened first = open(source, definition, home.path(), document);
    ASSERT_TRUE(first.result.opened);
    EXPECT_EQ(first.statuses.last(), "Файл успешно открыт.");
    EXPECT_EQ(document.planName_, "План 1");

    // The values as the window receives them.
    const auto& s = document.state;
    EXPECT_EQ(s.counts.value(kTitle), 1);
    EXPECT_EQ(s.counts.value(kDrawing), 2);
    EXPECT_TRUE(s.present.value({kDrawing, 2}));
    EXPECT_TRUE(s.printed.value({kDrawing, 1}));
    EXPECT_FALSE(s.printed.value({kDrawing, 2}));
    EXPECT_EQ(s.values.value(kNumber).text, "RU 12/3 \"Южный\"\r\nвторая строка");
    EXPECT_EQ(s.values.value(kMunicipality).text, "Городской округ \"Город\"");
    EXPECT_EQ(s.values.value(kPreparedDate).date, QDate(2024, 3, 5));
    EXPECT_EQ(s.values.value(kPresentedDate).date, QDate(2024, 3, 5));
    EXPECT_TRUE(s.values.value(kCadastralMap).checked);
    EXPECT_TRUE(s.values.value(elementNumber(2, kSpaceImage)).checked);  // "да"
    EXPECT_FALSE(s.values.value(elementNumber(2, kCadastralMap)).checked);
    EXPECT_EQ(s.values.value(kScale).text, "500");
    // Copy 0 of a raster line is copy 1; a bare name and a Windows path stay as written.
    const DocumentFileRaster raster1 = s.rasters.value({kDrawing, 1});
    EXPECT_TRUE(raster1.registered);
    EXPECT_EQ(raster1.path, "план.tif");
    EXPECT_DOUBLE_EQ(raster1.extentMinX, 1000.5);
    EXPECT_DOUBLE_EQ(raster1.extentMaxX, 1100.25);
    EXPECT_EQ(s.rasters.value({kDrawing, 2}).path, "C:\\Мои планы\\Растры\\участок \"А\".jpg");
    EXPECT_DOUBLE_EQ(s.rasters.value({kDrawing, 2}).extentMinX, 1.5);  // a decimal point is accepted
    EXPECT_FALSE(s.rasters.contains({kDrawing, 0}));
    // Cells, their styles and rows grown to the highest row.
    const QList<QStringList> points = s.grids.value(kPoints);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0], QStringList(12));  // the header row is untouched
    EXPECT_EQ(points[2][11], "угол \"забора\"");
    EXPECT_EQ(document.cellStyles.value({kPoints, {1, 5}}), 1);  // ППТипТочки: point symbol
    EXPECT_EQ(document.cellStyles.value({kPoints, {1, 6}}), 3);  // ППЦветТочки: colour
    EXPECT_EQ(document.cellStyles.value({kPoints, {2, 7}}), 2);  // ППТипЛинии: line style
    EXPECT_EQ(s.grids.value(elementNumber(2, kLines)).value(1).value(4), "255");

    // Written in canonical order: header first, copy 1, decimal commas.
    const QString saved = home.file("saved.vrd");
    ASSERT_TRUE(saveDocumentFile(saved, definition, document).ok);
    const QByteArray bytes = testing::readBytes(saved);
    const QString golden = fixture("document_all_records_saved.vrd");
    if (!QFile::exists(golden))
        testing::writeBytes(testing::artifactPath("document_all_records_saved.vrd"), bytes);
    EXPECT_EQ(bytes, testing::readBytes(golden));

    // The saved file reads into the same document and writes the same bytes back.
    FakeDocument again(definition);
    const Opened second = open(saved, definition, home.path(), again);
    EXPECT_EQ(second.statuses.last(), "Файл успешно открыт.");
    const auto& t = again.state;
    EXPECT_EQ(t.counts, s.counts);
    EXPECT_EQ(t.present, s.present);
    EXPECT_EQ(t.printed, s.printed);
    EXPECT_EQ(t.rasters, s.rasters);
    EXPECT_EQ(t.grids, s.grids);
    for (auto it = s.values.cbegin(); it != s.values.cend(); ++it)
        EXPECT_EQ(t.values.value(it.key()), it.value()) << it.key();
    EXPECT_EQ(again.cellStyles, document.cellStyles);
    const QString resaved = home.file("resaved.vrd");
    ASSERT_TRUE(saveDocumentFile(resaved, definition, again).ok);
    EXPECT_EQ(testing::readBytes(resaved), bytes);
}


TEST_F(DocumentFileTest, CellWithLineBreakStaysOneRecordAndComesBack) {
    const QString path = writeDocument(home, {
        R"("Раздел","Чертеж","1","1")",
        R"("Чертеж","1","ЧТочки","1","ППНомерЗемУч","н1")",
    });
    ASSERT_TRUE(open(path, definition, home.path(), document).result.opened);
    document.state.grids[kPoints][1][1] = QStringLiteral("угол \"А\"\r\nзабора");

    const QString saved = home.file("saved.vrd");
    ASSERT_TRUE(saveDocumentFile(saved, definition, document).ok);
    const TextFileRead lines = readTextFile(saved);
    ASSERT_TRUE(lines.ok);
    EXPECT_TRUE(lines.lines.contains(R"("Чертеж","1","ЧТочки","1","ППНомерЗемУч","угол ""А""<ENTER>забора")"));

    FakeDocument again(definition);
    const Opened reopened = open(saved, definition, home.path(), again);
    EXPECT_EQ(reopened.statuses.last(), "Файл успешно открыт.");
    EXPECT_EQ(again.state.grids.value(kPoints).value(1).value(1), QStringLiteral("угол \"А\"\r\nзабора"));
}

// A value Windows-1251 cannot hold refuses the write and is named where the
// user finds it; written as question marks, the rest of the file is intact.
TEST_F(DocumentFileTest, CharactersOutsideTheCodePageAreNamedThenWrittenAsQuestionMarks) {
    const QString path = writeDocument(home, {
        R"("Раздел","Титульный","1","1","0")",
        R"("Раздел","Чертеж","2","1","1","1","0")",
        R"("Чертеж","1","ЧТочки","2","ПППримечание","x")",
    });
    ASSERT_TRUE(open(path, definition, home.path(), document).result.opened);
    document.state.values[kNumber] = FieldValue{ValueKind::Text, QStringLiteral("12 м² × 2"), {}, false};
    document.state.values[elementNumber(2, kScale)] = FieldValue{ValueKind::Combo, QStringLiteral("≤ 500"), {}, false};
    document.state.grids[kPoints][2][11] = QStringLiteral("угол 😀 и ≤");
    DocumentFileRaster raster;
    raster.registered = true;
    raster.path = QStringLiteral("/растры/café.tif");
    document.state.rasters[{kDrawing, 2}] = raster;
    const QByteArray before = testing::readBytes(path);

    const DocumentFileWrite refused = saveDocumentFile(path, definition, document);
    EXPECT_FALSE(refused.ok);
    const QList<UnwritableText> expected = {
        {"путь растра раздела «Чертеж» (экземпляр 2)", "é"},
        {"поле «Градостроительный план земельного участка №»", "²×"},
        {"таблица раздела «Чертеж», строка 2, столбец «Примечание»", "😀≤"},
        {"поле «" + definition.sFieldCaptions[kScale].trimmed() + "» (экземпляр 2)", "≤"},
    };
    EXPECT_EQ(refused.unwritable, expected);
    EXPECT_EQ(testing::readBytes(path), before);
    const QString question = unwritableTextsQuestion(refused.unwritable);
    EXPECT_TRUE(question.contains("строка 2, столбец «Примечание»: «😀», «≤»")) << question.toStdString();

    // With a runner the pass that builds the text names the places, off the
    // window's thread; nothing is written.
    testing::ScriptedWork work;
    EXPECT_EQ(saveDocumentFile(path, definition, document, BackupOldFile::Yes, UnwritableCharacters::Refuse, &work)
                  .unwritable,
              expected);
    EXPECT_EQ(work.runsHere, 1);
    EXPECT_EQ(work.stages, (QStringList{"Сбор значений плана...", "Сохранение файла..."}));
    EXPECT_EQ(testing::readBytes(path), before);

    const DocumentFileWrite written =
        saveDocumentFile(path, definition, document, BackupOldFile::Yes, UnwritableCharacters::WriteAsQuestionMarks);
    ASSERT_TRUE(written.ok);
    EXPECT_TRUE(written.unwritable.isEmpty());
    const QStringList lines = readTextFile(path).lines;
    EXPECT_TRUE(lines.contains(R"("Титульный","1","ТЛНомер","12 м? ? 2")"));
    EXPECT_TRUE(lines.contains(R"("Чертеж","1","ЧТочки","2","ПППримечание","угол ? и ?")"));
    EXPECT_TRUE(lines.contains(R"("Чертеж","2","ЧМасштаб","? 500")")) << lines.join('\n').toStdString();
}

TEST_F(DocumentFileTest, SectionLinesBeyondTheTabsAWindowShowsAreSkipped) {
    const auto sectionLine = [](const QString& kind, int present) {
        QStringList fields{QStringLiteral("Раздел"), kind, QString::number(present)};
        for (int c = 0; c < present; ++c) fields.append(QStringLiteral("1"));
        return JoinQuotedFields(fields);
    };
    // 250 drawing copies and one tab for each of the five other kinds: 255 tabs.
    const QString path = writeDocument(home, {sectionLine(QStringLiteral("Чертеж"), 250),
                                              sectionLine(QStringLiteral("Участок"), 2),
                                              sectionLine(QStringLiteral("Титульный"), 1)});
    const Opened opened = open(path, definition, home.path(), document);
    ASSERT_TRUE(opened.result.opened);
    EXPECT_EQ(document.state.counts.value(kDrawing), 250);
    EXPECT_FALSE(document.state.counts.contains(3));  // Участок: a 256th tab
    EXPECT_EQ(document.state.counts.value(kTitle), 1);
    EXPECT_EQ(opened.result.linesNotRead, 1);
}

// A section line: the kind, the copy count and the given present flags.
QString sectionLine(const QString& kind, int count, int flags) {
    QStringList fields{QStringLiteral("Раздел"), kind, QString::number(count)};
    for (int c = 0; c < flags; ++c) fields.append(QStringLiteral("1"));
    return JoinQuotedFields(fields);
}

// The tabs the window shows for the document: per kind its present copies
// up to its count, or one tab when none is present.
QMap<int, int> tabsOf(const FakeDocument::State& state, int kinds) {
    QMap<int, int> tabs;
    for (int k = 0; k < kinds; ++k) {
        int present = 0;
        for (int c = 1; c <= state.counts.value(k); ++c) present += state.present.value({k, c}) ? 1 : 0;
        tabs[k] = std::max(present, 1);
    }
    return tabs;
}

// A second line for a kind with fewer flags once left the first line's flags
// standing: 1 500 tabs and 250 title pages from a file of a few kilobytes.
TEST_F(DocumentFileTest, TheLastSectionLineOfAKindDecidesItsCopies) {
    QStringList lines;
    for (const QString& kind : definition.sSectionKindKeys) {
        lines.append(sectionLine(kind, 250, 250));  // 250 tabs of the kind and one of each other: 255
        lines.append(sectionLine(kind, 250, 1));
    }
    lines.append(sectionLine(QStringLiteral("Чертеж"), 250, 250));
    lines.append(sectionLine(QStringLiteral("Участок"), 2, 2));  // a 256th tab: skipped and counted
    const Opened opened = open(writeDocument(home, lines), definition, home.path(), document);
    ASSERT_TRUE(opened.result.opened);
    EXPECT_EQ(opened.result.linesNotRead, 1);
    const QMap<int, int> tabs = tabsOf(document.state, definition.sectionKindCount());
    EXPECT_EQ(tabs.value(kTitle), 1);
    EXPECT_EQ(tabs.value(kDrawing), 250);
    EXPECT_EQ(tabs.value(3), 1);
    int total = 0;
    for (int n : tabs) total += n;
    EXPECT_EQ(total, kMaxDocumentTabs);
    EXPECT_FALSE(document.state.present.value({kTitle, 2}));
    EXPECT_EQ(document.state.counts.value(kTitle), 250);  // the count stands as the last line says

    // Printed flags: a later line with printed flags decides them too; a line
    // without them leaves them.
    FakeDocument printed(definition);
    open(writeDocument(home, {R"("Раздел","Участок","3","1","1","1","1","1","1")",
                              R"("Раздел","Участок","3","1","0","0","1")", R"("Раздел","Участок","3","1","1")"}),
         definition, home.path(), printed);
    EXPECT_TRUE(printed.state.printed.value({3, 1}));
    EXPECT_FALSE(printed.state.printed.value({3, 2}));
    EXPECT_FALSE(printed.state.printed.value({3, 3}));
    EXPECT_TRUE(printed.state.present.value({3, 2}));
}

// The cell lines of a table of every drawing copy up to `copies`, each at the row given.
QStringList cellLinesAtRow(int copies, int row) {
    QStringList lines;
    for (int c = 1; c <= copies; ++c) {
        lines.append(JoinQuotedFields({"Чертеж", QString::number(c), "ЧТочки", QString::number(row), "ППX", "1"}));
        lines.append(JoinQuotedFields({"Чертеж", QString::number(c), "ЧЛинии", QString::number(row), "ППЛНачало", "1"}));
    }
    return lines;
}

// 250 drawing copies with a cell at row 100 000 of both tables once made
// the window grow fifty million grid rows and die. The rows are counted
// before anything is applied.
TEST_F(DocumentFileTest, AFileWhoseTablesPassTheRowBudgetIsRefusedUntouched) {
    const QString path = writeDocument(home, QStringList{sectionLine("Чертеж", 250, 250)} + cellLinesAtRow(250, 100000));
    const Opened opened = open(path, definition, home.path(), document);
    EXPECT_FALSE(opened.result.opened);
    EXPECT_TRUE(document.events.isEmpty());
    EXPECT_TRUE(document.rowCounts.isEmpty());
    ASSERT_EQ(opened.messages.size(), 1);
    EXPECT_TRUE(opened.messages[0].contains(path));
    EXPECT_TRUE(opened.messages[0].contains(QString::number(250LL * 2 * 100001)));
    EXPECT_EQ(opened.statuses.last(), "Файл не открыт.");

    // The budget counts each table's highest row (its header row included) once.
    struct Case { int copies; int row; qint64 rows; bool refused; };
    // Ten tables of 100 000 rows are the budget exactly; ten rows more are not.
    for (const Case c : {Case{5, 99999, 10 * 100000, false}, Case{5, 100000, 10 * 100001, true}}) {
        QStringList lines = cellLinesAtRow(c.copies, c.row);
        if (c.refused) lines += cellLinesAtRow(1, 7);  // lower rows of the same tables add nothing
        const DocumentFileContent content = parseDocumentLines(lines, definition);
        EXPECT_EQ(content.totalTableRows, c.rows);
        EXPECT_EQ(documentContentProblem(content).isEmpty(), !c.refused) << c.rows;
    }
    EXPECT_EQ(kMaxDocumentTableRows, 10 * 100000);
}

// A plan of 5 000 table rows (10 001 lines) and, in the window, another plan open. Cancel while the file is read
// leaves the open plan as it was, however far the reading has come (the bytes read of the file's size); once the
// pages are filled the old plan is gone, so from there on no Cancel is offered and the filling runs to the last
// line, unless the program closes meanwhile. Each stage reports to its end. Each way the open is stopped is a test
// of its own.
class LargePlanOpenTest : public DocumentFileTest {
protected:
    void SetUp() override {
        QStringList lines{sectionLine("Чертеж", 1, 1)};
        for (int row = 1; row <= 5000; ++row) lines += cellLinesAtRow(1, row);
        path = writeDocument(home, lines);
        size = QFileInfo(path).size();
        document.state.counts[kTitle] = 1;
        document.state.values[kNumber].text = QStringLiteral("прежний план");
        before = document.state;
    }

    const QString reading = QStringLiteral("Чтение файла...");
    const QString filling = QStringLiteral("Заполнение страниц...");
    QString path;
    qint64 size = 0;
    FakeDocument::State before;
};

// Where Cancel is pressed while the file is read: the bytes read, given the file's size (negative: counted back
// from the size).
struct CancelWhileReadingRow {
    const char* what;
    std::function<qint64(qint64 size)> cancelAt;
};
void PrintTo(const CancelWhileReadingRow& row, std::ostream* out) { *out << row.what; }

class LargePlanCancelWhileReading : public LargePlanOpenTest,
                                    public ::testing::WithParamInterface<CancelWhileReadingRow> {};

TEST_P(LargePlanCancelWhileReading, LeavesTheOpenPlanHoweverFarTheReadingHasCome) {
    const CancelWhileReadingRow& c = GetParam();
    SCOPED_TRACE(c.what);
    testing::ScriptedWork work(0, c.cancelAt(size));
    const Opened opened = open(path, definition, home.path(), document, &work);
    EXPECT_FALSE(opened.result.opened);
    EXPECT_EQ(work.stages, QStringList{reading});
    EXPECT_EQ(work.cancelOffered, std::vector<bool>{true});
    EXPECT_EQ(work.totals[0], size);
    EXPECT_TRUE(document.events.isEmpty());
    EXPECT_EQ(document.state, before);
    EXPECT_TRUE(opened.messages.isEmpty());
    EXPECT_EQ(opened.statuses.last(), "Файл не открыт.");
}

INSTANTIATE_TEST_SUITE_P(
    DocumentFileTest, LargePlanCancelWhileReading,
    ::testing::Values(CancelWhileReadingRow{"before the first line", [](qint64) { return qint64(0); }},
                      CancelWhileReadingRow{"half the file read", [](qint64 size) { return size / 2; }},
                      CancelWhileReadingRow{"the whole file read, before the pages are filled",
                                            [](qint64) { return qint64(-1); }}),
    [](const auto& info) { return testing::CaseName(info.param.what); });

// Cancel pressed while the pages are filled does not stop the filling; a save of the plan so filled takes the
// values, then reports the table rows it writes, then the writing.
TEST_F(LargePlanOpenTest, CancelWhileThePagesAreFilledDoesNotStopTheFillingAndASaveReportsItsStages) {
    testing::ScriptedWork work(1, 1);
    const Opened opened = open(path, definition, home.path(), document, &work);
    EXPECT_TRUE(opened.result.opened);
    EXPECT_EQ(work.stages, (QStringList{reading, filling}));
    EXPECT_EQ(work.cancelOffered, (std::vector<bool>{true, false})) << "the filling offers no Cancel";
    EXPECT_EQ(work.runsHere, 1);
    EXPECT_EQ(work.done[0], size);
    EXPECT_EQ(work.done[1], work.totals[1]);
    EXPECT_EQ(document.state.grids.value(kPoints).size(), 5001);
    EXPECT_EQ(opened.statuses.last(), "Файл успешно открыт.");

    testing::ScriptedWork saving;
    ASSERT_TRUE(saveDocumentFile(home.file("saved.vrd"), definition, document, BackupOldFile::No,
                                 UnwritableCharacters::Refuse, &saving)
                    .ok);
    ASSERT_EQ(saving.stages, (QStringList{QStringLiteral("Сбор значений плана..."), QStringLiteral("Сохранение файла..."),
                                          QStringLiteral("Запись файла...")}));
    EXPECT_EQ(saving.runsHere, 1) << "only the values are taken on the window's thread";
    EXPECT_EQ(saving.cancelOffered, (std::vector<bool>{false, false, false})) << "a save offers no Cancel";
    for (int stage : {0, 1}) {
        EXPECT_EQ(saving.totals[stage], 2 * 5000);  // the points and the lines table of the copy
        EXPECT_EQ(saving.done[stage], saving.totals[stage]);
    }
}

// The program's close stops either stage (0: the reading, 1: the filling). While the file is read the open plan
// stays; while the pages are filled the plan before is gone already, so the open is abandoned half filled,
// without its closing steps.
class LargePlanClosedWhileOpening : public LargePlanOpenTest, public ::testing::WithParamInterface<int> {};

TEST_P(LargePlanClosedWhileOpening, StopsEitherStage) {
    const int stage = GetParam();
    SCOPED_TRACE(stage == 0 ? "closing while reading" : "closing while filling");
    FakeDocument target{definition};
    target.state = before;
    testing::ScriptedWork closing;
    closing.closeAt(stage, stage == 0 ? size / 2 : 1024);
    const Opened stopped = open(path, definition, home.path(), target, &closing);
    EXPECT_FALSE(stopped.result.opened);
    EXPECT_EQ(stopped.result.abandoned, stage == 1);
    EXPECT_EQ(closing.stages.size(), stage + 1);
    EXPECT_EQ(stopped.statuses.last(), "Файл не открыт.");
    EXPECT_TRUE(stopped.messages.isEmpty());
    if (stage == 0) {
        EXPECT_TRUE(target.events.isEmpty());
        EXPECT_EQ(target.state, before);
    } else {
        EXPECT_EQ(target.events.mid(0, 2), (QStringList{"plan", "reset"}));
        EXPECT_FALSE(target.events.contains("finish"));
        EXPECT_LT(target.state.grids.value(kPoints).size(), 5001);
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentFileTest, LargePlanClosedWhileOpening, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "WhileReading" : "WhileFilling"); });

// A Cancel pressed as the reading ends finds nothing changed yet: the open is
// cancelled and the open plan stays, whether the reading's run hears the
// press or only the filling's run as it begins.
TEST_F(DocumentFileTest, CancelPressedAsTheReadingEndsLeavesTheOpenPlan) {
    const QString path = writeDocument(home, QStringList{sectionLine("Чертеж", 1, 1)} + cellLinesAtRow(1, 1));
    const QString reading = QStringLiteral("Чтение файла...");
    const QString filling = QStringLiteral("Заполнение страниц...");
    document.state.counts[kTitle] = 1;
    document.state.values[kNumber].text = QStringLiteral("прежний план");
    const FakeDocument::State before = document.state;
    using StageEnd = testing::ScriptedWork::StageEnd;
    struct Case {
        const char* what;
        StageEnd when;
        QStringList stages;
    };
    const Case cases[] = {
        {"heard by the reading's run", StageEnd::AsTheRunReturns, {reading}},
        {"heard as the filling begins", StageEnd::AfterTheRun, {reading, filling}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScriptedWork work(0, c.when);
        const Opened opened = open(path, definition, home.path(), document, &work);
        EXPECT_FALSE(opened.result.opened);
        EXPECT_EQ(work.stages, c.stages);
        EXPECT_TRUE(document.events.isEmpty()) << document.events.join(' ').toStdString();
        EXPECT_EQ(document.state, before);
        EXPECT_TRUE(opened.messages.isEmpty());
        EXPECT_EQ(opened.statuses.last(), "Файл не открыт.");
    }
}

// The plan refuses its own opening for reading once the look is done with it: the open's read fails.
class PlanUnreadableAfterTheLook final : public FileCalls {
public:
    explicit PlanUnreadableAfterTheLook(const QString& path) : m_name(QFileInfo(path).fileName().toUtf8()) {}
    int openIn(int folder, const QByteArray& name, int flags, int& descriptor) const override {
        if (name == m_name && flags == (O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)) return EIO;
        return FileCalls::openIn(folder, name, flags, descriptor);
    }

private:
    QByteArray m_name;
};

// A colleague's save of the plan cut short, finished by the open's look (the plan rewritten, the record done) is
// told however the open then ends: cancelled while the file is read, its read failed, or no plan line in the file.
// No later open finds anything to tell.
TEST_F(DocumentFileTest, ASaveCutShortThatTheLookFinishedIsToldHoweverTheOpenEnds) {
    QStringList planLines{sectionLine("Чертеж", 1, 1)};
    for (int row = 1; row <= 5000; ++row) planLines += cellLinesAtRow(1, row);
    const QByteArray before = testing::windows1251Lines({sectionLine("Чертеж", 1, 1)});
    const QString path = home.file("Планы ВРД/План 1.vrd");
    QDir().mkpath(home.file("Планы ВРД"));
    const QString failed = QStringLiteral("Возникла ошибка при открытии файла: ");
    struct Case {
        const char* what;
        QByteArray after;
        bool readFails;
        bool cancelled;
        QString error;  // the start of the message after the notice, "" for none
    };
    const Case cases[] = {
        {"cancelled while the file is read", testing::windows1251Lines(planLines), false, true, ""},
        {"its read failed", testing::windows1251Lines(planLines), true, false, failed},
        {"no plan line in the file", "Это просто текст,\r\nа не план, и он длиннее прежнего.\r\n", false, false,
         failed + "В файле нет ни одной строки градостроительного плана"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::tearRewrite(path, before, c.after);
        RecordingStatusSink status;
        ScriptedPrompts prompts;
        testing::answerOk(prompts);
        testing::answerOk(prompts);
        testing::ScriptedWork work(c.cancelled ? 0 : -1, 1);
        const PlanUnreadableAfterTheLook unreadable(path);
        const DocumentOpenResult result =
            openDocumentFile(path, definition, DocumentOpenSettings{home.path()}, document, status, prompts, &work,
                             c.readFails ? static_cast<const FileCalls&>(unreadable) : systemFileCalls());
        EXPECT_FALSE(result.opened);
        EXPECT_TRUE(document.events.isEmpty());
        EXPECT_EQ(status.texts().last(), "Файл не открыт.");
        const QStringList told = prompts.asked();
        ASSERT_EQ(told.size(), c.error.isEmpty() ? 1 : 2) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains("была прервана") && told[0].contains("Запись завершена")) << told[0].toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(told[1].startsWith(c.error)) << told[1].toStdString();
        }
        if (c.cancelled) {
            EXPECT_GT(work.done[0], 0) << "cancelled as the lines were read, not before";
        }
        EXPECT_EQ(testing::readBytes(path), c.after);
        ScriptedPrompts later;
        testing::answerOk(later);
        FakeDocument other{definition};
        openDocumentFile(path, definition, DocumentOpenSettings{home.path()}, other, status, later, nullptr);
        EXPECT_FALSE(later.asked().join(' ').contains("прерван"));
    }
}

// Every table is grown once, to its highest row, right after the pages are built.
TEST_F(DocumentFileTest, EachTableGetsItsRowsInOneStep) {
    const QStringList lines = QStringList{sectionLine("Чертеж", 2, 2)} + cellLinesAtRow(1, 3) + cellLinesAtRow(1, 7) + cellLinesAtRow(2, 5);
    ASSERT_TRUE(open(writeDocument(home, lines), definition, home.path(), document).result.opened);
    const QList<QPair<int, int>> expected = {{kPoints, 8}, {kLines, 8}, {elementNumber(2, kPoints), 6},
                                             {elementNumber(2, kLines), 6}};
    EXPECT_EQ(document.rowCounts, expected);
    EXPECT_EQ(document.events.indexOf("rows"), document.events.indexOf("build") + 1);
}

// Section lines of a small document: one title copy, two drawing copies.
const QStringList kSections = {
    R"("Раздел","Титульный","1","1")",
    R"("Раздел","Чертеж","2","1","1")",
};

TEST_F(DocumentFileTest, ReaderCasesSkipWhatTheyCannotTakeAndCountIt) {
    struct Case {
        const char* name;
        QStringList lines;
        int notRead;
        std::function<void(const FakeDocument::State&)> check;
    };
    const auto with = [](QStringList lines) { return kSections + lines; };
    const Case cases[] = {
        {"unknown keys", with({R"("Раздел","Нет такого","1","1")", R"("Растр","Нет такого","1","1")",
                               R"("Титульный","1","НетПоля","x")", R"("Чертеж","1","ЧТочки","1","НетГрафы","x")",
                               R"(без кавычек)", R"("Титульный","1","ТЛНомер","есть")"}),
         5, [](const auto& s) { EXPECT_EQ(s.values.value(kNumber).text, "есть"); }},
        {"raster copies 0 and 301", with({R"("Растр","Чертеж","0","1","2","3","4","5","6","7","8","9","10","11","12","13","14","а.tif")",
                                          R"("Растр","Чертеж","301","1","2","3","4","5","6","7","8","9","10","11","12","13","14","б.tif")"}),
         1, [](const auto& s) {
             EXPECT_EQ(s.rasters.value({kDrawing, 1}).path, "а.tif");
             EXPECT_EQ(s.rasters.size(), 1);
         }},
        {"element copies 0 and 301", with({R"("Титульный","0","ТЛНомер","a")", R"("Титульный","","ТЛНомер","b")",
                                           R"("Титульный","301","ТЛНомер","c")", R"("Титульный","1.001","ТЛНомер","d")",
                                           R"("Чертеж","2-я","ЧМасштаб","e")"}),
         4, [](const auto& s) { EXPECT_EQ(s.values.keys(), QList<int>{elementNumber(2, kScale)}); }},
        {"more than 300 copies declared", with({R"("Раздел","Чертеж","301","1","1")"}), 1,
         [](const auto& s) { EXPECT_EQ(s.counts.value(kDrawing), 2); }},
        {"a section line after the first element line", with({R"("Титульный","1","ТЛНомер","a")",
                                                              R"("Раздел","Чертеж","3","1","1","1")",
                                                              R"("Чертеж","3","ЧМасштаб","500")"}),
         1, [](const auto& s) {
             EXPECT_EQ(s.counts.value(kDrawing), 3);
             EXPECT_TRUE(s.present.value({kDrawing, 3}));
             EXPECT_FALSE(s.pages.contains({kDrawing, 3}));  // no page: its values change nothing
         }},
        {"row 0 and a row that is no number", with({R"("Чертеж","1","ЧТочки","0","ППX","заголовок")",
                                                    R"("Чертеж","1","ЧТочки","abc","ППX","заголовок")",
                                                    R"("Чертеж","1","ЧТочки","1000001","ППX","1")",
                                                    R"("Чертеж","1","ЧТочки","7","ППX","1")"}),
         3, [](const auto& s) {
             ASSERT_EQ(s.grids.value(kPoints).size(), 8);  // grown to row 7
             EXPECT_EQ(s.grids.value(kPoints)[0], QStringList(12));
             EXPECT_EQ(s.grids.value(kPoints)[3][0], "3");  // rows numbered
         }},
        {"lines of two tables and copies interleaved, texts repeated", with({
                                        R"("Чертеж","1","ЧТочки","1","ППX","10")",
                                        R"("Чертеж","1","ЧЛинии","1","ППЛНачало","1")",
                                        R"("Чертеж","1","ЧТочки","2","ППX","10")",
                                        R"("Чертеж","2","ЧТочки","1","ППX","10")",
                                        R"("Чертеж","1","ЧТочки","2","ППЛНачало","x")",
                                        R"("Чертеж","1","ЧЛинии","2","ППX","y")",
                                        R"("Чертеж","1","ЧТочки","4,0","ППY","20")"}),
         2, [](const auto& s) {
             const QList<QStringList> points = s.grids.value(kPoints);
             ASSERT_EQ(points.size(), 5);
             EXPECT_EQ(points[1][3], "10");
             EXPECT_EQ(points[2][3], "10");
             EXPECT_EQ(points[2].count(QString()), 10);  // the other table's column wrote nothing here
             EXPECT_EQ(points[4][4], "20");
             EXPECT_EQ(s.grids.value(elementNumber(2, kPoints)).value(1).value(3), "10");
             const QList<QStringList> lines = s.grids.value(kLines);
             ASSERT_EQ(lines.size(), 2);
             EXPECT_EQ(lines[1][1], "1");
         }},
        {"check boxes and values a kind cannot take", with({R"("Чертеж","1","ПККЧертеж","ДА")",
                                                            R"("Чертеж","2","ПККЧертеж","1")",
                                                            R"("Чертеж","1","ПКСЧертеж")",
                                                            R"("Титульный","1","ТЛДатаПодготовкиПлана","завтра")",
                                                            R"("Титульный","1","ТЛНомер")"}),
         2, [](const auto& s) {
             EXPECT_TRUE(s.values.value(kCadastralMap).checked);
             EXPECT_FALSE(s.values.value(elementNumber(2, kCadastralMap)).checked);
             EXPECT_FALSE(s.values.contains(kSpaceImage));
             EXPECT_TRUE(s.values.contains(kNumber));  // a text without field 3 is emptied
         }},
        {"an empty line ends the reading", with({R"("Титульный","1","ТЛНомер","a")", "",
                                                 R"("Титульный","1","ТЛНомер","b")", R"("Чертеж","1","ЧМасштаб","1")", ""}),
         2, [](const auto& s) {
             EXPECT_EQ(s.values.value(kNumber).text, "a");
             EXPECT_FALSE(s.values.contains(kScale));
         }},
        {"header anywhere, print flags only when present", with({R"("Раздел","Участок","2","1","0","0","1")",
                                                                 R"("Вередан:RovivadizidivezezIzor","1")"}),
         0, [](const auto& s) {
             EXPECT_TRUE(s.present.value({3, 1}));
             EXPECT_FALSE(s.present.value({3, 2}));
             EXPECT_TRUE(s.printed.value({3, 2}));
             EXPECT_FALSE(s.printed.contains({2, 1}));  // the drawing line has no printed flags
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDocument target(definition);
        const Opened opened = open(writeDocument(home, c.lines), definition, home.path(), target);
        EXPECT_TRUE(opened.result.opened);
        EXPECT_EQ(opened.result.linesNotRead, c.notRead);
        EXPECT_EQ(opened.statuses.last(), c.notRead == 0 ? QString("Файл успешно открыт.")
                                                         : QString("Файл открыт не полностью: не прочитано строк: %1.").arg(c.notRead));
        EXPECT_EQ(target.events.mid(0, 2), QStringList({"plan", "reset"}));
        EXPECT_EQ(target.events.count("build"), 1);
        EXPECT_EQ(target.events.last(), "finish");
        c.check(target.state);
    }
}

TEST_F(DocumentFileTest, BadNamesAndUnreadableFilesLeaveTheDocumentUntouched) {
    QDir().mkpath(home.file("Планы ВРД"));
    testing::writeBytes(home.file("a.vr"), "\"x\"\r\n");
    testing::writeBytes(home.file("план.vrdx"), "\"x\"\r\n");
    testing::writeBytes(home.file("папка.vrd/x"), "");
    const QString missing = home.file("нет.vrd");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    struct Case { QString path; QString message; };
    const Case cases[] = {
        {missing, "Файл не существует. " + missing},
        {home.file("папка.vrd"), "Файл не существует. " + home.file("папка.vrd")},
        {"a.vr", "Длина имени файла меньше необходимой."},
        {home.file("план.vrdx"), "Расширение файла не соответствует необходимому расширению *.vrd."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Opened opened = open(c.path, definition, home.path(), document);
        EXPECT_FALSE(opened.result.opened);
        EXPECT_EQ(opened.messages, QStringList{c.message});
        EXPECT_EQ(opened.statuses, QStringList({"Открытие файла: " + c.path, "Файл не открыт."}));
        EXPECT_TRUE(document.events.isEmpty());
    }
    QDir::setCurrent(previous);

    // The extension is compared in capitals.
    ASSERT_TRUE(writeTextFile(home.file("Большой.VrD"), {R"("Титульный","1","ТЛНомер","a")"}).ok);
    EXPECT_TRUE(open(home.file("Большой.VrD"), definition, home.path(), document).result.opened);
}

TEST_F(DocumentFileTest, AFileWithoutOneDocumentLineIsRefusedAndTheDocumentKept) {
    QByteArray noise(4096, '\0');
    quint32 seed = 12345;
    for (char& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"random bytes", noise},
        {"a picture renamed", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) + noise.left(200)},
        {"an empty file", QByteArray()},
        {"prose", "Это просто текст,\r\nа не план.\r\n"},
    };
    QDir().mkpath(home.file("Планы ВРД"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.file(QStringLiteral("Планы ВРД/не план.vrd"));
        testing::writeBytes(path, c.bytes);
        const Opened opened = open(path, definition, home.path(), document);
        EXPECT_FALSE(opened.result.opened);
        EXPECT_EQ(opened.messages, QStringList{"Возникла ошибка при открытии файла: В файле нет ни одной строки "
                                               "градостроительного плана: " + path + " Файл не был открыт."});
        EXPECT_EQ(opened.statuses, QStringList({"Открытие файла: " + path, "Файл не открыт."}));
        EXPECT_TRUE(document.events.isEmpty());
    }
}

TEST_F(DocumentFileTest, ProgressTextsRunInFiftySteps) {
    struct Case { int lines; int steps; };
    for (const Case c : {Case{10, 5}, Case{5000, 49}}) {
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines.append(R"("Вередан:RovivadizidivezezIzor")");
        FakeDocument target(definition);
        const Opened opened = open(writeDocument(home, lines), definition, home.path(), target);
        const QStringList progress = opened.statuses.filter("%");
        ASSERT_EQ(progress.size(), c.steps);
        EXPECT_EQ(progress.last(), "Открытие файла: " + QString::number(2 * c.steps) + "% " +
                                       QString(c.steps, ':') + QString(50 - c.steps, '.'));
    }
    EXPECT_EQ(openProgressText(51), "Открытие файла: 102% " + QString(51, ':'));
}

TEST(DocumentFileNames, PlanNameAndRasterFile) {
    TempHome home;
    DocumentOpenSettings settings;
    settings.programFolder = home.path();
    EXPECT_EQ(planNameForFile(home.file("Планы ВРД/План 2.vrd"), settings), "План 2");
    EXPECT_EQ(planNameForFile(home.file("ПЛАНЫ врд/План 2.vrd"), settings), "План 2");
    EXPECT_EQ(planNameForFile("/tmp/x/План 2.vrd", settings), "/tmp/x/План 2");
    EXPECT_EQ(planNameForFile("План 2.vrd", settings), "План 2");

    // A stored path is looked up by its base name in the rasters folder, then the program folder.
    testing::writeBytes(home.file("Растры/участок.jpg"), "jpg");
    testing::writeBytes(home.file("план.tif"), "tif");
    EXPECT_EQ(resolveRasterFile("C:\\Мои планы\\участок.jpg", home.path()), home.file("Растры/участок.jpg"));
    EXPECT_EQ(resolveRasterFile("план.tif", home.path()), home.file("план.tif"));
    EXPECT_EQ(resolveRasterFile(home.file("план.tif"), home.path()), home.file("план.tif"));
    EXPECT_EQ(resolveRasterFile("D:\\нет.tif", home.path()), "");
    EXPECT_EQ(resolveRasterFile("C:\\Растры\\", home.path()), "");
    EXPECT_EQ(resolveRasterFile("..", home.path()), "");
}

}  // namespace
}  // namespace veredan
