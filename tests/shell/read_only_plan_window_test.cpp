// A plan that cannot be saved where it lies (a folder or a file the user may
// not write, a file with no write bit) opens read-only, without a lock and
// without a word of one; it is then saved only under another name.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "editor_fixture.h"
#include "platform/settings_store.h"
#include "shell/files/plan_file_guard.h"
#include "shell/files/plan_lock.h"
#include "support/as_nobody.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Opens the plan as the window does, answering what the guard asks.
bool openPlan(PlanFileGuard& guard, const QString& path, ScriptedPrompts& prompts) {
    if (!guard.beforeOpening(path, prompts)) return false;
    guard.opened(path);
    return true;
}

// What a guard opening a plan saw, run by the user nobody in a child process
// (the rights change for good there, not in the tests): "skip <why>" where
// that cannot be done, else "opened <read-only> <messages> <lock made>".
QByteArray openAsNobody(const QString& plan) {
    return RunAsNobody({}, [&]() -> QByteArray {
        PlanFileGuard guard(PlanLockOwner{"nobody", "plan-pc", ::getpid(), QDateTime::currentDateTime()});
        ScriptedPrompts prompts;
        const bool opened = openPlan(guard, plan, prompts);
        const QByteArray answer = (opened ? "opened " : "refused ") + QByteArray::number(guard.readOnly()) + ' ' +
                                  QByteArray::number(prompts.messages().size()) + ' ' +
                                  QByteArray::number(QFileInfo::exists(PlanLockPath(plan)));
        guard.releaseLock();
        return answer;
    });
}

// A plan that no save could replace where it lies opens read-only, with no
// lock and no word of one: a folder the user may not write, a file the user
// may not write, a file with no write bit for anyone. A plan the user may
// replace opens for editing, locked, in a folder the user may not list too.
TEST(ReadOnlyPlan, APlanThatCannotBeSavedWhereItLiesOpensReadOnlyUnlocked) {
    const struct {
        const char* what;
        bool folderNobodys;
        int folderMode;
        bool planNobodys;
        int planMode;
        const char* seen;
    } cases[] = {
        {"the user's folder made read-only", true, 0555, true, 0644, "opened 1 0 0"},
        {"another user's folder", false, 0755, true, 0666, "opened 1 0 0"},
        {"another user's plan in the user's folder", true, 0755, false, 0644, "opened 1 0 0"},
        {"the user's plan made read-only", true, 0755, true, 0444, "opened 1 0 0"},
        {"the user's plan in the user's folder", true, 0755, true, 0644, "opened 0 0 1"},
        {"a plan of the user's group in a shared folder", false, 0777, false, 0666, "opened 0 0 1"},
        {"the user's plan in the user's folder it may not list", true, 0300, true, 0644, "opened 0 0 1"},
        {"a plan of the user's group in a folder its members may not list", false, 0730, false, 0660, "opened 0 0 1"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
        const QString folder = dir.filePath("Планы");
        const QString plan = folder + "/План 1.vrd";
        ASSERT_TRUE(QDir().mkdir(folder));
        writeBytes(plan, "plan");
        const uid_t planOwner = c.planNobodys ? kNobody : ::geteuid();
        const uid_t folderOwner = c.folderNobodys ? kNobody : ::geteuid();
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(plan).constData(), planOwner, kNobody), 0) << c.what;
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), folderOwner, kNobody), 0) << c.what;
        }
        ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), mode_t(c.planMode)), 0) << c.what;
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(c.folderMode)), 0) << c.what;

        const QByteArray seen = openAsNobody(plan);
        if (seen.startsWith("skip ")) GTEST_SKIP() << seen.mid(5).toStdString();
        EXPECT_EQ(seen, QByteArray(c.seen)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan))) << c.what;
        EXPECT_EQ(readBytes(plan), "plan") << c.what;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

// In the window: a plan of mode 0444 (root, as the tests run, could replace
// it) opens with the read-only title and no word of a lock; Ctrl+S tells the
// user to save it under another name and keeps the plan modified; "Сохранить
// как" to another file saves it there, and that plan is no longer read-only.
TEST(ReadOnlyPlanWindow, APlanWithoutAWriteBitIsSavedOnlyUnderAnotherName) {
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    const AppContext context{home.path(), &settings, &prompts};
    const QString plan = home.file(QStringLiteral("Планы ВРД/План 1.vrd"));
    const QString copy = home.file(QStringLiteral("Планы ВРД/План 2.vrd"));
    {
        Editor first(context);
        first.activate();
        ASSERT_TRUE(first.saveAndClose());
    }
    ASSERT_TRUE(QFile::setPermissions(plan, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray saved = readBytes(plan);
    ASSERT_FALSE(saved.isEmpty());

    Editor editor(context);
    editor.activate();
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    EXPECT_TRUE(editor.title().contains(QStringLiteral("(только для чтения)"))) << editor.title().toStdString();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan)));

    Editor::type(editor.control(QStringLiteral("ТЛНомер")), QStringLiteral("12"));
    prompts.then(Answer::Ok);
    editor.hotKey(Qt::Key_S);
    ASSERT_EQ(prompts.messages().size(), 1u);
    const QString told = prompts.messages().front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("только для чтения"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Сохранить как\""))) << told.toStdString();
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(readBytes(plan), saved);
    EXPECT_FALSE(QFileInfo::exists(PlanLockPath(plan)));

    prompts.thenFiles({copy});
    editor.window->menuCommands().dispatch(QStringLiteral("SaveAs"));
    EXPECT_FALSE(editor.window->isModified());
    EXPECT_EQ(editor.planName(), QStringLiteral("План 2"));
    EXPECT_FALSE(editor.title().contains(QStringLiteral("только для чтения"))) << editor.title().toStdString();
    EXPECT_TRUE(readBytes(copy).contains("12"));
    EXPECT_TRUE(QFileInfo::exists(PlanLockPath(copy)));
    EXPECT_EQ(readBytes(plan), saved);
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(prompts.messages().size(), 1u);
}

}  // namespace
}  // namespace veredan::testing
