// Saving as a user meets it in the real window: the single-folder option,
// plans from another machine, characters the file cannot hold, stored
// dates, a plan the user may only read, remembered values, the export of
// points; and the window's own Help button.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include "editor_fixture.h"
#include "files/delimited_points_reader.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "platform/files/write_failure.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

class SavingEndToEnd : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString plans() const { return home.file(kPlansFolder); }
    QString planFile(const QString& name) const { return plans() + "/" + name + ".vrd"; }

    static QStringList fileLines(const QString& path) { return readTextFile(path).lines; }
    // The stored value line of a field of copy 1, or "" when the file has none.
    static QString valueLine(const QString& path, const QString& section, const QString& key) {
        const QString start = "\"" + section + "\",\"1\",\"" + key + "\",";
        for (const QString& line : fileLines(path))
            if (line.startsWith(start)) return line;
        return {};
    }
    // Puts another stored value into a field's line, as another program wrote it.
    static void replaceValue(const QString& path, const QString& section, const QString& key, const QString& value) {
        QStringList lines = fileLines(path);
        const QString start = "\"" + section + "\",\"1\",\"" + key + "\",";
        bool replaced = false;
        for (QString& line : lines) {
            if (!line.startsWith(start)) continue;
            line = start + "\"" + value + "\"";
            replaced = true;
        }
        ASSERT_TRUE(replaced) << key.toStdString();
        ASSERT_TRUE(writeTextFile(path, lines).ok);
    }

    static QAbstractButton* oneFolderBox(const Editor& editor) {
        return qobject_cast<QAbstractButton*>(editor.control(QStringLiteral("МПВсеФайлыОдинПуть")));
    }
    // Ticks or unticks the single-folder box as the user does: on its own tab, with the focus.
    static void clickOneFolderBox(Editor& editor) {
        editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Настройки")));
        editor.userClick(oneFolderBox(editor));
    }
    static QLineEdit* planFolderBox(const Editor& editor) {
        return qobject_cast<QLineEdit*>(editor.control(QStringLiteral("МППутьПлана")));
    }
    static QLineEdit* numberBox(const Editor& editor) {
        return qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    }
    // Ctrl+S where the user's focus is.
    static void ctrlS(Editor& editor) {
        QWidget* focus = QApplication::focusWidget();
        Editor::press(focus ? focus : editor.document->pages().tabStrip(), Qt::Key_S, Qt::ControlModifier);
    }
    QString status(const Editor& editor) const { return editor.window->statusBar()->currentMessage(); }

    // Saves a plan with the single-folder option ticked into another folder.
    QString savePlanElsewhere(const QString& folder, const QString& name) {
        Editor editor(context());
        editor.activate();
        clickOneFolderBox(editor);
        EXPECT_TRUE(QDir().mkpath(folder));
        prompts.thenFiles({folder + "/" + name + ".vrd"});
        editor.window->menuCommands().dispatch(QStringLiteral("SaveAs"));
        EXPECT_FALSE(editor.window->isModified());
        return folder + "/" + name + ".vrd";
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(SavingEndToEnd, TickingTheOneFolderBoxSavesIntoThePlansFolderAndShowsIt) {
    Editor editor(context());
    editor.activate();
    QAbstractButton* box = oneFolderBox(editor);
    QLineEdit* planFolder = planFolderBox(editor);
    ASSERT_TRUE(box && planFolder);

    clickOneFolderBox(editor);
    EXPECT_EQ(planFolder->text(), plans());
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    ctrlS(editor);
    EXPECT_TRUE(QFile::exists(planFile(QStringLiteral("План 1"))));
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_EQ(planFolder->text(), plans());
    EXPECT_EQ(valueLine(planFile("План 1"), "Настройки", "МППутьПлана"),
              "\"Настройки\",\"1\",\"МППутьПлана\",\"" + plans() + "\"");
    editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Настройки")));
    EXPECT_TRUE(editor.window->grab().save(artifactPath(QStringLiteral("one_folder_saved.png"))));

    // Unticked again: the plans folder puts nothing in front of the plan name.
    clickOneFolderBox(editor);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    Editor::type(numberBox(editor), QStringLiteral("17"));
    ctrlS(editor);
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_EQ(valueLine(planFile("План 1"), "Титульный", "ТЛНомер"), "\"Титульный\",\"1\",\"ТЛНомер\",\"17\"");
    EXPECT_EQ(QDir(plans()).entryList({"*.vrd"}), QStringList({"План 1.vrd", "План 1_bak.vrd"}));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(SavingEndToEnd, AfterSaveAsIntoAnotherFolderCtrlSWritesThere) {
    const QString other = home.file("Объекты/Дом 5");
    QDir().mkpath(other);
    Editor editor(context());
    editor.activate();
    clickOneFolderBox(editor);
    prompts.thenFiles({other + "/Дом.vrd"});
    editor.window->menuCommands().dispatch(QStringLiteral("SaveAs"));
    ASSERT_TRUE(QFile::exists(other + "/Дом.vrd"));
    EXPECT_EQ(editor.planName(), QStringLiteral("Дом"));
    EXPECT_EQ(planFolderBox(editor)->text(), other);

    Editor::type(numberBox(editor), QStringLiteral("RU-5"));
    ctrlS(editor);
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_EQ(valueLine(other + "/Дом.vrd", "Титульный", "ТЛНомер"), "\"Титульный\",\"1\",\"ТЛНомер\",\"RU-5\"");
    EXPECT_FALSE(QFile::exists(planFile("Дом")));
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(SavingEndToEnd, APlanWhoseFolderIsAWindowsPathSavesWhereItWasOpened) {
    const QString file = savePlanElsewhere(home.file("Почта"), "Объект 5");
    replaceValue(file, "Настройки", "МППутьПлана", "C:\\Планы ВРД\\Объект 5");

    Editor editor(context());
    editor.activate();
    prompts.thenFiles({file});
    editor.window->dispatchToolbarButton(QStringLiteral("Open"));
    ASSERT_EQ(editor.planName(), QStringLiteral("Объект 5"));
    EXPECT_EQ(planFolderBox(editor)->text(), QStringLiteral("C:\\Планы ВРД\\Объект 5"));

    Editor::type(numberBox(editor), QStringLiteral("88"));
    ctrlS(editor);
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_EQ(status(editor), QStringLiteral("Файл успешно сохранен."));
    EXPECT_EQ(valueLine(file, "Титульный", "ТЛНомер"), "\"Титульный\",\"1\",\"ТЛНомер\",\"88\"");
    EXPECT_EQ(planFolderBox(editor)->text(), home.file("Почта"));
    EXPECT_EQ(valueLine(file, "Настройки", "МППутьПлана"),
              "\"Настройки\",\"1\",\"МППутьПлана\",\"" + home.file("Почта") + "\"");
    EXPECT_FALSE(QFile::exists(planFile("Объект 5")));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(SavingEndToEnd, ACharacterOutsideTheCodePageIsAskedAboutOnceNamingTheField) {
    Editor editor(context());
    editor.activate();
    Editor::type(numberBox(editor), QStringLiteral("12"));
    ctrlS(editor);
    const QByteArray saved = readBytes(planFile("План 1"));
    ASSERT_FALSE(saved.isEmpty());

    Editor::type(numberBox(editor), QStringLiteral(" м²"));
    prompts.then(Answer::No);
    ctrlS(editor);
    ASSERT_EQ(prompts.messages().size(), 1u);
    const QString question = prompts.messages().front().text;
    EXPECT_TRUE(question.contains("поле «Градостроительный план земельного участка №»: «²»")) << question.toStdString();
    EXPECT_EQ(readBytes(planFile("План 1")), saved);
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_TRUE(editor.title().startsWith(QStringLiteral("План 1*")));
    EXPECT_EQ(status(editor), QStringLiteral("Файл не сохранен."));

    prompts.then(Answer::Yes);
    ctrlS(editor);
    EXPECT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(valueLine(planFile("План 1"), "Титульный", "ТЛНомер"), "\"Титульный\",\"1\",\"ТЛНомер\",\"12 м?\"");
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_TRUE(prompts.allAnswered());
}

// Ctrl+S pressed again «to be sure», and «Сохранить как» onto the plan's own name, with nothing changed, leave the
// plan and its backup as they stand (the same files, untouched), so that the backup keeps the version before the last
// save that changed the plan: also the content a colleague's program wrote, which «Да» to the question moved into it.
// A save that changes the plan then moves the plan's version into the backup.
TEST_F(SavingEndToEnd, ASaveOfWhatThePlanHoldsLeavesItsBackupAsItIs) {
    Editor editor(context());
    editor.activate();
    const QString plan = planFile("План 1");
    const QString backup = plans() + "/План 1_bak.vrd";
    // The file as it stands: its number, times of change (content; rights and names) and bytes.
    const auto standing = [](const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return QStringLiteral("#%1 %2.%3 %4.%5: ")
                   .arg(info.st_ino)
                   .arg(info.st_mtim.tv_sec)
                   .arg(info.st_mtim.tv_nsec)
                   .arg(info.st_ctim.tv_sec)
                   .arg(info.st_ctim.tv_nsec) +
               QString::fromUtf8(readBytes(path));
    };
    const auto savesNothing = [&](const char* how, const std::function<void()>& save) {
        SCOPED_TRACE(how);
        const QString planBefore = standing(plan);
        const QString backupBefore = standing(backup);
        save();
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_EQ(status(editor), QStringLiteral("Файл успешно сохранен."));
        EXPECT_EQ(standing(plan), planBefore);
        EXPECT_EQ(standing(backup), backupBefore);
    };
    const auto ctrlSAgain = [&] { ctrlS(editor); };
    const auto saveAsOwnName = [&] {
        prompts.thenFiles({plan});
        editor.window->menuCommands().dispatch(QStringLiteral("SaveAs"));
    };

    Editor::type(numberBox(editor), QStringLiteral("1"));
    ctrlS(editor);
    const QByteArray first = readBytes(plan);
    Editor::type(numberBox(editor), QStringLiteral("2"));
    ctrlS(editor);
    ASSERT_EQ(readBytes(backup), first);
    savesNothing("Ctrl+S again", ctrlSAgain);
    savesNothing("«Сохранить как» onto its own name", saveAsOwnName);

    // A colleague's program writes the plan; «Да» moves what it wrote into the backup.
    writeBytes(plan, "a colleague's version");
    Editor::type(numberBox(editor), QStringLiteral("3"));
    prompts.then(Answer::Yes);
    ctrlS(editor);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages().front().text.contains(QStringLiteral("изменен на диске")));
    ASSERT_EQ(readBytes(backup), "a colleague's version");
    savesNothing("Ctrl+S after «Да»", ctrlSAgain);
    savesNothing("«Сохранить как» after «Да»", saveAsOwnName);

    const QByteArray third = readBytes(plan);
    Editor::type(numberBox(editor), QStringLiteral("4"));
    ctrlS(editor);
    EXPECT_EQ(readBytes(backup), third);
    EXPECT_NE(readBytes(plan), third);
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.allAnswered());
}

// The system's own calls, save that one file is one the user may only read
// (as a plan of mode 0444 is to a user who is not root; the tests run as root).
class ReadOnlyFile final : public FileCalls {
public:
    QByteArray path;
    int checkWritable(const QByteArray& file) const override {
        return file == path ? EACCES : FileCalls::checkWritable(file);
    }
};

TEST_F(SavingEndToEnd, AReadOnlyPlanIsLeftAsItWasAndTheUserIsToldToSaveItUnderAnotherName) {
    ReadOnlyFile files;
    AppContext readOnly = context();
    readOnly.fileCalls = &files;
    Editor editor(readOnly);
    editor.activate();
    Editor::type(numberBox(editor), QStringLiteral("12"));
    ctrlS(editor);
    // A second save that changes the plan: the first one's version is the backup.
    Editor::type(numberBox(editor), QStringLiteral("4"));
    ctrlS(editor);
    const QString file = planFile("План 1");
    const QByteArray saved = readBytes(file);
    const QByteArray backup = readBytes(planFile("План 1_bak"));
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(QFile::exists(planFile("План 1_bak")));
    const QStringList filesBefore = QDir(plans()).entryList(QDir::Files | QDir::Hidden);

    files.path = QFile::encodeName(file);
    Editor::type(numberBox(editor), QStringLiteral("3"));
    prompts.then(Answer::Ok);
    ctrlS(editor);

    EXPECT_EQ(readBytes(file), saved);
    EXPECT_EQ(readBytes(planFile("План 1_bak")), backup);
    EXPECT_EQ(QDir(plans()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    ASSERT_EQ(prompts.messages().size(), 1u);
    const QString told = prompts.messages().front().text;
    EXPECT_TRUE(told.contains("\"" + file + "\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("только для чтения")) << told.toStdString();
    EXPECT_TRUE(told.endsWith(readOnlyFileReason(::geteuid()))) << told.toStdString();
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_TRUE(editor.title().startsWith(QStringLiteral("План 1*")));
    EXPECT_EQ(status(editor), QStringLiteral("Файл не сохранен."));
    EXPECT_TRUE(prompts.allAnswered());
}

// The system's own calls, save that a folder cannot be synced: a folder the
// user may not list, on a file system that makes no file without a name.
class FolderSyncRefused final : public FileCalls {
public:
    int syncFolder(const QByteArray&) const override { return EACCES; }
};

// The plan is replaced, then its folder cannot be synced: the save stands,
// the warning names the reason beside the success, and the next Ctrl+S
// writes again without asking whether the file was changed on the disk.
TEST_F(SavingEndToEnd, AFolderThatCannotBeSyncedLeavesASucceededSaveWithAWarning) {
    FolderSyncRefused files;
    AppContext unsynced = context();
    unsynced.fileCalls = &files;
    Editor editor(unsynced);
    editor.activate();
    const QString file = planFile("План 1");
    for (const char* number : {"12", "3"}) {
        SCOPED_TRACE(number);
        Editor::type(numberBox(editor), QString::fromUtf8(number));
        const QByteArray before = QFile::exists(file) ? readBytes(file) : QByteArray();
        ctrlS(editor);
        EXPECT_TRUE(prompts.messages().empty()) << prompts.asked().join("\n").toStdString();
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_TRUE(status(editor).startsWith(QStringLiteral("Файл успешно сохранен."))) << status(editor).toStdString();
        EXPECT_TRUE(status(editor).endsWith(folderNotSyncedWarning(EACCES))) << status(editor).toStdString();
        EXPECT_NE(readBytes(file), before);
    }
}

// A plan whose backup's name would be longer than the file system allows is
// saved, and its user told once, not at every save, that it gets no backup.
TEST_F(SavingEndToEnd, APlanNamedTooLongForABackupIsSavedAndTheUserToldOnce) {
    Editor editor(context());
    editor.activate();
    const QString file = plans() + "/" + QString(124, QChar(0x0416)) + ".vrd";  // 252 bytes; "_bak" makes 256
    ASSERT_TRUE(QDir().mkpath(plans()));
    // Its lock's name is longer still: the plan is not locked, which the user is told as well.
    prompts.thenFiles({file}).then(Answer::Ok).then(Answer::Ok);
    editor.window->menuCommands().dispatch(QStringLiteral("SaveAs"));
    for (const char* number : {"5", "6"}) {
        Editor::type(numberBox(editor), QString::fromUtf8(number));
        ctrlS(editor);
    }

    EXPECT_FALSE(editor.window->isModified());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QDir(plans()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    const QStringList told = prompts.asked().filter(QStringLiteral("Резервная копия"));
    ASSERT_EQ(told.size(), 1) << prompts.asked().join("\n").toStdString();
    EXPECT_EQ(told.front(), noBackupForLongNameWarning(QFileInfo(backupPathFor(file)).fileName()));
    EXPECT_EQ(status(editor), QStringLiteral("Файл успешно сохранен."));
    EXPECT_TRUE(prompts.allAnswered()) << prompts.asked().join("\n").toStdString();
}

TEST_F(SavingEndToEnd, AStoredDateWithATimeOpensAndIsSavedUnchanged) {
    Editor editor(context());
    editor.activate();
    ctrlS(editor);
    const QString file = planFile("План 1");
    replaceValue(file, "Титульный", "ТЛДатаПодготовкиПлана", "05.03.2024 0:00:00");
    replaceValue(file, "Титульный", "ТЛДатаПредставления", "5.3.2024");

    prompts.thenFiles({file});
    editor.window->dispatchToolbarButton(QStringLiteral("Open"));
    auto* prepared = qobject_cast<QDateEdit*>(editor.control(QStringLiteral("ТЛДатаПодготовкиПлана")));
    auto* presented = qobject_cast<QDateEdit*>(editor.control(QStringLiteral("ТЛДатаПредставления")));
    ASSERT_TRUE(prepared && presented);
    EXPECT_EQ(prepared->date(), QDate(2024, 3, 5));
    EXPECT_EQ(presented->date(), QDate(2024, 3, 5));
    EXPECT_EQ(status(editor), QStringLiteral("Файл успешно открыт."));

    ctrlS(editor);
    EXPECT_EQ(valueLine(file, "Титульный", "ТЛДатаПодготовкиПлана"),
              "\"Титульный\",\"1\",\"ТЛДатаПодготовкиПлана\",\"05.03.2024\"");
    EXPECT_EQ(valueLine(file, "Титульный", "ТЛДатаПредставления"),
              "\"Титульный\",\"1\",\"ТЛДатаПредставления\",\"05.03.2024\"");
}

TEST_F(SavingEndToEnd, AValueTypedIntoARememberedFieldAppearsInTheNextNewPlan) {
    Editor editor(context());
    editor.activate();
    auto* preparedBy = qobject_cast<QComboBox*>(editor.control(QStringLiteral("ТЛПодготовилПлан")));
    ASSERT_TRUE(preparedBy && preparedBy->lineEdit());
    Editor::type(preparedBy->lineEdit(), QStringLiteral("Петров П.П., архитектор"));
    // Not before the plan is saved.
    prompts.then(Answer::Cancel);
    editor.hotKey(Qt::Key_N);
    EXPECT_TRUE(settings.value(QStringLiteral("Settings"), QStringLiteral("ТЛПодготовилПлан")).isEmpty());

    ctrlS(editor);
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 2"));
    preparedBy = qobject_cast<QComboBox*>(editor.control(QStringLiteral("ТЛПодготовилПлан")));  // the new plan's own
    ASSERT_TRUE(preparedBy);
    EXPECT_EQ(preparedBy->currentText(), QStringLiteral("Петров П.П., архитектор"));
    EXPECT_FALSE(editor.window->isModified());
    // The plan's own folder is never carried over.
    EXPECT_TRUE(settings.value(QStringLiteral("Settings"), QStringLiteral("МППутьПлана")).isEmpty());
}

TEST_F(SavingEndToEnd, ANewPlanAfterASaveShowsItsListedFieldsEmpty) {
    // Values saved into the value lists of combos that are not remembered:
    // the lists offer them, the next new plan shows none of them.
    const QStringList keys = {"ТЛМунРн", "ТЛПосел", "ОснНомерЗемУч", "ОснПлощадьЗемУч"};
    Editor editor(context());
    editor.activate();
    for (const QString& key : keys) {
        auto* combo = qobject_cast<QComboBox*>(editor.control(key));
        ASSERT_TRUE(combo && combo->lineEdit()) << key.toStdString();
        Editor::type(combo->lineEdit(), QStringLiteral("7"));
    }
    ctrlS(editor);
    ASSERT_FALSE(editor.window->isModified());
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 2"));
    for (const QString& key : keys) {
        auto* combo = qobject_cast<QComboBox*>(editor.control(key));
        ASSERT_TRUE(combo) << key.toStdString();
        EXPECT_GE(combo->findText(QStringLiteral("7")), 0) << key.toStdString();
        EXPECT_EQ(combo->currentText(), QString()) << key.toStdString();
    }
    EXPECT_FALSE(editor.window->isModified());

    // A second window's new plan alike (not activated: it would open "План 1").
    Editor second(context());
    for (const QString& key : keys) {
        auto* combo = qobject_cast<QComboBox*>(second.control(key));
        ASSERT_TRUE(combo) << key.toStdString();
        EXPECT_EQ(combo->currentText(), QString()) << key.toStdString();
    }
}

TEST_F(SavingEndToEnd, ExportWritesThePointsOfTwoContoursThatTheTextImportReadsBack) {
    Editor editor(context());
    editor.activate();
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_TRUE(points);
    const int name = editor.column("ЧТочки", "ППНомерТочки");
    const int x = editor.column("ЧТочки", "ППX");
    const int y = editor.column("ЧТочки", "ППY");
    const QList<PointRowTexts> rows = {
        {"н1", "512345.67", "2204567.5"}, {"н2", "512360,01", "2204580.125"}, {"н3", "512340", "2204590"},
        {"н1", "512345.67", "2204567.5"}, {"", "", ""},
        {"н4", "512400", "2204600"}, {"н5", "512410.5", "2204600"}, {"н6", "512410.5", "2204610.25"},
        {"н4", "512400", "2204600"},
    };
    ASSERT_TRUE(points->setRows(int(rows.size()) + 1));
    for (int i = 0; i < rows.size(); ++i) {
        points->setTextMatrix(i + 1, name, rows[i].designation);
        points->setTextMatrix(i + 1, x, rows[i].x);
        points->setTextMatrix(i + 1, y, rows[i].y);
    }

    prompts.thenFiles({home.file("Экспорт/участок")});
    editor.window->menuCommands().dispatch(QStringLiteral("keyExp"));
    ASSERT_EQ(prompts.fileRequests().size(), 1u);
    EXPECT_EQ(prompts.fileRequests().front().initialFolder, home.file("Экспорт"));
    EXPECT_TRUE(prompts.fileRequests().front().save);
    const QByteArray bytes = readBytes(home.file("Экспорт/участок.txt"));
    EXPECT_EQ(readDelimitedPoints(bytes), exportedPoints(rows));
    EXPECT_EQ(readDelimitedPoints(bytes).size(), 8);
    EXPECT_TRUE(status(editor).startsWith(QStringLiteral("Экспортировано точек: 8.")));

    // Cancelled: nothing written.
    prompts.then(ScriptedPrompts::Cancelled{});
    editor.window->menuCommands().dispatch(QStringLiteral("keyExp"));
    EXPECT_EQ(status(editor), QStringLiteral("Файл не экспортирован."));
}

TEST_F(SavingEndToEnd, ExportOfAPlanWithoutPointsWritesNothing) {
    Editor editor(context());
    editor.activate();
    prompts.then(Answer::Ok);
    editor.window->menuCommands().dispatch(QStringLiteral("keyExp"));
    EXPECT_EQ(editor.window->statusBar()->currentMessage(), QStringLiteral("Файл не экспортирован."));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.fileRequests().empty());
    EXPECT_TRUE(QDir(home.file("Экспорт")).entryList(QDir::Files).isEmpty());
}

TEST_F(SavingEndToEnd, TheWindowsHelpButtonOpensTheUserManual) {
    Editor editor(context());
    auto* button = editor.window->findChild<QPushButton*>(QStringLiteral("btnHelp"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Помощь"));

    // No manual in the program folder: the user is told where it belongs.
    prompts.then(Answer::Ok);
    button->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages().front().text.startsWith(
        QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ")));
    EXPECT_TRUE(prompts.allAnswered());
}

}  // namespace
}  // namespace veredan::testing
