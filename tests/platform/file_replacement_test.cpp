#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/text_file.h"
#include "platform/write_failure.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::writeBytes;

TEST(WriteFailure, EachReasonOfTheSystemIsToldInRussianWithWhatToDo) {
    struct Case { int errorNumber; const char* said; };
    const Case cases[] = {
        {ENOSPC, "на диске недостаточно места"},
        {EDQUOT, "квота на диске"},
        {EACCES, "нет прав на запись"},
        {EPERM, "нет прав на запись"},
        {EROFS, "только для чтения"},
        {ENOENT, "папка для файла не найдена"},
        {ENOTDIR, "папка для файла не найдена"},
        {EFBIG, "файл слишком велик"},
        {EISDIR, "уже есть папка"},
        {ENAMETOOLONG, "слишком длинное имя"},
        {EIO, "ошибка ввода-вывода"},
        {EPROTO, "(код 71)"},  // no text of its own: the system's words and the number
        {0, "не сообщила причину"},
    };
    for (const Case& c : cases) {
        const QString reason = writeFailureReason(c.errorNumber);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.said), Qt::CaseInsensitive)) << c.errorNumber << reason.toStdString();
        EXPECT_FALSE(reason.contains(QStringLiteral("Неизвестная ошибка"), Qt::CaseInsensitive)) << c.errorNumber;
        // What to do follows the reason, as a sentence of its own.
        EXPECT_GE(reason.count(QStringLiteral(". ")), 1) << c.errorNumber << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(QLatin1Char('.'))) << c.errorNumber;
    }
    EXPECT_NE(writeFailureReason(ENOSPC), writeFailureReason(EACCES));
    EXPECT_NE(writeFailureReason(EROFS), writeFailureReason(ENOENT));
}

// The system calls of a disk with a given room: written bytes take room, a
// removed file gives its bytes back when it was the file's last name, a hard
// link takes none. A call may also be made to fail with an error number, and
// every existing file be one the user may only read. The calls that change
// the folder are logged by file names, a temporary's random end as ".tmp".
class SmallDisk final : public FileCalls {
public:
    enum class Call { None, Create, Write, Sync, Close, Rename, SyncFolder };

    mutable std::optional<qint64> room;  // none: as much as the real disk has
    bool linksRefused = false;   // as FAT or a network share answers
    bool readOnlyFiles = false;  // the user may not write an existing file
    Call failing = Call::None;
    int failure = 0;
    mutable QStringList log;

    int createNew(const QByteArray& path, int& descriptor) const override {
        if (failing == Call::Create) return failure;
        log << "create " + name(path);
        return FileCalls::createNew(path, descriptor);
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (failing == Call::Write) return failure;
        if (room && size > *room) {
            // As a full disk does: what fits is written, then ENOSPC.
            FileCalls::writeAll(descriptor, data, *room);
            *room = 0;
            return ENOSPC;
        }
        if (room) *room -= size;
        return FileCalls::writeAll(descriptor, data, size);
    }
    int sync(int descriptor) const override {
        return failing == Call::Sync ? failure : FileCalls::sync(descriptor);
    }
    int close(int descriptor) const override {
        const int closed = FileCalls::close(descriptor);
        return failing == Call::Close ? failure : closed;
    }
    int rename(const QByteArray& from, const QByteArray& to) const override {
        if (failing == Call::Rename) return failure;
        log << "rename " + name(from) + " " + name(to);
        if (room) *room += lastNameSize(to);  // the replaced file's room comes back
        return FileCalls::rename(from, to);
    }
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        if (linksRefused) return EPERM;
        log << "link " + name(existing) + " " + name(newName);
        return FileCalls::link(existing, newName);
    }
    int remove(const QByteArray& path) const override {
        log << "remove " + name(path);
        if (room) *room += lastNameSize(path);
        return FileCalls::remove(path);
    }
    int checkWritable(const QByteArray& path) const override {
        return readOnlyFiles ? EACCES : FileCalls::checkWritable(path);
    }
    int syncFolder(const QByteArray& folder) const override {
        log << "sync folder";
        return failing == Call::SyncFolder ? failure : FileCalls::syncFolder(folder);
    }

