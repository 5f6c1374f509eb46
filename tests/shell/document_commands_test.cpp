#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include <memory>
#include <optional>

#include <unistd.h>

#include "fake_document_operations.h"
#include "platform/files/file_replacement.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "shell/files/busy_folder.h"
#include "shell/files/plan_lock.h"
#include "shell/document_commands.h"
#include "shell/plan_names.h"
#include "shell_fixture.h"
#include "support/plan_lock_owner.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

const QString kTail = QStringLiteral(" - Вередан: Градостроительный план 4.12.8");

// A loaded main window whose document is a fake.
class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &shell.create();
        window->setDocumentOperations(&doc);
        window->load();
        commands = window->documentCommands();
        ASSERT_NE(commands, nullptr);
        doc.log.clear();
    }

    QString plans() const { return shell.home.file(kPlansFolder); }
    QString plan(const QString& name) const { return plans() + "/" + name + ".vrd"; }
    QString status() const { return window->statusBar()->currentMessage(); }
    QString planName() const { return window->fileNameBox()->text(); }
    void setPlanName(const QString& name) { window->fileNameBox()->setText(name); }
    QString recent(int i) const { return shell.settings.value(kUserSection, QStringLiteral("LastFiles%1").arg(i)); }

    // Opens a readable plan file through the open command.
    void openThroughDialog(const QString& path) {
        doc.readable << path;
        shell.prompts.thenFiles({path});
        commands->openCommand();
    }

    testing::ShellFixture shell;
    testing::FakeDocumentOperations doc;
    MainWindow* window = nullptr;
    DocumentCommands* commands = nullptr;
};

TEST_F(DocumentCommandsTest, NewDocumentTakesTheFirstFreePlanNumber) {
    // The load step has created the first new plan.
    EXPECT_EQ(planName(), "План 1");
    EXPECT_EQ(window->windowTitle(), "План 1" + kTail);

    writeBytes(plan("План 1"), "x");
    writeBytes(plan("План 2"), "x");
    window->setModified(true);
    shell.prompts.then(Answer::No);  // do not save the changes
    commands->createDocument();
    EXPECT_EQ(planName(), "План 3");
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "План 3" + kTail);
    EXPECT_EQ(status(), "Новый файл успешно создан.");
    EXPECT_EQ(doc.log, QStringList({"reset", "finish", "remember"}));
    EXPECT_TRUE(commands->documentFile().isEmpty());

    QFile::remove(plan("План 1"));
    commands->createDocument();
    EXPECT_EQ(planName(), "План 1");  // the first gap, not the highest number plus one
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, NewDocumentGoesToTheSettingsFolderOnlyWhenItExists) {
    const QString own = shell.home.file("Мои планы");
    QDir().mkpath(own);
    writeBytes(own + "/План 1.vrd", "x");
    doc.planFilesFolderValue = own;
    commands->createDocument();
    EXPECT_EQ(planName(), own + "/План 2");

    doc.planFilesFolderValue = shell.home.file("нет такой");
    commands->createDocument();
    EXPECT_EQ(planName(), "План 1");
}

TEST_F(DocumentCommandsTest, NewDocumentFillsTheDefaultTablesAndStopsOnCancel) {
    ASSERT_TRUE(writeTextFile(shell.home.file("tabl.txt"), {"пусто|ЧТочки", "//1//2*//3", "|ЧЛинии", "//а"}).ok);
    commands->createDocument();
    EXPECT_EQ(doc.log, QStringList({"reset", "table ЧТочки", "table ЧЛинии", "finish", "remember"}));
    EXPECT_EQ(doc.tables.at(0).rows, (QList<QStringList>{{"1", "2"}, {"3"}}));

    doc.log.clear();
    window->setModified(true);
    setPlanName("Правка");
    shell.prompts.then(Answer::Cancel);
    commands->createDocument();
    EXPECT_TRUE(doc.log.isEmpty());
    EXPECT_EQ(planName(), "Правка");
    EXPECT_TRUE(window->isModified());
}

TEST_F(DocumentCommandsTest, OpenReadsTheChosenFileAndPutsItAtTheHeadOfTheRecentFiles) {
    const QString other = shell.home.file("Другие/Дом.VRD");
    writeBytes(other, "x");
    openThroughDialog(other);
    ASSERT_EQ(shell.prompts.fileRequests().size(), 1u);
    const FileDialogRequest& request = shell.prompts.fileRequests().front();
    EXPECT_EQ(request.title, "Открыть");
    EXPECT_EQ(request.filter, "Градостроительный план (*.vrd)|*.vrd|Все файлы (*.*)|*.*|");
    EXPECT_EQ(request.initialFolder, plans());
    EXPECT_FALSE(request.save);
    EXPECT_EQ(doc.log, QStringList({"hide editors", "read " + other}));
    EXPECT_EQ(planName(), shell.home.file("Другие/Дом"));
    EXPECT_EQ(window->windowTitle(), "Дом" + kTail);
    EXPECT_EQ(recent(0), shell.home.file("Другие/Дом"));  // kept exactly, letter case included
    EXPECT_EQ(window->rememberedFolders().sOpenPath, shell.home.file("Другие"));
    EXPECT_EQ(commands->documentFile(), other);

    openThroughDialog(plan("План 7"));
    EXPECT_EQ(planName(), "План 7");
    EXPECT_EQ(recent(0), "План 7");
    EXPECT_EQ(recent(1), shell.home.file("Другие/Дом"));
    EXPECT_EQ(shell.prompts.fileRequests().back().initialFolder, shell.home.file("Другие"));
}

