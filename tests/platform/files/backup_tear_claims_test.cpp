// Which hand-over copy may make a torn backup whole. Two members of the office
// save nobody's plan in the sticky folder, each handing the version before its
// save over to nobody's backup in place from a copy of its own; the copies stay
// beside the backup until their owners' next looks, for the folder keeps them
// from everybody else. Only the copy whose change of the backup began last may
// claim a tear of it, and only a copy that began one; and the copy, marked, and
// its name are on the disk before the backup is touched, so that a power loss
// there leaves a copy the next look can act on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "office_folder_fixture.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/backup_record.h"
#include "platform/files/file_replacement.h"
#include "platform/files/file_writing_steps.h"
#include "platform/user_names.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using office_folder::kColleague;
using office_folder::kOffice;
using office_folder::kOtherMember;
using office_folder::setOwner;
using testing::kNobody;
using testing::readBytes;

// The office's other member: like the colleague, a member through the access lists alone.
ino_t inodeAt(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

ino_t inodeOfOpen(int descriptor) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 ? info.st_ino : 0;
}

// The office's sticky folder with the plan ("before"; nobody's, or the colleague's) and nobody's backup "earlier",
// which both members may write through their access lists (the backup giving nobody more than the plan): a member's
// save rewrites the plan in place, the plan's owner's renames it, and either hands the version before it over to the
// backup in place.
struct MembersOffice : office_folder::OfficeFolder {
    QString backup;
    QString backupName = QStringLiteral("План_bak.vrd");

    explicit MembersOffice(const QByteArray& before, uid_t planOwner = kNobody) : OfficeFolder(before) {
        backup = folder + '/' + backupName;
        testing::writeBytes(backup, "earlier");
        setOwner(backup, kNobody, kOffice, 0660);
        setOwner(plan, planOwner, kOffice, 0660);
        using Tag = AccessListEntry;
        const QByteArray members = AccessListValue({{Tag::Owner, 6, ~0u},
                                                    {Tag::User, 6, kColleague},
                                                    {Tag::User, 6, kOtherMember},
                                                    {Tag::OwningGroup, 6, ~0u},
                                                    {Tag::Mask, 6, ~0u},
                                                    {Tag::Others, 0, ~0u}});
        for (const QString& path : {plan, backup})
            EXPECT_EQ(::setxattr(QFile::encodeName(path).constData(), kAccessListAttribute, members.constData(),
                                 size_t(members.size()), 0),
                      0)
                << std::strerror(errno);
    }
    // The copies the saves left beside the backup, under the backup's record names.
    QStringList copies() const {
        return QDir(folder).entryList({".~" + backupName + '*'}, QDir::Files | QDir::Hidden | QDir::System);
    }
};

// Where a save's hand-over is cut short: the process killed as a crash ends it.
enum class HandOverCut {
    None,
    BeforeBegun,     // as its named, marked copy is to be marked begun
    BackupTouched,   // once its first cut or write of the backup is made (a rewrite cuts it to nothing first)
};

// The system's calls of a save, but its hand-over is killed where the cut says. The copy is the file the save names
// beside the backup (".~<backup>..."), the backup the file of the backup's number; a look's rewrite of the backup
// before the save names its copy is let be.
class HandOverKilled final : public FileCalls {
public:
    HandOverKilled(HandOverCut cut, const QString& backup)
        : m_cut(cut),
          m_backup(inodeAt(backup)),
          m_recordNames(".~" + QFile::encodeName(QFileInfo(backup).fileName())) {}
    // The copy is made under its record name.
    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        const int error = FileCalls::createNew(path, mode, descriptor);
        if (error == 0 && path.mid(path.lastIndexOf('/') + 1).startsWith(m_recordNames))
            m_named = inodeOfOpen(descriptor);
        return error;
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        const int error = FileCalls::writeAll(descriptor, data, size);
        after(descriptor);
        return error;
    }
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override {
        if (QByteArray(data, int(size)).startsWith("begun ")) before(descriptor);
        const int error = FileCalls::writeAllAt(descriptor, data, size, offset);
        after(descriptor);
        return error;
    }
    int truncate(int descriptor, qint64 size) const override {
        const int error = FileCalls::truncate(descriptor, size);
        after(descriptor);
        return error;
    }

