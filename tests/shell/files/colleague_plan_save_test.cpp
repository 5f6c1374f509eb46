// A colleague saves the office's plan (another member's, 0660) that their
// window opened from a 2770 or 3770 folder, after its owner (or an admin)
// changed something about it. Only its rights changed: it is the plan,
// saved without a word, keeping its owner and the rights it has now. Its
// content changed: the question of a file changed on disk. Another user's
// file the sticky folder keeps from the colleague: told at once, never asked
// about. A question that offers to replace what stands on disk (another
// file, or the plan changed) names the backup the save then really keeps
// its content in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/extended_attributes.h"
#include "platform/files/file_replacement.h"
#include "platform/files/file_rights.h"
#include "shell/files/agreed_file_calls.h"
#include "shell/files/plan_file_guard.h"
#include "shell/office_folder.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {

constexpr uid_t kSaver = kColleagues[1];
constexpr uid_t kPlanOwner = kColleagues[0];

// Each message the colleague's save showed, with [asked] or [told], a line
// each, then "|" and "written", "-" where nothing was to be written, or why
// the write failed. The colleague answers «Да» to whatever is asked.
QByteArray saveAsColleague(PlanFileGuard& guard, const QString& plan) {
    return RunAsUser(Colleague(kSaver), [&] {
        ScriptedPrompts prompts;
        for (int i = 0; i < 3; ++i) prompts.then(Answer::Yes);
        QByteArray written = "-";
        if (guard.beforeSaving(plan, prompts)) {
            const AgreedFileCalls calls(systemFileCalls(), plan, guard.agreedStamp(), guard.planFolder().now().folder,
                                        guard.rightsForReplacement());
            const FileReplacement result = replaceFile(plan, {QByteArray("saved plan")}, BackupOldFile::Yes, calls);
            written = result.ok() ? QByteArray("written") : result.error.toUtf8();
        }
        QByteArray told;
        for (const MessageRequest& message : prompts.messages())
            told += message.text.toUtf8() + (message.buttons == MessageButtons::YesNo ? " [asked]\n" : " [told]\n");
        return told + '|' + written;
    });
}

// A file of that owner and mode put under the plan's name in place of the plan.
void putFileOf(const QString& plan, uid_t owner, mode_t mode) {
    ASSERT_EQ(::unlink(QFile::encodeName(plan).constData()), 0);
    writeBytes(plan, "another file");
    OfficeFolder::setOwnerAndMode(plan, owner, owner, mode);
}

struct AfterOpen {
    const char* what;
    mode_t folderMode;
    std::function<void(const QString& plan)> change;
    const char* told;  // in the one message ("" for none)
    bool asked;
    bool written;
    uid_t owner;  // of the file under the plan's name after the save
    gid_t group;
    mode_t mode;
};

TEST(ColleaguePlanSave, ThePlanWhoseRightsChangedIsSavedAsThePlanAndAnotherFileAsItsFolderAllows) {
    const auto rights = [](gid_t group, mode_t mode) {
        return [=](const QString& plan) { OfficeFolder::setOwnerAndMode(plan, kPlanOwner, group, mode); };
    };
    const auto rewritten = [](const QString& plan) {
        const int file = ::open(QFile::encodeName(plan).constData(), O_WRONLY | O_TRUNC);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "owner's", 7), 7);
        ::close(file);
    };
    const AfterOpen cases[] = {
        {"2770: chmod 664", 02770, rights(kOfficeGroup, 0664), "", false, true, kPlanOwner, kOfficeGroup, 0664},
        {"3770: chmod 664", 03770, rights(kOfficeGroup, 0664), "", false, true, kPlanOwner, kOfficeGroup, 0664},
        {"2770: chgrp to the saver's group", 02770, rights(kSaver, 0660), "", false, true, kPlanOwner, kSaver, 0660},
        {"3770: chgrp and chmod 664", 03770, rights(kSaver, 0664), "", false, true, kPlanOwner, kSaver, 0664},
        {"3770: its content rewritten in place", 03770, rewritten, "изменен на диске", true, true, kPlanOwner,
         kOfficeGroup, 0660},
        {"3770: another colleague's file put in its place", 03770,
         [](const QString& plan) { putFileOf(plan, kColleagues[2], 0644); }, "только владельцу файла или папки", false,
         false, kColleagues[2], kColleagues[2], 0644},
    };
    for (const AfterOpen& c : cases) {
        SCOPED_TRACE(c.what);
        const OfficeFolder office(c.folderMode, kFourthUser);
        PlanFileGuard guard;
        guard.opened(office.plan());
        c.change(office.plan());
        const QByteArray before = readBytes(office.plan());

        const QByteArray seen = saveAsColleague(guard, office.plan());
        if (seen.startsWith("skip")) GTEST_SKIP() << seen.constData();

        const QByteArray told = seen.left(seen.lastIndexOf('|'));
        EXPECT_EQ(seen.mid(seen.lastIndexOf('|') + 1), c.written ? "written" : "-") << seen.constData();
        EXPECT_EQ(told.isEmpty(), *c.told == 0) << told.constData();
        EXPECT_EQ(told.count(" [asked]\n") + told.count(" [told]\n"), *c.told == 0 ? 0 : 1) << told.constData();
        EXPECT_TRUE(told.contains(c.told)) << told.constData();
        EXPECT_EQ(told.contains("[asked]"), c.asked) << told.constData();
        EXPECT_FALSE(told.contains("другой файл") && c.written) << told.constData();
        // No backup stands beside the plan: a question names the shared one, the save's.
        const QByteArray sharedBackup = QDir::toNativeSeparators(backupPathFor(office.plan())).toUtf8();
        if (c.asked) {
            EXPECT_TRUE(told.contains("резервную копию \"" + sharedBackup + "\".")) << told.constData();
        }
        const struct stat there = OfficeFolder::statOf(office.plan());
        EXPECT_EQ(there.st_uid, c.owner);
        EXPECT_EQ(there.st_gid, c.group);
        EXPECT_EQ(there.st_mode & 07777, c.mode);
        EXPECT_EQ(readBytes(office.plan()), c.written ? QByteArray("saved plan") : before);
    }
}

