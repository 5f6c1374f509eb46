/*
 * Exercises copying a registered raster into the section in view, either from another copy in the
 * open plan or from another plan's file. CopyRun builds the context that both commands need from
 * scripted prompts and a fake chooser. A test queues its answers first, runs the command, then
 * checks the messages, the status, the target raster and the count of modifications. The reading
 * of the other plan's lines and the path rule for its pictures are also tested alone, without
 * prompts or a chooser.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "document/pages_fixture.h"
#include "drawing/drawing_lists.h"
#include "platform/remembered_folders.h"
#include "platform/text_file.h"
#include "shell/files/other_plan_rasters.h"
#include "shell/raster_copy.h"
#include "support/builtin_numbers.h"
#include "support/scripted_work.h"

namespace veredan::testing {
namespace {

const QString kNoRasterHere = QStringLiteral(
    "В этом разделе нет таблиц с координатами точек, поэтому в растре нет необходимости. Выберите другой раздел и "
    "повторите операцию.");
const QString kReplace =
    QStringLiteral("В этом разделе уже существует растр. Удалить его и зарегистрировать новый растр?");
const QString kRegistered = QStringLiteral("Растр зарегистрирован в данном разделе.");

// The chooser: records the tables it was shown and answers as told.
struct FakeChooser final : RasterSourceChooser {
    // Left empty, it stands for a chooser that was cancelled.
    std::optional<ChosenRaster> answer;
    int shown = 0;
    std::vector<RasterChoice> offered;
    std::optional<ChosenRaster> choose(const DocumentState& source) override {
        ++shown;
        // The list is recorded only for the test to inspect. The answer is not checked against it,
        // so a test must choose a raster that the source really holds.
        offered = RegisteredRasterChoices(source, QStringList{"Титул", "Участок", "Чертеж", "Разделение"});
        return answer;
    }
};

// The fourteen numbers all differ, so a copy that swaps or skips one of them shows up in
// expectSameRaster. rasterLine writes the same numbers, which lets the reading tests expect these
// values.
RasterRecord someRaster(const QString& path) {
    RasterRecord r;
    r.filePath = path;
    r.registered = true;
    r.pictureHeight = 800;
    r.pictureWidth = 1000;
    r.minX = 100;
    r.maxX = 200;
    r.minY = 300;
    r.maxY = 425;
    r.point1 = {110, 310, 700, 80};
    r.point2 = {190, 410, 64, 920};
    return r;
}

// Compares field by field, so a field added to RasterRecord has to be added here too; otherwise a
// copy that loses it would still pass.
void expectSameRaster(const RasterRecord& a, const RasterRecord& b) {
    EXPECT_EQ(a.filePath, b.filePath);
    EXPECT_EQ(a.registered, b.registered);
    EXPECT_EQ(a.pictureHeight, b.pictureHeight);
    EXPECT_EQ(a.pictureWidth, b.pictureWidth);
    EXPECT_EQ(a.minX, b.minX);
    EXPECT_EQ(a.maxX, b.maxX);
    EXPECT_EQ(a.minY, b.minY);
    EXPECT_EQ(a.maxY, b.maxY);
    for (const auto& [p, q] : {std::pair{a.point1, b.point1}, std::pair{a.point2, b.point2}}) {
        EXPECT_EQ(p.planX, q.planX);
        EXPECT_EQ(p.planY, q.planY);
        EXPECT_EQ(p.pictureY, q.pictureY);
        EXPECT_EQ(p.pictureX, q.pictureX);
    }
}

// Everything one test run needs. The looping tests make a new one for each case, so queued
// answers, status texts, remembered folders and the modified count do not carry over from the case
// before.
struct CopyRun {
    QTemporaryDir home;
    PagesFixture f;
    DrawingLists lists;
    RememberedFolders folders;
    FakeChooser chooser;
    int modified = 0;

    RasterCopyContext context() {
        // The callback captures this to count modifications, so a context must not outlive the
        // CopyRun that made it.
        return {*f.pages, lists, f.prompts, f.status, folders, home.path(), chooser, [this] { ++modified; }};
    }
    void fromSection() { CopyRasterFromSection(context()); }
    void fromPlan() { CopyRasterFromDocumentFile(context()); }
    // Gives a reference into the live state, not a snapshot: a test that wants the values from
    // before a command has to copy them first.
    RasterRecord& target() { return *f.state.raster(kDrawing, 1); }
    QString write(const QString& name, const QStringList& lines) {
        const QString path = home.filePath(name);
        // A failed write is recorded but the path is still returned, so the test goes on and may
        // report further failures that follow from this one.
        EXPECT_TRUE(writeTextFile(path, lines).ok);
        return path;
    }
};

TEST(CopyRasterFromSection, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        const char* section;
        bool registeredTarget;
        std::optional<Answer> replace;
        bool chooserAnswers;
        QString status;  // "" when the command leaves the status alone
        QString message;
    };
    const Case cases[] = {
        {"the title section", "Титульный", false, {}, false, "", kNoRasterHere},
        {"the division section", "Разделение", false, {}, false, "", kNoRasterHere},
        {"No keeps the raster", "Чертеж", true, Answer::No, false, "", kReplace},
        {"chooser cancelled", "Чертеж", true, Answer::Yes, false, "Готово.", kReplace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyRun run;
        ASSERT_TRUE(run.f.selectSection(QString::fromUtf8(c.section)));
        // A raster already registered in the target is what makes the command ask whether to
        // replace it; the cases for other sections are refused before that question.
        if (c.registeredTarget) run.target() = someRaster("old.png");
        // Copy 2 holds a registered raster in all the cases, so a refusal cannot be put down to
        // having nothing to copy.
        run.f.state.setCopyCount(kDrawing, 2);
        run.f.state.setCopyPresent(kDrawing, 2, true);
        *run.f.state.raster(kDrawing, 2) = someRaster("source.png");
        // The cases without a replace answer still show one message, the refusal, and Ok closes
        // it.
        if (c.replace) run.f.prompts.then(*c.replace);
        else run.f.prompts.then(Answer::Ok);
        // Copied by value before the run, because target() would show the record as the command
        // left it.
        const RasterRecord before = run.target();
        run.fromSection();
        EXPECT_TRUE(run.f.prompts.allAnswered());
        EXPECT_EQ(run.f.status.last(), c.status);
        ASSERT_EQ(run.f.prompts.messages().size(), 1u);
        EXPECT_EQ(run.f.prompts.messages()[0].text, c.message);
        EXPECT_EQ(run.f.prompts.messages()[0].icon, MessageIcon::Exclamation);
        // An empty status marks the cases that stop before the chooser. Only the case answered Yes
        // gets as far as showing it, and there the empty answer cancels the copy.
        EXPECT_EQ(run.chooser.shown, c.status.isEmpty() ? 0 : 1);
        expectSameRaster(run.target(), before);
        EXPECT_EQ(run.modified, 0);
    }
}

TEST(CopyRasterFromSection, CopiesEveryFieldAndMarksThePlanModified) {
    CopyRun run;
    ASSERT_TRUE(run.f.selectSection(QStringLiteral("Чертеж")));
    run.f.state.setCopyCount(kDrawing, 2);
    run.f.state.setCopyPresent(kDrawing, 2, true);
    const RasterRecord source = someRaster("C:\\Планы\\карта.bmp");
    *run.f.state.raster(kDrawing, 2) = source;
    // The first "2" names the drawing section and the second number the copy. Copy 2 is therefore
    // the source, while copy 1, the one in view, receives the raster.
    run.chooser.answer = ChosenRaster{"2", 2};
    run.f.prompts.then(Answer::Ok);
    run.fromSection();
    EXPECT_TRUE(run.f.prompts.allAnswered());
    EXPECT_EQ(run.chooser.offered.size(), 1u) << "copy 2 only: the target has no raster";
    expectSameRaster(run.target(), source);
    // The drawing lists end up pointing at the target, copy 1, and not at copy 2 where the raster
    // came from.
    EXPECT_EQ(run.lists.lViewSection, kDrawing);
    EXPECT_EQ(run.lists.lViewCopy, 1);
    EXPECT_EQ(run.modified, 1);
    EXPECT_EQ(run.f.prompts.messages().at(0).text, kRegistered);
    EXPECT_EQ(run.f.prompts.messages().at(0).icon, MessageIcon::Information);
    // Only the last two texts are compared, so whatever was shown before the command's own steps
    // does not matter.
    EXPECT_EQ(run.f.status.texts().mid(run.f.status.texts().size() - 2),
              (QStringList{"Выберите раздел, из которого нужно перенести параметры растра...",
                           "Растр зарегистрирован."}));
    // An independent copy: changing the source later leaves the target.
    run.f.state.raster(kDrawing, 2)->filePath = "other.png";
    EXPECT_EQ(run.target().filePath, source.filePath);
}

// A raster line as a plan file holds it: quoted fields, fourteen numbers and the path.
QString rasterLine(const QString& section, const QString& copy, const QString& path) {
    // The numbers run in the order picture height, picture width, min X, max X, min Y, max Y, then
    // four for each of the two points, the last being the picture X (920 for point 2). All three
    // arguments go in through one arg call, so a percent sign in the path is not taken for a place
    // marker.
    return QStringLiteral(R"("Растр","%1","%2","800","1000","100","200","300","425","110","310","700","80",)"
                          R"("190","410","64","920","%3")")
        .arg(section, copy, path);
}

TEST(OtherPlanRasters, ReadsSectionAndRasterLinesOnly) {
    QTemporaryDir program;
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    struct Case {
        const char* what;
        QStringList lines;
        int copy;          // the copy whose raster is expected, 0 for none registered
        bool offered;      // present and registered
        QString path;      // expected path, relative to the program folder when it starts with "~"
        int notRead = 0;
    };
    // The closing "1" marks the copy as present. The case that writes "2" there still gets its
    // raster read, but RegisteredRasterChoices leaves it out.
    const QString section = QStringLiteral(R"("Раздел","Чертеж","1","1")");
    // Reading stops at an empty line, and what follows is only counted: in that case the raster
    // line and "Элемент,x" make 2, while the empty line itself is not counted. A comma inside
    // quotes belongs to the field, so "a,b.png" stays one path.
    const Case cases[] = {
        {"no header, copy 0 fills copy 1, decimal commas",
         {section, R"("Растр","Чертеж","0","800","1000","100","5,2","300","425","110","310","700","80","190","410","64","920","plan.png")"}, 1, true,
         "~/plan.png"},
        {"a Windows path is kept", {section, rasterLine("Чертеж", "1", "C:\\Растры\\plan.png")}, 1, true,
         "C:\\Растры\\plan.png"},
        {"a folder path is kept", {section, rasterLine("Чертеж", "1", "/srv/plan.png")}, 1, true, "/srv/plan.png"},
        {"flag not \"1\": read, not offered", {R"("Раздел","Чертеж","1","2")", rasterLine("Чертеж", "1", "a.png")}, 1, false,
         "~/a.png"},
        {"copy 301 is out of bounds", {section, rasterLine("Чертеж", "301", "a.png")}, 0, false, ""},
        {"an unknown section is passed over", {R"("Раздел","Карта","1","1")", rasterLine("Карта", "1", "a.png")}, 0, false, ""},
        {"an empty line ends the reading",
         {"Вередан:RovivadizidivezezIzor", section, "", rasterLine("Чертеж", "1", "a.png"), "Элемент,x"}, 0, false,
         "", 2},
        {"element and cell lines are passed over",
         {section, R"("Чертеж","1","КРЧертежЧертеж","x")", R"("ЧТочки","1","1","1","x")", rasterLine("Чертеж", "1", "a,b.png")}, 1, true,
         "~/a,b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qsizetype next = 0;
        // Hands over one line per call and returns false when the list is used up. The comma
        // expression makes the result true whatever the line holds, so an empty line reaches the
        // reader as a line and is not mistaken for the end.
        const OtherPlanRasters read = readOtherPlanRasters(
            [&](QString& line) { return next < c.lines.size() && (line = c.lines[next++], true); }, definition,
            program.path());
        EXPECT_EQ(read.linesNotRead, c.notRead);
        const DocumentState& tables = *read.tables;
        // Both copies are checked, so a raster that landed in the wrong one is noticed. The line
        // with copy 0 must register copy 1 and leave copy 2 alone.
        for (int copy = 1; copy <= 2; ++copy) {
            const RasterRecord& raster = *tables.raster(kDrawing, copy);
            EXPECT_EQ(raster.registered, copy == c.copy) << copy;
        }
        EXPECT_EQ(RegisteredRasterChoices(tables, definition.sSectionKindCaptions).size(), c.offered ? 1u : 0u);
        // With no raster registered there is no path or number left to compare.
        if (c.copy == 0) continue;
        const RasterRecord& raster = *tables.raster(kDrawing, c.copy);
        // mid(2) drops the "~/" mark, so "~/a.png" is expected as a.png inside the program folder;
        // other paths must come through untouched.
        const QString expected =
            c.path.startsWith('~') ? QDir(program.path()).filePath(c.path.mid(2)) : c.path;
        EXPECT_EQ(raster.filePath, expected);
        EXPECT_EQ(raster.pictureHeight, 800);
        // Only the first case spells out its own raster line, with "5,2" as the max X, which has
        // to be read as 5.2. The others share the 200 from rasterLine.
        EXPECT_EQ(raster.maxX, QString(c.what).startsWith("no header") ? 5.2 : 200);
        EXPECT_EQ(raster.point2.pictureX, 920);
    }
}

TEST(OtherPlanRasters, ABareNameGoesToTheRastersFolderWhenThereIsOne) {
    QTemporaryDir program;
    // The folder is looked up on each call: the same bare name resolves to the program folder here
    // and to "Растры" once the mkdir below has run.
    EXPECT_EQ(otherPlanRasterPath("plan.png", program.path()), program.filePath("plan.png"));
    ASSERT_TRUE(QDir(program.path()).mkdir("Растры"));
    EXPECT_EQ(otherPlanRasterPath("plan.png", program.path()), program.filePath("Растры/plan.png"));
    // A path with a drive letter is kept as it is, although QDir on Linux would take it for a
    // relative one.
    EXPECT_EQ(otherPlanRasterPath("D:\\plan.png", program.path()), "D:\\plan.png");
}

// The other plan is read as long work, its bytes read shown, with Cancel: a Cancel pressed however far the reading
// has come leaves the open plan alone, asks nothing more and offers no raster; read to its end, the lines
// after an empty line are counted as an open counts them.
TEST(CopyRasterFromDocumentFile, TheOtherPlanIsReadAsLongWorkThatCancelStops) {
    QStringList lines{"Вередан:RovivadizidivezezIzor", R"("Раздел","Чертеж","1","1")"};
    // A row takes at least 34 bytes, so 20000 of them pass 680000 bytes and a Cancel at 200000
    // falls well inside the file.
    for (int row = 1; row <= 20000; ++row) lines << QStringLiteral(R"("Ячейка","1","ЧТочки","%1","1","н%1")").arg(row);
    // The raster line comes after all the cells, so a cancelled reading has not reached it. The
    // last line stands behind the empty one and is the single line reported as not read.
    lines << rasterLine("Чертеж", "1", "plan.png") << "" << "Элемент,x";
    struct Case {
        const char* what;
        qint64 cancelAt;  // bytes read, -1: never
    };
    for (const Case& c : {Case{"cancelled before the first line", 0}, Case{"cancelled half read", 200000},
                          Case{"read to its end", -1}}) {
        SCOPED_TRACE(c.what);
        CopyRun run;
        ASSERT_TRUE(run.f.selectSection(QStringLiteral("Чертеж")));
        const QString plan = run.write("other.vrd", lines);
        ScriptedWork work(c.cancelAt < 0 ? -1 : 0, c.cancelAt);
        run.chooser.answer = ChosenRaster{"2", 1};
        run.f.prompts.thenFiles({plan});
        // Only a reading that reaches its end closes with a message. An Ok queued for a cancelled
        // run would stay unused and fail the allAnswered check.
        if (c.cancelAt < 0) run.f.prompts.then(Answer::Ok);
        RasterCopyContext context = run.context();
        // Set by hand because context() leaves this member at its default. The work object is a
        // local declared before the context, so the pointer stays valid for the whole command.
        context.longWork = &work;
        CopyRasterFromDocumentFile(context);
        EXPECT_TRUE(run.f.prompts.allAnswered());
        EXPECT_EQ(work.stages, QStringList{"Чтение файла..."});
        // Progress is measured in bytes, so the total has to equal the size of the file and not
        // its number of lines.
        EXPECT_EQ(work.totals.at(0), QFileInfo(plan).size());
        EXPECT_EQ(work.cancelOffered, std::vector<bool>{true});
        EXPECT_EQ(run.chooser.shown, c.cancelAt < 0 ? 1 : 0);
        EXPECT_EQ(run.target().registered, c.cancelAt < 0);
        if (c.cancelAt >= 0) {
            EXPECT_EQ(run.f.status.last(), "Файл не открыт.");
            // Work done that stays below the total shows that the reading really stopped early,
            // and did not run to the end and then drop its result.
            EXPECT_LT(work.done.at(0), work.totals.at(0));
            continue;
        }
        EXPECT_EQ(work.done.at(0), work.totals.at(0));
        EXPECT_EQ(run.f.status.last(), "Растр зарегистрирован. Файл прочитан не полностью: не прочитано строк: 1.");
    }
}

TEST(CopyRasterFromDocumentFile, RefusedFilesLeaveThePlanAlone) {
    struct Case {
        const char* what;
        QString file;  // "-" cancels the dialog; "fifo", "missing.vrd", " " as named
        QString status;
        QString message;  // the start of the message, "" for none
    };
    const Case cases[] = {
        {"dialog cancelled", "-", "Файл плана не выбран.", ""},
        {"an empty name", " ", "Файл не был выбран.", "Файл не был выбран."},
        {"a missing file", "missing.vrd", "Выберите файл, из которого нужно перенести параметры растра...",
         "Файл не найден."},
        {"a pipe is never opened", "fifo", "Файл не открыт.", "Возникла ошибка при открытии файла: "},
        {"a folder", "folder.vrd", "Файл не открыт.", "Возникла ошибка при открытии файла: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyRun run;
        // Opening a pipe for reading waits until something opens it for writing. Nothing does
        // here, so a command that opened it would hang the test instead of failing it.
        ASSERT_EQ(mkfifo(run.home.filePath("fifo").toLocal8Bit().constData(), 0600), 0);
        QDir(run.home.path()).mkdir("folder.vrd");
        ASSERT_TRUE(run.f.selectSection(QStringLiteral("Чертеж")));
        // An empty result is a cancelled dialog. The blank name is passed on as it is, because
        // joining it to the folder would turn it into a real path; the other names become full
        // paths in the temporary home.
        if (c.file == "-") run.f.prompts.then(FileDialogResult{});
        else run.f.prompts.thenFiles({c.file.trimmed().isEmpty() ? c.file : run.home.filePath(c.file)});
        if (!c.message.isEmpty()) run.f.prompts.then(Answer::Ok);
        run.fromPlan();
        EXPECT_TRUE(run.f.prompts.allAnswered());
        EXPECT_EQ(run.f.status.last(), c.status);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(run.f.prompts.messages().empty());
        } else {
            ASSERT_EQ(run.f.prompts.messages().size(), 1u);
            EXPECT_TRUE(run.f.prompts.messages()[0].text.startsWith(c.message))
                << run.f.prompts.messages()[0].text.toStdString();
            // The middle of this message is not compared; only its fixed start and end are
            // checked.
            if (c.message.startsWith("Возникла")) {
                EXPECT_TRUE(run.f.prompts.messages()[0].text.endsWith(" Файл не был открыт."));
            }
        }
        EXPECT_EQ(run.chooser.shown, 0);
        EXPECT_FALSE(run.target().registered);
        EXPECT_EQ(run.modified, 0);
        // No "Планы ВРД" folder is made in this test, so the dialog starts in the program folder.
        // The files lie directly in it too, which is why the cases all share one expected value.
        EXPECT_EQ(run.folders.sOpenPath, run.home.path()) << "the program folder, then the chosen file's folder";
    }
}

TEST(CopyRasterFromDocumentFile, CopiesTheChosenRasterOfTheOtherPlan) {
    CopyRun run;
    ASSERT_TRUE(QDir(run.home.path()).mkdir(QStringLiteral("Планы ВРД")));
    ASSERT_TRUE(run.f.selectSection(QStringLiteral("Чертеж")));
    // The raster line gives copy 0, which is read as copy 1, so the chooser's answer below asks
    // for copy 1.
    const QString plan = run.write("other.vrd", {"Вередан:RovivadizidivezezIzor", R"("Раздел","Чертеж","1","1")",
                                                 rasterLine("Чертеж", "0", "plan.png"), "", "Элемент,x"});
    run.chooser.answer = ChosenRaster{"2", 1};
    run.f.prompts.thenFiles({plan}).then(Answer::Ok);
    run.fromPlan();
    EXPECT_TRUE(run.f.prompts.allAnswered());
    const FileDialogRequest& request = run.f.prompts.fileRequests().at(0);
    EXPECT_EQ(request.title, "Открыть");
    EXPECT_EQ(request.filter, "Градостроительный план (*.vrd)|*.vrd|Все файлы (*.*)|*.*|");
    EXPECT_EQ(request.initialFolder, QDir(run.home.path()).filePath("Планы ВРД")) << "no remembered folder yet";
    EXPECT_EQ(run.chooser.offered.size(), 1u);
    EXPECT_TRUE(run.target().registered);
    // The other plan holds a bare name. It is stored as a full path, in the program folder itself
    // because there is no "Растры" folder in this test.
    EXPECT_EQ(run.target().filePath, run.home.filePath("plan.png"));
    EXPECT_EQ(run.target().maxY, 425);
    EXPECT_EQ(run.modified, 1);
    EXPECT_EQ(run.f.prompts.messages().at(0).text, kRegistered);
    EXPECT_EQ(run.f.status.last(), "Растр зарегистрирован. Файл прочитан не полностью: не прочитано строк: 1.");
    // The dialog started in "Планы ВРД", but the remembered folder is now that of the chosen file,
    // the home itself.
    EXPECT_EQ(run.folders.sOpenPath, run.home.path());

    // A second run over a plan that declares no copies: nothing of the first file is offered.
    const QString empty = run.write("empty.vrd", {rasterLine("Чертеж", "1", "x.png")});
    // Without an answer the chooser counts as cancelled, so the raster copied by the first run has
    // to survive, as the last check confirms.
    run.chooser.answer.reset();
    // The first run registered a raster in the target, so the replace question now comes before
    // the file dialog, and the answers are queued in that order.
    run.f.prompts.then(Answer::Yes).thenFiles({empty});
    run.fromPlan();
    EXPECT_TRUE(run.f.prompts.allAnswered());
    EXPECT_TRUE(run.chooser.offered.empty()) << "counts and flags are fresh each run";
    EXPECT_EQ(run.f.status.last(), "Готово.");
    EXPECT_EQ(run.target().filePath, run.home.filePath("plan.png"));
}

}  // namespace
}  // namespace veredan::testing
