#include "platform/files/file_replacement.h"

#include <QFile>
#include <QFileInfo>

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/in_place_rewrite.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_failure.h"

namespace veredan {

QString backupPathFor(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return suffix.isEmpty() ? stem + QStringLiteral("_bak") : stem + QStringLiteral("_bak.") + suffix;
}

int FileCalls::createNew(const QByteArray& path, mode_t mode, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForReading(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openIn(int folder, const QByteArray& name, int flags, int& descriptor) const {
    do {
        descriptor = ::openat(folder, name.constData(), flags | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForAppending(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForRewriting(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::truncate(int descriptor, qint64 size) const {
    for (;;) {
        if (::ftruncate(descriptor, static_cast<off_t>(size)) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int FileCalls::writeAll(int descriptor, const char* data, qint64 size) const {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int FileCalls::read(int descriptor, char* data, qint64 size, qint64& got) const {
    for (;;) {
        const ssize_t count = ::read(descriptor, data, static_cast<size_t>(size));
        if (count < 0 && errno == EINTR) continue;
        got = count < 0 ? 0 : count;
        return count < 0 ? errno : 0;
    }
}

int FileCalls::readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const {
    for (;;) {
        const ssize_t count = ::pread(descriptor, data, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) continue;
        got = count < 0 ? 0 : count;
        return count < 0 ? errno : 0;
    }
}

int FileCalls::writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const {
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, data, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

int FileCalls::sync(int descriptor) const { return ::fsync(descriptor) < 0 ? errno : 0; }

int FileCalls::close(int descriptor) const {
    // The descriptor is gone even when close reports a failure (EINTR too):
    // it is never closed twice.
    return ::close(descriptor) < 0 ? errno : 0;
}

int FileCalls::rename(const QByteArray& from, const QByteArray& to) const {
    return ::rename(from.constData(), to.constData()) < 0 ? errno : 0;
}

int FileCalls::link(const QByteArray& existing, const QByteArray& newName) const {
    return ::link(existing.constData(), newName.constData()) < 0 ? errno : 0;
}

int FileCalls::remove(const QByteArray& path) const { return ::unlink(path.constData()) < 0 ? errno : 0; }

int FileCalls::removeIn(int folder, const QByteArray& name) const {
    return ::unlinkat(folder, name.constData(), 0) < 0 ? errno : 0;
}

int FileCalls::checkWritable(const QByteArray& path) const {
    // A mode without any write bit says nobody is to change the file: root,
    // whom the system lets write it all the same, is refused as well.
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && (info.st_mode & 0222) == 0) return EACCES;
    // The effective user's rights, as an open for writing would meet them.
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) < 0 ? errno : 0;
}

int FileCalls::syncFolder(const QByteArray& folder) const {
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    const int error = ::fsync(descriptor) < 0 ? errno : 0;
    ::close(descriptor);
    return error;
}

int FileCalls::lockFile(int descriptor, int operation) const {
    const auto tryLock = [&] {
        int locked = 0;
        while ((locked = ::flock(descriptor, operation | LOCK_NB)) != 0 && errno == EINTR) {
        }
        return locked == 0 ? 0 : errno;
    };
    int error = tryLock();
    if (error != EWOULDBLOCK) return error;
    waitingForLock(descriptor, operation);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        error = tryLock();
        if (error != EWOULDBLOCK) return error;
        const qint64 left = lockWaitMilliseconds() - waited.elapsed();
        if (left <= 0) return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 20)));
    }
}

qint64 FileCalls::lockWaitMilliseconds() const { return kFileLockWaitMilliseconds; }

void FileCalls::waitingForLock(int, int) const {}

const FileCalls& systemFileCalls() {
    static const FileCalls calls;
    return calls;
}

namespace {

// The old file's content under a temporary name: a second name of the file
// (a hard link) when the file system gives one, else a synced copy.
QByteArray keepOldContent(const QByteArray& file, const FileCalls& calls) {
    const QByteArray folder = FolderOfPath(file);
    QByteArray kept;
    if (MakeTemporaryIn(folder, kept, [&](const QByteArray& name) { return calls.link(file, name); }) == 0) return kept;
    qint64 size = 0;
    if (MakeTemporaryIn(folder, kept, [&](const QByteArray& name) { return copyToNewFile(file, name, calls, size); }) ==
        0)
        return kept;
    return {};
}

// Whether the user may write the file but not replace its name: in a folder
// with the sticky bit only the file's owner, the folder's owner and root may
// remove or replace a name.
bool nameReplacementRefused(const QByteArray& file) {
    struct stat folder {};
    struct stat info {};
    if (::stat(FolderOfPath(file).constData(), &folder) != 0 || ::stat(file.constData(), &info) != 0) return false;
    const uid_t user = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && user != 0 && info.st_uid != user && folder.st_uid != user;
}

enum class Renaming { Renamed, Refused, Failed };
struct RenameAnswer {
    Renaming how = Renaming::Failed;
    FileReplacement result;
};

// Writes the new content under a temporary name beside the file and renames
// it over the file; the old file's second name or copy becomes the backup
// once that is done. Refused where the folder will not let the user replace
// the file's name: nothing of the attempt is then left.
RenameAnswer replaceByRename(const QByteArray& target, bool oldFileExists, const QByteArrayList& blocks,
                             const QByteArray& backupPath, const FileCalls& calls) {
    const QByteArray oldContent = backupPath.isEmpty() ? QByteArray() : keepOldContent(target, calls);
    QByteArray temporary;
    const int error = writeTemporary(
        FolderOfPath(target), oldFileExists ? target : QByteArray(),
        [&](int descriptor) {
            qint64 size = 0;
            return writeBlocks(descriptor, blocks, calls, size);
        },
        calls, temporary);
    const int renamed = error != 0 ? error : calls.rename(temporary, target);
    if (renamed == 0) {
        // The old file is replaced: only now does its backup replace the earlier one.
        BackupPlacement placed;
        if (!oldContent.isEmpty()) placed = replaceBackup(oldContent, backupPath, calls);
        FileReplacement result = writtenIn(FolderOfPath(target), FileReplacement::Outcome::Renamed, calls);
        result.backupKeptIn = QFile::decodeName(placed.keptIn);
        result.backupNotKept = !oldContent.isEmpty() && !placed.kept;
        return {Renaming::Renamed, std::move(result)};
    }
    if (!temporary.isEmpty()) calls.remove(temporary);
    if (!oldContent.isEmpty()) calls.remove(oldContent);
    const bool refused = error == 0 && oldFileExists && (renamed == EPERM || renamed == EACCES);
    return {refused ? Renaming::Refused : Renaming::Failed, failedReplacement(renamed)};
}

}  // namespace

FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls) {
    const QByteArray target = QFile::encodeName(writtenFile(path));
    const bool oldFileExists = QFileInfo(QFile::decodeName(target)).isFile();
    if (oldFileExists) {
        const int refused = calls.checkWritable(target);
        if (refused == EACCES || refused == EPERM) {
            FileReplacement result = failedReplacement(refused);
            result.targetReadOnly = true;
            result.error = readOnlyFileReason();
            return result;
        }
    }
    // The backup lies beside the file written, not beside a link to it.
    QByteArray backupPath;
    bool noBackupForLongName = false;
    if (backup == BackupOldFile::Yes && oldFileExists) {
        backupPath = QFile::encodeName(backupPathFor(QFile::decodeName(target)));
        noBackupForLongName = !nameFits(backupPath);
        if (noBackupForLongName) backupPath.clear();
    }
    FileReplacement result;
    if (oldFileExists && nameReplacementRefused(target)) {
        result = RewriteInPlace(target, blocks, backupPath, calls);
    } else {
        RenameAnswer renamed = replaceByRename(target, oldFileExists, blocks, backupPath, calls);
        // A refusal nothing told beforehand: the file is rewritten in place all the same.
        result = renamed.how == Renaming::Refused ? RewriteInPlace(target, blocks, backupPath, calls)
                                                  : std::move(renamed.result);
    }
    result.noBackupForLongName = result.ok() && noBackupForLongName;
    if (result.ok() && (result.backupNotKept || !result.backupKeptIn.isEmpty())) {
        const QString told = backupNotAtItsNameWarning(QFile::decodeName(backupPath), result.backupKeptIn);
        result.warning = result.warning.isEmpty() ? told : told + QLatin1Char(' ') + result.warning;
    }
    return result;
}

int appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    int descriptor = -1;
    const int error = calls.openForAppending(QFile::encodeName(path), descriptor);
    if (error != 0) return error;
    return closeAfter(calls.writeAll(descriptor, bytes.constData(), bytes.size()), descriptor, calls);
}

}  // namespace veredan
