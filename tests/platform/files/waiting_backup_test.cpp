// The version before a save by rename that a crash cut short between its two
// renames (the new file over the plan, the old content to "<name>_bak.vrd"):
// it waits under a name the next look derives from the plan's number, and
// that look puts it in place as the backup and says so. A save cut short
// before the plan's rename leaves the backup as it was and nothing to tell.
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
#include "platform/files/waiting_backup.h"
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
    placed.waitingBackup = WaitingBackupFound{backup, QString(), true, 0, {}};
    return InterruptedRewriteNotice(placed, plan).text;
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
// same as the plan's (a save like any other: the version before it is the backup).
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
                    const QByteArray planAfterCut = row.planRenamed ? saved : QByteArray("version 0");
                    ASSERT_EQ(bytesOf(plan), planAfterCut.toStdString());
                    EXPECT_EQ(bytesOf(backup), row.planRenamed && !row.versionWaits ? "version 0" : "earlier");
                    EXPECT_EQ(QFile::exists(folder.filePath(WaitingBackupNameOf(inodeOf(plan)))), row.versionWaits);

                    QString told;
                    if (thenSaved) {
                        const FileReplacement again = replaceFile(plan, {"version 2"}, BackupOldFile::Yes);
                        ASSERT_TRUE(again.ok()) << again.error.toStdString();
                        EXPECT_TRUE(again.warning.isEmpty()) << again.warning.toStdString();
                        told = again.notice.text;
                    } else {
                        told = testing::LookAsAReadTells(plan);
                    }
                    EXPECT_EQ(told.toStdString(), row.versionWaits ? placedTold(plan, backup).toStdString() : "");
                    EXPECT_EQ(bytesOf(plan), (thenSaved ? QByteArray("version 2") : planAfterCut).toStdString());
                    const QByteArray opened = row.planRenamed ? "version 0" : "earlier";
                    EXPECT_EQ(bytesOf(backup), (thenSaved ? planAfterCut : opened).toStdString());
                    // A second name of the plan left by a save that never renamed goes at the plan's next look; a
                    // copy, with the save's new file, once that is left over.
                    const bool copyStays = linksRefused && row.step == Step::OldWaiting;
                    EXPECT_EQ(waitingIn(folder.path()).size(), copyStays ? 1 : 0)
                        << waitingIn(folder.path()).join(' ').toStdString();
                }
            }
        }
    }
}

// A colleague's save of the office's plan (its own) cut short between its renames: another member's open puts the
// version before it in place where the folder lets that member rename the colleague's file (2770); where the sticky
// bit keeps it (3770) it tells where the version lies, and the colleague's own next look puts it there. Cut short
// before the plan's rename, the old content waiting (a second name of the plan) goes at the first look that may
// remove it, and nothing is told.
TEST(WaitingBackup, AnotherMembersLookPutsItInPlaceWhereTheFolderLetsThem) {
    for (const mode_t folderMode : {mode_t(02770), mode_t(03770)}) {
        for (const Step step : {Step::OldWaiting, Step::Renamed}) {
            const bool sticky = folderMode == 03770;
            SCOPED_TRACE(std::string(sticky ? "a sticky group folder, " : "a group folder, ") + stepName(step));
            OfficeFolder office("version 0");
            ASSERT_EQ(::chmod(QFile::encodeName(office.folder).constData(), folderMode), 0);
            const QString backup = office.folder + "/План_bak.vrd";
            writeBytes(backup, "earlier");
            setOwner(backup, kColleague, kOffice, 0660);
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
                return as(user, [&] {
                    return testing::LookAsAReadTells(office.plan).toUtf8();
                });
            };
            const QByteArray placed = renamed ? placedTold(office.plan, backup).toUtf8() : QByteArray();
            if (sticky) {
                LookBeside left;
                left.waitingBackup = WaitingBackupFound{backup, waiting, false, EPERM, UserNameOf(kColleague)};
                EXPECT_EQ(lookAs(kNobody), renamed ? InterruptedRewriteNotice(left, office.plan).text.toUtf8() : "");
                EXPECT_EQ(bytesOf(backup), "earlier");
                EXPECT_TRUE(QFile::exists(waiting));
                EXPECT_EQ(lookAs(kColleague), placed);
            } else {
                EXPECT_EQ(lookAs(kNobody), placed);
            }
            const char* before = renamed ? "version 0" : "earlier";
            EXPECT_EQ(bytesOf(backup), before);
            EXPECT_FALSE(QFile::exists(waiting));
            EXPECT_EQ(lookAs(kNobody), QByteArray());
            EXPECT_EQ(bytesOf(backup), before);
        }
    }
}

// What stands under the plan's waiting name (the plan root's, its group's members may read it) that the look may not
// trust is left as it is, and so is the backup ("earlier"), and nothing is told; the user's own file, as a save
// leaves it, is put in place.
TEST(WaitingBackup, WhatTheLookMayNotTrustUnderTheWaitingNameIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    struct Row {
        const char* what;
        std::function<void(const QString& waiting, const QString& folder)> put;
        bool trusted = false;
    };
    const auto file = [](uid_t owner, mode_t mode) {
        return [=](const QString& waiting, const QString&) {
            writeBytes(waiting, "planted");
            setOwner(waiting, owner, kOffice, mode);
        };
    };
    const Row rows[] = {
        {"the user's own, as narrow as the plan", file(0, 0600), true},
        {"of a user who may only read the plan", file(kNobody, 0400)},
        {"wider than the plan", file(0, 0644)},
        {"a second name besides",
         [](const QString& waiting, const QString& folder) {
             writeBytes(waiting, "planted");
             setOwner(waiting, 0, kOffice, 0600);
             const QByteArray other = QFile::encodeName(folder + "/other");
             ASSERT_EQ(::link(QFile::encodeName(waiting).constData(), other.constData()), 0);
         }},
        {"a link to the user's own file",
         [](const QString& waiting, const QString& folder) {
             writeBytes(folder + "/target", "planted");
             setOwner(folder + "/target", 0, kOffice, 0600);
             ASSERT_EQ(::symlink("target", QFile::encodeName(waiting).constData()), 0);
         }},
        {"a folder", [](const QString& waiting, const QString&) { ASSERT_TRUE(QDir().mkdir(waiting)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        const QString plan = folder.filePath("plan.vrd");
        const QString backup = folder.filePath("plan_bak.vrd");
        writeBytes(plan, "version 1");
        setOwner(plan, 0, kOffice, 0640);
        writeBytes(backup, "earlier");
        const QString waiting = folder.filePath(QFile::decodeName(WaitingBackupNameOf(inodeOf(plan))));
        row.put(waiting, folder.path());

        const QString told = testing::LookAsAReadTells(plan);
        EXPECT_EQ(told.toStdString(), row.trusted ? placedTold(plan, backup).toStdString() : "");
        EXPECT_EQ(bytesOf(backup), row.trusted ? "planted" : "earlier");
        EXPECT_EQ(QFileInfo::exists(waiting) || QFileInfo(waiting).isSymLink(), !row.trusted);
        EXPECT_EQ(bytesOf(plan), "version 1");
    }
}

}  // namespace
}  // namespace veredan
