#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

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
// link takes none. A call may also be made to fail with an error number.
class SmallDisk final : public FileCalls {
public:
    enum class Call { None, Create, Write, Sync, Close, Rename };

    mutable std::optional<qint64> room;  // none: as much as the real disk has
    bool linksRefused = false;   // as FAT or a network share answers
    Call failing = Call::None;
    int failure = 0;

    int createNew(const QByteArray& path, int& descriptor) const override {
        if (failing == Call::Create) return failure;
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
        if (room) *room += lastNameSize(to);  // the replaced file's room comes back
        return FileCalls::rename(from, to);
    }
    int link(const QByteArray& existing, const QByteArray& newName) const override {
        return linksRefused ? EPERM : FileCalls::link(existing, newName);
    }
    int remove(const QByteArray& path) const override {
        if (room) *room += lastNameSize(path);
        return FileCalls::remove(path);
    }

private:
    static qint64 lastNameSize(const QByteArray& path) {
        struct stat info {};
        if (::stat(path.constData(), &info) != 0 || info.st_nlink != 1) return 0;
        return info.st_size;
    }
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// A plan rewritten on a disk with room for its new copy: the backup is a
// second name for the old file where links are allowed, a copy where they are
// not; a save that cannot fit removes the backup it made and says so, and the
// old plan is never touched.
TEST(FileReplacement, BackupCostsNoRoomWhereLinksAreAllowedAndIsGivenBackOtherwise) {
    const QByteArray oldPlan(4000, 'o');
    const QByteArray newPlan(4100, 'n');
    struct Case {
        const char* name;
        bool linksRefused;
        qint64 room;
        bool saved;
    };
    const Case cases[] = {
        {"links, room for one new copy", false, 4200, true},
        {"links, room for nothing", false, 0, false},
        {"no links, room for a copy and the new plan", true, 8200, true},
        {"no links, room for one new copy", true, 4200, false},
        {"no links, room for the backup copy only", true, 4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString plan = home.file("План.vrd");
        const QString backup = home.file("План_bak.vrd");
        writeBytes(plan, oldPlan);
        writeBytes(backup, "previous backup");
        const ino_t oldInode = inodeOf(plan);
        SmallDisk disk;
        disk.linksRefused = c.linksRefused;
        disk.room = c.room;

        const FileReplacement written = replaceFile(plan, {newPlan}, BackupOldFile::Yes, disk);

        EXPECT_EQ(written.ok, c.saved) << written.error.toStdString();
        if (c.saved) {
            EXPECT_EQ(readBytes(plan), newPlan);
            EXPECT_EQ(readBytes(backup), oldPlan);
            EXPECT_EQ(inodeOf(backup) == oldInode, !c.linksRefused) << "the backup is the old file under a second name";
            EXPECT_EQ(filesIn(home.path()), QStringList({"План.vrd", "План_bak.vrd"}));
        } else {
            EXPECT_EQ(written.errorNumber, ENOSPC);
            EXPECT_TRUE(written.error.contains(QStringLiteral("недостаточно места"))) << written.error.toStdString();
            EXPECT_TRUE(written.error.contains(QStringLiteral("\"План_bak.vrd\""))) << written.error.toStdString();
            EXPECT_TRUE(written.error.contains(QStringLiteral("удалена"))) << written.error.toStdString();
            EXPECT_EQ(readBytes(plan), oldPlan);
            EXPECT_EQ(inodeOf(plan), oldInode);
            EXPECT_EQ(filesIn(home.path()), QStringList{"План.vrd"}) << "no backup nor a part of the new file is left";
        }
    }
}

// Whichever call fails, its own reason reaches the user, the old file keeps
// its content and no part of the new one is left beside it.
TEST(FileReplacement, FailingCallIsToldByItsReasonAndLeavesTheOldFile) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        testing::TempHome home;
        const QString path = home.file("inivrd.txt");
        writeBytes(path, "old\r\n");
        SmallDisk disk;
        disk.failing = c.call;
        disk.failure = c.failure;
        const FileReplacement written = replaceFile(path, {"new", "\r\n"}, BackupOldFile::No, disk);
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(written.errorNumber, c.failure);
        EXPECT_EQ(written.error, writeFailureReason(c.failure));
        EXPECT_TRUE(written.error.contains(QString::fromUtf8(c.said))) << written.error.toStdString();
        EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
        EXPECT_EQ(filesIn(home.path()), QStringList{"inivrd.txt"});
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
