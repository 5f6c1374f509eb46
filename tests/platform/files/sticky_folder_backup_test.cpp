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
#include <string>
#include <variant>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "office_folder_fixture.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/backup_record.h"
#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/save_messages.h"
#include "platform/files/write_failure.h"
#include "save_steps.h"
#include "platform/long_work.h"
#include "platform/text_file.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/case_names.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using office_folder::colleagueToo;
using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::OfficeFolder;
using office_folder::setAccessList;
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
    QString told;    // the warning, or the error of a failed save
    QString notice;  // what the look before it found and did
};

StickyBackupSave saveOfficePlanAs(uid_t user, const QString& plan, const QByteArray& content,
                                  const FileCalls& calls = systemFileCalls()) {
    const QByteArray answer = testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] {
        const FileReplacement r = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
        const auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&r.backup);
        return QByteArray(r.ok() ? "ok" : "failed") + '\n' + (kept ? kept->keptIn.toUtf8() : QByteArray()) + '\n' +
               QByteArray::number(kept && kept->madeNow) + '\n' + r.notice.text.toUtf8() + '\n' +
               (r.ok() ? r.warning : r.error).toUtf8();
    });
    if (answer.startsWith("skip")) return {QString::fromUtf8(answer), false, {}, false, {}, {}};
    const QList<QByteArray> parts = answer.split('\n');
    if (parts.size() < 5) return {{}, false, {}, false, QStringLiteral("the child gave no answer"), {}};
    return {{},
            parts[0] == "ok",
            QString::fromUtf8(parts[1]),
            parts[2] == "1",
            QString::fromUtf8(parts.mid(4).join('\n')),
            QString::fromUtf8(parts[3])};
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