TEST_F(DocumentCommandsTest, OpenCancelledOrUnreadableLeavesEverythingAsItWas) {
    window->setModified(true);
    commands->refreshTitle();
    const QString title = window->windowTitle();

    shell.prompts.then(Answer::No).then(testing::ScriptedPrompts::Cancelled{});
    commands->openCommand();
    EXPECT_EQ(status(), "Файл не был выбран.");
    EXPECT_EQ(doc.log, QStringList({"hide editors"}));

    // A file that cannot be read (missing): the reader reports it, nothing changes.
    shell.prompts.then(Answer::No).thenFiles({shell.home.file("нет/План 9.vrd")});
    commands->openCommand();
    EXPECT_EQ(doc.log.last(), "read " + shell.home.file("нет/План 9.vrd"));
    EXPECT_EQ(planName(), "План 1");
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(recent(0).isEmpty());
    EXPECT_TRUE(shell.prompts.allAnswered());

    // An empty name is said in a message too.
    shell.prompts.then(Answer::No).thenFiles({"   "}).then(Answer::Ok);
    commands->openCommand();
    EXPECT_EQ(shell.prompts.messages().back().text, "Файл не был выбран.");
    EXPECT_EQ(shell.prompts.messages().back().icon, MessageIcon::Exclamation);
}

TEST_F(DocumentCommandsTest, OpenAsksToSaveAModifiedPlan) {
    const QString file = plan("План 5");
    doc.readable << file;
    const struct {
        Answer answer;
        bool saved;
        bool opened;
    } cases[] = {{Answer::Yes, true, true}, {Answer::No, false, true}, {Answer::Cancel, false, false}};
    for (const auto& c : cases) {
        doc.log.clear();
        setPlanName("План 1");
        window->setModified(true);
        shell.prompts.then(c.answer);
        if (c.opened) shell.prompts.thenFiles({file});
        commands->openCommand();
        EXPECT_EQ(shell.prompts.messages().back().buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(shell.prompts.messages().back().text, "Сохранить изменения в плане \"План 1\"?");
        EXPECT_EQ(doc.log.contains("write " + plan("План 1")), c.saved) << int(c.answer);
        EXPECT_EQ(doc.log.contains("read " + file), c.opened) << int(c.answer);
        EXPECT_EQ(planName(), c.opened ? "План 5" : "План 1");
        EXPECT_TRUE(shell.prompts.allAnswered()) << shell.prompts.asked().join('|').toStdString();
        QFile::remove(plan("План 1"));
    }
    // An unmodified plan is discarded without a question.
    window->setModified(false);
    const auto asked = shell.prompts.asked().size();
    shell.prompts.thenFiles({file});
    commands->openCommand();
    EXPECT_EQ(shell.prompts.asked().size(), asked + 1);
}

TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheDocumentWhenAskedToSave) {
    window->setModified(true);
    doc.failWrite = true;
    shell.prompts.then(Answer::Yes).then(Answer::Ok);  // save, then the failure message
    commands->openCommand();
    EXPECT_FALSE(doc.log.join('|').contains("read"));
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, SaveWritesTheOpenedFileThenTheListsAndSettings) {
    const QString file = shell.home.file("Другие/Дом.VRD");
    writeBytes(file, "old");
    openThroughDialog(file);
    doc.log.clear();
    window->setModified(true);
    commands->refreshTitle();
    EXPECT_EQ(window->windowTitle(), "Дом* - Вередан: Градостроительный план 4.12.8");

    EXPECT_TRUE(commands->saveCommand());  // its own file: no question
    EXPECT_EQ(doc.log, QStringList({"write " + file, "store remembered", "lists", "table settings"}));
    EXPECT_EQ(readBytes(file), "written");
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "Дом" + kTail);
    EXPECT_EQ(status(), "Файл успешно сохранен.");
    EXPECT_TRUE(shell.prompts.allAnswered());

    // A plan read from "План 1.VRD" of the plans folder is saved back into that file.
    const QString upper = plans() + "/План 1.VRD";
    writeBytes(upper, "old");
    openThroughDialog(upper);
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(readBytes(upper), "written");
    EXPECT_FALSE(QFile::exists(plan("План 1")));
}

TEST_F(DocumentCommandsTest, AFailedWriteIsReportedAndKeepsTheModifiedMark) {
    writeBytes(plan("План 1"), "old");
    doc.readable << plan("План 1");
    ASSERT_TRUE(commands->openFile(plan("План 1"), false));
    window->setModified(true);
    commands->refreshTitle();
    doc.failWrite = true;
    doc.log.clear();
    shell.prompts.then(Answer::Ok);
    EXPECT_FALSE(commands->saveCommand());
    ASSERT_EQ(shell.prompts.messages().size(), 1u);
    EXPECT_EQ(shell.prompts.messages().back().text,
              "Не удалось сохранить файл \"" + plan("План 1") + "\". Нет места на диске.");
    EXPECT_EQ(status(), "Файл не сохранен.");
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "План 1* - Вередан: Градостроительный план 4.12.8");
    EXPECT_EQ(readBytes(plan("План 1")), "old");
    EXPECT_EQ(doc.log, QStringList({"write " + plan("План 1"), "lists", "table settings"}));
}