private:
    static qint64 lastNameSize(const QByteArray& path) {
        struct stat info {};
        if (::stat(path.constData(), &info) != 0 || info.st_nlink != 1) return 0;
        return info.st_size;
    }
    static QString name(const QByteArray& path) {
        static const QRegularExpression randomEnd(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
        return QFileInfo(QFile::decodeName(path)).fileName().replace(randomEnd, QStringLiteral(".tmp"));
    }
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// A plan rewritten on a disk with room for its new copy: the backup is a
// second name for the old file where links are allowed, a copy where they are
// not. A save that cannot fit leaves the disk as it was: the old plan, the
// earlier backup byte for byte, and nothing the save made. The message is the
// full disk's own, with no word of room given back (a second name frees none).
TEST(FileReplacement, BackupCostsNoRoomWhereLinksAreAllowedAndAFullDiskLeavesEverythingAsItWas) {
    const QByteArray oldPlan(4000, 'o');
    const QByteArray newPlan(4100, 'n');
    const QByteArray earlierBackup("previous backup");
    struct Case {
        const char* name;
        bool linksRefused;
        qint64 room;
        bool saved;
    };
    const Case cases[] = {
        {"links, room for one new copy", false, 4200, true},
        {"links, room for nothing", false, 0, false},
        {"links, room for part of the new copy", false, 4000, false},
        {"no links, room for a copy and the new plan", true, 8200, true},
        {"no links, room for one new copy", true, 4200, false},
        {"no links, room for the backup copy only", true, 4000, false},
        {"no links, room for part of the backup copy", true, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        const QString backup = home.file("План_bak.vrd");
        writeBytes(plan, oldPlan);
        writeBytes(backup, earlierBackup);
        const ino_t oldInode = inodeOf(plan);
        SmallDisk disk;
        disk.linksRefused = c.linksRefused;
        disk.room = c.room;

        const FileReplacement written = replaceFile(plan, {newPlan}, BackupOldFile::Yes, disk);

        EXPECT_EQ(written.ok, c.saved) << written.error.toStdString();
        EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"})) << "no temporary is left";
        if (c.saved) {
            EXPECT_EQ(readBytes(plan), newPlan);
            EXPECT_EQ(readBytes(backup), oldPlan);
            EXPECT_EQ(inodeOf(backup) == oldInode, !c.linksRefused) << "the backup is the old file under a second name";
        } else {
            EXPECT_EQ(written.errorNumber, ENOSPC);
            EXPECT_FALSE(written.targetReadOnly);
            EXPECT_EQ(written.error, writeFailureReason(ENOSPC));
            EXPECT_FALSE(written.error.contains(QStringLiteral("чтобы не занимать место")));
            EXPECT_EQ(readBytes(plan), oldPlan);
            EXPECT_EQ(inodeOf(plan), oldInode);
            EXPECT_EQ(readBytes(backup), earlierBackup);
        }
    }
}

// Whichever call fails, its own reason reaches the user, the old file and the
// earlier backup keep their content and no part of the new file or of the new
// backup is left beside them.
TEST(FileReplacement, FailingCallIsToldByItsReasonAndLeavesTheDiskAsItWas) {
    struct Case {
        SmallDisk::Call call;
        int failure;
        const char* said;
    };
    const Case cases[] = {
        {SmallDisk::Call::Create, EACCES, "Нет прав на запись"},
        {SmallDisk::Call::Create, EROFS, "только для чтения"},
        {SmallDisk::Call::Write, EFBIG, "слишком велик"},
        {SmallDisk::Call::Write, EIO, "ввода-вывода"},
        {SmallDisk::Call::Sync, ENOSPC, "недостаточно места"},  // a disk that tells only when the data go out
        {SmallDisk::Call::Close, EDQUOT, "квота"},
        {SmallDisk::Call::Rename, EBUSY, "занят другой программой"},
    };
    for (const bool linksRefused : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.said) + (linksRefused ? ", backup copied" : ", backup linked"));
            testing::TempHome home;
            const QString path = home.file("inivrd.txt");
            writeBytes(path, "old\r\n");
            writeBytes(home.file("inivrd_bak.txt"), "earlier\r\n");
            SmallDisk disk;
            disk.linksRefused = linksRefused;
            disk.failing = c.call;
            disk.failure = c.failure;
            const FileReplacement written = replaceFile(path, {"new", "\r\n"}, BackupOldFile::Yes, disk);
            EXPECT_FALSE(written.ok);
            EXPECT_EQ(written.errorNumber, c.failure);
            EXPECT_EQ(written.error, writeFailureReason(c.failure));
            EXPECT_TRUE(written.error.contains(QString::fromUtf8(c.said))) << written.error.toStdString();
            EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
            EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("earlier\r\n"));
            EXPECT_EQ(filesIn(home.path()), QStringList({"inivrd.txt", "inivrd_bak.txt"}));
        }
    }
}

