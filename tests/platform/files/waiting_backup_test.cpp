// The version before a save by rename that a crash cut short between its two
// renames (the new file over the plan, the old content to "<name>_bak.vrd"):
// it waits under a name the plan's number gives, named by a record beside
// the backup, and the next look puts it in place as the backup and says so.
// A save cut short before the plan's rename leaves the backup as it was and
// nothing to tell, and its record and waiting file go.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "office_folder_fixture.h"
#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/save_steps.h"
#include "platform/files/backup_record.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::OfficeFolder;
using office_folder::setOwner;
using testing::filesIn;
using testing::kNobody;
using testing::readBytes;
using testing::SaveReachingStep;
using testing::Step;
using testing::stepName;
using testing::writeBytes;

// Saves the content over the plan as the program does, ended at once (as a crash ends it) where it reaches the
// step; with none it runs to its end. With linksRefused the old content is a copy, as where the file system keeps
// no hard links.
void saveCutShort(const QString& plan, const QByteArray& content, std::optional<Step> step, bool linksRefused) {
    SaveReachingStep calls(step.value_or(Step::Locked), false, plan, [cut = step.has_value()] {
        if (cut) ::_exit(0);
    });
    if (linksRefused) calls.refuseLinks();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        replaceFile(plan, {content}, BackupOldFile::Yes, calls);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// The file's bytes, shown as text where a check fails.
std::string bytesOf(const QString& path) { return readBytes(path).toStdString(); }

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The hidden files in the folder a save by rename leaves waiting for a backup.
QStringList waitingIn(const QString& folder) {
    return filesIn(folder).filter(QRegularExpression(QStringLiteral("^\\.~vrd.*\\.bak$")));
}

// What a look tells where it put the version before a save in place as the backup.
QString placedTold(const QString& plan, const QString& backup) {
    LookBeside placed;
    placed.backup = BackupRecordFound{backup, QString(), false, true, 0, {}};
    return InterruptedRewriteNotice(placed, plan).text;
}

// The records of the backup a save leaves beside it.
QStringList recordsIn(const QString& folder) {
    return filesIn(folder).filter(QRegularExpression(QStringLiteral("^\\.~.*_bak\\.vrd")));
}

struct CutRow {
    std::optional<Step> step;  // none: the save ran to its end
    bool planRenamed;          // the plan holds the save's content
    bool versionWaits;         // the version before the save waits for the next look
};

// The plan ("version 0", its backup "earlier") is saved by rename in the user's own folder and cut short at each
// step; then it is opened, or saved again. After that look the backup holds the version before the save that
// renamed the plan where it renamed it, and is untouched where it did not, and only a look that put a version in
// place tells it. The old content a second name of the plan, or a copy of it; the save's content changed, or the
// same as the plan's (a save that writes nothing, so that no step of it is reached but its lock: the backup keeps
// the version before the last save that changed the plan).
TEST(WaitingBackup, ASaveCutShortBetweenItsRenamesLeavesTheVersionBeforeItForTheNextLook) {
    const CutRow rows[] = {
        {Step::Locked, false, false},     {Step::NewWritten, false, false}, {Step::OldWaiting, false, false},
        {Step::Renamed, true, true},      {std::nullopt, true, false},
    };
    for (const bool linksRefused : {false, true}) {
        for (const QByteArray& saved : {QByteArray("version 1"), QByteArray("version 0")}) {
            for (const CutRow& row : rows) {
                for (const bool thenSaved : {false, true}) {
                    SCOPED_TRACE(std::string(row.step ? stepName(*row.step) : "not cut short") +
                                 (linksRefused ? ", a copy" : ", a second name") + ", saving " + saved.toStdString() +
                                 (thenSaved ? ", then a save" : ", then an open"));
                    QTemporaryDir folder;
                    const QString plan = folder.filePath("plan.vrd");
                    const QString backup = folder.filePath("plan_bak.vrd");
                    writeBytes(plan, "version 0");
                    writeBytes(backup, "earlier");

                    saveCutShort(plan, saved, row.step, linksRefused);
                    const bool changed = saved != "version 0";
                    const bool planRenamed = row.planRenamed && changed;
                    const bool versionWaits = row.versionWaits && changed;
                    const QByteArray planAfterCut = planRenamed ? saved : QByteArray("version 0");
                    ASSERT_EQ(bytesOf(plan), planAfterCut.toStdString());
                    EXPECT_EQ(bytesOf(backup), planRenamed && !versionWaits ? "version 0" : "earlier");
                    EXPECT_EQ(QFile::exists(folder.filePath(WaitingBackupNameOf(inodeOf(plan)))), versionWaits);

                    QString told;
                    if (thenSaved) {
                        const FileReplacement again = replaceFile(plan, {"version 2"}, BackupOldFile::Yes);
                        ASSERT_TRUE(again.ok()) << again.error.toStdString();
                        EXPECT_TRUE(again.warning.isEmpty()) << again.warning.toStdString();
                        told = again.notice.text;
                    } else {
                        told = testing::LookAsAReadTells(plan);
                    }
                    EXPECT_EQ(told.toStdString(), versionWaits ? placedTold(plan, backup).toStdString() : "");
                    EXPECT_EQ(bytesOf(plan), (thenSaved ? QByteArray("version 2") : planAfterCut).toStdString());
                    const QByteArray opened = planRenamed ? "version 0" : "earlier";
                    EXPECT_EQ(bytesOf(backup), (thenSaved ? planAfterCut : opened).toStdString());
                    // The old content of a save that never renamed (a second name of the plan, or a copy) goes with
                    // its record at the plan's next look.
                    EXPECT_EQ(waitingIn(folder.path()), QStringList());
                    EXPECT_EQ(recordsIn(folder.path()), QStringList());
                }
            }
        }
    }
}

// A colleague's save of the office's plan (its own) cut short between its renames: another member's open puts the
// version before it in place where the folder lets that member rename the colleague's file (2770); where the sticky
// bit keeps it (3770) it tells where the version lies and where the colleague's own next look puts it: the backup, or
// where that is another member's file the sticky bit keeps from the colleague too (0640), the colleague's own backup
// beside it. Cut short before the plan's rename, the old content waiting (a second name of the plan) goes at the
// first look that may remove it, and nothing is told.
TEST(WaitingBackup, AnotherMembersLookPutsItInPlaceWhereTheFolderLetsThem) {
    constexpr uid_t kOtherMember = 4245;
    for (const mode_t folderMode : {mode_t(02770), mode_t(03770)}) {
        for (const bool backupColleagues : {true, false}) {
            for (const Step step : {Step::OldWaiting, Step::Renamed}) {
                const bool sticky = folderMode == 03770;
                SCOPED_TRACE(std::string(sticky ? "a sticky group folder, " : "a group folder, ") +
                             (backupColleagues ? "the colleague's backup, " : "another member's 0640 backup, ") +
                             stepName(step));
                OfficeFolder office("version 0");
                ASSERT_EQ(::chmod(QFile::encodeName(office.folder).constData(), folderMode), 0);
                const QString backup = office.folder + "/План_bak.vrd";
                writeBytes(backup, "earlier");
                if (backupColleagues) setOwner(backup, kColleague, kOffice, 0660);
                else setOwner(backup, kOtherMember, kOffice, 0640);
                // Where the version goes.
                const QString placedIn = sticky && !backupColleagues
                                             ? office.folder + "/План_bak_" + UserNameOf(kColleague) + ".vrd"
                                             : backup;
                const auto as = [](uid_t user, const std::function<QByteArray()>& work) {
                    return testing::RunAsUser({user, kOffice, {kOffice}, 077}, work);
                };
                const QByteArray cut = as(kColleague, [&] {
                    replaceFile(office.plan, {"version 1"}, BackupOldFile::Yes,
                                SaveReachingStep(step, false, office.plan, [] { ::_exit(0); }));
                    return QByteArray("lived");
                });
                if (cut.startsWith("skip")) GTEST_SKIP() << cut.constData();
                const bool renamed = step == Step::Renamed;
                ASSERT_EQ(bytesOf(office.plan), renamed ? "version 1" : "version 0");
                ASSERT_EQ(waitingIn(office.folder).size(), 1);
                const QString waiting = office.folder + '/' + waitingIn(office.folder).constFirst();
                const auto lookAs = [&](uid_t user) {
                    return as(user, [&] { return testing::LookAsAReadTells(office.plan).toUtf8(); });
                };
                const QByteArray placed = renamed ? placedTold(office.plan, placedIn).toUtf8() : QByteArray();
                if (sticky) {
                    LookBeside left;
                    left.backup = BackupRecordFound{placedIn, waiting, false, false, EPERM, UserNameOf(kColleague)};
                    EXPECT_EQ(lookAs(kNobody), renamed ? InterruptedRewriteNotice(left, office.plan).text.toUtf8() : "");
                    EXPECT_EQ(bytesOf(backup), "earlier");
                    EXPECT_TRUE(QFile::exists(waiting));
                    EXPECT_EQ(lookAs(kColleague), placed);
                } else {
                    EXPECT_EQ(lookAs(kNobody), placed);
                }
                EXPECT_EQ(bytesOf(renamed ? placedIn : backup), renamed ? "version 0" : "earlier");
                EXPECT_FALSE(QFile::exists(waiting));
                EXPECT_EQ(lookAs(kNobody), QByteArray());
                EXPECT_EQ(bytesOf(renamed ? placedIn : backup), renamed ? "version 0" : "earlier");
            }
        }
    }
}

// A record and its waiting file as a save cut short between its renames leaves them (the plan root's, its group's
// members may read it) are put in place; changed so that the look may not trust them, they are left as they are,
// and so is the backup ("earlier"), and nothing is told.
TEST(WaitingBackup, WhatTheLookMayNotTrustBesideTheBackupIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    using Change = std::function<void(const QByteArray& record, const QByteArray& waiting, const QString& folder)>;
    struct Row {
        const char* what;
        Change change;
        bool trusted = false;
    };
    const auto secondName = [](const QByteArray& path, const QString& folder) {
        ASSERT_EQ(::link(path.constData(), QFile::encodeName(folder + "/other").constData()), 0);
    };
    const Row rows[] = {
        {"as the save left them", [](const QByteArray&, const QByteArray&, const QString&) {}, true},
        {"the record given to a user who may only read the plan",
         [](const QByteArray& record, const QByteArray&, const QString&) {
             setOwner(QFile::decodeName(record), kNobody, kOffice, 0440);
         }},
        {"the record wider than the plan",
         [](const QByteArray& record, const QByteArray&, const QString&) { ASSERT_EQ(::chmod(record.constData(), 0644), 0); }},
        {"the record with a second name",
         [&](const QByteArray& record, const QByteArray&, const QString& folder) { secondName(record, folder); }},
        {"the record a link to a copy of it",
         [](const QByteArray& record, const QByteArray&, const QString& folder) {
             writeBytes(folder + "/target", readBytes(QFile::decodeName(record)));
             ASSERT_EQ(::unlink(record.constData()), 0);
             ASSERT_EQ(::symlink("target", record.constData()), 0);
         }},
        {"the waiting file wider than the plan",
         [](const QByteArray&, const QByteArray& waiting, const QString&) { ASSERT_EQ(::chmod(waiting.constData(), 0644), 0); }},
        {"the waiting file with a second name",
         [&](const QByteArray&, const QByteArray& waiting, const QString& folder) { secondName(waiting, folder); }},
        {"the waiting file replaced by another of its bytes",
         [](const QByteArray&, const QByteArray& waiting, const QString& folder) {
             writeBytes(folder + "/other", readBytes(QFile::decodeName(waiting)));
             setOwner(folder + "/other", 0, kOffice, 0640);
             ASSERT_EQ(::rename(QFile::encodeName(folder + "/other").constData(), waiting.constData()), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        const QString plan = folder.filePath("plan.vrd");
        const QString backup = folder.filePath("plan_bak.vrd");
        writeBytes(plan, "version 0");
        setOwner(plan, 0, kOffice, 0640);
        writeBytes(backup, "earlier");
        saveCutShort(plan, "version 1", Step::Renamed, false);
        ASSERT_EQ(recordsIn(folder.path()), QStringList{".~plan_bak.vrd"});
        const QByteArray waiting = QFile::encodeName(folder.filePath(QFile::decodeName(WaitingBackupNameOf(inodeOf(plan)))));
        row.change(QFile::encodeName(folder.filePath(".~plan_bak.vrd")), waiting, folder.path());

        const QString told = testing::LookAsAReadTells(plan);
        EXPECT_EQ(told.toStdString(), row.trusted ? placedTold(plan, backup).toStdString() : "");
        EXPECT_EQ(bytesOf(backup), row.trusted ? "version 0" : "earlier");
        EXPECT_EQ(bytesOf(plan), "version 1");
    }
}

}  // namespace
}  // namespace veredan