TEST_F(DocumentCommandsTest, ANameWithAForbiddenCharacterIsRefused) {
    for (const char* name : {"План:1", "План*", "а|б", "План?", "План/", "  "}) {
        doc.log.clear();
        setPlanName(QString::fromUtf8(name));
        window->setModified(true);
        shell.prompts.then(Answer::Ok);
        EXPECT_FALSE(commands->saveCommand()) << name;
        EXPECT_TRUE(doc.log.isEmpty()) << name;
        EXPECT_TRUE(window->isModified());
        EXPECT_EQ(status(), "Файл не сохранен.");
    }
    EXPECT_EQ(shell.prompts.messages().front().text, "Имя файла содержит недопустимый символ: : Файл не сохранен.");
    EXPECT_TRUE(shell.prompts.allAnswered());
}

// While a cell editor's own question waits for its answer (a line width, a
// colour), its value is not known: no save writes and no close discards.
TEST_F(DocumentCommandsTest, WhileACellEditorsQuestionWaitsNothingIsSavedOrDiscarded) {
    window->setModified(true);
    doc.editorAsking = true;
    EXPECT_FALSE(commands->saveCommand());
    EXPECT_EQ(status(), "Файл не сохранен.");
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->mayEndSession([] { return true; }));
    EXPECT_TRUE(shell.prompts.asked().isEmpty());
    EXPECT_TRUE(doc.log.isEmpty());
    EXPECT_TRUE(window->isModified());

    doc.editorAsking = false;
    shell.prompts.then(Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readBytes(plan("План 1")), "written");
}

// What the cell editor's commit before a save tells in the status line (a
// value its cell did not take) stays told beside the save's outcome.
TEST_F(DocumentCommandsTest, WhatTheEditorsCommitToldIsToldWithTheSave) {
    const QString refused = "Цвет \"Берёза\" не из списка: ячейка не изменена.";
    doc.onEditorCommit = [&] { window->status().showStatus(refused); };
    window->setModified(true);
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(status(), "Файл успешно сохранен. " + refused);

    doc.onEditorCommit = nullptr;
    window->setModified(true);
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(status(), "Файл успешно сохранен.") << "told once, with the save it came before";
}

TEST_F(DocumentCommandsTest, SavingOverAnotherExistingFileAsksFirst) {
    writeBytes(plan("План 2"), "other");
    setPlanName("План 2");  // typed into the name box; the plan is a new one
    shell.prompts.then(Answer::No);
    EXPECT_FALSE(commands->saveCommand());
    EXPECT_EQ(shell.prompts.messages().back().text, "Файл \"" + plan("План 2") + "\" уже существует. Заменить его?");
    EXPECT_EQ(shell.prompts.messages().back().defaultButton, 2);
    EXPECT_EQ(readBytes(plan("План 2")), "other");
    EXPECT_TRUE(doc.log.isEmpty());

    shell.prompts.then(Answer::Yes);
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(readBytes(plan("План 2")), "written");
    // From now on it is the plan's own file.
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, TheOneFolderSettingDoesNotSilentlyOverwriteAFileThere) {
    const QString folder = shell.home.file("Объект");
    writeBytes(folder + "/План 1.vrd", "other");
    doc.oneFolder = true;
    doc.planFolderValue = folder + "//";
    shell.prompts.then(Answer::No);
    EXPECT_FALSE(commands->saveCommand());
    EXPECT_EQ(readBytes(folder + "/План 1.vrd"), "other");

    // A file not there yet is written without a question.
    setPlanName("План 8");
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(readBytes(folder + "/План 8.vrd"), "written");
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, SaveAsWritesTheChosenFileAndRenamesThePlan) {
    window->setModified(true);
    const QString chosen = shell.home.file("Копии/Новый");
    shell.prompts.thenFiles({chosen});
    EXPECT_TRUE(commands->saveAsCommand());
    const FileDialogRequest& request = shell.prompts.fileRequests().back();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.fileName, "План 1");
    EXPECT_EQ(readBytes(chosen + ".vrd"), "written");
    EXPECT_EQ(planName(), chosen);
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "Новый" + kTail);
    EXPECT_EQ(commands->documentFile(), chosen + ".vrd");

    // Cancelled: nothing written.
    doc.log.clear();
    window->setModified(true);
    shell.prompts.then(testing::ScriptedPrompts::Cancelled{});
    EXPECT_FALSE(commands->saveAsCommand());
    EXPECT_TRUE(doc.log.isEmpty());
    EXPECT_EQ(status(), "Файл не сохранен.");

    // The extension added to the chosen name makes it another file: asked first.
    writeBytes(shell.home.file("Копии/Старый.vrd"), "other");
    shell.prompts.thenFiles({shell.home.file("Копии/Старый")}).then(Answer::No);
    EXPECT_FALSE(commands->saveAsCommand());
    EXPECT_EQ(readBytes(shell.home.file("Копии/Старый.vrd")), "other");
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(shell.prompts.allAnswered());
}

