// The backup "<name>_bak.vrd" in a group's sticky folder (3770), where
// another user's earlier backup stands under that name and the folder keeps
// the saver from replacing it: it takes the version before the save in
// place where the saver may write it and it gives nobody more than the plan
// does; only where it cannot (wider rights, a link, more links, not
// writable, a folder) is the saver's own "<name>_bak_<user>.vrd" made, said
// to be made by the save that made it and by none after. Each save runs as
// another user in a process of its own, as an editor run of that user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "office_folder_fixture.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/write_failure.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::OfficeFolder;
using office_folder::setOwner;
using testing::kNobody;
using testing::readBytes;
using testing::writeBytes;

// What one save of the plan by that user (a member of the office) answered about its backup.
struct StickyBackupSave {
    QString skipped;  // why it could not be run
    bool ok = false;
    QString keptIn;
    bool keptInMadeNow = false;
    QString told;  // the warning, or the error of a failed save
};

StickyBackupSave saveOfficePlanAs(uid_t user, const QString& plan, const QByteArray& content,
                                  const FileCalls& calls = systemFileCalls()) {
    const QByteArray answer = testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] {
        const FileReplacement r = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
        const auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&r.backup);
        return QByteArray(r.ok() ? "ok" : "failed") + '\n' + (kept ? kept->keptIn.toUtf8() : QByteArray()) + '\n' +
               QByteArray::number(kept && kept->madeNow) + '\n' + (r.ok() ? r.warning : r.error).toUtf8();
    });
    if (answer.startsWith("skip")) return {QString::fromUtf8(answer), false, {}, false, {}};
    const QList<QByteArray> parts = answer.split('\n');
    if (parts.size() < 4) return {{}, false, {}, false, QStringLiteral("the child gave no answer")};
    return {{}, parts[0] == "ok", QString::fromUtf8(parts[1]), parts[2] == "1", QString::fromUtf8(parts.mid(3).join('\n'))};
}

void setAccessList(const QString& path, const AccessList& entries) {
    const QByteArray value = AccessListValue(entries);
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), kAccessListAttribute, value.constData(),
                         size_t(value.size()), 0),
              0)
        << std::strerror(errno);
}

QStringList ownBackupsIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*_bak_*")}, QDir::Files | QDir::Dirs | QDir::System);
}

struct StatOfPath {
    uid_t owner = 0;
    ino_t inode = 0;
    mode_t mode = 0;
};
StatOfPath lstatOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {info.st_uid, info.st_ino, info.st_mode};
}

// What stands under the backup's name before the save: nobody's, with the plan's group, "earlier" in it.
struct BackupRow {
    const char* what;
    std::function<void(const QString& backup, const QString& folder, uid_t planOwner)> put;
    bool inPlace;  // takes the old content in place; else the saver's own backup is made
};

