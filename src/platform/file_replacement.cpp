#include "platform/file_replacement.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/write_failure.h"

namespace veredan {

QString backupPathFor(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return suffix.isEmpty() ? stem + QStringLiteral("_bak") : stem + QStringLiteral("_bak.") + suffix;
}

int FileCalls::createNew(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForReading(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
}

int FileCalls::openForAppending(const QByteArray& path, int& descriptor) const {
    descriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return descriptor < 0 ? errno : 0;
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

int FileCalls::checkWritable(const QByteArray& path) const {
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

const FileCalls& systemFileCalls() {
    static const FileCalls calls;
    return calls;
}

namespace {

// The file a write to the path changes: a symbolic link's target.
QString writtenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

QByteArray folderOf(const QByteArray& path) {
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
}

// Makes a new file beside the named one, under a name no file has
// ("<name>.XXXXXX"): make(name) creates it, answering EEXIST when the name is
// taken, which is then tried again under another.
template <typename Make>
int makeBeside(const QByteArray& name, QByteArray& path, Make make) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        path = name + '.';
        for (int i = 0; i < 6; ++i) path += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        error = make(path);
    }
    if (error != 0) path.clear();
    return error;
}

// The new file takes the old one's permissions, owner and group, as the old
// file would have kept them had it been written in place. A user who may not
// give the file its owner (anyone but root) may still give it its group,
// when the user belongs to that group: the group is kept then.
void keepPermissionsOf(const QByteArray& oldFile, int descriptor) {
    struct stat old {};
    if (::stat(oldFile.constData(), &old) != 0) return;
    // Owner first: a change of owner may clear the set-group-ID bit the mode then gives back.
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(descriptor, old.st_mode & 07777);
}

// Closes the descriptor; the first error of the write, or else the close's.
int closeAfter(int error, int descriptor, const FileCalls& calls) {
    const int closed = calls.close(descriptor);
    return error != 0 ? error : closed;
}

// Copies the file's bytes to a new file; a copy that fails is removed.
int copyFile(const QByteArray& from, const QByteArray& to, const FileCalls& calls) {
    int source = -1;
    if (const int error = calls.openForReading(from, source); error != 0) return error;
    int target = -1;
    if (const int error = calls.createNew(to, target); error != 0) {
        calls.close(source);
        return error;
    }
    keepPermissionsOf(from, target);
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    int error = 0;
    for (qint64 got = 0; error == 0;) {
        error = calls.read(source, buffer.data(), buffer.size(), got);
        if (error != 0 || got == 0) break;
        error = calls.writeAll(target, buffer.constData(), got);
    }
    calls.close(source);
    error = closeAfter(error, target, calls);
    if (error != 0) calls.remove(to);
    return error;
}

// The old file under a temporary name beside the backup: a second name where
// the file system gives one, else a copy. Answers the name, or "" when
// neither could be made: the write goes on without a backup.
QByteArray makeBackupTemporary(const QByteArray& oldFile, const QByteArray& backupPath, const FileCalls& calls) {
    QByteArray temporary;
    if (makeBeside(backupPath, temporary, [&](const QByteArray& name) { return calls.link(oldFile, name); }) == 0)
        return temporary;
    makeBeside(backupPath, temporary, [&](const QByteArray& name) { return copyFile(oldFile, name, calls); });
    return temporary;
}

// Writes the blocks to a new file beside the target and renames it over the
// target; whatever fails, the new file is removed.
int writeOver(const QByteArray& target, bool oldFileExists, const QByteArrayList& blocks, const FileCalls& calls) {
    QByteArray temporary;
    int descriptor = -1;
    int error =
        makeBeside(target, temporary, [&](const QByteArray& name) { return calls.createNew(name, descriptor); });
    if (error != 0) return error;
    if (oldFileExists) keepPermissionsOf(target, descriptor);
    for (const QByteArray& block : blocks) {
        error = calls.writeAll(descriptor, block.constData(), block.size());
        if (error != 0) break;
    }
    if (error == 0) error = calls.sync(descriptor);
    error = closeAfter(error, descriptor, calls);
    if (error == 0) error = calls.rename(temporary, target);
    if (error != 0) calls.remove(temporary);
    return error;
}

// File systems that keep no folder entries to sync, or refuse to sync them,
// answer so; the rename is then as durable as they make it.
bool folderSyncUnsupported(int errorNumber) {
    return errorNumber == EINVAL || errorNumber == EOPNOTSUPP || errorNumber == ENOSYS;
}

FileReplacement failed(int errorNumber) {
    FileReplacement result;
    result.errorNumber = errorNumber;
    result.error = writeFailureReason(errorNumber);
    return result;
}

}  // namespace

FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls) {
    const QByteArray target = QFile::encodeName(writtenFile(path));
    const bool oldFileExists = QFileInfo(QFile::decodeName(target)).isFile();
    if (oldFileExists) {
        const int refused = calls.checkWritable(target);
        if (refused == EACCES || refused == EPERM) {
            FileReplacement result = failed(refused);
            result.targetReadOnly = true;
            result.error = readOnlyFileReason();
            return result;
        }
    }

    const QByteArray backupPath = QFile::encodeName(backupPathFor(path));
    const QByteArray backupTemporary =
        backup == BackupOldFile::Yes && oldFileExists ? makeBackupTemporary(target, backupPath, calls) : QByteArray();
    if (const int error = writeOver(target, oldFileExists, blocks, calls); error != 0) {
        if (!backupTemporary.isEmpty()) calls.remove(backupTemporary);
        return failed(error);
    }
    // The old file is replaced: only now does its backup replace the earlier one.
    if (!backupTemporary.isEmpty() && calls.rename(backupTemporary, backupPath) != 0) calls.remove(backupTemporary);

    const QByteArray folder = folderOf(target);
    const int synced = calls.syncFolder(folder);
    if (const QByteArray backupFolder = folderOf(backupPath); !backupTemporary.isEmpty() && backupFolder != folder)
        calls.syncFolder(backupFolder);
    if (synced != 0 && !folderSyncUnsupported(synced)) return failed(synced);
    return {true, 0, false, QString()};
}

FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    int descriptor = -1;
    int error = calls.openForAppending(QFile::encodeName(path), descriptor);
    if (error == 0) error = closeAfter(calls.writeAll(descriptor, bytes.constData(), bytes.size()), descriptor, calls);
    if (error == 0) return {true, 0, false, QString()};
    return failed(error);
}

}  // namespace veredan