private:
    void before(int descriptor) const {
        if (m_cut == HandOverCut::BeforeBegun && m_named != 0 && inodeOfOpen(descriptor) == m_named) ::_exit(0);
    }
    void after(int descriptor) const {
        if (m_cut == HandOverCut::BackupTouched && m_named != 0 && inodeOfOpen(descriptor) == m_backup) ::_exit(0);
    }
    HandOverCut m_cut;
    ino_t m_backup;
    QByteArray m_recordNames;
    mutable ino_t m_named = 0;
};

// A save of the plan by that user, cut short as the calls say: "ok" or "failed", the look's notice, the warning (or
// error); "" where it was killed, "skip ..." where no other user may be taken on.
QByteArray saveAs(uid_t user, const QString& plan, const QByteArray& content, const FileCalls& calls) {
    return testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] {
        const FileReplacement r = replaceFile(plan, {content}, BackupOldFile::Yes, calls);
        return QByteArray(r.ok() ? "ok" : "failed") + '\n' + r.notice.text.toUtf8() + '\n' +
               (r.ok() ? r.warning : r.error).toUtf8();
    });
}

// What a look told, in short: which copy it said it made the torn backup whole from, or nothing; else what it said.
std::string toldInShort(const QByteArray& told, const MembersOffice& office) {
    if (told.isEmpty()) return "nothing";
    for (const QString& copy : {".~" + office.backupName, ".~" + office.backupName + ".2"}) {
        const BackupRecordFound restored{office.backup, office.folder + '/' + copy, true, true, 0, {}};
        if (QString::fromUtf8(told) == BackupRecordMessage(restored, office.plan))
            return "restored from " + copy.toStdString();
    }
    return told.toStdString();
}

// Who looks at the plan after the saves, and how.
enum class Look { NobodyOpens, ColleagueOpens, MemberOpens, NobodySaves };

std::string lookName(Look look) {
    switch (look) {
    case Look::NobodyOpens: return "nobody opens";
    case Look::ColleagueOpens: return "the colleague opens";
    case Look::MemberOpens: return "the member opens";
    case Look::NobodySaves: return "nobody saves";
    }
    return {};
}

