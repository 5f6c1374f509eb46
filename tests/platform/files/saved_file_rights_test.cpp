#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/file_replacement.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/files/save_steps.h"
#include "support/as_nobody.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::RunAsUser;
using testing::TestUser;
using testing::writeBytes;

constexpr uid_t kPlanOwner = 4243;
constexpr uid_t kSaver = 4244;
constexpr uid_t kMember = 4245;          // in the folder's group only: the plan grants this user nothing
constexpr gid_t kFolderGroup = 4250;     // the group of the shared folder: the saver and the member
constexpr gid_t kPlanGroup = 4251;       // the plan's group: the saver is not in it
constexpr gid_t kSaversOwnGroup = 4252;  // a group of the saver's own

// The plan's access list: its owner reads and writes, the saver too (by a
// named entry), its group reads, nobody else anything.
QByteArray accessListLettingSaverWrite() {
    QByteArray list;
    const auto add = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        char bytes[8];
        std::memcpy(bytes, &tag, 2);
        std::memcpy(bytes + 2, &permissions, 2);
        std::memcpy(bytes + 4, &id, 4);
        list.append(bytes, 8);
    };
    const std::uint32_t version = 2;
    list.append(reinterpret_cast<const char*>(&version), 4);
    add(0x01, 6, ~0u);
    add(0x02, 6, kSaver);
    add(0x04, 4, ~0u);
    add(0x10, 6, ~0u);
    add(0x20, 0, ~0u);
    return list;
}

QByteArray accessListOf(const QString& path) {
    QByteArray value(4096, '\0');
    const ssize_t got = ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", value.data(),
                                   size_t(value.size()));
    return got < 0 ? QByteArray() : value.left(got);
}

struct SharedFolder {
    QTemporaryDir root;
    QString folder;
    QString plan;

    SharedFolder(mode_t folderMode, uid_t owner, gid_t group, mode_t planMode) {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        folder = root.filePath("Общая");
        QDir().mkdir(folder);
        ::chown(QFile::encodeName(folder).constData(), 0, kFolderGroup);
        ::chmod(QFile::encodeName(folder).constData(), folderMode);
        plan = folder + "/План.vrd";
        writeBytes(plan, QByteArray(20000, 'o'));
        ::chown(QFile::encodeName(plan).constData(), owner, group);
        ::chmod(QFile::encodeName(plan).constData(), planMode);
    }
};

// A save by a user who may write the plan only through a named entry of its
// access list, and is not in the plan's group: in place, so that the plan
// keeps its owner, group and access list; the record and both contents
// beside it while the save runs (seen as the old content's copy is synced), and the backup it leaves, carry no rights
// but their owner's, so that a member of the folder's group whom the plan
// grants nothing can read none of them; the plan's owner still reads the
// plan. In a folder with the sticky bit and in one without.
TEST(SavedFileRights, ANamedAccessListWritersSaveGrantsTheFoldersGroupNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    for (const mode_t folderMode : {03770u, 02770u}) {
        SCOPED_TRACE(folderMode);
        SharedFolder office(folderMode, kPlanOwner, kPlanGroup, 0640);
        const QByteArray accessList = accessListLettingSaverWrite();
        if (::setxattr(QFile::encodeName(office.plan).constData(), "system.posix_acl_access", accessList.constData(),
                       size_t(accessList.size()), 0) != 0)
            GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &before), 0);

        const QByteArray answer = RunAsUser({kSaver, kFolderGroup, {kFolderGroup}, 007}, [&] {
            QByteArray seen;
            const testing::SaveReachingStep calls(testing::Step::OldCopied, false, office.plan, [&] {
                for (const QString& name :
                     QDir(office.folder).entryList({".~vrd*"}, QDir::Files | QDir::Hidden, QDir::Name)) {
                    struct stat info {};
                    ::stat(QFile::encodeName(office.folder + '/' + name).constData(), &info);
                    seen += QByteArray::number(info.st_mode & 0777, 8) + ' ' +
                            QByteArray::number(accessListOf(office.folder + '/' + name).size()) + '\n';
                }
            });
            const FileReplacement saved = replaceFile(office.plan, {QByteArray(30000, 'n')}, BackupOldFile::Yes, calls);
            return (saved.ok() ? QByteArray("saved\n") : "not saved " + saved.error.toUtf8() + '\n') + seen;
        });
        ASSERT_TRUE(answer.startsWith("saved\n")) << answer.constData();
        QList<QByteArray> seen = answer.mid(6).split('\n');
        seen.removeAll(QByteArray());
        EXPECT_EQ(seen.size(), 3) << answer.constData();
        for (const QByteArray& file : seen) EXPECT_EQ(file, "600 0") << "a file of the save is open to others";

        EXPECT_EQ(readBytes(office.plan), QByteArray(30000, 'n'));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kPlanOwner);
        EXPECT_EQ(after.st_gid, kPlanGroup);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(accessListOf(office.plan), accessList);
        const QString backup = office.folder + "/План_bak.vrd";
        EXPECT_EQ(readBytes(backup), QByteArray(20000, 'o'));
        struct stat kept {};
        ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &kept), 0);
        EXPECT_EQ(kept.st_mode & 0077, 0u);
        EXPECT_TRUE(accessListOf(backup).isEmpty());
        // As the kernel judges it: the member reads neither the plan nor its backup; the plan's owner reads the plan.
        // Both are in the folder's group, so as to reach its names.
        const auto reads = [&](uid_t user, gid_t group, const QString& path) {
            return RunAsUser({user, group, {group, kFolderGroup}}, [&] {
                return QByteArray(::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0
                                      ? "reads"
                                      : "refused");
            });
        };
        EXPECT_EQ(reads(kMember, kFolderGroup, office.plan), "refused");
        EXPECT_EQ(reads(kMember, kFolderGroup, backup), "refused");
        EXPECT_EQ(reads(kPlanOwner, kPlanGroup, office.plan), "reads");
    }
}

