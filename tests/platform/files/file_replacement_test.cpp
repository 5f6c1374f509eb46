#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/user_names.h"
#include "platform/files/interrupted_rewrite.h"
#include "platform/text_file.h"
#include "platform/files/write_failure.h"
#include "support/as_nobody.h"
#include "support/read_look.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::filesIn;
using testing::kNobody;
using testing::readBytes;
using testing::RunAsNobody;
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
// files are logged by file names, a temporary's name as "tmp", and a sync as
// "sync"; the permissions a file had when it was first written to are kept.
class SmallDisk final : public FileCalls {
public:
    enum class Call { None, Create, Write, Sync, Close, Rename, SyncFolder };

    mutable std::optional<qint64> room;  // none: as much as the real disk has
    bool linksRefused = false;   // as FAT or a network share answers
    bool readOnlyFiles = false;  // the user may not write an existing file
    Call failing = Call::None;
    int failure = 0;
    // A rename onto this file name is refused with renameRefusal, as a
    // folder with the sticky bit refuses replacing another user's file.
    QString renameRefusedOnto;
    int renameRefusal = EPERM;
    // The first this many files opened for rewriting fail every write with EIO.
    mutable int rewritesFailing = 0;
    mutable QStringList log;
    mutable QList<mode_t> modesWhenWritten;
    mutable QList<mode_t> modesCreated;  // as handed to each creation

    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        if (failing == Call::Create) return failure;
        log << "create " + name(path);
        modesCreated << mode;
        return FileCalls::createNew(path, mode, descriptor);
    }
    int openForRewriting(const QByteArray& path, int& descriptor) const override {
        log << "rewrite " + name(path);
        const int error = FileCalls::openForRewriting(path, descriptor);
        if (error == 0 && rewritesFailing > 0) {
            --rewritesFailing;
            failingDescriptors.push_back(descriptor);
        }
        return error;
    }
    int truncate(int descriptor, qint64 size) const override {
        log << "truncate";
        return FileCalls::truncate(descriptor, size);
    }
    int writeAll(int descriptor, const char* data, qint64 size) const override {
        if (failing == Call::Write) return failure;
        if (std::find(failingDescriptors.begin(), failingDescriptors.end(), descriptor) != failingDescriptors.end()) {
            FileCalls::writeAll(descriptor, data, size / 2);  // part of it reaches the disk
            return EIO;
        }
        if (struct stat info {}; ::fstat(descriptor, &info) == 0 &&
                                 std::find(writtenInodes.begin(), writtenInodes.end(), info.st_ino) == writtenInodes.end()) {
            writtenInodes.push_back(info.st_ino);
            modesWhenWritten << (info.st_mode & 07777);
        }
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
        log << "sync";
        return failing == Call::Sync ? failure : FileCalls::sync(descriptor);
    }
    int close(int descriptor) const override {
        std::erase(failingDescriptors, descriptor);
        const int closed = FileCalls::close(descriptor);
        return failing == Call::Close ? failure : closed;
    }
    int rename(const QByteArray& from, const QByteArray& to) const override {
        if (failing == Call::Rename) return failure;
        log << "rename " + name(from) + " " + name(to);
        if (!renameRefusedOnto.isEmpty() && name(to) == renameRefusedOnto) return renameRefusal;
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
    // A file's name; a save names the file it opened through its descriptor (/proc/self/fd/<n>), whose name is
    // the file's own.
    static QString name(const QByteArray& path) {
        static const QRegularExpression temporary(QStringLiteral("^\\.~vrd[A-Za-z0-9]{10}$"));
        static const QRegularExpression waiting(QStringLiteral("^\\.~vrd[A-Za-z0-9]{10}\\.bak$"));
        static const QRegularExpression openFile(QStringLiteral("^/proc/self/fd/[0-9]+$"));
        QString file = QFile::decodeName(path);
        if (openFile.match(file).hasMatch()) file = QFileInfo(file).symLinkTarget();
        return QFileInfo(file).fileName().replace(temporary, QStringLiteral("tmp")).replace(waiting, QStringLiteral("waiting"));
    }
    mutable std::vector<int> failingDescriptors;
    mutable std::vector<ino_t> writtenInodes;
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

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

        EXPECT_EQ(written.ok(), c.saved) << written.error.toStdString();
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
            EXPECT_FALSE(written.ok());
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
// file's name, a backup copy and the new file are synced before they take a
// name, the record of the old content is written and synced and the old
// content takes the name it names before the new file takes the file's, and
// the folder is synced after both renames, so neither a failure nor a power
// loss meets a backup of a file not replaced, or an empty one, nor loses the
// version before the save.
TEST(FileReplacement, TheEarlierBackupIsReplacedOnlyAfterTheNewFileAndEachIsSyncedFirst) {
    struct Case {
        const char* name;
        bool linksRefused;
        QStringList backupMade;
    };
    const Case cases[] = {
        {"linked", false, {"link inivrd.txt tmp"}},
        {"copied", true, {"create tmp", "sync"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        writeBytes(home.file("inivrd.txt"), "old");
        writeBytes(home.file("inivrd_bak.txt"), "earlier");
        SmallDisk disk;
        disk.linksRefused = c.linksRefused;
        ASSERT_TRUE(replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::Yes, disk).ok());
        EXPECT_EQ(disk.log, c.backupMade + QStringList({"create tmp", "sync", "create .~inivrd_bak.txt", "sync",
                                                        "rename tmp waiting",
                                                        "rename tmp inivrd.txt", "rename waiting inivrd_bak.txt",
                                                        "sync folder"}));
        EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("old"));
    }

    // A folder that holds the backup's name stays; the old content is kept under the user's own name, and the
    // save says where. Where that name is held too, no backup is kept, and the save says so.
    for (const bool ownNameHeld : {false, true}) {
        SCOPED_TRACE(ownNameHeld ? "the user's own name held too" : "the user's own name free");
        testing::TempHome home;
        writeBytes(home.file("inivrd.txt"), "old");
        QDir(home.path()).mkdir(QStringLiteral("inivrd_bak.txt"));
        const QString own = "inivrd_bak_" + CurrentUserName() + ".txt";
        if (ownNameHeld) QDir(home.path()).mkdir(own);
        const FileReplacement written = replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::Yes);
        ASSERT_TRUE(written.ok()) << written.error.toStdString();
        EXPECT_EQ(readBytes(home.file("inivrd.txt")), QByteArray("new"));
        EXPECT_TRUE(QFileInfo(home.file("inivrd_bak.txt")).isDir());
        EXPECT_EQ(filesIn(home.path()), ownNameHeld ? QStringList{"inivrd.txt"} : QStringList({"inivrd.txt", own}));
        if (ownNameHeld) {
            EXPECT_TRUE(std::holds_alternative<FileReplacement::BackupNotKept>(written.backup));
        } else {
            const auto* kept = std::get_if<FileReplacement::BackupKeptBeside>(&written.backup);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->keptIn, home.file(own));
        }
        EXPECT_FALSE(written.warning.isEmpty());
        if (!ownNameHeld) {
            EXPECT_EQ(readBytes(home.file(own)), QByteArray("old"));
            EXPECT_TRUE(written.warning.contains(own)) << written.warning.toStdString();
        }
    }
}