// The name «Сохранить как» is given is the file written: quotes inside it
// stay, a name without the extension gets it, and a name with a quote where
// none may stand (at its start or end) is refused with the reason.
TEST_F(DocumentCommandsTest, SaveAsWritesANameWithQuotesAsTyped) {
    ASSERT_TRUE(QDir().mkpath(shell.home.file("Копии")));
    const struct {
        const char* chosen;
        const char* written;  // nullptr: refused
    } cases[] = {
        {"Копии/a \"b\" c.vrd", "Копии/a \"b\" c.vrd"},
        {"Копии/a \"b\"", "Копии/a \"b\".vrd"},
        {"Копии/Участок \"Берёзка\" №7 копия.vrd", "Копии/Участок \"Берёзка\" №7 копия.vrd"},
        {"Копии/\"b\".vrd", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        window->setModified(true);
        shell.prompts.thenFiles({shell.home.file(QString::fromUtf8(c.chosen))});
        if (!c.written) shell.prompts.then(Answer::Ok);
        EXPECT_EQ(commands->saveAsCommand(), c.written != nullptr);
        if (c.written) {
            EXPECT_EQ(readBytes(shell.home.file(QString::fromUtf8(c.written))), "written");
            EXPECT_EQ(commands->documentFile(), shell.home.file(QString::fromUtf8(c.written)));
        } else {
            EXPECT_EQ(shell.prompts.messages().back().text, "Имя файла содержит недопустимый символ: \" Файл не сохранен.");
            EXPECT_EQ(status(), "Файл не сохранен.");
            EXPECT_TRUE(window->isModified());
        }
    }
    EXPECT_EQ(QDir(shell.home.file("Копии")).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, ARecentMenuItemOpensItsPlan) {
    doc.readable << plan("План 3") << shell.home.file("X/Дом.VRD");
    writeBytes(shell.home.file("X/Дом.VRD"), "x");  // found although the entry names no extension
    commands->openFile(shell.home.file("X/Дом.VRD"), false);
    commands->openFile(plan("План 3"), false);
    QMenu* menu = window->toolbar()->menu("Open");
    const int fixed = window->toolbar()->openMenuFixed();
    ASSERT_EQ(menu->actions().size(), fixed + 3);
    EXPECT_EQ(menu->actions().at(fixed + 2)->text(), shell.home.file("X/Дом"));

    doc.log.clear();
    menu->actions().at(fixed + 2)->trigger();  // the second recent item
    EXPECT_EQ(doc.log, QStringList({"read " + shell.home.file("X/Дом.VRD")}));
    EXPECT_EQ(planName(), shell.home.file("X/Дом"));
    doc.log.clear();
    menu->actions().at(fixed + 2)->trigger();  // now "План 3", in the plans folder
    EXPECT_EQ(doc.log, QStringList({"read " + plan("План 3")}));
}

TEST_F(DocumentCommandsTest, MenuItemsOfTheOpenAndSaveMenusRunTheirCommands) {
    const auto trigger = [&](const char* button, const char* key) {
        for (QAction* action : window->toolbar()->menu(button)->actions()) {
            if (action->data().toString() == QLatin1String(key)) return action->trigger();
        }
        ADD_FAILURE() << key;
    };
    shell.prompts.then(testing::ScriptedPrompts::Cancelled{});
    trigger("Open", "Open");
    EXPECT_EQ(shell.prompts.fileRequests().back().title, "Открыть");
    trigger("Save", "Save");
    EXPECT_EQ(doc.log.last(), "table settings");
    shell.prompts.then(testing::ScriptedPrompts::Cancelled{});
    trigger("Save", "SaveAs");
    EXPECT_TRUE(shell.prompts.fileRequests().back().save);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, FirstActivationOpensPlanOneOnlyWhenItExists) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    EXPECT_TRUE(doc.log.isEmpty());  // no "План 1": the new plan stays
    EXPECT_EQ(planName(), "План 1");

    // Later activations do nothing, even when the file has appeared since.
    writeBytes(plan("План 1"), "x");
    QApplication::sendEvent(window, &activate);
    EXPECT_TRUE(doc.log.isEmpty());
}

TEST(DocumentCommandsActivation, FirstActivationReadsPlanOneWithDocumentLoadingRaised) {
    testing::ShellFixture shell;
    testing::FakeDocumentOperations doc;
    const QString file = shell.home.file(kPlansFolder + "/План 1.VRD");
    writeBytes(file, "x");
    doc.readable << file;
    MainWindow& window = shell.create();
    window.setDocumentOperations(&doc);
    window.load();
    bool loadingWhileRead = false;
    doc.onRead = [&] { loadingWhileRead = window.documentLoading(); };
    window.setModified(true);  // the mark the file is read with is "not modified"
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(doc.log.filter("read").size(), 1);
    EXPECT_TRUE(loadingWhileRead);
    EXPECT_FALSE(window.documentLoading());
    EXPECT_FALSE(window.isModified());
    EXPECT_EQ(window.fileNameBox()->text(), "План 1");
}

TEST_F(DocumentCommandsTest, ClosingAModifiedPlanAsksAndCancelKeepsTheWindow) {
    window->setModified(true);
    window->rememberedFolders().sImpPath = "/импорт";
    shell.prompts.then(Answer::Cancel);
    QCloseEvent cancelled;
    QApplication::sendEvent(window, &cancelled);
    EXPECT_FALSE(cancelled.isAccepted());
    EXPECT_FALSE(shell.settings.contains(kSettingsSection, "MainState"));
    EXPECT_FALSE(shell.settings.contains(kUserSection, "sImpPath"));

    shell.prompts.then(Answer::No);
    QCloseEvent closing;
    QApplication::sendEvent(window, &closing);
    EXPECT_TRUE(closing.isAccepted());
    EXPECT_EQ(shell.settings.value(kSettingsSection, "MainState"), "0");
    EXPECT_TRUE(shell.settings.contains(kSettingsSection, "MainLeft"));
    EXPECT_EQ(shell.settings.value(kUserSection, "sImpPath"), "/импорт");
    EXPECT_EQ(shell.settings.value(kUserSection, "sTxtLineW"), "0,25");
    EXPECT_EQ(shell.settings.value(kUserSection, "fghjk"), "0");
    EXPECT_TRUE(doc.log.isEmpty());  // No: nothing saved
    EXPECT_TRUE(shell.prompts.allAnswered());

    // An unmodified plan closes without a question.
    window->setModified(false);
    QCloseEvent quiet;
    QApplication::sendEvent(window, &quiet);
    EXPECT_TRUE(quiet.isAccepted());
}

}  // namespace
}  // namespace veredan

