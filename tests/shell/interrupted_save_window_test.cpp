// In the window: a plan whose save was cut short while it was rewritten in
// place (a colleague's plan in a shared folder) is never shown torn. Its next
// open finishes the save and tells the user what the plan holds; a user who
// may not write the plan sees its whole content read-only.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QLineEdit>

#include "editor_fixture.h"
#include "platform/files/file_replacement.h"
#include "platform/files/rewrite_record.h"
#include "support/ended_save_files.h"
#include "platform/user_names.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The plan as a save killed in the middle of its rewrite leaves it: the new
// content's first half over the old content, the record of the save and both
// contents beside it, from an editor that has ended.
void tearSave(const QString& plan, const QByteArray& oldContent, const QByteArray& newContent) {
    const qsizetype written = newContent.size() / 2;
    writeBytes(plan, newContent.left(written) + oldContent.mid(written));
    WriteEndedSave(plan, QStringLiteral("petrov"), ".~vrdAbCdEfGh12", newContent, oldContent);
}

QString numberShown(const Editor& editor) {
    const auto* field = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    return field ? field->text() : QString();
}

// An editor's home whose "План 1" was saved twice, the second time with the
// title sheet's number set: the two contents a save of it goes between.
struct PlanSavedTwice {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    const AppContext context{home.path(), &settings, &prompts};
    const QString plan = file(QStringLiteral("План 1.vrd"));
    QByteArray older;
    QByteArray newer;  // with the number "12"

    PlanSavedTwice() {
        Editor editor(context);
        editor.activate();
        if (!editor.saveAndClose()) return;
        older = readBytes(plan);
        Editor again(context);
        again.activate();
        Editor::type(again.control(QStringLiteral("ТЛНомер")), QStringLiteral("12"));
        if (again.saveAndClose()) newer = readBytes(plan);
    }
    QString file(const QString& name) const { return home.file(QStringLiteral("Планы ВРД/") + name); }
    // The hidden files of the plans' folder.
    QStringList hiddenFiles() const { return filesIn(file(QString())).filter(QStringLiteral(".~vrd")); }
};

TEST(InterruptedSaveWindow, TheNextOpenFinishesTheSaveOrShowsTheWholeContentReadOnly) {
    for (const bool mayWrite : {true, false}) {
        SCOPED_TRACE(mayWrite ? "the user may write the plan" : "the plan has no write bit");
        PlanSavedTwice saved;
        ASSERT_FALSE(saved.newer.isEmpty());
        ASSERT_NE(saved.older, saved.newer);
        const QString& plan = saved.plan;
        ScriptedPrompts& prompts = saved.prompts;
        QFile::remove(saved.file(QStringLiteral("План 1_bak.vrd")));
        tearSave(plan, saved.older, saved.newer);
        if (!mayWrite) {
            ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), 0444), 0);
        }
        const QByteArray torn = readBytes(plan);
        prompts = ScriptedPrompts();
        prompts.then(Answer::Ok);

        Editor editor(saved.context);
        editor.activate();

        ASSERT_EQ(prompts.messages().size(), 1u);
        const QString told = prompts.messages().front().text;
        EXPECT_TRUE(told.contains(QStringLiteral("Запись плана"))) << told.toStdString();
        // The owner of the save's files, not whom the record claims.
        EXPECT_TRUE(told.contains(UserNameOf(::geteuid()))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("petrov"))) << told.toStdString();
        EXPECT_EQ(numberShown(editor), QStringLiteral("12"));
        EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
        if (mayWrite) {
            EXPECT_TRUE(told.contains(QStringLiteral("Запись завершена"))) << told.toStdString();
            EXPECT_EQ(readBytes(plan), saved.newer);
            // The save that tore it named no backup's record (as an earlier version's did not): the look that
            // finishes the plan places no backup.
            EXPECT_FALSE(QFile::exists(saved.file(QStringLiteral("План 1_bak.vrd"))));
            EXPECT_FALSE(editor.title().contains(QStringLiteral("только для чтения")));
            EXPECT_EQ(saved.hiddenFiles(), QStringList());
        } else {
            EXPECT_TRUE(told.contains(QStringLiteral("только для чтения"))) << told.toStdString();
            EXPECT_TRUE(editor.title().contains(QStringLiteral("только для чтения")));
            EXPECT_EQ(readBytes(plan), torn) << "a plan the user may not write is not changed";
        }
        editor.window->setModified(false);
    }
}