// Two members save the same content into nobody's plan, the colleague first, each hand-over cut short as the row
// says; between them a program writes a head of the plan's first content into it, so that the member's save changes
// the plan (a save of what the plan holds hands nothing over). Then the three users look at the plan in the row's
// order (an open, or nobody's save of "version 2" by a rename). The colleague's copy outlives the member's save, whose
// look may not remove it: the backup's records then hold both copies, both of them of a save that wrote what the plan
// holds. The first look makes a backup the member's hand-over tore whole from the member's copy, the later one (the
// version before the last save), and says so once; the colleague's older copy is never written into it. A copy the
// colleague's save never marked begun claims no tear, even where the backup is a head of it (the plan shortened: the
// version the member's save left in the backup is a head of the older one). Each copy goes at its owner's look.
TEST(BackupTearClaims, OnlyTheLatestBegunCopyMakesATornBackupWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give files to the office's users and run as them";
    struct Row {
        const char* what;
        QByteArray before;  // the plan's content before the two saves
        QByteArray saved;   // what both members save
        HandOverCut colleague;
        HandOverCut member;
        bool torn;  // the member's hand-over left the backup torn
        std::vector<Look> looks;
        // The member's save, run whole, first told the backup the colleague's hand-over tore, its plan changed since.
        bool memberTellsTear = false;
    };
    const auto bothTorn = [](std::vector<Look> looks) {
        return Row{"both hand-overs killed at the backup's cut", "version 0", "version 1", HandOverCut::BackupTouched,
                   HandOverCut::BackupTouched, true, std::move(looks), false};
    };
    const Row rows[] = {
        bothTorn({Look::NobodyOpens, Look::ColleagueOpens, Look::MemberOpens}),
        bothTorn({Look::MemberOpens, Look::NobodyOpens, Look::ColleagueOpens}),
        bothTorn({Look::NobodySaves, Look::ColleagueOpens, Look::MemberOpens}),
        {"the colleague's hand-over killed before it began, the member's whole, the plan shortened",
         "version 0\nthe last line\n", "version 0\n", HandOverCut::BeforeBegun, HandOverCut::None, false,
         {Look::NobodyOpens, Look::ColleagueOpens, Look::MemberOpens}, false},
        // What the member's whole save writes into the backup is a head of the colleague's older copy: that copy,
        // which the member may not remove, never claims it as a tear.
        {"the colleague's hand-over killed at the backup's cut, the member's whole, the plan shortened",
         "version 0\nthe last line\n", "version 0\n", HandOverCut::BackupTouched, HandOverCut::None, false,
         {Look::NobodyOpens, Look::ColleagueOpens, Look::MemberOpens}, true},
        {"both hand-overs killed at the backup's cut, the plan shortened", "version 0\nthe last line\n",
         "version 0\n", HandOverCut::BackupTouched, HandOverCut::BackupTouched, true,
         {Look::MemberOpens, Look::NobodyOpens, Look::ColleagueOpens}, false},
    };
    for (const Row& row : rows) {
        std::string looks;
        for (const Look look : row.looks) looks += ", " + lookName(look);
        SCOPED_TRACE(row.what + looks);
        const MembersOffice office(row.before);

        const QByteArray first =
            saveAs(kColleague, office.plan, row.saved, HandOverKilled(row.colleague, office.backup));
        if (first.startsWith("skip")) GTEST_SKIP() << first.constData();
        ASSERT_EQ(first.toStdString(), "");
        ASSERT_EQ(readBytes(office.plan).toStdString(), row.saved.toStdString());
        const QByteArray between = row.before.chopped(2);
        testing::writeBytes(office.plan, between);
        ASSERT_EQ(office.copies(), QStringList{".~" + office.backupName});
        const QByteArray second =
            saveAs(kOtherMember, office.plan, row.saved, HandOverKilled(row.member, office.backup));
        const BackupRecordFound tear{office.backup, office.folder + "/.~" + office.backupName, true, false, 0,
                                     UserNameOf(kColleague), true};
        const std::string toldByMember =
            row.memberTellsTear ? BackupRecordMessage(tear, office.plan).toStdString() : "nothing";
        ASSERT_EQ(second.toStdString(),
                  row.member == HandOverCut::None
                      ? "ok\n" + (row.memberTellsTear ? second.split('\n').value(1).toStdString() : "") + "\n"
                      : "");
        if (row.member == HandOverCut::None) {
            EXPECT_EQ(toldInShort(second.split('\n').value(1), office), toldByMember);
        }
        ASSERT_EQ(readBytes(office.backup).toStdString(), row.torn ? "" : between.toStdString());

        std::vector<std::string> told;
        for (const Look look : row.looks) {
            const uid_t user = look == Look::ColleagueOpens ? kColleague
                               : look == Look::MemberOpens  ? kOtherMember
                                                            : kNobody;
            if (look == Look::NobodySaves) {
                const QByteArrayList saved = saveAs(user, office.plan, "version 2", systemFileCalls()).split('\n');
                ASSERT_EQ(saved.size(), 3) << saved.join('\n').constData();
                EXPECT_EQ(saved[0] + saved[2], "ok");
                told.push_back(toldInShort(saved[1], office));
            } else {
                told.push_back(toldInShort(testing::RunAsUser({user, kOffice, {kOffice}, 077}, [&] {
                    return testing::LookAsAReadTells(office.plan).toUtf8();
                }), office));
            }
        }
        const std::string restored = row.torn ? "restored from .~" + office.backupName.toStdString() + ".2" : "nothing";
        EXPECT_EQ(told, std::vector<std::string>({restored, "nothing", "nothing"}));
        // The version before the last save that changed the plan: nobody's, where nobody saved.
        const bool nobodySaved = row.looks.front() == Look::NobodySaves;
        EXPECT_EQ(readBytes(office.backup).toStdString(), (nobodySaved ? row.saved : between).toStdString());
        EXPECT_EQ(readBytes(office.plan).toStdString(),
                  row.looks.front() == Look::NobodySaves ? "version 2" : row.saved.toStdString());
        EXPECT_EQ(office.copies(), QStringList());
    }
}