// The saver (kColleague) and the plan's other user (nobody, whom the user database knows as a member) save the
// office's plan, as its owner (a rename of the plan) and as a member (the plan rewritten in place).
TEST(StickyFolderBackup, AnothersBackupTakesTheOldContentInPlaceOnlyWhereItGivesNoMoreThanThePlan) {
    const auto file = [](mode_t mode) {
        return [=](const QString& backup, const QString&, uid_t) {
            writeBytes(backup, "earlier");
            setOwner(backup, kNobody, kOffice, mode);
        };
    };
    using Tag = AccessListEntry;
    const BackupRow rows[] = {
        {"writable, as narrow as the plan (0660)", file(0660), true},
        {"writable, an access list naming the plan's owner with the plan's rights",
         [](const QString& backup, const QString&, uid_t planOwner) {
             writeBytes(backup, "earlier");
             setOwner(backup, kNobody, kOffice, 0660);
             setAccessList(backup, {{Tag::Owner, 6, ~0u},
                                    {Tag::User, 6, planOwner},
                                    {Tag::OwningGroup, 6, ~0u},
                                    {Tag::Mask, 6, ~0u},
                                    {Tag::Others, 0, ~0u}});
         },
         true},
        {"wider: every user may read it (0664)", file(0664), false},
        {"wider: an access list lets another group read it",
         [](const QString& backup, const QString&, uid_t) {
             writeBytes(backup, "earlier");
             setOwner(backup, kNobody, kOffice, 0660);
             setAccessList(backup, {{Tag::Owner, 6, ~0u},
                                    {Tag::OwningGroup, 6, ~0u},
                                    {Tag::Group, 4, 0},
                                    {Tag::Mask, 6, ~0u},
                                    {Tag::Others, 0, ~0u}});
         },
         false},
        {"not writable for the group (0640)", file(0640), false},
        {"a link to a file the saver may write",
         [](const QString& backup, const QString& folder, uid_t) {
             writeBytes(folder + "/Цель.vrd", "earlier");
             setOwner(folder + "/Цель.vrd", kNobody, kOffice, 0660);
             ASSERT_EQ(::symlink("Цель.vrd", QFile::encodeName(backup).constData()), 0);
             ASSERT_EQ(::lchown(QFile::encodeName(backup).constData(), kNobody, kOffice), 0);
         },
         false},
        {"a second name besides (two links)",
         [](const QString& backup, const QString& folder, uid_t) {
             writeBytes(backup, "earlier");
             setOwner(backup, kNobody, kOffice, 0660);
             ASSERT_EQ(::link(QFile::encodeName(backup).constData(), QFile::encodeName(folder + "/Копия.vrd").constData()), 0);
         },
         false},
        {"a folder", [](const QString& backup, const QString&, uid_t) {
             ASSERT_TRUE(QDir().mkdir(backup));
             setOwner(backup, kNobody, kOffice, 0770);
         },
         false},
    };
    for (const bool saverOwnsPlan : {true, false}) {
        for (const BackupRow& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (saverOwnsPlan ? ", saved by the plan's owner" : ", saved by a member"));
            OfficeFolder office("version 0");
            const uid_t planOwner = saverOwnsPlan ? kColleague : kNobody;
            setOwner(office.plan, planOwner, kOffice, 0660);
            const QString backup = office.folder + "/План_bak.vrd";
            row.put(backup, office.folder, planOwner);
            const StatOfPath before = lstatOf(backup);
            const QStringList othersFiles = QDir(office.folder).entryList(QDir::Files | QDir::System);

            // Two saves, each an editor run of its own: the second meets the first one's backup.
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE("run " + std::to_string(run));
                const StickyBackupSave saved =
                    saveOfficePlanAs(kColleague, office.plan, "version " + QByteArray::number(run));
                if (!saved.skipped.isEmpty()) GTEST_SKIP() << saved.skipped.toStdString();
                ASSERT_TRUE(saved.ok) << saved.told.toStdString();
                const QByteArray previous = "version " + QByteArray::number(run - 1);
                EXPECT_EQ(readBytes(office.plan), "version " + QByteArray::number(run));
                const StatOfPath after = lstatOf(backup);
                EXPECT_EQ(after.owner, before.owner);
                EXPECT_EQ(after.inode, before.inode);
                EXPECT_EQ(after.mode, before.mode);
                const QStringList own = ownBackupsIn(office.folder);
                if (row.inPlace) {
                    EXPECT_EQ(readBytes(backup), previous);
                    EXPECT_TRUE(own.isEmpty()) << own.join(' ').toStdString();
                    EXPECT_TRUE(saved.keptIn.isEmpty()) << saved.keptIn.toStdString();
                    EXPECT_TRUE(saved.told.isEmpty()) << saved.told.toStdString();
                    continue;
                }
                // Never written, nor what it leads to or shares its content with.
                if (S_ISREG(before.mode) || S_ISLNK(before.mode)) {
                    EXPECT_EQ(readBytes(backup), "earlier");
                }
                for (const QString& other : othersFiles) {
                    if (other != "План.vrd") {
                        EXPECT_EQ(readBytes(office.folder + '/' + other), "earlier") << other.toStdString();
                    }
                }
                ASSERT_EQ(own.size(), 1) << own.join(' ').toStdString();
                EXPECT_EQ(saved.keptIn, office.folder + '/' + own.front());
                EXPECT_EQ(readBytes(saved.keptIn), previous);
                EXPECT_EQ(lstatOf(saved.keptIn).owner, kColleague);
                // Said to be made by the first run's save alone.
                EXPECT_EQ(saved.keptInMadeNow, run == 1);
                EXPECT_TRUE(saved.told.contains(own.front())) << saved.told.toStdString();
            }
        }
    }
}