// The earlier backup is replaced only once the new file stands under the
// file's name, and the folder is synced after both renames, so neither a
// failure nor a power loss meets a backup of a file not replaced.
TEST(FileReplacement, TheEarlierBackupIsReplacedOnlyAfterTheNewFileAndTheFolderIsSyncedLast) {
    struct Case {
        const char* name;
        bool linksRefused;
        QString backupMade;
    };
    const Case cases[] = {
        {"linked", false, "link inivrd.txt inivrd_bak.txt.tmp"},
        {"copied", true, "create inivrd_bak.txt.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        writeBytes(home.file("inivrd.txt"), "old");
        writeBytes(home.file("inivrd_bak.txt"), "earlier");
        SmallDisk disk;
        disk.linksRefused = c.linksRefused;
        ASSERT_TRUE(replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::Yes, disk).ok);
        EXPECT_EQ(disk.log, QStringList({c.backupMade, "create inivrd.txt.tmp", "rename inivrd.txt.tmp inivrd.txt",
                                         "rename inivrd_bak.txt.tmp inivrd_bak.txt", "sync folder"}));
        EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("old"));
    }

    // A backup that cannot take the earlier one's name is removed; the save stands.
    testing::TempHome home;
    writeBytes(home.file("inivrd.txt"), "old");
    QDir(home.path()).mkdir(QStringLiteral("inivrd_bak.txt"));
    ASSERT_TRUE(replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::Yes).ok);
    EXPECT_EQ(readBytes(home.file("inivrd.txt")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(home.file("inivrd_bak.txt")).isDir());
    EXPECT_EQ(filesIn(home.path()), QStringList{"inivrd.txt"});
}

// A folder whose file system cannot sync it is no failure; a folder sync that
// fails otherwise is, as the rename may then not survive a power loss.
TEST(FileReplacement, AFolderSyncFailsTheWriteOnlyWhereTheFileSystemCouldDoIt) {
    struct Case {
        int failure;
        bool ok;
    };
    for (const Case& c : {Case{0, true}, Case{EINVAL, true}, Case{EOPNOTSUPP, true}, Case{EIO, false}}) {
        SCOPED_TRACE(c.failure);
        testing::TempHome home;
        writeBytes(home.file("inivrd.txt"), "old");
        SmallDisk disk;
        disk.failing = SmallDisk::Call::SyncFolder;
        disk.failure = c.failure;
        const FileReplacement written = replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::No, disk);
        EXPECT_EQ(written.ok, c.ok);
        EXPECT_EQ(written.errorNumber, c.ok ? 0 : c.failure);
        EXPECT_EQ(written.error, c.ok ? QString() : writeFailureReason(c.failure));
        EXPECT_EQ(disk.log.count("sync folder"), 1);
    }
}

// An existing file the user may not write is left alone, though its folder
// would let it be replaced: no backup, no temporary. A new file is not asked
// about.
TEST(FileReplacement, AFileTheUserMayOnlyReadIsNeverReplaced) {
    testing::TempHome home;
    writeBytes(home.file("План.vrd"), "old plan");
    writeBytes(home.file("План_bak.vrd"), "earlier");
    SmallDisk disk;
    disk.readOnlyFiles = true;

    const FileReplacement refused = replaceFile(home.file("План.vrd"), {"new"}, BackupOldFile::Yes, disk);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.targetReadOnly);
    EXPECT_EQ(refused.errorNumber, EACCES);
    EXPECT_EQ(refused.error, readOnlyFileReason());
    EXPECT_TRUE(disk.log.isEmpty()) << disk.log.join(", ").toStdString();
    EXPECT_EQ(readBytes(home.file("План.vrd")), QByteArray("old plan"));
    EXPECT_EQ(readBytes(home.file("План_bak.vrd")), QByteArray("earlier"));
    EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"}));

    ASSERT_TRUE(replaceFile(home.file("Новый.vrd"), {"new"}, BackupOldFile::Yes, disk).ok);
    EXPECT_EQ(readBytes(home.file("Новый.vrd")), QByteArray("new"));
}

constexpr uid_t kNobody = 65534;

// What replaceFile answered in a child process that ran it as another user.
struct ReplacementAsUser {
    QString skipped;  // why it could not be run so
    FileReplacement result;
};