// Such a save cut short in its rewrite leaves files that only its saver may
// read: the plan's owner, who may write the plan, cannot tell whether it is
// torn, so the plan is neither read nor written, and the owner is told
// whose save it was and which record to ask about. The saver's own next
// look finishes it.
TEST(SavedFileRights, ASaveCutShortWhoseFilesAreClosedToTheOpenerIsToldWithItsSaver) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    SharedFolder office(03770, kPlanOwner, kPlanGroup, 0660);
    const QByteArray accessList = accessListLettingSaverWrite();
    if (::setxattr(QFile::encodeName(office.plan).constData(), "system.posix_acl_access", accessList.constData(),
                   size_t(accessList.size()), 0) != 0)
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    const QByteArray saved(30000, 'n');
    const TestUser saver{kSaver, kFolderGroup, {kFolderGroup}, 007};
    RunAsUser(saver, [&] {
        const testing::SaveReachingStep calls(testing::Step::MidRewrite, false, office.plan, [] { ::_exit(0); });
        replaceFile(office.plan, {saved}, BackupOldFile::Yes, calls);
        return QByteArray();
    });
    const QByteArray torn = readBytes(office.plan);
    ASSERT_NE(torn, saved);
    ASSERT_NE(torn, QByteArray(20000, 'o'));

    const QByteArray told = RunAsUser({kPlanOwner, kPlanGroup, {kPlanGroup, kFolderGroup}}, [&] {
        const InterruptedRewrite found = FinishInterruptedRewrite(office.plan);
        return QByteArray::number(int(found.outcome)) + ' ' + InterruptedRewriteMessage(found, office.plan).toUtf8();
    });
    EXPECT_TRUE(told.startsWith(QByteArray::number(int(InterruptedRewrite::Outcome::Unreadable)) + ' '))
        << told.constData();
    EXPECT_TRUE(told.contains(QByteArray::number(kSaver)) && told.contains(".rewrite")) << told.constData();
    EXPECT_EQ(readBytes(office.plan), torn);

    const QByteArray finished = RunAsUser(saver, [&] {
        return QByteArray::number(int(FinishInterruptedRewrite(office.plan).outcome));
    });
    EXPECT_EQ(finished, QByteArray::number(int(InterruptedRewrite::Outcome::FinishedNew)));
    EXPECT_EQ(readBytes(office.plan), saved);
}

// The saver's own plan in a folder with the set-group-ID bit, whose new
// files take the folder's group: saved by rename only where the plan's
// group can be given to the new file (the saver is in it), and in place
// where it cannot, so the plan never passes to the folder's group.
TEST(SavedFileRights, APlanSavedInASetGroupIdFolderKeepsItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as the office's users";
    struct Case {
        const char* name;
        gid_t planGroup;
        bool renamed;
    };
    for (const Case& c : {Case{"the saver in the plan's group", kSaversOwnGroup, true},
                          Case{"the saver not in the plan's group", kPlanGroup, false}}) {
        SCOPED_TRACE(c.name);
        SharedFolder office(02770, kSaver, c.planGroup, 0660);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &before), 0);
        const QByteArray answer = RunAsUser({kSaver, kFolderGroup, {kFolderGroup, kSaversOwnGroup}, 007}, [&] {
            const FileReplacement saved = replaceFile(office.plan, {"new"}, BackupOldFile::Yes);
            return saved.ok() ? QByteArray::number(int(saved.outcome)) : saved.error.toUtf8();
        });
        const auto expected = c.renamed ? FileReplacement::Outcome::Renamed : FileReplacement::Outcome::RewrittenInPlace;
        EXPECT_EQ(answer, QByteArray::number(int(expected)));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(office.plan).constData(), &after), 0);
        EXPECT_EQ(after.st_gid, c.planGroup);
        EXPECT_EQ(after.st_uid, kSaver);
        EXPECT_EQ(after.st_mode & 07777, 0660u);
        EXPECT_EQ(after.st_ino == before.st_ino, !c.renamed);
        EXPECT_EQ(readBytes(office.plan), QByteArray("new"));
    }
}

}  // namespace
}  // namespace veredan