// A member saves the owner's plan (rewritten in place, its old content the
// member's new backup); then the owner saves it in two editor runs: after
// each, "_bak" holds the version before that save, no other backup lies in
// the folder, and the owner is told nothing of backups.
TEST(StickyFolderBackup, ThePlainBackupHoldsTheVersionBeforeTheLastSaveWhoeverSaved) {
    OfficeFolder office("the owner's first version");
    setOwner(office.plan, kColleague, kOffice, 0660);
    const QString backup = office.folder + "/План_bak.vrd";

    const StickyBackupSave byMember = saveOfficePlanAs(kNobody, office.plan, "the member's version");
    if (!byMember.skipped.isEmpty()) GTEST_SKIP() << byMember.skipped.toStdString();
    ASSERT_TRUE(byMember.ok) << byMember.told.toStdString();
    EXPECT_EQ(readBytes(backup), "the owner's first version");
    EXPECT_EQ(lstatOf(backup).owner, kNobody);

    QByteArray before = "the member's version";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("the owner's run " + std::to_string(run));
        const QByteArray saving = "the owner's version " + QByteArray::number(run);
        const StickyBackupSave byOwner = saveOfficePlanAs(kColleague, office.plan, saving);
        ASSERT_TRUE(byOwner.ok) << byOwner.told.toStdString();
        EXPECT_EQ(readBytes(office.plan), saving);
        EXPECT_EQ(readBytes(backup), before);
        EXPECT_EQ(QDir(office.folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({"План.vrd", "План_bak.vrd"}));
        EXPECT_TRUE(byOwner.keptIn.isEmpty()) << byOwner.keptIn.toStdString();
        EXPECT_TRUE(byOwner.told.isEmpty()) << byOwner.told.toStdString();
        before = saving;
    }
}

// Where a save of the plan meets a full disk, or ends there as a crash ends it (the process gone at once).
enum class Meets {
    NoRoomForCopy,        // the first write of the old content: the own hand-over copy
    NoRoomForPlan,        // a write of the new content
    NoRoomForBackup,      // the copy into another's backup, half of it written
    StopBeforePlan,       // the hand-over copy renamed into place, the plan not yet written
    StopAfterTruncate,    // another's backup cut to nothing, nothing copied into it yet
    StopOncePlanWritten,  // the plan renamed into place, or rewritten with its record not yet removed
};