namespace veredan {
namespace {

TEST(MainWindowClosing, AMinimisedWindowKeepsItsStoredMeasures) {
    testing::ShellFixture shell;
    shell.settings.setValue(kSettingsSection, "MainLeft", "1234");
    MainWindow& window = shell.load();
    window.toolbar()->setInformationPanelPressed(true);
    window.setWindowState(Qt::WindowMinimized);
    QCloseEvent closing;
    QApplication::sendEvent(&window, &closing);
    EXPECT_TRUE(closing.isAccepted());
    EXPECT_EQ(shell.settings.value(kSettingsSection, "MainState"), "1");
    EXPECT_EQ(shell.settings.value(kSettingsSection, "MainLeft"), "1234");
    EXPECT_EQ(shell.settings.value(kUserSection, "fghjk"), "1");
    EXPECT_EQ(shell.settings.value(kUserSection, "sOpenPath"), shell.home.file(kPlansFolder));
}

// With all files of a plan in one folder, a bare plan name is saved into the
// plan's own folder when it is a folder here, else back into the file the
// plan came from; the save fills the plan's folder with where it went.
TEST_F(DocumentCommandsTest, OneFolderSavesGoWhereThePlanFolderSaysOrBackToTheOpenedFile) {
    const QString other = shell.home.file("Объекты/Дом 5");
    ASSERT_TRUE(QDir().mkpath(other));
    const QString opened = shell.home.file("Пришедшие/Дом.vrd");
    writeBytes(opened, "old");
    struct Case {
        const char* storedFolder;
        QString expectedFile;
    };
    const Case cases[] = {
        {"", opened},                                   // nothing stored: the opened file
        {"C:\\Планы ВРД\\Объект 5", opened},         // a Windows folder is none here
        {"Объекты/Дом 5", opened},                      // nor is a relative one
    };
    for (const Case& c : cases) {
        openThroughDialog(opened);
        doc.oneFolder = true;
        doc.planFolderValue = QString::fromUtf8(c.storedFolder);
        setPlanName("Дом");
        doc.log.clear();
        EXPECT_TRUE(commands->saveCommand()) << c.storedFolder;
        EXPECT_EQ(doc.log.mid(0, 2), QStringList({"plan folder " + shell.home.file("Пришедшие"), "write " + opened}))
            << c.storedFolder;
    }

    // A folder that exists takes the plan, and the plan's folder stays.
    doc.planFolderValue = other;
    doc.log.clear();
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(doc.log.first(), "write " + other + "/Дом.vrd");
    EXPECT_EQ(commands->documentFile(), other + "/Дом.vrd");

    // Unticked, the plan's folder is left alone and a bare name lies in the plans folder.
    doc.oneFolder = false;
    doc.log.clear();
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(doc.log.first(), "write " + plan("Дом"));
    EXPECT_EQ(doc.planFolderValue, other);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, CharactersOutsideTheCodePageAreWrittenAsQuestionMarksOnlyAfterYes) {
    doc.unwritable = {{"поле «Площадь участка»", "²"}, {"таблица раздела «Чертеж», строка 2, столбец «Примечание»", "×≤"}};
    doc.oneFolder = true;
    doc.planFolderValue = "/прежняя";
    setPlanName("План 1");
    window->setModified(true);

    shell.prompts.then(Answer::No);
    EXPECT_FALSE(commands->saveCommand());
    ASSERT_EQ(shell.prompts.messages().size(), 1u);
    const QString question = shell.prompts.messages().back().text;
    EXPECT_TRUE(question.contains("поле «Площадь участка»: «²»")) << question.toStdString();
    EXPECT_TRUE(question.contains("столбец «Примечание»: «×», «≤»")) << question.toStdString();
    EXPECT_EQ(shell.prompts.messages().back().buttons, MessageButtons::YesNo);
    EXPECT_FALSE(QFile::exists(plan("План 1")));
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(status(), "Файл не сохранен.");
    EXPECT_EQ(doc.planFolderValue, "/прежняя");  // the refused save leaves the plan's folder

    doc.log.clear();
    shell.prompts.then(Answer::Yes);
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(doc.log.mid(1, 2), QStringList({"write " + plan("План 1"), "write with ? " + plan("План 1")}));
    EXPECT_EQ(shell.prompts.messages().size(), 2u);  // asked once per save
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(doc.planFolderValue, plans());
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, ListItemsLeftOutAreNamedInTheStatus) {
    doc.droppedListItems = 2;
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(status(), "Файл успешно сохранен. В списки значений не записано значений с символами вне кодировки "
                        "Windows-1251: 2.");
}

// A lock file as another editor leaves it beside the plan.
void lockByAnotherEditor(const QString& plan, const QString& host, qint64 pid) {
    writeBytes(PlanLockPath(plan), PlanLockText({"petrov", host, pid, QDateTime(QDate(2026, 12, 14), QTime(9, 15))}));
}

TEST_F(DocumentCommandsTest, AnOpenPlanIsLockedUntilAnotherPlanReplacesIt) {
    const QString file = plan("Дом");
    writeBytes(file, "old");
    // The lock is taken before the read starts: a second editor is asked while the plan is read.
    std::optional<PlanLockOwner> lockedWhileRead;
    doc.onRead = [&] { lockedWhileRead = testing::writtenLockOwner(file); };
    openThroughDialog(file);
    doc.onRead = nullptr;
    ASSERT_TRUE(lockedWhileRead);
    EXPECT_EQ(lockedWhileRead->pid, PlanLockOwner::thisProcess().pid);
    ASSERT_TRUE(testing::writtenLockOwner(file));
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);
    EXPECT_EQ(QDir(plans()).entryList({"*.vrd"}), QStringList({"Дом.vrd"}));  // the lock file is hidden