// The system calls of a disk where no hard link can be made and the first
// file created fails for want of room: the old content's copy that was to
// become the backup.
class NoRoomForTheBackupsCopy final : public FileCalls {
public:
    int link(const QByteArray&, const QByteArray&) const override { return EPERM; }
    int createNew(const QByteArray& path, mode_t mode, int& descriptor) const override {
        if (++m_created == 1) return ENOSPC;
        return FileCalls::createNew(path, mode, descriptor);
    }

private:
    mutable int m_created = 0;
};

// A save by rename whose copy of the old content cannot be made stands, and
// says so: no backup was kept, why, and the earlier backup is left as it was.
TEST(FileReplacement, ABackupWhoseCopyCannotBeMadeIsToldAndTheEarlierBackupStays) {
    testing::TempHome home;
    writeBytes(home.file("inivrd.txt"), "old");
    writeBytes(home.file("inivrd_bak.txt"), "earlier");
    const NoRoomForTheBackupsCopy calls;
    const FileReplacement written = replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::Yes, calls);
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_EQ(written.outcome, FileReplacement::Outcome::Renamed);
    EXPECT_EQ(readBytes(home.file("inivrd.txt")), QByteArray("new"));
    EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("earlier"));
    const auto* notKept = std::get_if<FileReplacement::BackupNotKept>(&written.backup);
    ASSERT_NE(notKept, nullptr);
    EXPECT_EQ(notKept->error, ENOSPC);
    EXPECT_EQ(written.warning, backupNotMadeWarning(home.file("inivrd_bak.txt"), ENOSPC));
    EXPECT_EQ(filesIn(home.path()), QStringList({"inivrd.txt", "inivrd_bak.txt"}));
}

