#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "shell/files/plan_file_guard.h"
#include "support/scripted_prompts.h"
#include "fake_processes.h"
#include "support/temp_home.h"
#include "support/plan_lock_owner.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::ScriptedPrompts;
using testing::writeBytes;
using testing::writtenLockOwner;

// The running editors of one machine, by process number.
class Editors : public testing::FakeProcesses {
public:
    // The guard of the editor with that number, running.
    std::unique_ptr<PlanFileGuard> editor(qint64 pid, const QString& user) {
        start(pid);
        return std::make_unique<PlanFileGuard>(PlanLockOwner{user, "plan-pc", pid, QDateTime::currentDateTime()}, probe());
    }
};

// Opens the plan as the window does, answering what the guard asks.
bool openPlan(PlanFileGuard& guard, const QString& path, ScriptedPrompts& prompts) {
    if (!guard.beforeOpening(path, prompts)) return false;
    guard.opened(path);
    return true;
}

TEST(PlanFileGuard, ThePlanReopenedByAnotherSpellingOfItsPathKeepsItsLock) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("real/План 1.vrd");
    writeBytes(plan, "plan");
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("via")));
    Editors editors;
    const auto editor = editors.editor(100, "ivanov");
    const auto another = editors.editor(200, "petrov");
    ScriptedPrompts prompts;
    ASSERT_TRUE(openPlan(*editor, plan, prompts));

    for (const QString& spelling : {dir.filePath("via/План 1.vrd"), dir.filePath("real/./План 1.vrd"),
                                    dir.filePath("via/../real/План 1.vrd"), plan}) {
        ASSERT_TRUE(openPlan(*editor, spelling, prompts)) << spelling.toStdString();
        ASSERT_TRUE(writtenLockOwner(plan)) << spelling.toStdString();
        EXPECT_EQ(writtenLockOwner(plan)->pid, 100) << spelling.toStdString();
        // Saving it under that spelling is saving the plan itself: nothing to ask.
        EXPECT_TRUE(editor->beforeSaving(spelling, prompts)) << spelling.toStdString();
        editor->saved(spelling, prompts);
        EXPECT_EQ(writtenLockOwner(plan)->pid, 100) << spelling.toStdString();
    }
    EXPECT_TRUE(prompts.messages().empty());

    // Another editor is asked about this one, by whatever path it opens the plan.
    ScriptedPrompts asked;
    asked.then(Answer::Cancel);
    EXPECT_FALSE(another->beforeOpening(dir.filePath("via/План 1.vrd"), asked));
    ASSERT_EQ(asked.messages().size(), 1u);
    EXPECT_TRUE(asked.messages()[0].text.contains("ivanov на компьютере plan-pc (процесс 100)"));

    editor->closed();
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan)));
}

// A, then B opening anyway, B closing: the plan is A's again, and C is asked about A.
TEST(PlanFileGuard, AnEditorOpeningAnywayGivesTheLockBackWhenItCloses) {
    const struct {
        const char* what;
        bool firstStillEdits;
    } cases[] = {
        {"the first still edits", true},
        {"the first has ended", false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString plan = dir.filePath("План 1.vrd");
        writeBytes(plan, "plan");
        Editors editors;
        const auto first = editors.editor(100, "ivanov");
        const auto second = editors.editor(200, "petrov");
        const auto third = editors.editor(300, "sidorov");
        ScriptedPrompts prompts;
        ASSERT_TRUE(openPlan(*first, plan, prompts));
        prompts.then(Answer::No);  // open it anyway
        ASSERT_TRUE(openPlan(*second, plan, prompts));
        EXPECT_FALSE(second->readOnly());
        EXPECT_EQ(writtenLockOwner(plan)->pid, 200) << c.what;
        if (!c.firstStillEdits) editors.end(100);

        second->releaseLock();
        if (!c.firstStillEdits) {
            EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan))) << c.what;
            EXPECT_TRUE(openPlan(*third, plan, prompts)) << c.what;
            EXPECT_TRUE(prompts.allAnswered()) << c.what;
            EXPECT_EQ(prompts.messages().size(), 1u) << c.what;  // only the second was asked
            continue;
        }
        ASSERT_TRUE(writtenLockOwner(plan)) << c.what;
        EXPECT_EQ(writtenLockOwner(plan)->pid, 100) << c.what;
        prompts.then(Answer::Cancel);
        EXPECT_FALSE(third->beforeOpening(plan, prompts)) << c.what;
        ASSERT_EQ(prompts.messages().size(), 2u) << c.what;
        EXPECT_TRUE(prompts.messages()[1].text.contains("ivanov на компьютере plan-pc (процесс 100)")) << c.what;
        first->releaseLock();
        EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan))) << c.what;
    }
}