// Runs replaceFile, with a backup, as the user nobody (with the given groups
// besides its own) in a child process: the rights change for good there, not
// in the tests. Only root may do so, as the tests run in CI.
ReplacementAsUser replaceAsNobody(const QString& path, const QByteArray& bytes, const std::vector<gid_t>& groups) {
    if (::geteuid() != 0) return {QStringLiteral("only root may run a process as another user"), {}};
    int channel[2];
    if (::pipe(channel) != 0) return {QStringLiteral("no pipe for the child's answer"), {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            answer = "skip the user nobody cannot be taken on here";
        } else if (::access(QFile::encodeName(QFileInfo(path).path()).constData(), W_OK | X_OK) != 0) {
            answer = "skip the temporary folder is out of the user nobody's reach";
        } else {
            const FileReplacement r = replaceFile(path, {bytes}, BackupOldFile::Yes);
            answer = "done " + QByteArray::number(r.ok) + ' ' + QByteArray::number(r.errorNumber) + ' ' +
                     QByteArray::number(r.targetReadOnly) + ' ' + r.error.toUtf8();
        }
        const ssize_t written = ::write(channel[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t got = 0; child > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        answer.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (answer.startsWith("skip ")) return {QString::fromUtf8(answer.mid(5)), {}};
    ReplacementAsUser outcome;
    const QList<QByteArray> parts = answer.split(' ');
    if (parts.size() < 4 || parts[0] != "done") {
        outcome.result.error = QStringLiteral("the child process gave no answer");
        return outcome;
    }
    outcome.result.ok = parts[1] == "1";
    outcome.result.errorNumber = parts[2].toInt();
    outcome.result.targetReadOnly = parts[3] == "1";
    const qsizetype textStart = parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 4;
    outcome.result.error = QString::fromUtf8(answer.mid(textStart));
    return outcome;
}

// The real rights of a user who is not root, in a folder that user owns and
// so may write in: a plan the user may only read (mode 0444, the user's way
// of saying "do not change it", or another user's file) is refused and the
// disk left as it was; a plan the user may write keeps its mode and, where
// its owner cannot be given, its group.
TEST(FileReplacement, TheUsersRightsToTheFileDecideNotTheFolders) {
    constexpr gid_t kSharedGroup = 4242;  // the plan owner's group, which the user belongs to
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool saved;
        uid_t ownerAfter;
    };
    const Case cases[] = {
        {"the user's own plan made read-only", kNobody, kNobody, 0444, false, kNobody},
        {"another user's plan the user may read", 0, 0, 0644, false, 0},
        {"another user's plan the group may write", 0, kSharedGroup, 0664, true, kNobody},
        {"the user's own plan", kNobody, kNobody, 0640, true, kNobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        const QString folder = root.filePath("Планы");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
        const QString plan = folder + "/План.vrd";
        const QString backup = folder + "/План_bak.vrd";
        writeBytes(plan, "old plan");
        writeBytes(backup, "earlier");
        ASSERT_EQ(::chown(QFile::encodeName(plan).constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), c.mode), 0);
        const ino_t oldInode = inodeOf(plan);

        const ReplacementAsUser run = replaceAsNobody(plan, "new plan", {kSharedGroup});
        if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();

        EXPECT_EQ(run.result.ok, c.saved) << run.result.error.toStdString();
        EXPECT_EQ(filesIn(folder), QStringList({"План.vrd", "План_bak.vrd"}));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(plan).constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, c.ownerAfter);
        EXPECT_EQ(after.st_gid, c.group);
        if (c.saved) {
            EXPECT_EQ(readBytes(plan), QByteArray("new plan"));
            EXPECT_EQ(readBytes(backup), QByteArray("old plan"));
        } else {
            EXPECT_TRUE(run.result.targetReadOnly);
            EXPECT_EQ(run.result.errorNumber, EACCES);
            EXPECT_EQ(run.result.error, readOnlyFileReason());
            EXPECT_EQ(readBytes(plan), QByteArray("old plan"));
            EXPECT_EQ(inodeOf(plan), oldInode);
            EXPECT_EQ(readBytes(backup), QByteArray("earlier"));
        }
    }
}

// The real system's refusals, as the byte and text writers report them.
TEST(FileReplacement, RealRefusalsAreNamedByTheirReason) {
    testing::TempHome home;
    const FileBytesWrite noFolder = writeFileBytes(home.file("absent/file.txt"), QByteArray("x"));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.error, writeFailureReason(ENOENT));

    QDir(home.path()).mkdir(QStringLiteral("folder.vrd"));
    const TextFileWrite onFolder = writeTextFile(home.file("folder.vrd"), {QStringLiteral("x")});
    EXPECT_FALSE(onFolder.ok);
    EXPECT_EQ(onFolder.error, writeFailureReason(EISDIR));
    EXPECT_EQ(filesIn(home.path()), QStringList()) << "the new content is not left beside the folder";

    const FileBytesWrite appended = appendFileBytes(home.file("folder.vrd"), "x");
    EXPECT_FALSE(appended.ok);
    EXPECT_FALSE(appended.error.isEmpty());
}

TEST(FileReplacement, ReplacedFileKeepsItsPermissionsAndLinksAreWrittenThrough) {
    testing::TempHome home;
    const QString target = home.file("target.txt");
    writeBytes(target, "old");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(QFile::link(target, home.file("link.txt")));

    ASSERT_TRUE(replaceFile(home.file("link.txt"), {"new"}, BackupOldFile::No).ok);
    EXPECT_TRUE(QFileInfo(home.file("link.txt")).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace veredan