// Once the new file has its name the write is done: a folder that cannot be
// synced (EACCES, EIO) is a warning naming the reason, never a failure; a
// file system that cannot sync folders is not even that.
TEST(FileReplacement, AFolderSyncRefusedAfterTheRenameIsAWarningNotAFailure) {
    struct Case {
        int failure;
        bool warned;
    };
    for (const Case& c : {Case{0, false}, Case{EINVAL, false}, Case{EOPNOTSUPP, false}, Case{EIO, true},
                          Case{EACCES, true}}) {
        SCOPED_TRACE(c.failure);
        testing::TempHome home;
        writeBytes(home.file("inivrd.txt"), "old");
        SmallDisk disk;
        disk.failing = SmallDisk::Call::SyncFolder;
        disk.failure = c.failure;
        const FileReplacement written = replaceFile(home.file("inivrd.txt"), {"new"}, BackupOldFile::Yes, disk);
        EXPECT_TRUE(written.ok());
        EXPECT_EQ(written.errorNumber, 0);
        EXPECT_EQ(written.error, QString());
        EXPECT_EQ(written.warning, c.warned ? folderNotSyncedWarning(c.failure) : QString());
        EXPECT_EQ(disk.log.count("sync folder"), 1);
        EXPECT_EQ(readBytes(home.file("inivrd.txt")), QByteArray("new"));
        EXPECT_EQ(readBytes(home.file("inivrd_bak.txt")), QByteArray("old"));
    }
    EXPECT_TRUE(folderNotSyncedWarning(EIO).contains(qt_error_string(EIO)));
}

// The real folder of mode 0300 (write and enter, no listing): the plan and
// its backup are replaced, and the save stands without a warning (the
// folder, which its owner who is not root cannot open, is synced with its
// file system).
TEST(FileReplacement, APlanInAFolderThatCannotBeListedIsSaved) {
    testing::TempHome home;
    const QString folder = home.file("Папка");
    writeBytes(folder + "/План.vrd", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);
    const FileReplacement written = replaceFile(folder + "/План.vrd", {"new"}, BackupOldFile::Yes);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_EQ(readBytes(folder + "/План.vrd"), QByteArray("new"));
    EXPECT_EQ(readBytes(folder + "/План_bak.vrd"), QByteArray("old"));
    EXPECT_EQ(filesIn(folder), QStringList({"План.vrd", "План_bak.vrd"}));
    EXPECT_EQ(written.warning, QString());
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
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.targetReadOnly);
    EXPECT_EQ(refused.errorNumber, EACCES);
    EXPECT_EQ(refused.error, readOnlyFileReason(::geteuid()));
    EXPECT_TRUE(disk.log.isEmpty()) << disk.log.join(", ").toStdString();
    EXPECT_EQ(readBytes(home.file("План.vrd")), QByteArray("old plan"));
    EXPECT_EQ(readBytes(home.file("План_bak.vrd")), QByteArray("earlier"));
    EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"}));

    ASSERT_TRUE(replaceFile(home.file("Новый.vrd"), {"new"}, BackupOldFile::Yes, disk).ok());
    EXPECT_EQ(readBytes(home.file("Новый.vrd")), QByteArray("new"));
}

// What replaceFile answered in a child process that ran it as another user.
struct ReplacementAsUser {
    QString skipped;  // why it could not be run so
    FileReplacement result;
};