// Where no lock file can be made though the plan could be saved (a folder
// stands under the lock's name, or the lock's name would be too long), the plan opens for editing, and the user is
// told why, once.
TEST(PlanFileGuard, APlanThatCannotBeLockedOpensWithThatSaid) {
    enum Kind { FolderUnderTheLocksName, NameTooLongForALock };
    const struct {
        const char* what;
        Kind kind;
        const char* reason;
    } cases[] = {
        {"a folder under the lock's name", FolderUnderTheLocksName, "Под именем файла блокировки уже есть папка."},
        {"a plan named by 123 letters", NameTooLongForALock, "для плана с таким именем блокировку создать нельзя"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // 250 bytes: the plan's name fits the file system, its lock's does not.
        const QString plan = dir.filePath(c.kind == NameTooLongForALock ? QString(123, QChar(0x43F)) + ".vrd"
                                                                         : QStringLiteral("План 1.vrd"));
        writeBytes(plan, "plan");
        if (c.kind == FolderUnderTheLocksName) {
            ASSERT_TRUE(QDir().mkdir(PlanLockPath(plan)));
        }
        Editors editors;
        const auto editor = editors.editor(100, "ivanov");
        ScriptedPrompts prompts;
        prompts.then(Answer::Ok);
        EXPECT_TRUE(openPlan(*editor, plan, prompts)) << c.what;
        EXPECT_FALSE(editor->readOnly()) << c.what;
        ASSERT_EQ(prompts.messages().size(), 1u) << c.what;
        const MessageRequest& told = prompts.messages()[0];
        EXPECT_TRUE(told.text.contains("не заблокирован")) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(c.reason)) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(PlanLockPath(plan))) << told.text.toStdString();
        EXPECT_EQ(told.buttons, MessageButtons::Ok);
        // Told once: saving or opening it again asks nothing more.
        EXPECT_TRUE(editor->beforeSaving(plan, prompts));
        editor->saved(plan, prompts);
        EXPECT_TRUE(openPlan(*editor, plan, prompts));
        EXPECT_EQ(prompts.messages().size(), 1u) << c.what;
    }
}

// A plan with no write bit is read-only for root too, who could replace it:
// Ctrl+S says to save it under another name and leaves it as it was; saved
// elsewhere, the plan is editable and locked there.
TEST(PlanFileGuard, APlanWithoutAWriteBitIsReadOnlyForEveryone) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    ASSERT_TRUE(QFile::setPermissions(plan, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    Editors editors;
    const auto editor = editors.editor(100, "ivanov");
    ScriptedPrompts prompts;
    ASSERT_TRUE(openPlan(*editor, plan, prompts));
    EXPECT_TRUE(editor->readOnly());
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan)));

    prompts.then(Answer::Ok);
    EXPECT_FALSE(editor->beforeSaving(plan, prompts));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains("открыт только для чтения")) << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.messages()[0].text.contains("\"Сохранить как\"")) << prompts.messages()[0].text.toStdString();

    const QString copy = dir.filePath("План 2.vrd");
    ASSERT_TRUE(editor->beforeSaving(copy, prompts));
    writeBytes(copy, "plan");
    editor->saved(copy, prompts);
    EXPECT_FALSE(editor->readOnly());
    ASSERT_TRUE(writtenLockOwner(copy));
    EXPECT_EQ(writtenLockOwner(copy)->pid, 100);
    EXPECT_TRUE(editor->beforeSaving(copy, prompts));
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(readBytes(plan), "plan");
    editor->closed();
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(copy)));
}

// A plan held for editing and reopened after it was made read-only on disk
// gives its lock back.
TEST(PlanFileGuard, APlanReopenedAfterItWasMadeReadOnlyGivesItsLockBack) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    Editors editors;
    const auto editor = editors.editor(100, "ivanov");
    ScriptedPrompts prompts;
    ASSERT_TRUE(openPlan(*editor, plan, prompts));
    ASSERT_TRUE(writtenLockOwner(plan));
    ASSERT_TRUE(QFile::setPermissions(plan, QFileDevice::ReadOwner));
    ASSERT_TRUE(openPlan(*editor, plan, prompts));
    EXPECT_TRUE(editor->readOnly());
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan)));
    EXPECT_TRUE(prompts.messages().empty());
}

// An editor creating its lock file where the folder takes no links writes it
// after creating it empty: an editor opening the plan in that moment is asked.
TEST(PlanFileGuard, APlanWhoseLockIsBeingWrittenIsHeld) {
    QTemporaryDir dir;
    const QString plan = dir.filePath("План 1.vrd");
    writeBytes(plan, "plan");
    writeBytes(PlanLockPath(plan), "");
    Editors editors;
    const auto editor = editors.editor(100, "ivanov");
    ScriptedPrompts prompts;
    prompts.then(Answer::Yes);  // read-only
    ASSERT_TRUE(openPlan(*editor, plan, prompts));
    EXPECT_TRUE(editor->readOnly());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains("уже открыт для правки: другое окно программы открывает его"))
        << prompts.messages()[0].text.toStdString();
    EXPECT_EQ(readBytes(PlanLockPath(plan)), "");
}

}  // namespace
}  // namespace veredan