// In a sticky folder another's earlier backup beside the plan that the
// colleague may not take the old content into (wider than the file put in
// the plan's place, or not the colleague's to write): the question, about
// the colleague's own file under the plan's name or about the plan changed
// on disk, names the colleague's own backup, and that is where the content
// that stood on disk is.
TEST(ColleaguePlanSave, TheQuestionNamesTheBackupTheSaveKeeps) {
    const struct {
        const char* what;
        mode_t sharedBackupMode;
        std::function<void(const QString& plan)> change;
        const char* asked;  // in the question
        QByteArray replaced;  // what stood under the plan's name
    } cases[] = {
        {"the colleague's own file put in the plan's place", 0660,
         [](const QString& plan) { putFileOf(plan, kSaver, 0600); }, "не тот файл", "another file"},
        {"the plan rewritten in place by its owner", 0640,
         [](const QString& plan) { writeBytes(plan, "owner's"); }, "изменен на диске", "owner's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OfficeFolder office(03770, kFourthUser);
        const QString sharedBackup = backupPathFor(office.plan());
        writeBytes(sharedBackup, "another's backup");
        OfficeFolder::setOwnerAndMode(sharedBackup, kPlanOwner, kOfficeGroup, c.sharedBackupMode);
        PlanFileGuard guard;
        guard.opened(office.plan());
        c.change(office.plan());

        const QByteArray seen = saveAsColleague(guard, office.plan());
        if (seen.startsWith("skip")) GTEST_SKIP() << seen.constData();

        EXPECT_TRUE(seen.endsWith("|written")) << seen.constData();
        EXPECT_TRUE(seen.contains(c.asked) && seen.contains("[asked]")) << seen.constData();
        EXPECT_EQ(readBytes(sharedBackup), QByteArray("another's backup"));
        const QStringList own = QDir(office.folder()).entryList({QStringLiteral("*_bak_*")}, QDir::Files);
        ASSERT_EQ(own.size(), 1) << own.join(' ').toStdString();
        const QString ownBackup = office.folder() + '/' + own.front();
        EXPECT_EQ(readBytes(ownBackup), c.replaced);
        EXPECT_TRUE(seen.contains("резервную копию \"" + QDir::toNativeSeparators(ownBackup).toUtf8() + "\"."))
            << seen.constData();
        EXPECT_FALSE(seen.contains(QDir::toNativeSeparators(sharedBackup).toUtf8() + '"')) << seen.constData();
    }
}

// An admin gives the colleague's open plan to another user (chown): it is
// the plan still, whether the file system keeps birth times or not (FUSE,
// sshfs, ramfs, older NFS keep none): saved without a word, in place, its
// owner the one the admin gave it, no user named in an access list for it.
TEST(ColleaguePlanSave, ThePlanGivenToAnotherUserIsThePlanWithOrWithoutBirthTimes) {
    const PlanFileGuard::LookUnderName withoutBirths = [](const QString& path) {
        UnderPlanName there = UnderPlanName::at(path);
        there.bornNanoseconds = 0;
        return there;
    };
    for (const mode_t folderMode : {mode_t(02770), mode_t(03770)}) {
        for (const bool births : {true, false}) {
            SCOPED_TRACE((folderMode == 02770 ? "2770, " : "3770, ") +
                         std::string(births ? "births kept" : "no births kept"));
            const OfficeFolder office(folderMode, kFourthUser);
            PlanFileGuard guard(PlanLockOwner::thisProcess(), ProcessOfThisComputer,
                                births ? UnderPlanName::at : withoutBirths);
            guard.opened(office.plan());
            OfficeFolder::setOwnerAndMode(office.plan(), kColleagues[2], kOfficeGroup, 0660);

            const QByteArray seen = saveAsColleague(guard, office.plan());
            if (seen.startsWith("skip")) GTEST_SKIP() << seen.constData();

            EXPECT_EQ(seen, "|written");
            EXPECT_EQ(readBytes(office.plan()), QByteArray("saved plan"));
            const struct stat there = OfficeFolder::statOf(office.plan());
            EXPECT_EQ(there.st_uid, kColleagues[2]);
            EXPECT_EQ(there.st_gid, kOfficeGroup);
            EXPECT_EQ(there.st_mode & 07777, 0660u);
            const int plan = ::open(QFile::encodeName(office.plan()).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(plan, 0);
            const std::optional<FileRights> rights = RightsOfFile(plan, systemAttributeCalls());
            ::close(plan);
            ASSERT_TRUE(rights.has_value());
            for (const AccessListEntry& entry : rights->list.value_or(AccessList()))
                EXPECT_NE(entry.tag, AccessListEntry::User) << "a user named: " << entry.id;
        }
    }
}

}  // namespace
}  // namespace veredan::testing