// Runs replaceFile, with a backup, as the user nobody (with the given groups
// besides its own) in a child process: the rights change for good there, not
// in the tests. Only root may do so, as the tests run in CI.
ReplacementAsUser replaceAsNobody(const QString& path, const QByteArray& bytes, const std::vector<gid_t>& groups,
                                  const FileCalls& calls = systemFileCalls()) {
    const QByteArray answer = RunAsNobody(groups, [&]() -> QByteArray {
        if (::access(QFile::encodeName(QFileInfo(path).path()).constData(), W_OK | X_OK) != 0)
            return "skip the temporary folder is out of the user nobody's reach";
        const FileReplacement r = replaceFile(path, {bytes}, BackupOldFile::Yes, calls);
        return "done " + QByteArray::number(int(r.outcome)) + ' ' + QByteArray::number(r.errorNumber) + ' ' +
               QByteArray::number(r.targetReadOnly) + ' ' + (r.ok() ? r.warning : r.error).toUtf8();
    });
    if (answer.startsWith("skip ")) return {QString::fromUtf8(answer.mid(5)), {}};
    ReplacementAsUser outcome;
    const QList<QByteArray> parts = answer.split(' ');
    if (parts.size() < 4 || parts[0] != "done") {
        outcome.result.error = QStringLiteral("the child process gave no answer");
        return outcome;
    }
    outcome.result.outcome = FileReplacement::Outcome(parts[1].toInt());
    outcome.result.errorNumber = parts[2].toInt();
    outcome.result.targetReadOnly = parts[3] == "1";
    const qsizetype textStart = parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 4;
    (outcome.result.ok() ? outcome.result.warning : outcome.result.error) = QString::fromUtf8(answer.mid(textStart));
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
        // Its owner cannot be given to a new file: it is rewritten in place, and stays its owner's.
        {"another user's plan the group may write", 0, kSharedGroup, 0664, true, 0},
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

        EXPECT_EQ(run.result.ok(), c.saved) << run.result.error.toStdString();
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
            EXPECT_EQ(run.result.error, readOnlyFileReason(c.owner, kNobody));
            // The user's own file may be made writable by the user; another's only by its owner or an admin.
            const bool own = c.owner == kNobody;
            EXPECT_EQ(run.result.error.contains("снимите с файла запрет на запись"), own) << run.result.error.toStdString();
            EXPECT_EQ(run.result.error.contains("файл пользователя " + UserNameOf(c.owner)), !own)
                << run.result.error.toStdString();
            EXPECT_EQ(run.result.error.contains("владельца или администратора"), !own) << run.result.error.toStdString();
            EXPECT_EQ(readBytes(plan), QByteArray("old plan"));
            EXPECT_EQ(inodeOf(plan), oldInode);
            EXPECT_EQ(readBytes(backup), QByteArray("earlier"));
        }
    }
}