// The system's calls of a save as a member of the office, but one step meets what the row says.
class BackupStepCalls final : public FileCalls {
public:
    BackupStepCalls(Meets meets, const QString& backup, const QByteArray& newContent)
        : m_meets(meets), m_backup(inodeOf(backup)), m_new(newContent) {}
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        const bool toBackup = isBackup(descriptor);
        if (m_meets == Meets::NoRoomForBackup && toBackup) {
            FileCalls::writeAll(descriptor, data, size / 2);
            return ENOSPC;
        }
        if (m_meets == Meets::NoRoomForPlan && QByteArray(data, int(size)) == m_new) return ENOSPC;
        if (m_meets == Meets::NoRoomForCopy && !toBackup && QByteArray(data, int(size)) != m_new && !m_copyMet) {
            m_copyMet = true;
            return ENOSPC;
        }
        return FileCalls::writeAll(descriptor, data, size);
    }
    int truncate(int descriptor, qint64 size) const override {
        const int error = FileCalls::truncate(descriptor, size);
        if (m_meets == Meets::StopAfterTruncate && isBackup(descriptor)) ::_exit(0);
        return error;
    }
    int rename(const QByteArray& from, const QByteArray& to) const override {
        const int error = FileCalls::rename(from, to);
        if ((m_meets == Meets::StopBeforePlan && to.endsWith("/.~План_bak.vrd")) ||
            (m_meets == Meets::StopOncePlanWritten && to.endsWith("/План.vrd")))
            ::_exit(0);
        return error;
    }
    int remove(const QByteArray& path) const override {
        if (m_meets == Meets::StopOncePlanWritten && path.endsWith(".rewrite")) ::_exit(0);
        return FileCalls::remove(path);
    }

private:
    static ino_t inodeOf(const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }
    bool isBackup(int descriptor) const {
        struct stat info {};
        return ::fstat(descriptor, &info) == 0 && info.st_ino == m_backup;
    }
    Meets m_meets;
    ino_t m_backup;
    QByteArray m_new;
    mutable bool m_copyMet = false;
};

// What the look of that user (an open's) tells of the plan.
QByteArray lookAs(uid_t user, const QString& plan) {
    return testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] {
        return testing::LookAsAReadTells(plan).toUtf8();
    });
}

struct HandOverRow {
    const char* what;
    Meets meets;
    bool saved;                  // the save answers success
    QByteArray backupAfterSave;  // what another's backup holds once the save ended
    bool copyLeft;               // the hand-over copy (the version before the save) stands after it
    std::function<QString(const QString& backup, const QString& copy)> told;  // the save's warning (or error)
    QByteArray planAfter;
    bool lookTellsItMadeWhole;  // the next look puts the copy into the backup, and says so
};

