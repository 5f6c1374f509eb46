/*
 * Checks what the buttons of browse, colour, template and structured settings fields do, with
 * scripted answers in place of real dialogs. Each test builds a settings window over its own
 * program folder, queues answers in the fixture's prompts, puts a text in a field and runs the
 * button's command on it. The effects are then read from the field's text, the status bar and the
 * prompts' record of questions and file requests. Answers have to be queued before the click,
 * because the command runs to its end inside it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QStatusBar>

#include "settings_document_fixture.h"
#include "settings_window/settings_field_buttons.h"
#include "settings_window/settings_window_editing.h"
#include "settings_window_fixture.h"
#include "settings_window/request_kind.h"

namespace veredan::testing {
namespace {


// The window is declared after the fixture, so it is destroyed first, while the fixture it was
// opened from still exists.
struct ButtonsWindow {
    SettingsWindowFixture fx;
    std::unique_ptr<SettingsWindow> window;
    QString rasters;
    QString templates;

    ButtonsWindow() {
        const QDir home(fx.home.path());
        home.mkpath("Растры");
        home.mkpath("Шаблоны ВРД");
        home.mkpath("elsewhere");
        rasters = home.filePath("Растры");
        templates = home.filePath("Шаблоны ВРД");
        // The files are empty: the tests depend on their names and presence, not on their content.
        // The name with an asterisk feeds the forbidden-character case and needs a file system
        // that permits it.
        for (const QString& file : {rasters + "/plan.jpg", rasters + "/other.jpg", home.filePath("elsewhere/doc.pdf"),
                                    home.filePath("elsewhere/pic*.jpg"), templates + "/Акт.ott"}) {
            QFile f(file);
            // A constructor cannot hold an ASSERT, which returns from its function, so a failed
            // creation is reported and the set-up goes on.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The eighth value is the browse mode and decides what a browse button does: "6" picks a
        // picture, "pdf" a document image, "12" opens nothing, and a record without it gets the
        // template chooser.
        const QStringList fields = {
            fieldRecord({kRequestKind, "Рисунок", "Рисунок", "", "Обзор", "1", "", "6"}),
            fieldRecord({kRequestKind, "Образ", "Образ", "", "Обзор", "1", "", "pdf"}),
            fieldRecord({kRequestKind, "Кладр", "Кладр", "", "Обзор", "1", "", "12"}),
            fieldRecord({kRequestKind, "Шаблон", "Шаблон", "", "Обзор", "1"}),
            fieldRecord({kRequestKind, "Цвет", "Цвет", "", "Цвет", "1"}),
            fieldRecord({kRequestKind, "Структура", "Структура", "", "Исправить", "1"}),
        };
        window = fx.open(requestOpening(), oneKindTexts(true, false, fields));
    }
    int element(const QString& key) const {
        return elementNumber(1, window->pages().definition().НомерЗакладки(key));
    }
    // A field that gives no text reads as "?", so it cannot pass for an empty one.
    QString text(const QString& key) const { return window->pages().fieldText(element(key)).value_or("?"); }
    // The earlier text goes in first because the command reads it, for instance to ask about
    // replacing a picture. The command is called directly, without the button widget.
    void click(const QString& key, const QString& before) {
        window->pages().setFieldText(element(key), before);
        window->editing()->fieldButtons().Cmd_Click(element(key));
    }
    QString status() const { return window->statusBar()->currentMessage(); }
};

// An accepted dialog with one path. A default FileDialogResult plays the cancelled one.
FileDialogResult chosen(const QString& path, int filterIndex = 1) { return {true, {path}, filterIndex}; }

TEST(SettingsFieldButtons, PicturesAndDocumentImagesAreAttached) {
    struct Case {
        const char* name;
        QString key;
        QString before;
        QList<Answer> answers;
        std::optional<QString> file;  // relative to the program folder; nullopt: cancelled
        QStringList asked;
        int dialogs;
        QString after;  // relative paths are under the program folder; "=" unchanged
        QString status;
    };
    const QString replace = "Файл уже приложен. Удалить ранее выбранное изображение и выбрать другой файл?";
    // A filled picture field asks before it opens a dialog, so No leaves the dialog count at 0. A
    // file from the picture folder is stored by its bare name, while a document image from
    // elsewhere keeps its full path. Rejected files leave the field as it was and end with the
    // same status as a cancel.
    const Case cases[] = {
        {"a file of Растры is kept by name", "Рисунок", "plan.jpg", {Answer::Yes}, "Растры/other.jpg", {replace}, 1,
         "other.jpg", "Файл изображения успешно выбран."},
        {"No keeps the picture", "Рисунок", "plan.jpg", {Answer::No}, "Растры/other.jpg", {replace}, 0, "=", ""},
        {"a document image asks nothing and keeps a whole path", "Образ", "", {}, "elsewhere/doc.pdf", {}, 1,
         "@elsewhere/doc.pdf", "Файл изображения успешно выбран."},
        {"cancel", "Образ", "old.pdf", {}, std::nullopt, {}, 1, "=", "Изображение не вставлено."},
        {"a forbidden character", "Рисунок", "", {}, "elsewhere/pic*.jpg",
         {"Обнаружен недопустимый символ в имени файла *"}, 1, "=", "Изображение не вставлено."},
        {"a missing file", "Образ", "", {}, "elsewhere/none.pdf", {"Файл не существует."}, 1, "=",
         "Изображение не вставлено."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the recorded questions and requests from adding up.
        ButtonsWindow w;
        const QDir home(w.fx.home.path());
        w.fx.prompts.answers = c.answers;
        // Without a queued file answer the dialog counts as cancelled.
        if (c.file) w.fx.prompts.fileAnswers = {chosen(home.filePath(*c.file))};
        w.click(c.key, c.before);
        EXPECT_EQ(w.fx.prompts.asked, c.asked);
        ASSERT_EQ(w.fx.prompts.fileRequests.size(), c.dialogs);
        // "=" stands for the earlier text and a leading "@" for a path under the program folder:
        // "@elsewhere/doc.pdf" loses its first character and is joined to that folder. Other
        // values are compared literally.
        const QString expected =
            c.after == "=" ? c.before : c.after.startsWith('@') ? home.filePath(c.after.mid(1)) : c.after;
        EXPECT_EQ(w.text(c.key), expected);
        EXPECT_EQ(w.status(), c.status);
    }
}

TEST(SettingsFieldButtons, ThePictureDialogStartsInTheFieldsFolderOrRastry) {
    ButtonsWindow w;
    const QString workingFolder = QDir::currentPath();
    // One Yes is enough for both clicks, since the document image asks nothing. No file is queued,
    // so both dialogs are cancelled and just their requests matter.
    w.fx.prompts.answers = {Answer::Yes};
    w.click("Рисунок", "plan.jpg");
    ASSERT_EQ(w.fx.prompts.fileRequests.size(), 1);
    // A copy, because the next click appends to the list and a reference into it might no longer
    // be valid.
    FileDialogRequest r = w.fx.prompts.fileRequests[0];
    EXPECT_EQ(r.title, "Вставить изображение");
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.initialFolder, w.rasters);
    EXPECT_EQ(r.fileName, "plan.jpg");

    const QString pdf = QDir(w.fx.home.path()).filePath("elsewhere/old.pdf");
    w.click("Образ", pdf);
    // value(1) yields an empty request if the second dialog did not open, so the checks below fail
    // instead of reading past the end.
    r = w.fx.prompts.fileRequests.value(1);
    EXPECT_EQ(r.title, "Выбрать образ документа");
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.fileName, "old.pdf");
    EXPECT_EQ(QDir::currentPath(), workingFolder);  // the dialogs get their start folder instead
}

TEST(SettingsFieldButtons, TheTemplateChooserKeepsItsFilterAndFolder) {
    ButtonsWindow w;
    // The field's extension in any case chooses the filter; the dialog starts at its name.
    w.fx.prompts.fileAnswers = {FileDialogResult{}};
    w.click("Шаблон", "/где-то/План.OtT");
    EXPECT_EQ(w.fx.prompts.fileRequests.value(0).filterIndex, 3);
    EXPECT_EQ(w.fx.prompts.fileRequests.value(0).fileName, "/где-то/План.OtT");
    EXPECT_EQ(w.fx.prompts.fileRequests.value(0).initialFolder, w.templates);
    EXPECT_EQ(w.text("Шаблон"), "/где-то/План.OtT");
    EXPECT_EQ(w.status(), "Файл шаблона не был выбран.");

    // A stored index above 4 gives the first filter.
    w.fx.settings.setValue("User", "iTmpExt", "7");
    // The dialog opens with filter 1 in place of the stored 7, and the filter it returns, 3,
    // replaces the stored index.
    w.fx.prompts.fileAnswers = {chosen(w.templates + "/Акт.ott", 3)};
    w.click("Шаблон", "");
    EXPECT_EQ(w.fx.prompts.fileRequests.value(1).filterIndex, 1);
    EXPECT_EQ(w.text("Шаблон"), "Акт.ott");  // a template of the program's folder by name
    EXPECT_EQ(w.fx.settings.value("User", "iTmpExt", ""), "3");
    EXPECT_EQ(w.status(), "Выбран файл шаблона: Акт.ott");

    // Another extension answered No: the field stays, the next dialog starts in that file's folder.
    const QString elsewhere = QDir(w.fx.home.path()).filePath("elsewhere");
    // Two answers for two clicks: a file with another extension, then a cancel. The folder of the
    // refused file must be remembered even though the field does not take the file.
    w.fx.prompts.fileAnswers = {chosen(elsewhere + "/письмо.doc"), FileDialogResult{}};
    w.fx.prompts.answers = {Answer::No};
    w.click("Шаблон", "Акт.ott");
    EXPECT_EQ(w.text("Шаблон"), "Акт.ott");
    ASSERT_EQ(w.fx.prompts.asked.size(), 1);
    EXPECT_TRUE(w.fx.prompts.asked[0].startsWith("Файл шаблона MS Word должен иметь расширение"));
    w.click("Шаблон", "Акт.ott");
    // Index 3 is the fourth dialog of this test, as each click above opened one.
    EXPECT_EQ(w.fx.prompts.fileRequests.value(3).initialFolder, elsewhere);
}

TEST(SettingsFieldButtons, ColoursModeTwelveAndStructuredFields) {
    ButtonsWindow w;
    // The chosen colour is written to the field as a decimal number. Without a colour the earlier
    // number stays.
    w.fx.prompts.colour = 255;
    w.click("Цвет", "0");
    EXPECT_EQ(w.text("Цвет"), "255");
    w.fx.prompts.colour = std::nullopt;
    w.click("Цвет", "16711680");
    EXPECT_EQ(w.text("Цвет"), "16711680");
    EXPECT_EQ(w.status(), "Цвет не был выбран.");

    // Browse mode "12" and the structured field's button open nothing and change nothing.
    w.click("Кладр", "a");
    w.click("Структура", "b");
    EXPECT_EQ(w.text("Кладр"), "a");
    EXPECT_EQ(w.text("Структура"), "b");
    EXPECT_TRUE(w.fx.prompts.fileRequests.isEmpty());
    EXPECT_TRUE(w.fx.prompts.asked.isEmpty());
}

TEST(SettingsFieldButtons, TheFieldsOwnButtonRunsIt) {
    ButtonsWindow w;
    // This test goes through the real button to prove that it is connected to the command the
    // other tests call directly, and that the result marks the window as modified.
    auto* button = qobject_cast<QAbstractButton*>(w.window->pages().control(w.element("Цвет"), kElementButton));
    ASSERT_NE(button, nullptr);
    w.fx.prompts.colour = 255;
    button->click();
    EXPECT_EQ(w.text("Цвет"), "255");
    EXPECT_TRUE(w.window->modified());
}

}  // namespace
}  // namespace veredan::testing