// Another user's plan the group may write, in the group's shared folder of
// mode 3770 (set-group-ID and sticky: nobody removes another's files): the
// user may write the plan but not replace its name, so it is rewritten in
// place. It stays the colleague's file (owner, group, mode, inode), holds
// the new content, and every file the save made is one the user may remove,
// being the user's own; the colleague's earlier backup takes the old content
// in place where the user may write it. A rewrite that fails midway is
// undone from the user's own copy of the old content.
TEST(FileReplacement, AColleaguesPlanInAStickyGroupFolderIsRewrittenInPlace) {
    constexpr gid_t kOffice = 4242;
    constexpr uid_t kColleague = 4243;
    struct Case {
        const char* name;
        mode_t earlierBackup;  // the mode of "_bak" the colleague's own save left, 0 for none
        int rewritesFailing;
        bool saved;
        const char* planAfter;
    };
    const Case cases[] = {
        {"no earlier backup", 0, 0, true, "new"},
        {"the colleague's earlier backup the group may write", 0660, 0, true, "new"},
        {"the colleague's earlier backup the group may only read", 0640, 0, true, "new"},
        {"the rewrite fails and is undone", 0, 1, false, "old plan, longer than the new"},
        {"the rewrite fails beside the colleague's backup", 0660, 1, false, "old plan, longer than the new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        const QString folder = root.filePath("Общая");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, kOffice), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 03770), 0);
        const QString plan = folder + "/План.vrd";
        writeBytes(plan, "old plan, longer than the new");
        QStringList before{"План.vrd"};
        const bool earlierBackupOfColleague = c.earlierBackup != 0;
        if (earlierBackupOfColleague) {
            writeBytes(folder + "/План_bak.vrd", "earlier");
            ASSERT_EQ(::chown(QFile::encodeName(folder + "/План_bak.vrd").constData(), kColleague, kOffice), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder + "/План_bak.vrd").constData(), c.earlierBackup), 0);
            before << "План_bak.vrd";
        }
        ASSERT_EQ(::chown(QFile::encodeName(plan).constData(), kColleague, kOffice), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), 0660), 0);
        const ino_t inode = inodeOf(plan);
        SmallDisk disk;
        disk.rewritesFailing = c.rewritesFailing;

        const ReplacementAsUser run = replaceAsNobody(plan, "new", {kOffice}, disk);
        if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();

        EXPECT_EQ(run.result.ok(), c.saved) << run.result.error.toStdString();
        if (!c.saved) {
            EXPECT_EQ(run.result.error, writeFailureReason(EIO));
        }
        EXPECT_EQ(readBytes(plan), QByteArray(c.planAfter));
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(plan).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, inode);
        EXPECT_EQ(after.st_uid, kColleague);
        EXPECT_EQ(after.st_gid, kOffice);
        EXPECT_EQ(after.st_mode & 07777, 0660u);
        // The colleague's earlier backup the user may write, of the plan's rights, takes the old content in place
        // once the plan is written (where the plan's rewrite fails, it stays as it was): it stays the colleague's
        // file. One the user may only read is left as it is, and the user's own copy under the user's name holds it.
        const QString ownBackup = "План_bak_" + UserNameOf(kNobody) + ".vrd";
        const bool rewrittenInPlace = c.earlierBackup == 0660;
        const bool ownMade = c.saved && earlierBackupOfColleague && !rewrittenInPlace;
        QStringList expected = before;
        if (c.saved && !earlierBackupOfColleague) expected << QString("План_bak.vrd");
        if (ownMade) expected << ownBackup;
        expected.sort();
        EXPECT_EQ(filesIn(folder), expected);
        if (earlierBackupOfColleague) {
            EXPECT_EQ(readBytes(folder + "/План_bak.vrd"),
                      rewrittenInPlace && c.saved ? QByteArray("old plan, longer than the new") : QByteArray("earlier"));
            EXPECT_EQ(::stat(QFile::encodeName(folder + "/План_bak.vrd").constData(), &after), 0);
            EXPECT_EQ(after.st_uid, kColleague);
            EXPECT_EQ(after.st_mode & 07777, c.earlierBackup);
        }
        const QString backupWritten = folder + '/' + (ownMade ? ownBackup : QString("План_bak.vrd"));
        if (c.saved) {
            EXPECT_EQ(readBytes(backupWritten), "old plan, longer than the new");
            EXPECT_EQ(run.result.warning.contains(ownBackup), ownMade) << run.result.warning.toStdString();
            struct stat backup {};
            ASSERT_EQ(::stat(QFile::encodeName(backupWritten).constData(), &backup), 0);
            EXPECT_EQ(backup.st_uid, rewrittenInPlace ? kColleague : kNobody)
                << "the user's own copy, or the colleague's file rewritten, never a second name of the plan";
            EXPECT_NE(backup.st_ino, inode);
        }
    }
}

