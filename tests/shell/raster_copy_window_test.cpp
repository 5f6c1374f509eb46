// Copying a registered raster from another plan file through the window's
// menu, saving it, and choosing the drawing's picture with its browse button.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QStatusBar>

#include "editor_fixture.h"
#include "modal_forms.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

struct RasterCopyWindow : ::testing::Test {
    // Builds a new context on each call from the fixture's own settings and prompts. As fixture
    // members these outlive an editor created inside a test body.
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

// The raster lines of every plan file under the folder.
QStringList savedRasterLines(const QString& folder) {
    QStringList found;
    // Searches subfolders as well, so the result does not depend on where below the folder a plan
    // was saved.
    QDirIterator files(folder, {QStringLiteral("*.vrd")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const TextFileRead read = readTextFile(files.next());
        for (const QString& line : read.lines) {
            // The quotes are part of the match: only lines whose first field is exactly this word
            // are collected.
            if (line.startsWith(QStringLiteral("\"Растр\""))) found << line;
        }
    }
    return found;
}

TEST_F(RasterCopyWindow, ARasterOfAnotherPlanIsCopiedAndSaved) {
    QDir(home.path()).mkdir(QStringLiteral("Растры"));
    // The size matches the raster line written below, which gives the height 160 before the width
    // 200.
    QImage picture(200, 160, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(home.file(QStringLiteral("Растры/карта.png"))));
    QDir(home.path()).mkdir(QStringLiteral("Другие"));
    const QString other = home.file(QStringLiteral("Другие/сосед.vrd"));
    // The neighbour plan is kept in "Другие", so the later search through "Планы ВРД" finds only
    // what the program saved. Its raster line uses copy "0" and a bare picture name, both of which
    // come out changed in the saved plan.
    ASSERT_TRUE(writeTextFile(other, {R"("Раздел","Чертеж","1","1")",
                                      R"("Растр","Чертеж","0","160","200","100,5","300,5","200","360","110","210",)"
                                      R"("150","20","290","350","10","180","карта.png")"})
                    .ok);
    {
        // The editor lives in this inner block, so it is closed and destroyed before the saved
        // file is read back.
        Editor editor(context());
        editor.activate();
        editor.selectTab(QStringLiteral("Чертеж"));
        prompts.thenFiles({other}).then(Answer::Ok);
        {
            // The chooser is a modal form that runs inside the dispatch call, so the confirmer has
            // to be in place before it. The callback itself only takes a picture of the form.
            ModalFormConfirmer confirmer([](QWidget* form, int) {
                form->grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/raster_copy_chooser.png"));
            });
            editor.window->menuCommands().dispatch(QStringLiteral("VstMP"));
            EXPECT_EQ(confirmer.forms, QStringList{QStringLiteral("Копирование растра")});
        }
        EXPECT_TRUE(prompts.allAnswered());
        EXPECT_EQ(prompts.messages().back().text, "Растр зарегистрирован в данном разделе.");
        EXPECT_EQ(editor.window->statusBar()->currentMessage(), "Растр зарегистрирован.");
        EXPECT_TRUE(editor.title().contains(QStringLiteral("* - "))) << "the plan is modified";
        editor.window->grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/raster_copy_window.png"));
        Editor::press(editor.document->pages().tabStrip(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor.window->isModified());
        // No answer is queued for a question about unsaved changes, so the window has to close on
        // the strength of the save alone.
        EXPECT_TRUE(editor.window->close());
    }
    const QStringList lines = savedRasterLines(home.file(QStringLiteral("Планы ВРД")));
    ASSERT_EQ(lines.size(), 1);
    // Two fields differ from the neighbour's line: copy "0" has become "1", and the bare picture
    // name is now the full path in "Растры". The numbers come back as they were, "100,5" and
    // "300,5" still with decimal commas.
    EXPECT_EQ(lines[0], QStringLiteral(R"("Растр","Чертеж","1","160","200","100,5","300,5","200","360","110","210",)"
                                       R"("150","20","290","350","10","180",")") +
                            home.file(QStringLiteral("Растры/карта.png")) + QStringLiteral("\""));
}

TEST_F(RasterCopyWindow, ThePictureBrowseButtonStoresABareNameThenAFullPath) {
    QDir(home.path()).mkpath(QStringLiteral("Растры"));
    QDir(home.path()).mkpath(QStringLiteral("Чертежи"));
    // Both pictures have the same file name, so only the stored text can tell which one was
    // picked: the bare name for "Растры", the full path for the other folder.
    for (const QString& name : {QStringLiteral("Растры/план.png"), QStringLiteral("Чертежи/план.png")}) {
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(home.file(name)));
    }
    Editor editor(context());
    editor.activate();
    editor.selectTab(QStringLiteral("Чертеж"));
    const int element = editor.element(QStringLiteral("КРЧертежЧертеж"));
    // The cast gives null when the control is missing or is not a button, and the ASSERT below
    // stops the test before it is clicked.
    auto* button = qobject_cast<QAbstractButton*>(editor.document->pages().control(element, kElementButton));
    ASSERT_NE(button, nullptr);
    prompts.thenFiles({home.file(QStringLiteral("Растры/план.png"))});
    editor.userClick(button);
    EXPECT_EQ(editor.document->pages().fieldText(element), QStringLiteral("план.png"));
    // The field already holds a picture, so the second click asks a question before it shows the
    // dialog. Yes has to be queued ahead of the file.
    prompts.then(Answer::Yes).thenFiles({home.file(QStringLiteral("Чертежи/план.png"))});
    editor.userClick(button);
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(editor.document->pages().fieldText(element), home.file(QStringLiteral("Чертежи/план.png")));
    // Index 1 is the second dialog, which starts in the folder the first picture was picked from.
    EXPECT_EQ(prompts.fileRequests().at(1).initialFolder, home.file(QStringLiteral("Растры")));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), "Файл изображения успешно выбран.");
    EXPECT_TRUE(editor.title().contains(QStringLiteral("* - ")));
    editor.window->grab().save(QStringLiteral(VEREDAN_ARTIFACTS_DIR "/picture_browse.png"));
}

}  // namespace
}  // namespace veredan::testing
