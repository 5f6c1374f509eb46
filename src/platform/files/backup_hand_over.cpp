#include "platform/files/backup_hand_over.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_rights.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_permission.h"

namespace veredan {

namespace {

// Whether the two open files hold the same bytes, each read no further than the size fstat gives it.
bool sameContent(int first, int second, const FileCalls& calls) {
    struct stat a {};
    struct stat b {};
    if (::fstat(first, &a) != 0 || ::fstat(second, &b) != 0 || a.st_size != b.st_size) return false;
    QByteArray left(1024 * 1024, Qt::Uninitialized);
    QByteArray right(left.size(), Qt::Uninitialized);
    for (qint64 offset = 0; offset < a.st_size;) {
        const qint64 want = std::min<qint64>(left.size(), a.st_size - offset);
        qint64 gotLeft = 0;
        qint64 gotRight = 0;
        if (ReadPieceAt(first, left.data(), want, offset, gotLeft, calls) != 0 ||
            ReadPieceAt(second, right.data(), want, offset, gotRight, calls) != 0 || gotLeft != want ||
            gotRight != want || std::memcmp(left.constData(), right.constData(), size_t(want)) != 0)
            return false;
        offset += want;
    }
    return true;
}

}  // namespace

QByteArray HandOverName(const QByteArray& backupName) { return ".~" + backupName; }

UniqueDescriptor OpenBackupToRewrite(int folder, const QByteArray& name, int saved, const FileCalls& calls) {
    int descriptor = -1;
    calls.openIn(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK, descriptor);
    UniqueDescriptor backup(descriptor);
    struct stat opened {};
    const std::optional<FileRights> backupRights =
        backup.valid() ? RightsOfFile(backup.get(), calls.attributeCalls()) : std::nullopt;
    const std::optional<FileRights> savedRights = RightsOfFile(saved, calls.attributeCalls());
    if (!backupRights || !savedRights || ::fstat(backup.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_nlink != 1 || !GivesNoMoreThan(*backupRights, *savedRights))
        backup.reset();
    return backup;
}

int RewriteBackupFrom(int copy, int backup, const FileCalls& calls) {
    int error = calls.truncate(backup, 0);
    if (error == 0 && ::lseek(backup, 0, SEEK_SET) != 0) error = errno;
    if (error == 0) error = copyFromStart(copy, backup, calls);
    return error != 0 ? error : calls.sync(backup);
}

void RemoveIfNames(int folder, const QByteArray& name, int descriptor, const FileCalls& calls) {
    if (NameLeadsTo(folder, name, descriptor)) calls.removeIn(folder, name);
}

std::optional<BackupHandOverFound> FinishBackupHandOver(const LookedAtFile& file, const FileCalls& calls) {
    if (!file.writable) return std::nullopt;
    const QByteArray backupPath = QFile::encodeName(backupPathFor(QFile::decodeName(file.path)));
    const QByteArray backupName = backupPath.mid(backupPath.lastIndexOf('/') + 1);
    const QByteArray copyName = HandOverName(backupName);
    const int folder = file.folder.get();
    int descriptor = -1;
    if (calls.openIn(folder, copyName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, descriptor) != 0) return std::nullopt;
    const UniqueDescriptor copy(descriptor);
    struct stat info {};
    const bool own = ::fstat(copy.get(), &info) == 0 && info.st_uid == ::geteuid();
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        !(own || UserMayWrite(info.st_uid, file.info, file.descriptor.get())))
        return std::nullopt;
    const auto removeOwn = [&] {
        if (own) RemoveIfNames(folder, copyName, copy.get(), calls);
    };
    if (sameContent(copy.get(), file.descriptor.get(), calls)) {
        removeOwn();
        return std::nullopt;
    }
    const BackupHandOverFound found{QFile::decodeName(backupPath),
                                    QFile::decodeName(FolderOfPath(backupPath) + '/' + copyName), 0};
    const UniqueDescriptor backup = OpenBackupToRewrite(folder, backupName, file.descriptor.get(), calls);
    if (!backup.valid()) {
        struct stat there {};
        const int missing = ::fstatat(folder, backupName.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0;
        return BackupHandOverFound{found.backup, found.copy, missing ? ENOENT : EACCES};
    }
    // A save that holds it hands over its own copy this moment.
    if (calls.lockFile(backup.get(), LOCK_EX | LOCK_NB, {}) == EWOULDBLOCK) return std::nullopt;
    if (sameContent(copy.get(), backup.get(), calls)) {
        removeOwn();
        return std::nullopt;
    }
    const int error = RewriteBackupFrom(copy.get(), backup.get(), calls);
    if (error == 0) removeOwn();
    return BackupHandOverFound{found.backup, found.copy, error};
}

}  // namespace veredan