// Where a rename over the file is refused though nothing told it beforehand
// (EPERM or EACCES), the file is rewritten in place from the new content
// written and synced beside it, with a copy of the old content (never a second
// name, which would change with it) kept until the rewrite is synced. A
// rewrite that fails is undone from that copy; where even that fails, the
// copy is kept and the error says where the old content is.
TEST(FileReplacement, ARefusedRenameRewritesTheFileInPlaceAndUndoesAFailedRewrite) {
    const QByteArray oldPlan("old plan, longer than the new");
    struct Case {
        const char* name;
        int refusal;
        bool linksRefused;
        BackupOldFile backup;
        int rewritesFailing;
        bool saved;
        bool oldContentInBackup;
    };
    const Case cases[] = {
        {"EPERM, links allowed", EPERM, false, BackupOldFile::Yes, 0, true, true},
        {"EACCES, links refused", EACCES, true, BackupOldFile::Yes, 0, true, true},
        {"no backup asked for", EPERM, false, BackupOldFile::No, 0, true, false},
        {"the rewrite fails", EPERM, false, BackupOldFile::Yes, 1, false, false},
        {"the rewrite fails, no backup asked for", EPERM, false, BackupOldFile::No, 1, false, false},
        {"the rewrite and its undoing fail", EPERM, false, BackupOldFile::Yes, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, oldPlan);
        writeBytes(home.file("План_bak.vrd"), "earlier");
        const ino_t inode = inodeOf(plan);
        SmallDisk disk;
        disk.renameRefusedOnto = "План.vrd";
        disk.renameRefusal = c.refusal;
        disk.linksRefused = c.linksRefused;
        disk.rewritesFailing = c.rewritesFailing;

        const FileReplacement written = replaceFile(plan, {"ne", "w"}, c.backup, disk);

        EXPECT_EQ(written.ok(), c.saved) << written.error.toStdString();
        EXPECT_EQ(inodeOf(plan), inode);
        const bool torn = c.rewritesFailing == 2;
        if (!torn) {
            EXPECT_EQ(readBytes(plan), c.saved ? QByteArray("new") : oldPlan);
        }
        EXPECT_EQ(readBytes(home.file("План_bak.vrd")), c.oldContentInBackup ? oldPlan : QByteArray("earlier"));
        EXPECT_NE(inodeOf(home.file("План_bak.vrd")), inode);
        if (!c.saved) {
            EXPECT_EQ(written.error, writeFailureReason(EIO));
        }
        // The new content, the old one's copy and the record were on the disk before the file was touched, and so
        // was the backup's record naming that copy, where a backup was asked for.
        const qsizetype begun = disk.log.indexOf(QRegularExpression("^create .*\\.rewrite$"));
        const qsizetype rewrite = disk.log.indexOf("rewrite План.vrd");
        ASSERT_GE(begun, 0);
        ASSERT_GT(rewrite, begun);
        const QStringList beforeTheRewrite = disk.log.mid(begun, rewrite - begun);
        const bool backupRecord = c.backup == BackupOldFile::Yes;
        EXPECT_EQ(beforeTheRewrite.count("sync"), backupRecord ? 4 : 3) << disk.log.join(", ").toStdString();
        EXPECT_EQ(beforeTheRewrite.count("sync folder"), backupRecord ? 2 : 1) << disk.log.join(", ").toStdString();
        EXPECT_EQ(beforeTheRewrite.indexOf("create .~План_bak.vrd") > beforeTheRewrite.lastIndexOf(
                                                                          QRegularExpression("^create .*\\.old$")),
                  backupRecord)
            << disk.log.join(", ").toStdString();
        // Cut to the new size, or to the old one where the undoing came to its end.
        EXPECT_EQ(disk.log.mid(rewrite).count("truncate"), torn ? 0 : 1);
        if (!torn) {
            EXPECT_TRUE(written.oldContentKeptIn.isEmpty());
            EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"})) << disk.log.join(", ").toStdString();
            continue;
        }
        // Not undone: the record of the rewrite stays with both contents, the old one named to the user. The
        // rewrite failed before it wrote a byte, so the next look finds the file as it was and clears the record
        // away, the earlier backup kept, and the save's new content, its user's work, kept where the user sees it.
        EXPECT_EQ(filesIn(home.path()).size(), 6) << filesIn(home.path()).join(", ").toStdString();
        ASSERT_TRUE(written.oldContentKeptIn.endsWith(".old")) << written.oldContentKeptIn.toStdString();
        EXPECT_EQ(readBytes(written.oldContentKeptIn), oldPlan);
        const InterruptedRewrite finished = testing::LookAsARead(plan);
        EXPECT_EQ(finished.outcome(), InterruptedRewrite::Outcome::None);
        EXPECT_EQ(readBytes(plan), oldPlan);
        EXPECT_EQ(inodeOf(plan), inode);
        EXPECT_EQ(readBytes(home.file("План_bak.vrd")), QByteArray("earlier"));
        ASSERT_EQ(finished.keptSaves.size(), 1u);
        EXPECT_EQ(readBytes(finished.keptSaves[0].keptIn), QByteArray("new"));
        EXPECT_EQ(filesIn(home.path()),
                  QStringList({QFileInfo(finished.keptSaves[0].keptIn).fileName(), "План.vrd", "План_bak.vrd"}));
    }
}

