/*
 * Runs InsertRaster from the section check to the registration window, with the user's answers
 * scripted and the window replaced by a fake. The steps are: refuse a section without coordinates,
 * ask about a registered raster, show the file dialog, check the chosen name, then hand the path
 * to registerRaster. A stop before the window leaves the stored raster as it was. The last tests
 * look at the dialog's starting folder and at its file filters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "document/pages_fixture.h"
#include "drawing/drawing_lists.h"
#include "drawing/raster_insertion.h"
#include "platform/remembered_folders.h"
#include "support/builtin_numbers.h"

namespace veredan::testing {
namespace {

const QString kNoRasterHere = QStringLiteral(
    "В этом разделе нет таблиц с координатами точек, поэтому в растре нет необходимости. Выберите другой раздел и "
    "повторите операцию.");
const QString kReplace =
    QStringLiteral("В этом разделе уже существует растр. Удалить его и зарегистрировать новый растр?");

// The drawing window in registration mode: registers or not, as told.
struct FakeRegistration final : RasterRegistrationLauncher {
    // Must point at the document under test, as a successful call writes straight into its raster
    // table.
    DocumentState* state = nullptr;
    bool succeed = false;
    QStringList paths;
    int lViewSection = -1;
    bool registerRaster(DrawingLists& lists, const QString& path) override {
        paths << path;
        // Copied during the call, so a test can tell that the section was already set in the lists
        // when the window was asked to register.
        lViewSection = lists.lViewSection;
        if (!succeed) return false;
        RasterRecord& record = *state->raster(lists.lViewSection, lists.lViewCopy);
        // Starting from an empty record drops the extent and points of the earlier raster.
        record = RasterRecord{};
        record.filePath = path;
        record.registered = true;
        return true;
    }
};

struct InsertionRun {
    QTemporaryDir home;
    PagesFixture f;
    DrawingLists lists;
    RememberedFolders folders;
    FakeRegistration view;

    InsertionRun() { view.state = &f.state; }
    // The content is no real picture: the fake window does not decode it, and insertion itself
    // gets by with an existing file.
    QString file(const QString& name) {
        const QString path = home.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("picture");
        return path;
    }
    void insert() { InsertRaster({*f.pages, lists, f.prompts, f.status, folders, home.path(), view}); }
    RasterRecord& drawingRaster() { return *f.state.raster(kDrawing, 1); }
};

RasterRecord oldRaster() {
    RasterRecord old;
    old.filePath = QStringLiteral("old.png");
    old.registered = true;
    old.maxX = 10;
    old.maxY = 10;
    return old;
}

TEST(InsertRaster, RefusalsLeaveTheOldRaster) {
    struct Case {
        const char* what;
        const char* section;
        std::optional<Answer> replace;  // the answer to replacing a registered raster
        QString file;      // the file the dialog returns; "-" for a cancelled dialog
        QString status;
        QString message;   // "" for none
        bool dialogShown;
    };
    const Case cases[] = {
        {"a section without coordinates", "Участок", {}, "", "Растр не вставлен.", kNoRasterHere, false},
        {"the division section", "Разделение", {}, "", "Растр не вставлен.", kNoRasterHere, false},
        {"No keeps the registered raster", "Чертеж", Answer::No, "",
         "Вставка растра отменена, оставлен прежний растр.", kReplace, false},
        {"Yes, then the dialog cancelled", "Чертеж", Answer::Yes, "-", "Растр не вставлен.", kReplace, true},
        {"an empty file name", "Чертеж", {}, " ", "Растр не вставлен.", "Растр не был вставлен.", true},
        {"a forbidden character", "Чертеж", {}, "plan*1.jpg", "Растр не вставлен.",
         "Обнаружен недопустимый символ в имени файла *", true},
        {"a missing file", "Чертеж", {}, "missing.jpg", "Растр не вставлен.", "Файл не существует.", true},
        {"a folder", "Чертеж", {}, "folder.jpg", "Растр не вставлен.", "Файл не существует.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InsertionRun run;
        // A directory with a picture's extension shows that an existing path is not enough; it
        // must be a file.
        QDir(run.home.path()).mkdir(QStringLiteral("folder.jpg"));
        ASSERT_TRUE(run.f.selectSection(QString::fromUtf8(c.section)));
        // The old record is put in place just for the cases that answer the replace question,
        // since without a registered raster it is not asked.
        if (c.replace) {
            run.drawingRaster() = oldRaster();
            run.f.prompts.then(*c.replace);
        }
        // Answers are queued in the order the prompts come up: replace question, file dialog,
        // closing message. For "plan*1.jpg" that is one file and then one Ok.
        if (c.dialogShown) {
            if (c.file == "-") run.f.prompts.then(FileDialogResult{});
            else run.f.prompts.thenFiles({c.file.trimmed().isEmpty() ? c.file : run.home.filePath(c.file)});
        }
        // The replace question already has its answer queued above, so an extra Ok would be left
        // over and fail allAnswered.
        if (!c.message.isEmpty() && c.message != kReplace) run.f.prompts.then(Answer::Ok);
        const RasterRecord before = run.drawingRaster();
        run.insert();
        EXPECT_TRUE(run.f.prompts.allAnswered());
        EXPECT_EQ(run.f.status.last(), c.status);
        EXPECT_EQ(run.f.prompts.fileRequests().size(), c.dialogShown ? 1u : 0u);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(run.f.prompts.messages().empty());
        } else {
            ASSERT_FALSE(run.f.prompts.messages().empty());
            // The last message counts: after Yes and a cancelled dialog it is still the replace
            // question, so the cancel added no message of its own.
            EXPECT_EQ(run.f.prompts.messages().back().text, c.message);
            EXPECT_EQ(run.f.prompts.messages().back().icon, MessageIcon::Exclamation);
        }
        EXPECT_TRUE(run.view.paths.isEmpty()) << "the drawing window never opened";
        EXPECT_EQ(run.drawingRaster().filePath, before.filePath);
        EXPECT_EQ(run.drawingRaster().registered, before.registered);
    }
}

TEST(InsertRaster, TheWindowRegistersTheChosenPicture) {
    for (const bool registers : {true, false}) {
        SCOPED_TRACE(registers ? "registered" : "left unregistered");
        InsertionRun run;
        ASSERT_TRUE(run.f.selectSection(QStringLiteral("Чертеж")));
        // A registered raster makes the replace question appear, which the Yes below answers.
        run.drawingRaster() = oldRaster();
        run.view.succeed = registers;
        const QString picture = run.file(QStringLiteral("plan.png"));
        run.f.prompts.then(Answer::Yes).thenFiles({QStringLiteral("  ") + picture + QStringLiteral(" ")});
        run.insert();
        EXPECT_TRUE(run.f.prompts.allAnswered());
        ASSERT_EQ(run.view.paths, QStringList{picture}) << "the path, trimmed";
        EXPECT_EQ(run.view.lViewSection, kDrawing);
        const FileDialogRequest& request = run.f.prompts.fileRequests().at(0);
        EXPECT_EQ(request.title, "Вставить растр");
        EXPECT_EQ(request.filter, "Растры (*.bmp, *.jpg, *.gif)|*.bmp;*.jpg;*.gif|Все файлы (*.*)|*.*");
        // The status goes back to the progress text once the file is chosen. When the window does
        // not register, the final text differs from the "Растр не вставлен." of the earlier
        // refusals.
        EXPECT_EQ(run.f.status.texts(),
                  (QStringList{"Идет вставка растра...", "Выберите файл растрового изображения.", "Идет вставка растра...",
                               registers ? "Готово." : "Растр не был вставлен."}));
        EXPECT_EQ(run.drawingRaster().filePath, registers ? picture : QStringLiteral("old.png"))
            << "an unregistered picture never replaces the old raster";
        // The folder is kept in both runs, so it does not depend on registration succeeding.
        EXPECT_EQ(run.folders.sOpenRisPath, run.home.path());
    }
}

TEST(InsertRaster, TheDialogOpensInTheRememberedFolderOrTheProgramsRasters) {
    QTemporaryDir program;
    const QString rasters = QDir(program.path()).filePath(QStringLiteral("Растры"));
    // Must run before the folder is created, since it checks the last fallback: the program folder
    // itself.
    EXPECT_EQ(RasterDialogFolder(QString(), program.path()), program.path()) << "no Растры folder";
    ASSERT_TRUE(QDir().mkpath(rasters));
    // A remembered folder that does not exist counts as none.
    EXPECT_EQ(RasterDialogFolder(program.path() + QStringLiteral("/deleted"), program.path()), rasters);
    EXPECT_EQ(RasterDialogFolder(QString(), program.path()), rasters);
    EXPECT_EQ(RasterDialogFolder(program.path(), QStringLiteral("/elsewhere")), program.path());

    // The folder of a chosen file is remembered even when the file then is refused.
    InsertionRun run;
    ASSERT_TRUE(run.f.selectSection(QStringLiteral("Чертеж")));
    run.folders.sOpenRisPath = rasters;
    QDir(run.home.path()).mkdir(QStringLiteral("maps"));
    // The maps folder exists but missing.jpg does not, so the Ok answers the refusal.
    run.f.prompts.thenFiles({run.home.filePath(QStringLiteral("maps/missing.jpg"))}).then(Answer::Ok);
    run.insert();
    EXPECT_EQ(run.f.prompts.fileRequests().at(0).initialFolder, rasters);
    EXPECT_EQ(run.folders.sOpenRisPath, run.home.filePath(QStringLiteral("maps")));
}

TEST(InsertRaster, ThePictureFilterShowsCapitalExtensions) {
    // Two pairs of name and pattern, separated by bars, become two filters.
    const QStringList filters =
        caseInsensitiveFileFilters(QStringLiteral("Растры (*.bmp, *.jpg, *.gif)|*.bmp;*.jpg;*.gif|Все файлы (*.*)|*.*"));
    ASSERT_EQ(filters.size(), 2);
    const QString jpg = caseInsensitivePattern(QStringLiteral("*.jpg"));
    EXPECT_TRUE(filters[0].contains(jpg));
    // QRegularExpression is case-sensitive by default, so a match on PLAN.JPG has to come from the
    // pattern itself allowing both cases.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(jpg));
    EXPECT_TRUE(match.match(QStringLiteral("PLAN.JPG")).hasMatch());
    EXPECT_TRUE(match.match(QStringLiteral("plan.jpg")).hasMatch());
}

}  // namespace
}  // namespace veredan::testing