// The system's calls of a save, telling what a power loss would find on the disk at the moment the save first cuts
// or writes the backup (the file of the backup's number): the hand-over's copy under a record name beside it, with
// the old content and its mark after it; whether anything written into the copy since is not yet synced; whether
// its name is not yet synced in the folder.
class BackupTouchWatch final : public FileCalls {
public:
    BackupTouchWatch(const MembersOffice& office, const QByteArray& old)
        : m_folder(office.folder), m_backupName(office.backupName), m_backup(inodeAt(office.backup)), m_old(old) {}
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        written(descriptor);
        return FileCalls::writeAll(descriptor, data, size);
    }
    int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const override {
        written(descriptor);
        return FileCalls::writeAllAt(descriptor, data, size, offset);
    }
    int truncate(int descriptor, qint64 size) const override {
        written(descriptor);
        return FileCalls::truncate(descriptor, size);
    }
    int sync(int descriptor) const override {
        const ino_t file = inodeOfOpen(descriptor);
        const int error = FileCalls::sync(descriptor);
        if (error == 0) m_unsynced.erase(file);
        return error;
    }
    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        const int error = FileCalls::createNew(path, mode, descriptor);
        if (error == 0 && QFile::decodeName(path.mid(path.lastIndexOf('/') + 1)).startsWith(".~" + m_backupName))
            m_nameUnsynced = true;
        return error;
    }
    int syncFolder(const QByteArray& folder) const override {
        const int error = FileCalls::syncFolder(folder);
        // A file system that syncs no folder makes its names durable as they are made.
        if (error == 0 || folderSyncUnsupported(error)) m_nameUnsynced = false;
        return error;
    }
    // What the disk held as the backup was first touched; "" where it never was.
    const QByteArray& seen() const { return m_seen; }

private:
    void written(int descriptor) const {
        const ino_t file = inodeOfOpen(descriptor);
        if (file == m_backup && m_seen.isEmpty()) m_seen = onDisk();
        m_unsynced.insert(file);
    }
    QByteArray onDisk() const {
        const QStringList names =
            QDir(m_folder).entryList({".~" + m_backupName + '*'}, QDir::Files | QDir::Hidden | QDir::System);
        if (names.size() != 1) return "copies beside the backup: " + names.join(' ').toUtf8();
        const QString copy = m_folder + '/' + names.front();
        const QByteArray bytes = readBytes(copy);
        return names.front().toUtf8() +
               (bytes.startsWith(m_old) && bytes.size() > m_old.size() ? " holds the old content and its mark"
                                                                       : " holds " + bytes) +
               (m_unsynced.count(inodeAt(copy)) != 0 ? ", written since its last sync" : ", synced") +
               (m_nameUnsynced ? ", its name not synced" : ", its name synced");
    }
    QString m_folder;
    QString m_backupName;
    ino_t m_backup;
    QByteArray m_old;
    mutable std::set<ino_t> m_unsynced;  // the files written since their last sync
    mutable bool m_nameUnsynced = false;  // a file took a record name since the folder's last sync
    mutable QByteArray m_seen;
};

// A member's save (the plan rewritten in place) and the plan's owner's (renamed) hand the version before them over
// to nobody's backup: when the backup is first cut, its copy stands beside it under a record name, marked, with
// every byte written into it synced, and its name synced in the folder, so that a power loss from then on leaves a
// copy the next look makes the backup whole from; only then the backup is touched.
TEST(BackupTearClaims, TheMarkedCopyAndItsNameAreOnTheDiskBeforeTheBackupIsTouched) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give files to the office's users and run as them";
    for (const uid_t planOwner : {kNobody, kColleague}) {
        SCOPED_TRACE(planOwner == kNobody ? "a member's save in place" : "the plan's owner's save by rename");
        const MembersOffice office("version 0", planOwner);
        const QByteArray answer = testing::RunAsUser({kColleague, kOffice, {kOffice}, 077}, [&] {
            const BackupTouchWatch calls(office, "version 0");
            const FileReplacement r = replaceFile(office.plan, {"version 1"}, BackupOldFile::Yes, calls);
            return QByteArray(r.ok() ? "ok" : "failed: " + r.error.toUtf8()) + '\n' + calls.seen();
        });
        if (answer.startsWith("skip")) GTEST_SKIP() << answer.constData();
        EXPECT_EQ(answer.toStdString(), "ok\n.~" + office.backupName.toStdString() +
                                            " holds the old content and its mark, synced, its name synced");
        EXPECT_EQ(readBytes(office.backup).toStdString(), "version 0");
        EXPECT_EQ(office.copies(), QStringList());
    }
}

}  // namespace
}  // namespace veredan