// A temporary is created readable by the user alone and only then given the
// mode of the file it replaces: it is never open to more users than that
// file, even for a moment. A new file has the mode of any new file.
TEST(FileReplacement, ATemporaryIsNeverWiderThanTheFileItReplaces) {
    for (const mode_t mode : {0600u, 0640u, 0660u, 0644u, 0400u | 0200u}) {
        SCOPED_TRACE(mode);
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), mode), 0);
        for (const bool linksRefused : {false, true}) {
            for (const bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(linksRefused ? "links refused" : "links allowed") +
                             (inPlace ? ", in place" : ""));
                // Content the plan does not hold: a save of what it holds writes nothing.
                writeBytes(plan, "old");
                SmallDisk disk;
                disk.linksRefused = linksRefused;
                if (inPlace) disk.renameRefusedOnto = "План.vrd";
                ASSERT_TRUE(replaceFile(plan, {"new"}, BackupOldFile::Yes, disk).ok());
                ASSERT_FALSE(disk.modesWhenWritten.isEmpty());
                for (const mode_t written : disk.modesWhenWritten) EXPECT_EQ(written & ~mode, 0u) << std::oct << written;
                // The mode asked for at the creation itself, before the file had any other.
                ASSERT_FALSE(disk.modesCreated.isEmpty());
                for (const mode_t created : disk.modesCreated) EXPECT_EQ(created, 0600u) << std::oct << created;
                struct stat after {};
                ASSERT_EQ(::stat(QFile::encodeName(plan).constData(), &after), 0);
                EXPECT_EQ(after.st_mode & 07777, mode);
            }
        }
    }
    // A file that does not exist yet is created as any new file is: the umask decides.
    testing::TempHome home;
    SmallDisk disk;
    ASSERT_TRUE(replaceFile(home.file("Новый.vrd"), {"new"}, BackupOldFile::Yes, disk).ok());
    EXPECT_EQ(disk.modesCreated, QList<mode_t>{0666u});
}

// A plan whose name fits the file system saves, whatever its length: the
// temporaries' names are short and of one length. Where the backup's name
// ("<name>_bak.vrd") would not fit, the plan is saved without a backup and
// the caller is told so.
TEST(FileReplacement, AnyNameTheFileSystemAllowsIsSavedAndALongBackupNameIsTold) {
    testing::TempHome home;
    if (::pathconf(QFile::encodeName(home.path()).constData(), _PC_NAME_MAX) != NAME_MAX)
        GTEST_SKIP() << "the file system's longest name is not " << NAME_MAX << " bytes";
    for (int bytes = 240; bytes <= NAME_MAX; ++bytes) {
        SCOPED_TRACE(bytes);
        // Cyrillic letters of two bytes each, a Latin one to make an odd length, and ".vrd".
        const int letters = (bytes - 4) / 2;
        const QString name = QString(letters, QChar(0x0416)) + QString((bytes - 4) % 2, QLatin1Char('a')) + ".vrd";
        ASSERT_EQ(name.toUtf8().size(), bytes);
        const QString plan = home.file(name);
        const QString backup = backupPathFor(plan);
        writeBytes(plan, "old");
        const bool backupFits = bytes + 4 <= NAME_MAX;
        const FileReplacement written = replaceFile(plan, {"new"}, BackupOldFile::Yes);
        EXPECT_TRUE(written.ok()) << written.error.toStdString();
        EXPECT_EQ(std::holds_alternative<FileReplacement::NoBackupForLongName>(written.backup), !backupFits);
        EXPECT_EQ(readBytes(plan), QByteArray("new"));
        QStringList expected{name};
        if (backupFits) {
            EXPECT_EQ(readBytes(backup), QByteArray("old"));
            expected << QFileInfo(backup).fileName();
        }
        expected.sort();
        EXPECT_EQ(filesIn(home.path()), expected);
        for (const QString& file : filesIn(home.path())) QFile::remove(home.file(file));
    }
}

// A plan saved through a symbolic link keeps its backup beside the real plan,
// where its lock is, and nothing is made beside the link.
TEST(FileReplacement, ThroughALinkTheBackupLiesBesideTheRealPlan) {
    testing::TempHome home;
    writeBytes(home.file("Планы/План.vrd"), "old");
    ASSERT_TRUE(QDir(home.path()).mkdir("Ссылки"));
    ASSERT_TRUE(QFile::link(home.file("Планы/План.vrd"), home.file("Ссылки/Ссылка.vrd")));
    ASSERT_TRUE(replaceFile(home.file("Ссылки/Ссылка.vrd"), {"new"}, BackupOldFile::Yes).ok());
    EXPECT_EQ(readBytes(home.file("Планы/План.vrd")), QByteArray("new"));
    EXPECT_EQ(readBytes(home.file("Планы/План_bak.vrd")), QByteArray("old"));
    EXPECT_EQ(filesIn(home.file("Планы")), QStringList({"План.vrd", "План_bak.vrd"}));
    EXPECT_EQ(filesIn(home.file("Ссылки")), QStringList{"Ссылка.vrd"});
    EXPECT_TRUE(QFileInfo(home.file("Ссылки/Ссылка.vrd")).isSymLink());
}