// Another user's backup in the sticky folder (nobody's, "earlier" in it) takes the version before the save in place
// only once the plan is written, from the saver's own whole copy: a save that fails leaves it as it was, byte for
// byte; one cut short, or that could not write it, leaves the copy beside it, and the next look of a user who may
// write the plan makes it whole from that copy and says so. The saver (the colleague) saves by a rename where the
// plan is its own, else it rewrites the plan in place; the look is made by the other user where that user may trust
// the saver's copy (the saver may write the plan as its owner), else by the saver; the saver's own look ends with
// its copy gone.
TEST(StickyFolderBackup, AnothersBackupStaysWholeWhereTheSaveFailsOrIsCutShort) {
    const auto nothing = [](const QString&, const QString&) { return QString(); };
    const HandOverRow rows[] = {
        {"no room for the own copy", Meets::NoRoomForCopy, true, "earlier", false,
         [](const QString& backup, const QString&) { return backupNotMadeWarning(backup, ENOSPC); }, "version 1",
         false},
        {"no room for the plan", Meets::NoRoomForPlan, false, "earlier", false,
         [](const QString&, const QString&) { return writeFailureReason(ENOSPC); }, "version 0", false},
        {"no room in the backup", Meets::NoRoomForBackup, true, "vers", true,
         [](const QString& backup, const QString& copy) { return backupNotRewrittenWarning(backup, copy, ENOSPC); },
         "version 1", true},
        {"a stop before the plan is written", Meets::StopBeforePlan, false, "earlier", true, nothing, "version 0",
         false},
        {"a stop between the backup's truncate and its copy", Meets::StopAfterTruncate, false, "", true, nothing,
         "version 1", true},
        {"a stop once the plan is written", Meets::StopOncePlanWritten, false, "earlier", true, nothing, "version 1",
         true},
    };
    for (const bool saverOwnsPlan : {true, false}) {
        for (const HandOverRow& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (saverOwnsPlan ? ", a rename" : ", a rewrite in place"));
            OfficeFolder office("version 0");
            setOwner(office.plan, saverOwnsPlan ? kColleague : kNobody, kOffice, 0660);
            const QString backup = office.folder + "/План_bak.vrd";
            const QString copy = office.folder + "/.~План_bak.vrd";
            writeBytes(backup, "earlier");
            setOwner(backup, kNobody, kOffice, 0660);

            const StickyBackupSave saved =
                saveOfficePlanAs(kColleague, office.plan, "version 1", BackupStepCalls(row.meets, backup, "version 1"));
            if (!saved.skipped.isEmpty()) GTEST_SKIP() << saved.skipped.toStdString();
            EXPECT_EQ(saved.ok, row.saved) << saved.told.toStdString();
            const bool stopped = row.told(backup, copy).isEmpty();
            EXPECT_EQ(saved.told, stopped ? QString("the child gave no answer") : row.told(backup, copy));
            EXPECT_EQ(readBytes(office.plan), row.planAfter);
            EXPECT_EQ(readBytes(backup), row.backupAfterSave);
            EXPECT_EQ(QFile::exists(copy), row.copyLeft);
            if (row.copyLeft) {
                EXPECT_EQ(readBytes(copy), "version 0");
            }
            EXPECT_TRUE(ownBackupsIn(office.folder).isEmpty()) << ownBackupsIn(office.folder).join(' ').toStdString();

            const uid_t looker = saverOwnsPlan ? kNobody : kColleague;
            const QByteArray told = lookAs(looker, office.plan);
            EXPECT_EQ(told, row.lookTellsItMadeWhole ? BackupHandOverMessage(BackupHandOverFound{backup, copy, 0}).toUtf8()
                                                     : QByteArray());
            const QByteArray backupAfterLook = row.lookTellsItMadeWhole ? "version 0" : "earlier";
            EXPECT_EQ(readBytes(backup), backupAfterLook);
            // Another's copy stays for its owner's look, which removes it and tells nothing more.
            EXPECT_EQ(QFile::exists(copy), row.copyLeft && looker != kColleague);
            EXPECT_EQ(QString::fromUtf8(lookAs(kColleague, office.plan)).toStdString(), "");
            EXPECT_FALSE(QFile::exists(copy));
            EXPECT_EQ(readBytes(backup), backupAfterLook);
        }
    }
}

// Another save holds the backup's flock (here the test, for the whole of the save and the look): the save keeps the
// version before it in the saver's own backup and leaves the other's as it is; a look leaves a hand-over copy beside
// it to that save.
TEST(StickyFolderBackup, ABackupAnotherSaveHoldsIsLeftToIt) {
    OfficeFolder office("version 0");
    const QString backup = office.folder + "/План_bak.vrd";
    const QString copy = office.folder + "/.~План_bak.vrd";
    writeBytes(backup, "earlier");
    setOwner(backup, kNobody, kOffice, 0660);
    const int held = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const StickyBackupSave saved = saveOfficePlanAs(kColleague, office.plan, "version 1");
    if (!saved.skipped.isEmpty()) GTEST_SKIP() << saved.skipped.toStdString();
    ASSERT_TRUE(saved.ok) << saved.told.toStdString();
    EXPECT_EQ(readBytes(backup), "earlier");
    ASSERT_EQ(ownBackupsIn(office.folder).size(), 1);
    EXPECT_EQ(readBytes(saved.keptIn), "version 0");

    writeBytes(copy, "version 0");
    setOwner(copy, kColleague, kOffice, 0660);
    EXPECT_EQ(lookAs(kNobody, office.plan), QByteArray());
    EXPECT_EQ(readBytes(backup), "earlier");
    EXPECT_TRUE(QFile::exists(copy));
    ::close(held);
}