    commands->createDocument();
    EXPECT_FALSE(QFile::exists(PlanLockPath(file)));

    // A lock left by an editor of this machine that has ended is taken over unasked.
    lockByAnotherEditor(file, PlanLockOwner::thisProcess().host, 999999999);
    openThroughDialog(file);
    EXPECT_TRUE(doc.log.contains("read " + file));
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);

    // A plan whose read fails gives its lock back; the open plan keeps its own.
    const QString broken = plan("Сломанный");
    writeBytes(broken, "broken");
    shell.prompts.thenFiles({broken});
    commands->openCommand();
    EXPECT_TRUE(doc.log.contains("read " + broken));
    EXPECT_FALSE(QFile::exists(PlanLockPath(broken)));
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);

    // A new plan saved takes its file's lock.
    commands->createDocument();
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(testing::writtenLockOwner(plan(planName()))->pid, PlanLockOwner::thisProcess().pid);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

// A read stopped while it filled the pages (the program closes) leaves them
// holding neither plan: a new, unmodified plan takes their place, so no
// question at the close offers to save the half-filled pages over either
// file, and neither plan's lock is kept.
TEST_F(DocumentCommandsTest, AnOpenAbandonedForTheProgramToCloseLeavesANewPlanAndNoLock) {
    const QString held = plan("Дом");
    writeBytes(held, "old");
    openThroughDialog(held);
    ASSERT_TRUE(QFile::exists(PlanLockPath(held)));
    window->setModified(true);

    const QString large = plan("Большой");
    writeBytes(large, "large");
    doc.abandoned << large;
    std::optional<bool> loadingWhileReset;
    doc.onReset = [&] { loadingWhileReset = window->documentLoading(); };
    doc.log.clear();
    shell.prompts.then(Answer::No).thenFiles({large});
    commands->openCommand();

    EXPECT_EQ(doc.log.mid(0, 3), (QStringList{"hide editors", "read " + large, "reset"}));
    EXPECT_EQ(loadingWhileReset, std::optional<bool>(true));
    EXPECT_FALSE(window->documentLoading());
    EXPECT_EQ(planName(), "План 1");
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "План 1" + kTail);
    EXPECT_TRUE(commands->documentFile().isEmpty());
    EXPECT_EQ(status(), "Файл не открыт.");
    EXPECT_FALSE(QFile::exists(PlanLockPath(held)));
    EXPECT_FALSE(QFile::exists(PlanLockPath(large)));
    EXPECT_EQ(recent(0), "Дом");
    EXPECT_EQ(readBytes(held), "old");
    EXPECT_EQ(readBytes(large), "large");
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, APlanAnotherEditorHoldsIsOpenedOnlyAsTheUserChooses) {
    const QString file = plan("Дом");
    writeBytes(file, "old");
    lockByAnotherEditor(file, "other-pc", 4242);

    // Opens the file through the open command, answering the question about its lock.
    const auto openAnswering = [&](Answer answer) {
        doc.readable << file;
        shell.prompts.thenFiles({file}).then(answer);
        commands->openCommand();
    };

    // Cancel: not opened.
    openAnswering(Answer::Cancel);
    EXPECT_FALSE(doc.log.join('|').contains("read"));
    EXPECT_EQ(status(), "Файл не открыт.");
    ASSERT_EQ(shell.prompts.messages().size(), 1u);
    EXPECT_TRUE(shell.prompts.messages()[0].text.contains("petrov на компьютере other-pc (процесс 4242) с 14.12.2026 09:15"))
        << shell.prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(shell.prompts.messages()[0].text.contains("Файл блокировки: \"" + PlanLockPath(file) + "\""))
        << shell.prompts.messages()[0].text.toStdString();
    EXPECT_EQ(shell.prompts.messages()[0].buttons, MessageButtons::YesNoCancel);

    // Read-only: shown so, its own file never written, "Сохранить как" writes another.
    openAnswering(Answer::Yes);
    EXPECT_TRUE(doc.log.contains("read " + file));
    EXPECT_EQ(window->windowTitle(), "Дом" + kTail + " (только для чтения)");
    shell.prompts.then(Answer::Ok);
    EXPECT_FALSE(commands->saveCommand());
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(status(), "Файл не сохранен.");
    EXPECT_EQ(testing::writtenLockOwner(file)->host, "other-pc");
    shell.prompts.thenFiles({plan("Дом 2")});
    EXPECT_TRUE(commands->saveAsCommand());
    EXPECT_EQ(readBytes(plan("Дом 2")), "written");
    EXPECT_EQ(window->windowTitle(), "Дом 2" + kTail);

    // Anyway: opened for editing, the lock taken over, so the next editor is told of this one.
    openAnswering(Answer::No);
    EXPECT_EQ(window->windowTitle(), "Дом" + kTail);
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);
    EXPECT_EQ(testing::writtenLockOwner(file)->host, PlanLockOwner::thisProcess().host);
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(readBytes(file), "written");
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, ThePlanReopenedThroughALinkIsLockedBesideItsRealFileAndKeepsItsLock) {
    const QString file = plan("Дом");
    writeBytes(file, "old");
    const QString viaFolder = shell.home.file("через папку") + "/Дом.vrd";
    const QString viaFile = shell.home.file("ссылка.vrd");
    ASSERT_TRUE(QFile::link(plans(), shell.home.file("через папку")));
    ASSERT_TRUE(QFile::link(file, viaFile));
    const QString realLock = QFileInfo(plans()).canonicalFilePath() + "/.~lock.Дом.vrd#";

    for (const QString& first : {file, viaFolder, viaFile}) {
        for (const QString& again : {viaFolder, viaFile, file}) {
            openThroughDialog(first);
            openThroughDialog(again);
            ASSERT_TRUE(QFileInfo::exists(realLock)) << first.toStdString() << " then " << again.toStdString();
            EXPECT_EQ(ParsePlanLockText(readBytes(realLock))->pid, PlanLockOwner::thisProcess().pid);
            EXPECT_FALSE(QFileInfo::exists(shell.home.file(".~lock.ссылка.vrd#")));
            // Its save asks nothing and keeps the lock.
            EXPECT_TRUE(commands->saveCommand());
            EXPECT_TRUE(QFileInfo::exists(realLock));
            commands->createDocument();
            EXPECT_FALSE(QFileInfo::exists(realLock));
        }
    }
    EXPECT_TRUE(shell.prompts.messages().empty());
}