// The access list: the owner's, one more user's and the group's rights, and
// the mask, in the system's stored form of system.posix_acl_access.
QByteArray accessListWithUser(uint32_t user) {
    QByteArray list;
    const auto add32 = [&](uint32_t value) { list.append(reinterpret_cast<const char*>(&value), 4); };
    const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
        list.append(reinterpret_cast<const char*>(&tag), 2);
        list.append(reinterpret_cast<const char*>(&permissions), 2);
        add32(id);
    };
    add32(2);                         // the version
    entry(0x01, 6, uint32_t(-1));     // the owner: read and write
    entry(0x02, 6, user);             // one more user: read and write
    entry(0x04, 4, uint32_t(-1));     // the group: read
    entry(0x10, 6, uint32_t(-1));     // the mask
    entry(0x20, 0, uint32_t(-1));     // others: nothing
    return list;
}

// The plan's extended attributes survive its replacement: a user attribute
// and the access list that gives one more user the right to write it. The
// file system of the temporary folder may know neither: the case is skipped.
TEST(FileReplacement, TheExtendedAttributesAndAccessListOfThePlanAreKept) {
    struct Case {
        const char* attribute;
        QByteArray value;
    };
    const Case cases[] = {
        {"user.veredan.note", "Отдел планировки"},
        {"system.posix_acl_access", accessListWithUser(4243)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        for (const bool linksRefused : {false, true}) {
            testing::TempHome home;
            const QString plan = home.file("План.vrd");
            writeBytes(plan, "old");
            const QByteArray file = QFile::encodeName(plan);
            if (::setxattr(file.constData(), c.attribute, c.value.constData(), size_t(c.value.size()), 0) != 0) {
                const int error = errno;
                if (error == ENOTSUP || error == EPERM) GTEST_SKIP() << c.attribute << " is not kept here";
                FAIL() << c.attribute << ": " << qt_error_string(error).toStdString();
            }
            SmallDisk disk;
            disk.linksRefused = linksRefused;
            ASSERT_TRUE(replaceFile(plan, {"new"}, BackupOldFile::Yes, disk).ok());
            for (const QString& path : {plan, home.file("План_bak.vrd")}) {
                QByteArray value(4096, '\0');
                const ssize_t got = ::getxattr(QFile::encodeName(path).constData(), c.attribute, value.data(),
                                               size_t(value.size()));
                ASSERT_GE(got, 0) << path.toStdString();
                value.truncate(got);
                EXPECT_EQ(value, c.value) << path.toStdString();
            }
            EXPECT_EQ(readBytes(plan), QByteArray("new"));
        }
    }
}

// A plan whose mode lets nobody write it is left alone for root too, who the
// system would let write it: the mode says what its owner meant.
TEST(FileReplacement, APlanNoUserMayWriteIsRefusedEvenToRoot) {
    struct Case {
        mode_t mode;
        bool saved;
    };
    for (const Case& c : {Case{0444, false}, Case{0400, false}, Case{0000, false}, Case{0644, true}, Case{0464, true}}) {
        SCOPED_TRACE(c.mode);
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        writeBytes(plan, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), c.mode), 0);
        const FileReplacement written = replaceFile(plan, {"new"}, BackupOldFile::Yes);
        EXPECT_EQ(written.ok(), c.saved);
        EXPECT_EQ(written.targetReadOnly, !c.saved);
        if (::geteuid() == 0 || c.saved) {
            EXPECT_EQ(readBytes(plan), c.saved ? QByteArray("new") : QByteArray("old"));
        }
        EXPECT_EQ(filesIn(home.path()).size(), c.saved ? 2 : 1);
        ::chmod(QFile::encodeName(plan).constData(), 0600);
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

    ASSERT_TRUE(replaceFile(home.file("link.txt"), {"new"}, BackupOldFile::No).ok());
    EXPECT_TRUE(QFileInfo(home.file("link.txt")).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace veredan
