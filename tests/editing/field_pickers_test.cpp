/*
 * Checks ChoosePictureFile and ChooseClassifierDatabase against real files in a temporary program
 * folder, with the dialogs and messages answered from a script. Each PickerRun brings new pages, a
 * new folder and new remembered folders, so cases cannot influence one another. A case sets the
 * old field text, queues the answers in the order they will be asked, calls the chooser and then
 * compares the field, the last status and the first file request. Pictures from Растры are stored
 * by bare name, while database files are stored with their full path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/field_pickers.h"
#include "editing/pages_picker_host.h"
#include "platform/remembered_folders.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The pages' window over a temporary program folder.
class PickerWindow final : public PagesPickerHost {
public:
    // Keeps references into the fixture, so the fixture must outlive the window.
    explicit PickerWindow(PagesFixture& f) : PagesPickerHost(*f.pages, f.prompts), m_status(f.status) {}
    StatusSink& status() override { return m_status; }
    RememberedFolders& folders() override { return remembered; }
    // Start folders that fall back to the program folder thus end up in the temporary home.
    QString programFolder() const override { return home.path(); }
    TempHome home;
    RememberedFolders remembered;

private:
    StatusSink& m_status;
};

// Declaration order matters: the window and the element number are both worked out from f.
struct PickerRun {
    PagesFixture f;
    PickerWindow window{f};
    int element = elementNumber(1, f.field(QStringLiteral("КРЧертежЧертеж")));

    // Creates the missing parent folders and a file of one byte, since the choosers look for the
    // file on disk. The file is closed on return, before anyone uses the path.
    QString file(const QString& relative) {
        const QString path = window.home.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("x");
        return path;
    }
    QString text() const { return f.pages->fieldText(element).value_or("<none>"); }
    void setText(const QString& text) { ASSERT_TRUE(f.pages->setFieldText(element, text)); }
};

// Only a file lying directly in Растры loses its path. A subfolder, another folder, or the same
// name in a different letter case keeps the full path.
TEST(ChoosePictureFile, StoresABareNameOnlyForTheRastersFolder) {
    struct Case {
        const char* what;
        const char* chosen;  // relative to the program folder
        const char* stored;  // "~/" for the full path
    };
    const Case cases[] = {
        {"directly in Растры", "Растры/plan.png", "plan.png"},
        {"a subfolder of Растры", "Растры/old/plan.png", "~/Растры/old/plan.png"},
        {"another folder", "Карты/plan.png", "~/Карты/plan.png"},
        {"a folder differing only by case", "растры/plan.png", "~/растры/plan.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerRun run;
        // Made in each case, even when the picture comes from elsewhere, because the dialog is
        // expected to start there.
        QDir(run.window.home.path()).mkdir("Растры");
        const QString chosen = run.file(c.chosen);
        // The field is still empty, so there is nothing to replace and no answer for such a
        // question is queued.
        run.f.prompts.thenFiles({chosen});
        ChoosePictureFile(run.window, *run.f.pages, run.element, false);
        EXPECT_TRUE(run.f.prompts.allAnswered());
        const QString stored = QString::fromUtf8(c.stored);
        // mid(2) cuts the "~/" mark, so "~/Карты/plan.png" becomes Карты/plan.png under the
        // temporary home.
        EXPECT_EQ(run.text(), stored.startsWith("~/") ? run.window.home.file(stored.mid(2)) : stored);
        EXPECT_EQ(run.f.status.last(), "Файл изображения успешно выбран.");
        // The folder of the chosen file is remembered, also when it is a subfolder of Растры.
        EXPECT_EQ(run.window.remembered.sOpenRisPath, QFileInfo(chosen).absolutePath());
        const FileDialogRequest& request = run.f.prompts.fileRequests().at(0);
        EXPECT_EQ(request.title, "Вставить изображение");
        EXPECT_EQ(request.filterIndex, 2);
        EXPECT_EQ(request.initialFolder, run.window.home.file("Растры")) << "empty field, nothing remembered";
    }
}

// A refusal at any step, from the replace question to the check that the file exists, must leave
// "old.png" in the field.
TEST(ChoosePictureFile, RefusalsKeepTheOldReference) {
    struct Case {
        const char* what;
        // Set in every case, as the loop dereferences it without a test.
        std::optional<Answer> replace;
        // An empty string means that the file dialog is never reached.
        QString chosen;  // "-" cancels; relative names are made under the program folder unless "missing"
        QString message;
        // Whether Карты becomes the remembered folder. That happens before the name and the file
        // are checked, so a rejected file still moves it, while a cancel or an empty name does
        // not.
        bool risMoved;
    };
    const Case cases[] = {
        {"No to replacing", Answer::No, "", "", false},
        {"Yes, then cancelled", Answer::Yes, "-", "", false},
        {"an empty name", Answer::Yes, " ", "Изображение не было вставлено.", false},
        {"a forbidden character", Answer::Yes, "Карты/a|b.png", "Обнаружен недопустимый символ в имени файла |", true},
        {"a bracket passes the check, the file is missing", Answer::Yes, "Карты/a[1].png", "Файл не существует.", true},
        {"a missing file", Answer::Yes, "Карты/missing.png", "Файл не существует.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerRun run;
        run.setText("old.png");
        // Only the folder is made, so the names under it are missing files.
        QDir(run.window.home.path()).mkpath("Карты");
        // The script follows the order of the prompts: the replace question, the file dialog, then
        // the warning if one is expected.
        run.f.prompts.then(*c.replace);
        // A default result, holding no files, stands for a cancelled dialog.
        if (c.chosen == "-") run.f.prompts.then(FileDialogResult{});
        else if (!c.chosen.isEmpty())
            run.f.prompts.thenFiles({c.chosen.trimmed().isEmpty() ? c.chosen : run.window.home.file(c.chosen)});
        if (!c.message.isEmpty()) run.f.prompts.then(Answer::Ok);
        ChoosePictureFile(run.window, *run.f.pages, run.element, false);
        EXPECT_TRUE(run.f.prompts.allAnswered());
        EXPECT_EQ(run.text(), "old.png");
        if (!c.message.isEmpty()) {
            EXPECT_EQ(run.f.prompts.messages().back().text, c.message);
        }
        // After No to the question there is no dialog, so neither a status nor a file request is
        // checked.
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(run.f.status.last(), "Изображение не вставлено.");
        }
        // Compares two truth values, so the check works both for cases that move the folder and
        // for those that do not.
        EXPECT_EQ(run.window.remembered.sOpenRisPath == run.window.home.file("Карты"), c.risMoved);
        if (!c.chosen.isEmpty()) {
            const FileDialogRequest& request = run.f.prompts.fileRequests().at(0);
            EXPECT_EQ(request.initialFolder, run.window.home.file("Растры")) << "a bare name lives in Растры";
            EXPECT_EQ(request.fileName, "old.png");
        }
    }
}

TEST(ChoosePictureFile, StartFoldersAndPdfMode) {
    PickerRun run;
    // Creates the PDF for the second half and takes its folder for both halves.
    const QString maps = QFileInfo(run.file("Карты/a.pdf")).absolutePath();
    run.setText(maps + "/old.png");
    run.f.prompts.then(Answer::Yes).then(FileDialogResult{});
    ChoosePictureFile(run.window, *run.f.pages, run.element, false);
    EXPECT_EQ(run.f.prompts.fileRequests().at(0).initialFolder, maps) << "the old picture's folder";
    // Set although the dialog was cancelled, and not to the folder the dialog opened in.
    EXPECT_EQ(run.window.remembered.sOpenRisPath, run.window.home.path()) << "no Растры: the program folder";

    // PDF mode asks nothing and starts in the remembered folder.
    run.window.remembered.sOpenRisPath = maps;
    // The field still holds the old picture's path, yet only a file answer is queued, because PDF
    // mode does not ask before replacing.
    run.f.prompts.thenFiles({maps + "/a.pdf"});
    ChoosePictureFile(run.window, *run.f.pages, run.element, true);
    EXPECT_TRUE(run.f.prompts.allAnswered());
    EXPECT_EQ(run.f.prompts.messages().size(), 1u) << "only the first run's question";
    const FileDialogRequest& request = run.f.prompts.fileRequests().at(1);
    EXPECT_EQ(request.title, "Выбрать образ документа");
    // Labels and patterns alternate between the bars, so filter 1 is the PDF pair and filter 2 is
    // all files.
    EXPECT_EQ(request.filter, "Образ документа (pdf)|*.pdf;|Все файлы (*.*)|*.*");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.initialFolder, maps);
    EXPECT_EQ(run.text(), maps + "/a.pdf");
}

// A filled field is replaced without a question here, unlike the picture field outside PDF mode.
// The .txt case shows that the extension is not checked.
TEST(ChooseClassifierDatabase, TakesAnyExistingFileAsAFullPath) {
    struct Case {
        const char* what;
        QString current;
        QString chosen;  // "-" cancels
        QString stored;  // "=" unchanged
        QString status;
        QString message;
        QString startFolder;  // relative to the program folder, "" for the program folder
        QString presetName;
    };
    const Case cases[] = {
        {"a bare name starts in the program folder", "kladr.mdb", "Базы/kladr.txt", "~/Базы/kladr.txt",
         "Файл КЛАДР успешно выбран.", "", "", "kladr.mdb"},
        {"a full path starts in its folder", "~/Базы/old.mdb", "Базы/new.mdb", "~/Базы/new.mdb",
         "Файл КЛАДР успешно выбран.", "", "Базы", "old.mdb"},
        {"cancel", "kladr.mdb", "-", "=", "Файл не выбран.", "", "", "kladr.mdb"},
        {"an empty name", "", " ", "=", "Файл не выбран.", "Файл не выбран.", "", ""},
        {"a bad character", "", "Базы/a?.mdb", "=", "Файл не выбран.",
         "Обнаружен недопустимый символ в имени файла ?", "", ""},
        {"a missing file", "", "Базы/none.mdb", "=", "Файл не выбран.", "Файл не существует.", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerRun run;
        // Expands only texts that begin with "~/"; a bare name, a blank or an empty string passes
        // through unchanged.
        const auto full = [&run](QString path) {
            return path.startsWith("~/") ? run.window.home.file(path.mid(2)) : path;
        };
        // Both files exist in every case, so for "Базы/none.mdb" the folder is there and only the
        // file is missing.
        run.file("Базы/kladr.txt");
        run.file("Базы/new.mdb");
        run.setText(full(c.current));
        if (c.chosen == "-") run.f.prompts.then(FileDialogResult{});
        else run.f.prompts.thenFiles({c.chosen.trimmed().isEmpty() ? c.chosen : run.window.home.file(c.chosen)});
        // Needed only where a warning is shown; in the other cases this answer would stay in the
        // queue and fail the check below.
        if (!c.message.isEmpty()) run.f.prompts.then(Answer::Ok);
        ChooseClassifierDatabase(run.window, *run.f.pages, run.element);
        EXPECT_TRUE(run.f.prompts.allAnswered());
        // "=" stands for the old text, expanded the same way as when it was put into the field.
        EXPECT_EQ(run.text(), c.stored == "=" ? full(c.current) : full(c.stored));
        EXPECT_EQ(run.f.status.last(), c.status);
        if (!c.message.isEmpty()) {
            // "a?.mdb" does not exist either, but the message names the character, so the name is
            // checked before the file.
            EXPECT_EQ(run.f.prompts.messages().back().text, c.message);
        }
        const FileDialogRequest& request = run.f.prompts.fileRequests().at(0);
        EXPECT_EQ(request.filter, "Все файлы (*.*)|*.*|Файл базы данных *.mdb|*.mdb");
        // The second pair of the filter, *.mdb, is preselected, although all files come first in
        // the list.
        EXPECT_EQ(request.filterIndex, 2);
        EXPECT_EQ(request.initialFolder,
                  c.startFolder.isEmpty() ? run.window.home.path() : run.window.home.file(c.startFolder));
        // A full path is split between the two settings: "~/Базы/old.mdb" gives the folder Базы
        // and the name "old.mdb".
        EXPECT_EQ(request.fileName, c.presetName);
    }
}

}  // namespace
}  // namespace veredan::testing