TEST_F(DocumentCommandsTest, ALockTakenOverFromARunningEditorIsGivenBackWhenTheWindowLetsThePlanGo) {
    const QString file = plan("Дом");
    writeBytes(file, "old");
    // The other editor: a process of this machine that runs (the one that started this test).
    const qint64 other = ::getppid();
    const QByteArray otherLine = PlanLockText({"petrov", PlanLockOwner::thisProcess().host, other,
                                               QDateTime::currentDateTime(), ProcessOfThisComputer(other).startTicks});
    writeBytes(PlanLockPath(file), otherLine);

    doc.readable << file;
    shell.prompts.thenFiles({file}).then(Answer::No);  // open it for editing anyway
    commands->openCommand();
    ASSERT_EQ(shell.prompts.messages().size(), 1u);
    EXPECT_TRUE(shell.prompts.messages()[0].text.contains(QStringLiteral("(процесс %1)").arg(other)));
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);

    commands->releasePlanLock();
    EXPECT_EQ(readBytes(PlanLockPath(file)), otherLine);
    // The next editor is told of the one still editing.
    PlanLock next(PlanLockOwner{"sidorov", PlanLockOwner::thisProcess().host, 999999998, QDateTime::currentDateTime()});
    const std::optional<PlanLockOwner> holder = next.heldByOther(file);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, other);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, APlanSavedIntoItsFolderMadeAgainIsLockedAgain) {
    const QString folder = shell.home.file("Свои планы");
    const QString file = folder + "/Дом.vrd";
    writeBytes(file, "old");
    openThroughDialog(file);
    ASSERT_TRUE(testing::writtenLockOwner(file));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(readBytes(file), "written");
    ASSERT_TRUE(testing::writtenLockOwner(file));
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, APlanThatCannotBeLockedIsOpenedWithThatSaid) {
    const QString file = plan("Дом");
    writeBytes(file, "old");
    ASSERT_TRUE(QDir().mkdir(PlanLockPath(file)));
    doc.readable << file;
    shell.prompts.thenFiles({file}).then(Answer::Ok);
    commands->openCommand();
    EXPECT_TRUE(doc.log.contains("read " + file));
    EXPECT_EQ(window->windowTitle(), "Дом" + kTail);
    ASSERT_EQ(shell.prompts.messages().size(), 1u);
    EXPECT_TRUE(shell.prompts.messages()[0].text.startsWith("План \"" + file + "\" не заблокирован"))
        << shell.prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(commands->saveCommand());
    EXPECT_EQ(shell.prompts.messages().size(), 1u);
    EXPECT_TRUE(shell.prompts.allAnswered());
}