// What stands under the hand-over copy's name that the look may not trust: the backup (nobody's, "earlier") is left
// as it is, and so is that, and nothing is told; a save meanwhile keeps the version before it in its own backup.
TEST(StickyFolderBackup, AHandOverCopyTheLookMayNotTrustIsLeftAlone) {
    struct Row {
        const char* what;
        std::function<void(const QString& copy, const QString& folder)> put;
        uid_t owner = kColleague;  // whose name it is
    };
    const auto ofUser = [](uid_t user) {
        return [=](const QString& copy, const QString&) {
            writeBytes(copy, "planted");
            setOwner(copy, user, kOffice, 0644);
        };
    };
    const Row rows[] = {
        {"a link to a file of the plan's owner",
         [](const QString& copy, const QString& folder) {
             writeBytes(folder + "/Цель.vrd", "planted");
             setOwner(folder + "/Цель.vrd", kColleague, kOffice, 0660);
             ASSERT_EQ(::symlink("Цель.vrd", QFile::encodeName(copy).constData()), 0);
             ASSERT_EQ(::lchown(QFile::encodeName(copy).constData(), kColleague, kOffice), 0);
         }},
        {"a second name of the plan owner's file",
         [](const QString& copy, const QString& folder) {
             writeBytes(copy, "planted");
             setOwner(copy, kColleague, kOffice, 0660);
             ASSERT_EQ(::link(QFile::encodeName(copy).constData(), QFile::encodeName(folder + "/Копия.vrd").constData()), 0);
         }},
        {"a file of a user who may not write the plan", ofUser(4244), 4244},
        {"a FIFO of the plan's owner",
         [](const QString& copy, const QString&) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(copy).constData(), 0660), 0);
             setOwner(copy, kColleague, kOffice, 0660);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OfficeFolder office("version 0");
        const QString backup = office.folder + "/План_bak.vrd";
        const QString copy = office.folder + "/.~План_bak.vrd";
        writeBytes(backup, "earlier");
        setOwner(backup, kNobody, kOffice, 0660);
        row.put(copy, office.folder);
        const QByteArray told = lookAs(kNobody, office.plan);
        if (told.startsWith("skip")) GTEST_SKIP() << told.constData();
        EXPECT_EQ(told, QByteArray());
        EXPECT_EQ(readBytes(backup), "earlier");
        EXPECT_EQ(lstatOf(copy).owner, row.owner);

        const StickyBackupSave saved = saveOfficePlanAs(kColleague, office.plan, "version 1");
        ASSERT_TRUE(saved.ok) << saved.told.toStdString();
        EXPECT_EQ(readBytes(backup), "earlier");
        EXPECT_EQ(readBytes(saved.keptIn), "version 0");
    }
}

// In a folder without the sticky bit, whose users may remove each other's files, the look of another user who may
// write the plan still makes the backup whole from the colleague's hand-over copy, and leaves that copy to its owner.
TEST(StickyFolderBackup, AnothersHandOverCopyIsLeftToItsOwnerWhereTheFolderWouldLetItGo) {
    OfficeFolder office("version 1");
    setOwner(office.folder, 0, kOffice, 02770);
    const QString backup = office.folder + "/План_bak.vrd";
    const QString copy = office.folder + "/.~План_bak.vrd";
    writeBytes(backup, "vers");
    setOwner(backup, kNobody, kOffice, 0660);
    writeBytes(copy, "version 0");
    setOwner(copy, kColleague, kOffice, 0660);

    const QByteArray told = lookAs(kNobody, office.plan);
    if (told.startsWith("skip")) GTEST_SKIP() << told.constData();
    EXPECT_EQ(told, BackupHandOverMessage(BackupHandOverFound{backup, copy, 0}).toUtf8());
    EXPECT_EQ(readBytes(backup), "version 0");
    EXPECT_EQ(readBytes(copy), "version 0");
}

}  // namespace
}  // namespace veredan