// Another's backup that gives someone more than the plan (an administrator let a backup program's account read
// it, or every user) is not written, and the save says to whom it gives more, so that the right can be undone; the
// old content goes to the saver's own backup.
TEST(StickyFolderBackup, ABackupWiderThanThePlanIsToldWithWhomItGivesMore) {
    constexpr uid_t kBackupProgram = 4246;
    using Tag = AccessListEntry;
    struct Row {
        const char* what;
        mode_t mode;
        std::optional<AccessList> list;
        std::vector<GivenMore> widerTo;
    };
    const Row rows[] = {
        {"a backup program's account may read it", 0660,
         AccessList{{Tag::Owner, 6, ~0u}, {Tag::User, 4, kBackupProgram}, {Tag::OwningGroup, 6, ~0u},
                    {Tag::Mask, 6, ~0u}, {Tag::Others, 0, ~0u}},
         {{GivenMore::User, kBackupProgram}}},
        {"every user may read it", 0664, std::nullopt, {{GivenMore::Others, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OfficeFolder office("version 0");
        const QString backup = office.folder + "/План_bak.vrd";
        writeBytes(backup, "earlier");
        setOwner(backup, kNobody, kOffice, row.mode);
        if (row.list) setAccessList(backup, *row.list);
        const StickyBackupSave saved = saveOfficePlanAs(kColleague, office.plan, "version 1");
        if (!saved.skipped.isEmpty()) GTEST_SKIP() << saved.skipped.toStdString();
        ASSERT_TRUE(saved.ok) << saved.told.toStdString();
        EXPECT_EQ(readBytes(backup), "earlier");
        EXPECT_EQ(saved.told, backupWiderThanPlanWarning(backup, saved.keptIn, row.widerTo));
        EXPECT_EQ(readBytes(saved.keptIn), "version 0");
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

// Where a save of the plan by a member of the office meets a full disk, or is killed (the process gone at once, as
// a crash ends it), along the steps of a save that hands the version before it over to another's backup.
enum class CutAt {
    Nowhere,         // the save runs whole
    NoRoomForCopy,   // the copy of the old content, the save's first write
    NoRoomForPlan,   // the write of the new content
    AtMark,          // killed as the copy's mark is written: the plan untouched
    NoRoomForMark,   // the copy's mark
    Named,           // killed once the marked copy took its name, as the folder is synced: the plan untouched
    BeforePlan,      // killed at the write of the new content: the plan untouched
    AfterPlan,       // killed once the plan holds the new content, as the copy is to be marked begun
    NoRoomForBegun,  // the line that marks the copy begun, the backup not touched yet
    BackupCut,       // killed once the backup is cut to nothing
    NoRoomInBackup,  // half of the copy written into the backup
    BackupWritten,   // killed once the backup is written, before it is synced
    BackupNotSynced, // the backup written whole, its sync refused
    BeforeCopyGoes,  // killed as the copy is to be removed, the backup synced
};

// The system's calls of a save, but the step the row names meets what it says. The copy goes only once the
// backup's bytes are on the disk (else a power loss right after would leave no whole version anywhere): a save
// that removes it before ends there, unanswered.
class HandOverStepCalls final : public FileCalls {
public:
    HandOverStepCalls(CutAt at, const QString& backup, const QByteArray& newContent)
        : m_at(at), m_backup(inodeOf(backup)), m_new(newContent) {}
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        const bool copy = m_writes++ == 0;
        if (copy && m_at == CutAt::NoRoomForCopy) return ENOSPC;
        if (!copy && QByteArray(data, int(size)) == m_new) {
            if (m_at == CutAt::NoRoomForPlan) return ENOSPC;
            if (m_at == CutAt::BeforePlan) ::_exit(0);
        }
        return FileCalls::writeAll(descriptor, data, size);
    }
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override {
        if (QByteArray(data, int(size)).startsWith("\nveredan backup")) {
            if (m_at == CutAt::AtMark) ::_exit(0);
            if (m_at == CutAt::NoRoomForMark) return ENOSPC;
        }
        if (QByteArray(data, int(size)).startsWith("begun ")) {
            if (m_at == CutAt::AfterPlan) ::_exit(0);
            if (m_at == CutAt::NoRoomForBegun) return ENOSPC;
        }
        if (!isBackup(descriptor)) return FileCalls::writeAllAt(descriptor, data, size, offset);
        m_backupUnsynced = true;
        if (m_at == CutAt::NoRoomInBackup) {
            FileCalls::writeAllAt(descriptor, data, size / 2, offset);
            return ENOSPC;
        }
        const int error = FileCalls::writeAllAt(descriptor, data, size, offset);
        if (m_at == CutAt::BackupWritten) ::_exit(0);
        return error;
    }
    int truncate(int descriptor, qint64 size) const override {
        const int error = FileCalls::truncate(descriptor, size);
        if (isBackup(descriptor)) {
            m_backupUnsynced = true;
            if (m_at == CutAt::BackupCut) ::_exit(0);
        }
        return error;
    }
    int sync(int descriptor) const override {
        if (isBackup(descriptor) && m_at == CutAt::BackupNotSynced) return EIO;
        if (isBackup(descriptor)) m_backupUnsynced = false;
        return FileCalls::sync(descriptor);
    }
    int syncFolder(const QByteArray& folder) const override {
        if (m_at == CutAt::Named && m_named++ == 0) ::_exit(0);
        return FileCalls::syncFolder(folder);
    }
    int removeIn(int folder, const QByteArray& name) const override {
        if (name.startsWith(".~План_bak.vrd")) {
            if (m_backupUnsynced) ::_exit(3);
            if (m_at == CutAt::BeforeCopyGoes) ::_exit(0);
        }
        return FileCalls::removeIn(folder, name);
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
    CutAt m_at;
    ino_t m_backup;
    QByteArray m_new;
    mutable int m_writes = 0;
    mutable int m_named = 0;
    mutable bool m_backupUnsynced = false;
};

// What the look of that user (an open's) tells of the plan, the hand-over beside it.
QByteArray lookAs(uid_t user, const QString& plan) {
    return testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] { return testing::LookAsAReadTells(plan).toUtf8(); });
}

// What a look tells of the backup it made whole from the copy (torn), or put the copy into.
QString placedTold(const QString& plan, const QString& backup, const QString& copy, bool torn) {
    return BackupRecordMessage(BackupRecordFound{backup, copy, torn, true, 0, {}, false, true}, plan);
}

struct CutShortRow {
    const char* what;
    CutAt at;
    bool killed;
    std::function<QString(const QString& backup, const QString& copy)> told;  // the save's warning (or error)
    bool planWritten;  // the plan holds the save's content
    bool handedOver;   // the version before the save goes into the backup (its record acts)
    bool torn;         // the backup is left torn: the look that makes it whole says so
    bool placedByLook = false;  // the backup is left as it stood: the look that puts the copy there says so
};

// What follows the save cut short.
enum class Then { BackupsOwnerSaves, MemberSaves, CopysOwnerOpens, BackupRemovedByHand };

// The office's folder with the plan at "version 0" and nobody's backup "earlier" beside it, which any member may
// write: the colleague as well, whom the user database does not know as a member, through an access list that the
// plan, where it is nobody's, holds too (the backup gives nobody more than the plan).
struct OfficeWithBackup : OfficeFolder {
    QString backup;
    explicit OfficeWithBackup(bool colleaguesPlan, bool colleagueMayWriteBackup = true)
        : OfficeFolder("version 0"), backup(folder + "/План_bak.vrd") {
        writeBytes(backup, "earlier");
        setOwner(backup, kNobody, kOffice, 0660);
        if (colleagueMayWriteBackup) setAccessList(backup, colleagueToo());
        if (colleaguesPlan) return;
        setOwner(plan, kNobody, kOffice, 0660);
        setAccessList(plan, colleagueToo());
    }
};

// Where a save that hands the version before it over is cut short, and what it tells (see HandOverCutShort).
const std::vector<CutShortRow>& cutShortRows() {
    const auto nothing = [](const QString&, const QString&) { return QString(); };
    const auto notMade = [](FileReplacement::BackupNotKept::At at) {
        return [at](const QString& backup, const QString&) { return backupNotMadeWarning(backup, ENOSPC, at); };
    };
    using At = FileReplacement::BackupNotKept::At;
    static const std::vector<CutShortRow> rows = {
        {"the save runs whole", CutAt::Nowhere, false, nothing, true, true, false},
        {"no room for the copy", CutAt::NoRoomForCopy, false, notMade(At::Copy), true, false, false},
        {"killed as the copy's mark is written", CutAt::AtMark, true, nothing, false, false, false},
        {"no room for the copy's mark", CutAt::NoRoomForMark, false, notMade(At::Mark), true, false, false},
        {"killed once the copy took its name", CutAt::Named, true, nothing, false, false, false},
        {"no room for the plan", CutAt::NoRoomForPlan, false,
         [](const QString&, const QString&) { return writeFailureReason(ENOSPC); }, false, false, false},
        {"killed before the plan's write", CutAt::BeforePlan, true, nothing, false, false, false},
        {"killed after the plan's write", CutAt::AfterPlan, true, nothing, true, true, false, true},
        {"no room to mark the copy begun", CutAt::NoRoomForBegun, false,
         [](const QString& backup, const QString& copy) { return backupNotRewrittenWarning(backup, copy, ENOSPC); },
         true, true, false, true},
        {"killed once the backup was cut", CutAt::BackupCut, true, nothing, true, true, true},
        {"no room in the backup", CutAt::NoRoomInBackup, false,
         [](const QString& backup, const QString& copy) { return backupNotRewrittenWarning(backup, copy, ENOSPC); },
         true, true, true},
        {"killed once the backup was written", CutAt::BackupWritten, true, nothing, true, true, false},
        {"the backup's sync refused", CutAt::BackupNotSynced, false,
         [](const QString& backup, const QString& copy) { return backupNotRewrittenWarning(backup, copy, EIO, true); },
         true, true, false},
        {"killed as the copy was to go", CutAt::BeforeCopyGoes, true, nothing, true, true, false},
    };
    return rows;
}

// One row of the table: the row's cut, by a rename (the saver owns the plan) or in place.
struct CutShortCase {
    std::size_t row;
    bool saverOwnsPlan;
};

class HandOverCutShort : public ::testing::TestWithParam<CutShortCase> {};

// The copy's owner (the colleague, the saver) saves the office's plan while nobody's backup stands in the sticky
// folder, by a rename (the plan the colleague's) or in place (nobody's), with new content or the same; the save is
// cut short as the row says, then what follows does, then nobody and the colleague open the plan. The backup then
// holds the version before the last save that changed the plan (the save cut short where its record acted; the
// one that followed, where one did), no hand-over copy is left, and the look that put the copy into the backup says
// so, once: as restored where the backup was really torn.
TEST_P(HandOverCutShort, AHandOverCopyActsOnlyForItsOwnSaveWhereverThatSaveWasCutShort) {
    const CutShortRow& row = cutShortRows()[GetParam().row];
    const bool saverOwnsPlan = GetParam().saverOwnsPlan;
    constexpr uid_t kMember = 4245;
    for (const bool changed : {true, false}) {
        for (const Then then :
             {Then::BackupsOwnerSaves, Then::MemberSaves, Then::CopysOwnerOpens, Then::BackupRemovedByHand}) {
            SCOPED_TRACE(std::string(changed ? "changed" : "the same") + ", then " + std::to_string(int(then)));
            const OfficeWithBackup office(saverOwnsPlan);
            const QString& backup = office.backup;
            const QString copy = office.folder + "/.~План_bak.vrd";
            const QByteArray saving = changed ? "version 1" : "version 0";

            const StickyBackupSave cut =
                saveOfficePlanAs(kColleague, office.plan, saving, HandOverStepCalls(row.at, backup, saving));
            if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
            // The same content: the save writes nothing, so no step of it is reached but the folder's sync.
            const bool reached = changed || row.at == CutAt::Named;
            EXPECT_EQ(cut.ok, !reached || (!row.killed && row.planWritten)) << cut.told.toStdString();
            EXPECT_EQ(cut.told, !reached      ? QString()
                                : row.killed ? QString("the child gave no answer")
                                             : row.told(backup, copy));
            const QByteArray planAfterCut = row.planWritten ? saving : QByteArray("version 0");
            EXPECT_EQ(readBytes(office.plan), planAfterCut);

            QString toldAfter;
            const auto add = [&](const QString& told) {
                if (!told.isEmpty()) toldAfter += told + '\n';
            };
            QByteArray expected = planAfterCut;
            if (then == Then::CopysOwnerOpens) {
                add(QString::fromUtf8(lookAs(kColleague, office.plan)));
                expected = changed && row.handedOver ? "version 0" : "earlier";
            } else {
                if (then == Then::BackupRemovedByHand) {
                    ASSERT_TRUE(QFile::remove(backup));
                }
                const StickyBackupSave next = saveOfficePlanAs(
                    then == Then::BackupsOwnerSaves ? kNobody : kMember, office.plan, "version 2");
                ASSERT_TRUE(next.ok) << next.told.toStdString();
                add(next.notice);
                add(next.told);
            }
            add(QString::fromUtf8(lookAs(kNobody, office.plan)));
            add(QString::fromUtf8(lookAs(kColleague, office.plan)));
            EXPECT_EQ(readBytes(backup), expected);
            // Told once, by the look that put the copy into the backup as it stood, or made the torn backup whole.
            const bool placed = changed && (row.torn || row.placedByLook) && then != Then::BackupRemovedByHand;
            EXPECT_EQ(toldAfter.toStdString(),
                      placed ? (placedTold(office.plan, backup, copy, row.torn) + '\n').toStdString() : std::string());
            EXPECT_EQ(QDir(office.folder).entryList({".~План_bak*"}, QDir::Files | QDir::Hidden | QDir::System),
                      QStringList());
            EXPECT_TRUE(ownBackupsIn(office.folder).isEmpty()) << ownBackupsIn(office.folder).join(' ').toStdString();
        }
    }
}

std::vector<CutShortCase> everyCutShortCase() {
    std::vector<CutShortCase> cases;
    for (const bool saverOwnsPlan : {true, false})
        for (std::size_t row = 0; row < cutShortRows().size(); ++row) cases.push_back({row, saverOwnsPlan});
    return cases;
}

// "ByRename_KilledOnceTheBackupWasCut": the way the plan is saved and the row's cut, as a test's name.
std::string cutShortName(const ::testing::TestParamInfo<CutShortCase>& info) {
    return (info.param.saverOwnsPlan ? "ByRename_" : "InPlace_") + testing::CaseName(cutShortRows()[info.param.row].what);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, HandOverCutShort, ::testing::ValuesIn(everyCutShortCase()), cutShortName);

// A hand-over whose copy finds no room to be marked begun leaves the version in that copy, a hidden file: the plan's
// writer says that it is hidden and in which folder it lies, and names it as no backup (the backup holds the earlier
// version still).
TEST(StickyFolderBackup, AVersionLeftInTheHiddenCopyIsToldAsHiddenWithItsFolder) {
    const OfficeWithBackup office(false);
    const QByteArray answer = testing::RunAsUser({kColleague, kOffice, {kOffice}, 077}, [&] {
        const TextFileWrite written =
            writeEncodedTextFile(office.plan, {"version 1"}, BackupOldFile::Yes,
                                 HandOverStepCalls(CutAt::NoRoomForBegun, office.backup, "version 1"));
        return QByteArray(written.ok ? "ok" : "failed") + '\n' + written.backupKeptIn.toUtf8() + '\n' +
               written.warning.toUtf8();
    });
    if (answer.startsWith("skip")) GTEST_SKIP() << answer.constData();
    const QStringList parts = QString::fromUtf8(answer).split('\n');
    ASSERT_EQ(parts.size(), 3) << answer.constData();
    EXPECT_EQ(parts[0], "ok");
    EXPECT_EQ(parts[1], QString()) << "the hidden copy is named as the backup";
    EXPECT_TRUE(parts[2].contains(QString("в скрытом файле \".~План_bak.vrd\" в папке \"%1\"").arg(office.folder)))
        << parts[2].toStdString();
    EXPECT_EQ(readBytes(office.backup), "earlier");
}

// Every file of the folder, hidden ones too, as it stands: its name, number, owner, mode, times of change (of its
// content, and of its rights and names) and bytes.
QStringList filesAsTheyStand(const QString& folder) {
    QStringList files;
    for (const QString& name : testing::filesIn(folder)) {
        struct stat info {};
        ::lstat(QFile::encodeName(folder + '/' + name).constData(), &info);
        files << QStringLiteral("%1 #%2 %3 %4 %5.%6 %7.%8: ")
                         .arg(name)
                         .arg(info.st_ino)
                         .arg(info.st_uid)
                         .arg(info.st_mode, 0, 8)
                         .arg(info.st_mtim.tv_sec)
                         .arg(info.st_mtim.tv_nsec)
                         .arg(info.st_ctim.tv_sec)
                         .arg(info.st_ctim.tv_nsec) +
                     QString::fromUtf8(readBytes(folder + '/' + name));
    }
    return files;
}

// A save of the content the plan already holds (Ctrl+S pressed twice, «Сохранить как» onto its own name) leaves the
// plan and every backup as they are, whoever saves it, so that the backup keeps the version before the last save
// that changed the plan: also a colleague's version that the save before moved into it (the user agreed to save
// over it). The plan is the saver's (saved by rename) or nobody's (rewritten in place); the backup is none,
// nobody's that takes the version in place, or nobody's that the saver may not write (0640: the saver's own backup
// holds the version). A save that changes the plan, of the same size, still puts its version into the backup.
TEST(StickyFolderBackup, ASaveOfWhatThePlanHoldsLeavesEveryBackupAsItIs) {
    constexpr uid_t kMember = 4245;
    enum class Backup { None, TakenInPlace, NotWritable };
    for (const bool saverOwnsPlan : {true, false}) {
        for (const Backup before : {Backup::None, Backup::TakenInPlace, Backup::NotWritable}) {
            for (const uid_t againBy : {kColleague, kMember}) {
                SCOPED_TRACE(std::string(saverOwnsPlan ? "by rename" : "in place") + ", backup " +
                             std::to_string(int(before)) + ", saved again by " + std::to_string(againBy));
                const OfficeWithBackup office(saverOwnsPlan);
                if (before == Backup::None) {
                    ASSERT_TRUE(QFile::remove(office.backup));
                }
                if (before == Backup::NotWritable) setOwner(office.backup, kNobody, kOffice, 0640);
                const StickyBackupSave first = saveOfficePlanAs(kColleague, office.plan, "version 1");
                if (!first.skipped.isEmpty()) GTEST_SKIP() << first.skipped.toStdString();
                ASSERT_TRUE(first.ok) << first.told.toStdString();
                const QString backup = first.keptIn.isEmpty() ? office.backup : first.keptIn;
                EXPECT_EQ(first.keptIn.isEmpty(), before != Backup::NotWritable) << first.keptIn.toStdString();
                EXPECT_EQ(readBytes(backup), "version 0");

                // A colleague's program rewrites the plan; the saver's window, told, saves over it.
                writeBytes(office.plan, "a colleague's version");
                const StickyBackupSave agreed = saveOfficePlanAs(kColleague, office.plan, "version 1");
                ASSERT_TRUE(agreed.ok) << agreed.told.toStdString();
                EXPECT_EQ(readBytes(backup), "a colleague's version");

                const QStringList standing = filesAsTheyStand(office.folder);
                const StickyBackupSave again = saveOfficePlanAs(againBy, office.plan, "version 1");
                ASSERT_TRUE(again.ok) << again.told.toStdString();
                EXPECT_EQ(again.told + again.notice + again.keptIn, QString());
                EXPECT_EQ(filesAsTheyStand(office.folder), standing);

                const StickyBackupSave changed = saveOfficePlanAs(kColleague, office.plan, "version 2");
                ASSERT_TRUE(changed.ok) << changed.told.toStdString();
                EXPECT_EQ(readBytes(office.plan), "version 2");
                EXPECT_EQ(readBytes(backup), "version 1");
            }
        }
    }
}

// The system's calls of a look, but every write into the backup (an inode) stops halfway for want of room.
class BackupWriteRefused final : public FileCalls {
public:
    explicit BackupWriteRefused(const QString& backup) : m_backup(lstatOf(backup).inode) {}
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override {
        struct stat info {};
        if (::fstat(descriptor, &info) != 0 || info.st_ino != m_backup)
            return FileCalls::writeAllAt(descriptor, data, size, offset);
        FileCalls::writeAllAt(descriptor, data, size / 2, offset);
        return ENOSPC;
    }

private:
    ino_t m_backup;
};

class BegunNotMarked : public ::testing::TestWithParam<CutShortCase> {};

// The save is killed as its copy is to be marked begun, or finds no room for that line; the next look's write into
// the backup is then refused. The backup is never cut before its record is marked begun, so the look after it
// finishes the backup from the copy: neither the earlier backup nor the version before the save is lost untold.
TEST_P(BegunNotMarked, TheLookWhoseBackupWriteIsRefusedLeavesTheVersionToFinishTheBackupWith) {
    const CutShortRow& row = cutShortRows()[GetParam().row];
    const OfficeWithBackup office(GetParam().saverOwnsPlan);
    const QString copy = office.folder + "/.~План_bak.vrd";
    const StickyBackupSave cut =
        saveOfficePlanAs(kColleague, office.plan, "version 1", HandOverStepCalls(row.at, office.backup, "version 1"));
    if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
    ASSERT_EQ(readBytes(office.plan), "version 1");
    ASSERT_EQ(readBytes(office.backup), "earlier");

    const QString refused = QString::fromUtf8(testing::RunAsUser({kColleague, kOffice, {kOffice}, 077}, [&] {
        return testing::LookAsAReadTells(office.plan, BackupWriteRefused(office.backup)).toUtf8();
    }));
    // Told where the version lies, the backup as it was or cut.
    EXPECT_TRUE(refused.contains(QDir::toNativeSeparators(copy))) << refused.toStdString();
    const QString after = QString::fromUtf8(lookAs(kNobody, office.plan) + lookAs(kColleague, office.plan));
    EXPECT_EQ(readBytes(office.backup), "version 0") << (refused + '\n' + after).toStdString();
    EXPECT_TRUE(after.isEmpty() || after == placedTold(office.plan, office.backup, copy, true))
        << after.toStdString();
    EXPECT_EQ(QDir(office.folder).entryList({".~План_bak*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

std::vector<CutShortCase> begunCases() {
    std::vector<CutShortCase> cases;
    for (const bool saverOwnsPlan : {true, false})
        for (std::size_t row = 0; row < cutShortRows().size(); ++row)
            if (cutShortRows()[row].at == CutAt::AfterPlan || cutShortRows()[row].at == CutAt::NoRoomForBegun)
                cases.push_back({row, saverOwnsPlan});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KilledOrFull, BegunNotMarked, ::testing::ValuesIn(begunCases()), cutShortName);

// Every name a record of the backup may take is held by another user's leftover, which the sticky folder keeps:
// the save in place or by rename makes no record, so the version before it goes to the saver's own backup, and the
// save says so and why; the other backup and the leftovers stay as they were.
TEST(StickyFolderBackup, EveryRecordNameHeldByOthersSendsTheVersionToTheSaversOwnBackup) {
    for (const bool saverOwnsPlan : {true, false}) {
        SCOPED_TRACE(saverOwnsPlan ? "by rename" : "in place");
        const OfficeWithBackup office(saverOwnsPlan);
        const uid_t others[] = {kNobody, 4245, 4246, 4247};
        const QString names[] = {"/.~План_bak.vrd", "/.~План_bak.vrd.2", "/.~План_bak.vrd.3", "/.~План_bak.vrd.4"};
        for (int i = 0; i < 4; ++i) {
            writeBytes(office.folder + names[i], "leftover");
            setOwner(office.folder + names[i], others[i], kOffice, 0600);
        }
        const StickyBackupSave saved = saveOfficePlanAs(kColleague, office.plan, "version 1");
        if (!saved.skipped.isEmpty()) GTEST_SKIP() << saved.skipped.toStdString();
        ASSERT_TRUE(saved.ok) << saved.told.toStdString();
        ASSERT_FALSE(saved.keptIn.isEmpty()) << saved.told.toStdString();
        EXPECT_TRUE(saved.keptIn.contains("План_bak_")) << saved.keptIn.toStdString();
        EXPECT_EQ(readBytes(saved.keptIn), "version 0");
        EXPECT_EQ(saved.told, backupRecordNamesHeldWarning(office.backup, saved.keptIn));
        EXPECT_EQ(readBytes(office.backup), "earlier");
        for (const QString& name : names) EXPECT_EQ(readBytes(office.folder + name), "leftover");
    }
}

// How long a program that reads another's backup (a shared flock of its own) holds it while a save of the plan
// waits for it: let go as the save's wait is shown; for longer than the wait allows; or until Cancel, pressed once
// the wait is shown.
enum class BackupRead { LetGoAsTheSaveWaits, Throughout, UntilCancel };

// The system's calls of that save: the reader is a descriptor of the saving process's own, so that the wait's hook
// lets it go; the wait allows moments only where it is held throughout.
class BackupReadMeanwhile final : public FileCalls, public WorkProgress {
public:
    BackupReadMeanwhile(int reader, BackupRead read) : m_reader(reader), m_read(read) {}
    qint64 lockWaitMilliseconds() const override { return m_read == BackupRead::Throughout ? 50 : 15000; }
    void waitingForLock(int, int) const override {
        m_waited = true;
        if (m_read == BackupRead::LetGoAsTheSaveWaits) ::close(m_reader);
    }
    void beginStage(const QString& text, qint64) override { m_stages << text; }
    void advance(qint64) override {}
    bool cancelRequested() const override { return m_read == BackupRead::UntilCancel && m_waited; }
    bool waited() const { return m_waited; }
    const QStringList& stages() const { return m_stages; }

private:
    int m_reader;
    BackupRead m_read;
    mutable bool m_waited = false;
    QStringList m_stages;
};

// A member saves the plan while a program reads the colleague's backup (a shared flock): the save waits for it as
// for the plan's lock, shown, and with Cancel. Let go, the backup takes the version before the save in place; held
// longer, the save keeps it in the member's own backup and says the backup was held, not that it may be neither
// replaced nor rewritten; cancelled, nothing is written.
TEST(StickyFolderBackup, ASaveWaitsForAProgramReadingAnothersBackup) {
    for (const BackupRead read : {BackupRead::LetGoAsTheSaveWaits, BackupRead::Throughout, BackupRead::UntilCancel}) {
        SCOPED_TRACE(int(read));
        const OfficeWithBackup office(true);
        const QString& backup = office.backup;
        const QByteArray answer = testing::RunAsUser({kColleague, kOffice, {kOffice}, 077}, [&] {
            const int reader = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC);
            if (reader < 0 || ::flock(reader, LOCK_SH) != 0) return QByteArray("the backup could not be read");
            BackupReadMeanwhile calls(reader, read);
            const FileReplacement r = replaceFile(office.plan, {"version 1"}, BackupOldFile::Yes, calls, &calls);
            const auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&r.backup);
            return QByteArray(r.cancelled ? "cancelled" : r.ok() ? "ok" : "failed") + '\n' +
                   QByteArray::number(calls.waited() && calls.stages().contains(waitingForBackupStage(backup, true))) + '\n' +
                   (kept ? kept->keptIn.toUtf8() : QByteArray()) + '\n' + r.warning.toUtf8();
        });
        if (answer.startsWith("skip")) GTEST_SKIP() << answer.constData();
        const QList<QByteArray> parts = answer.split('\n');
        ASSERT_EQ(parts.size(), 4) << answer.constData();
        EXPECT_EQ(parts[1], "1") << "the wait for the backup was shown";
        const QString keptIn = QString::fromUtf8(parts[2]);
        if (read == BackupRead::UntilCancel) {
            EXPECT_EQ(parts[0], "cancelled");
            EXPECT_EQ(readBytes(office.plan), "version 0");
            EXPECT_EQ(readBytes(backup), "earlier");
        } else if (read == BackupRead::LetGoAsTheSaveWaits) {
            EXPECT_EQ(parts[0], "ok");
            EXPECT_EQ(readBytes(backup), "version 0");
            EXPECT_EQ(parts[3], "");
        } else {
            EXPECT_EQ(parts[0], "ok");
            EXPECT_EQ(readBytes(backup), "earlier");
            ASSERT_FALSE(keptIn.isEmpty());
            EXPECT_EQ(readBytes(keptIn), "version 0");
            EXPECT_EQ(QString::fromUtf8(parts[3]), backupNotAtItsNameWarning(backup, keptIn, true));
        }
        EXPECT_EQ(ownBackupsIn(office.folder).size(), read == BackupRead::Throughout ? 1 : 0);
        EXPECT_EQ(QDir(office.folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(".~"), QStringList());
    }
}

// A colleague's hand-over cut short once the backup was cut leaves a torn backup and its copy; the colleague's next
// save meets a program reading the backup, so its look leaves the copy alone. Let go as the save waits, the backup
// takes the version before this save in place: the old copy's record no longer holds (the plan changed) and is
// neither restored nor told, and no own backup is kept beside.
TEST(StickyFolderBackup, ASaveWritesATornBackupWholeWhereItsLookHadToLeaveTheCopyAlone) {
    const OfficeWithBackup office(true);
    const QString& backup = office.backup;
    const StickyBackupSave cut = saveOfficePlanAs(kColleague, office.plan, "version 1",
                                                  HandOverStepCalls(CutAt::BackupCut, backup, "version 1"));
    if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
    ASSERT_EQ(readBytes(office.plan), "version 1");
    ASSERT_TRUE(QFile::exists(office.folder + "/.~План_bak.vrd"));
    const QByteArray answer = testing::RunAsUser({kColleague, kOffice, {kOffice}, 077}, [&] {
        const int reader = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC);
        if (reader < 0 || ::flock(reader, LOCK_SH) != 0) return QByteArray("the backup could not be read");
        BackupReadMeanwhile calls(reader, BackupRead::LetGoAsTheSaveWaits);
        const FileReplacement r = replaceFile(office.plan, {"version 2"}, BackupOldFile::Yes, calls, &calls);
        return QByteArray(r.ok() && calls.waited() ? "ok" : "failed") + '\n' + r.notice.text.toUtf8() + r.warning.toUtf8();
    });
    if (answer.startsWith("skip")) GTEST_SKIP() << answer.constData();
    EXPECT_EQ(answer, "ok\n");
    EXPECT_EQ(readBytes(backup), "version 1");
    EXPECT_EQ(lookAs(kNobody, office.plan) + lookAs(kColleague, office.plan), QByteArray());
    EXPECT_EQ(readBytes(backup), "version 1");
    EXPECT_EQ(QDir(office.folder).entryList({".~План_bak*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList());
    EXPECT_TRUE(ownBackupsIn(office.folder).isEmpty()) << ownBackupsIn(office.folder).join(' ').toStdString();
}

// What stands under the hand-over copy's name that the look may not trust: the backup (nobody's, "earlier") is left
// as it is, and so is that, and nothing is told; it holds up no save, which hands the version before it over to the
// backup beside it.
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
        EXPECT_EQ(readBytes(backup), "version 0");
        EXPECT_TRUE(saved.keptIn.isEmpty()) << saved.keptIn.toStdString();
        EXPECT_TRUE(saved.told.isEmpty()) << saved.told.toStdString();
    }
}

// A copy of a save cut short in the sticky folder, which then loses its sticky bit (its users may now remove each
// other's files): the look of another user who may write the plan and the backup still makes the backup whole from
// it, and leaves the copy to its owner.
TEST(StickyFolderBackup, AnothersHandOverCopyIsLeftToItsOwnerWhereTheFolderWouldLetItGo) {
    const OfficeWithBackup office(true);
    const QString copy = office.folder + "/.~План_bak.vrd";
    const StickyBackupSave cut = saveOfficePlanAs(kColleague, office.plan, "version 1",
                                                  HandOverStepCalls(CutAt::BackupCut, office.backup, "version 1"));
    if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
    setOwner(office.folder, 0, kOffice, 02770);

    EXPECT_EQ(lookAs(kNobody, office.plan), placedTold(office.plan, office.backup, copy, true).toUtf8());
    EXPECT_EQ(readBytes(office.backup), "version 0");
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(lookAs(kColleague, office.plan), QByteArray());
    EXPECT_FALSE(QFile::exists(copy));
}

// A hand-over copy of a user who may write the plan but, as far as the user database tells, not the backup (the
// colleague, whom it does not know as a member of the office): another's look never puts it into the backup, torn
// though that is; the copy's owner's own look does.
TEST(StickyFolderBackup, ACopyGoesOnlyIntoABackupItsOwnerMayWrite) {
    const OfficeWithBackup office(true, false);
    const QString copy = office.folder + "/.~План_bak.vrd";
    const StickyBackupSave cut = saveOfficePlanAs(kColleague, office.plan, "version 1",
                                                  HandOverStepCalls(CutAt::BackupCut, office.backup, "version 1"));
    if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
    ASSERT_TRUE(QFile::exists(copy));

    EXPECT_EQ(lookAs(kNobody, office.plan), QByteArray());
    EXPECT_EQ(readBytes(office.backup), "");
    EXPECT_EQ(lookAs(kColleague, office.plan), placedTold(office.plan, office.backup, copy, true).toUtf8());
    EXPECT_EQ(readBytes(office.backup), "version 0");
    EXPECT_FALSE(QFile::exists(copy));
}

// What a copy's record says no longer holds once the copy's save was cut short: the backup replaced by another file
// of the same content, the plan rewritten by another program, or the copy's own bytes (the backup torn). The copy
// is stale: it is written nowhere, nothing is told, and its owner's look removes it.
TEST(StickyFolderBackup, AHandOverCopyWhoseMarkNoLongerHoldsIsStale) {
    struct Row {
        const char* what;
        CutAt at;
        std::function<void(const OfficeWithBackup& office)> change;
        QByteArray backupAfter;
        bool restored;
    };
    const auto replaceBackup = [](const OfficeWithBackup& office) {
        const QString other = office.folder + "/Другая.vrd";
        writeBytes(other, readBytes(office.backup));
        setOwner(other, kNobody, kOffice, 0660);
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(office.backup).constData()), 0);
    };
    const auto rewritePlan = [](const OfficeWithBackup& office) { writeBytes(office.plan, "version 7"); };
    const auto changeCopy = [](const OfficeWithBackup& office) {
        QFile copy(office.folder + "/.~План_bak.vrd");
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        ASSERT_EQ(copy.write("X"), 1);
    };
    const Row rows[] = {
        {"the backup replaced by an equal file", CutAt::Named, replaceBackup, "earlier", false},
        {"the plan rewritten by another program", CutAt::Named, rewritePlan, "earlier", false},
        {"the copy's bytes changed since, the backup torn", CutAt::BackupCut, changeCopy, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const OfficeWithBackup office(true);
        const QString copy = office.folder + "/.~План_bak.vrd";
        const StickyBackupSave cut =
            saveOfficePlanAs(kColleague, office.plan, "version 1", HandOverStepCalls(row.at, office.backup, "version 1"));
        if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
        ASSERT_TRUE(QFile::exists(copy));
        row.change(office);

        const QByteArray told = lookAs(kNobody, office.plan) + lookAs(kColleague, office.plan);
        EXPECT_EQ(told, row.restored ? placedTold(office.plan, office.backup, copy, true).toUtf8()
                                     : QByteArray());
        EXPECT_EQ(readBytes(office.backup), row.backupAfter);
        EXPECT_FALSE(QFile::exists(copy));
    }
}

// A backup torn by a hand-over whose plan changed since (another program rewrote it): the tear is never finished
// from that copy, which an older version it may hold must not go over, but it is never left untold either. Every
// look says that the backup is torn and where the whole version it was to hold lies: another user's look names the
// saver's hidden copy, and the saver's own keeps that version where the user sees it, told once, its copy gone.
TEST(StickyFolderBackup, ATornBackupWhoseFileChangedSinceIsToldWithWhereItsVersionLies) {
    const OfficeWithBackup office(true);
    const QString copy = office.folder + "/.~План_bak.vrd";
    const StickyBackupSave cut = saveOfficePlanAs(kColleague, office.plan, "version 1",
                                                  HandOverStepCalls(CutAt::BackupCut, office.backup, "version 1"));
    if (!cut.skipped.isEmpty()) GTEST_SKIP() << cut.skipped.toStdString();
    ASSERT_TRUE(QFile::exists(copy));
    writeBytes(office.plan, "version 7");

    BackupRecordFound leftTo{office.backup, copy, true, false, 0, UserNameOf(kColleague), true};
    for (int look = 1; look <= 2; ++look)
        EXPECT_EQ(lookAs(kNobody, office.plan), BackupRecordMessage(leftTo, office.plan).toUtf8()) << look;
    const QByteArray byTheSaver = lookAs(kColleague, office.plan);
    const QStringList kept = QDir(office.folder).entryList({"План (*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    const QString keptIn = office.folder + '/' + kept.front();
    EXPECT_EQ(readBytes(keptIn), "version 0");
    EXPECT_EQ(byTheSaver,
              BackupRecordMessage(BackupRecordFound{office.backup, keptIn, true, true, 0, {}, true}, office.plan).toUtf8());
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(readBytes(office.backup), "");
    EXPECT_EQ(lookAs(kNobody, office.plan) + lookAs(kColleague, office.plan), QByteArray());
}

// Two saves cut short in turn in the office's folder, then two opens: the backup holds the version before the last
// save that changed the plan, never an older version a record left behind, and only a backup really torn is told as
// restored. The orders: the plan's owner's save by rename killed between its renames, then a member's save, which
// hands the plan's old content into the owner's backup where the folder keeps its names (3770, 1777) and renames
// the owner's waiting version into place where it does not (2770); and two members' saves into the plan owner's
// backup, each meeting a full disk in the backup's rewrite (one an empty backup, the other a tear within the head
// both versions share), with an open between them and after them.
TEST(StickyFolderBackup, ABackupHoldsTheVersionBeforeTheLastSaveWhateverOrderSavesWereCutShortIn) {
    constexpr uid_t kMember = 4245;
    const auto as = [](uid_t user, const std::function<QByteArray()>& work) {
        return testing::RunAsUser({user, kOffice, {kOffice}, 077}, work);
    };
    enum class Order { RenameCutThenMemberSaves, TwoHandOversOutOfRoom };
    for (const Order order : {Order::RenameCutThenMemberSaves, Order::TwoHandOversOutOfRoom}) {
        for (const mode_t folderMode : {mode_t(02770), mode_t(03770), mode_t(01777)}) {
            const bool renameCut = order == Order::RenameCutThenMemberSaves;
            SCOPED_TRACE((renameCut ? std::string("a rename cut short, ") : std::string("two hand-overs, ")) +
                         QString::number(folderMode, 8).toStdString());
            // The plan and its backup: the colleague's (a save by rename), or nobody's (the members rewrite it).
            OfficeWithBackup office(renameCut);
            using Tag = AccessListEntry;
            const AccessList members{{Tag::Owner, 6, ~0u},       {Tag::User, 6, kColleague}, {Tag::User, 6, kMember},
                                     {Tag::OwningGroup, 6, ~0u}, {Tag::Mask, 6, ~0u},        {Tag::Others, 0, ~0u}};
            setOwner(office.folder, 0, kOffice, folderMode);
            if (renameCut) setOwner(office.backup, kColleague, kOffice, 0660);
            setAccessList(office.plan, members);
            setAccessList(office.backup, members);
            const bool sticky = (folderMode & S_ISVTX) != 0;
            QStringList told;
            const auto look = [&](uid_t user) { told << QString::fromUtf8(lookAs(user, office.plan)); };
            QByteArray expected;
            if (renameCut) {
                const QByteArray cut = as(kColleague, [&] {
                    replaceFile(office.plan, {"version 1"}, BackupOldFile::Yes,
                                testing::SaveReachingStep(testing::Step::Renamed, false, office.plan, [] { ::_exit(0); }));
                    return QByteArray("lived");
                });
                if (cut.startsWith("skip")) GTEST_SKIP() << cut.constData();
                ASSERT_EQ(readBytes(office.plan), "version 1");
                const StickyBackupSave member = saveOfficePlanAs(kNobody, office.plan, "version 2");
                ASSERT_TRUE(member.ok) << member.told.toStdString();
                EXPECT_TRUE(member.told.isEmpty()) << member.told.toStdString();
                expected = "version 1";
            } else {
                const StickyBackupSave first = saveOfficePlanAs(
                    kColleague, office.plan, "version 1", HandOverStepCalls(CutAt::NoRoomInBackup, office.backup, "version 1"));
                if (!first.skipped.isEmpty()) GTEST_SKIP() << first.skipped.toStdString();
                look(kNobody);
                EXPECT_EQ(readBytes(office.backup), "version 0");
                const StickyBackupSave second = saveOfficePlanAs(
                    kMember, office.plan, "version 2", HandOverStepCalls(CutAt::NoRoomInBackup, office.backup, "version 2"));
                ASSERT_TRUE(second.ok) << second.told.toStdString();
                expected = "version 1";
            }
            look(kNobody);
            look(kColleague);
            EXPECT_EQ(readBytes(office.backup), expected);
            QStringList wanted;
            if (!renameCut && sticky) {
                for (const char* copy : {"/.~План_bak.vrd", "/.~План_bak.vrd.2"})
                    wanted << placedTold(office.plan, office.backup, office.folder + copy, true);
                wanted << QString();
            } else {
                wanted = renameCut ? QStringList{QString(), QString()} : QStringList{QString(), QString(), QString()};
            }
            EXPECT_EQ(told, wanted);
            // What the colleague's saves left beside the backup went at the colleague's look.
            EXPECT_EQ(QDir(office.folder).entryList({".~План_bak.vrd", ".~vrd*.bak"}, QDir::Files | QDir::Hidden),
                      QStringList());
            EXPECT_TRUE(ownBackupsIn(office.folder).isEmpty()) << ownBackupsIn(office.folder).join(' ').toStdString();
        }
    }
}

// A colleague's copy left begun on the backup as it was, which a rename since replaced by another file: the copy a
// member's hand-over into that file left torn is the latest begun of that file's records, whatever the older one's
// order, and the next open makes the backup whole from it.
TEST(StickyFolderBackup, ACopyIsJudgedLatestAmongTheRecordsOfItsOwnBackupFileAlone) {
    constexpr uid_t kMember = 4245;
    OfficeWithBackup office(false);
    using Tag = AccessListEntry;
    const AccessList members{{Tag::Owner, 6, ~0u},       {Tag::User, 6, kColleague}, {Tag::User, 6, kMember},
                             {Tag::OwningGroup, 6, ~0u}, {Tag::Mask, 6, ~0u},        {Tag::Others, 0, ~0u}};
    setAccessList(office.plan, members);
    setAccessList(office.backup, members);
    const StickyBackupSave first = saveOfficePlanAs(kColleague, office.plan, "version 1",
                                                    HandOverStepCalls(CutAt::BackupCut, office.backup, "version 1"));
    if (!first.skipped.isEmpty()) GTEST_SKIP() << first.skipped.toStdString();
    // Nobody, the plan's and the backup's owner, saves by rename: the backup becomes another file.
    const StickyBackupSave owners = saveOfficePlanAs(kNobody, office.plan, "version 2");
    ASSERT_TRUE(owners.ok) << owners.told.toStdString();
    ASSERT_EQ(readBytes(office.backup), "version 1");
    ASSERT_TRUE(QFile::exists(office.folder + "/.~План_bak.vrd"));
    const StickyBackupSave second = saveOfficePlanAs(kMember, office.plan, "version 3",
                                                     HandOverStepCalls(CutAt::BackupCut, office.backup, "version 3"));
    ASSERT_TRUE(second.ok || second.told == "the child gave no answer");
    EXPECT_EQ(lookAs(kNobody, office.plan),
              placedTold(office.plan, office.backup, office.folder + "/.~План_bak.vrd.2", true).toUtf8());
    EXPECT_EQ(readBytes(office.backup), "version 2");
}

}  // namespace
}  // namespace veredan