// The calls of a window whose waits for the folder's guard have no time left: a guard held runs them out at once.
class NoGuardWait final : public FileCalls {
public:
    qint64 lockWaitMilliseconds() const override { return 0; }
};

// "Сохранить как" to a new name while another editor holds the folder's guard all through the wait for its lock: the
// plan is written under that name, then held read-only, told as an open is, and Ctrl+S writes nothing; "Открыть" once
// the guard is free makes it editable, locked.
TEST(DocumentCommandsBusyGuard, ASaveAsWhoseLockTheGuardKeepsIsReadOnlyUntilOpenedAgain) {
    const NoGuardWait calls;
    testing::ShellFixture shell;
    shell.fileCalls = &calls;
    testing::FakeDocumentOperations doc;
    MainWindow& window = shell.create();
    window.setDocumentOperations(&doc);
    window.load();
    DocumentCommands& commands = *window.documentCommands();
    const QString chosen = shell.home.file("Копии/Новый");
    const QString file = chosen + ".vrd";
    ASSERT_TRUE(QDir().mkpath(shell.home.file("Копии")));
    auto changing = std::make_unique<testing::ChangingEditor>(file);

    window.setModified(true);
    shell.prompts.thenFiles({chosen}).then(Answer::Ok);  // told it is read-only
    EXPECT_TRUE(commands.saveAsCommand());
    EXPECT_EQ(readBytes(file), "written");
    EXPECT_EQ(commands.documentFile(), file);
    EXPECT_FALSE(window.isModified());
    EXPECT_EQ(window.windowTitle(), "Новый" + kTail + " (только для чтения)");
    ASSERT_FALSE(shell.prompts.messages().empty());
    EXPECT_TRUE(shell.prompts.messages().back().text.startsWith("План \"" + file + "\" открыт только для чтения"))
        << shell.prompts.messages().back().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(file)));
    window.setModified(true);
    doc.log.clear();
    shell.prompts.then(Answer::Ok);  // told to save it under another name
    EXPECT_FALSE(commands.saveCommand());
    EXPECT_TRUE(shell.prompts.messages().back().text.contains("Сохраните его под другим именем"))
        << shell.prompts.messages().back().text.toStdString();
    EXPECT_FALSE(doc.log.contains("write " + file)) << doc.log.join(" | ").toStdString();

    changing->letGo();
    window.setModified(false);
    doc.readable << file;
    shell.prompts.thenFiles({file});
    commands.openCommand();
    EXPECT_EQ(window.windowTitle(), "Новый" + kTail);
    ASSERT_TRUE(testing::writtenLockOwner(file));
    EXPECT_EQ(testing::writtenLockOwner(file)->pid, PlanLockOwner::thisProcess().pid);
    doc.log.clear();
    EXPECT_TRUE(commands.saveCommand());
    EXPECT_TRUE(doc.log.contains("write " + file)) << doc.log.join(" | ").toStdString();
    EXPECT_TRUE(shell.prompts.allAnswered());
}

TEST_F(DocumentCommandsTest, ASaveThatFindsThePlanChangedOnDiskAsksBeforeOverwriting) {
    // Another editor saves the plan meanwhile: its size and time change, or
    // only its time (a save of the same length), or only its size (a copy
    // that kept the time).
    const struct {
        const char* what;
        const char* name;
        QByteArray saved;
        int secondsLater;
    } cases[] = {
        {"size and time", "Дом", "saved elsewhere", 60},
        {"only the time", "Дом 2", "new", 60},
        {"only the size", "Дом 3", "saved elsewhere", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = plan(c.name);
        writeBytes(file, "old");
        openThroughDialog(file);
        const QDateTime read = QFileInfo(file).lastModified();
        writeBytes(file, c.saved);
        QFile changed(file);
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(read.addSecs(c.secondsLater), QFileDevice::FileModificationTime));
        changed.close();

        const std::size_t asked = shell.prompts.messages().size();
        shell.prompts.then(Answer::No);
        EXPECT_FALSE(commands->saveCommand());
        EXPECT_EQ(readBytes(file), c.saved);
        EXPECT_EQ(status(), "Файл не сохранен.");
        ASSERT_EQ(shell.prompts.messages().size(), asked + 1);
        EXPECT_TRUE(shell.prompts.messages()[asked].text.contains("изменен на диске"));

        shell.prompts.then(Answer::Yes);
        EXPECT_TRUE(commands->saveCommand());
        EXPECT_EQ(readBytes(file), "written");
        // Its own save is no change of another's: the next save asks nothing.
        EXPECT_TRUE(commands->saveCommand());
        EXPECT_TRUE(shell.prompts.allAnswered());
    }
}

}  // namespace
}  // namespace veredan