// A save of the plan open in the window finds the plan torn behind its back
// by a save of another editor that was cut short: it asks before replacing a
// plan changed on disk, then its write, under the plan's lock, finishes that
// save first and the user is told. The backup it makes is the finished plan,
// never the torn one.
TEST(InterruptedSaveWindow, ASaveFinishesTheSaveCutShortBeforeItAndNeverBacksUpATornPlan) {
    PlanSavedTwice saved;
    ASSERT_FALSE(saved.newer.isEmpty());
    const QString& plan = saved.plan;
    ScriptedPrompts& prompts = saved.prompts;
    Editor editor(saved.context);
    editor.activate();
    ASSERT_EQ(numberShown(editor), QStringLiteral("12"));
    Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("13"));
    tearSave(plan, saved.older, saved.newer);

    prompts.then(Answer::Yes).then(Answer::Ok);
    editor.hotKey(Qt::Key_S);

    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[1].text.contains(QStringLiteral("Запись завершена")))
        << prompts.messages()[1].text.toStdString();
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("изменен на диске")))
        << prompts.messages()[0].text.toStdString();
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_EQ(readBytes(saved.file(QStringLiteral("План 1_bak.vrd"))), saved.newer);
    EXPECT_TRUE(readBytes(plan).contains("13"));
    EXPECT_EQ(saved.hiddenFiles(), QStringList());
}

// A plan torn behind the window's back by a save whose contents were both
// damaged since, so that nothing tells what the plan held: the save's write,
// under the plan's lock, finds it and keeps it as it is for its owner to see
// to. The user is told so in one box, and nothing is written: not the plan,
// not its backup, nothing beside them; the window keeps its changes for a
// save under another name.
TEST(InterruptedSaveWindow, ASaveOfAPlanTornBeyondRepairWritesNothingAndSaysWhy) {
    PlanSavedTwice saved;
    ASSERT_FALSE(saved.newer.isEmpty());
    const QString& plan = saved.plan;
    ScriptedPrompts& prompts = saved.prompts;
    Editor editor(saved.context);
    editor.activate();
    Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("13"));
    tearSave(plan, saved.older, saved.newer);
    for (const char* content : {".~vrdAbCdEfGh12.new", ".~vrdAbCdEfGh12.old"}) {
        const QString file = saved.file(QString::fromLatin1(content));
        writeBytes(file, QByteArray(readBytes(file).size(), 'x'));
    }
    const QByteArray torn = readBytes(plan);
    const QByteArray backup = readBytes(saved.file(QStringLiteral("План 1_bak.vrd")));
    const QStringList hidden = saved.hiddenFiles();

    prompts.then(Answer::Yes).then(Answer::Ok);
    editor.hotKey(Qt::Key_S);

    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("изменен на диске")))
        << prompts.messages()[0].text.toStdString();
    const MessageRequest& told = prompts.messages()[1];
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("Запись плана"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("оставлен как есть"))) << told.text.toStdString();
    EXPECT_FALSE(told.text.contains(QStringLiteral("Не удалось сохранить"))) << told.text.toStdString();
    EXPECT_EQ(told.icon, MessageIcon::Exclamation);
    EXPECT_EQ(readBytes(plan), torn);
    EXPECT_EQ(readBytes(saved.file(QStringLiteral("План 1_bak.vrd"))), backup);
    EXPECT_EQ(saved.hiddenFiles(), hidden);
    EXPECT_TRUE(editor.window->isModified());
    editor.window->setModified(false);
}

}  // namespace
}  // namespace veredan::testing
