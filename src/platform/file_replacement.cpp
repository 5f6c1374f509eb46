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

const FileCalls& systemFileCalls() {
    static const FileCalls calls;
    return calls;
}

namespace {

bool forWantOfRoom(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

// The file a write to the path changes: a symbolic link's target.
QString writtenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

// A new file beside the target, under a name no file has: "<name>.XXXXXX".
int createBeside(const QByteArray& target, const FileCalls& calls, QByteArray& path, int& descriptor) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        path = target + '.';
        for (int i = 0; i < 6; ++i) path += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        error = calls.createNew(path, descriptor);
    }
    return error;
}

// The new file takes the old one's permissions (and owner, where allowed),
// as the old file would have kept them had it been written in place.
void keepPermissionsOf(const QByteArray& oldFile, int descriptor) {
    struct stat old {};
    if (::stat(oldFile.constData(), &old) != 0) return;
    (void)::fchmod(descriptor, old.st_mode & 07777);
    (void)::fchown(descriptor, old.st_uid, old.st_gid);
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

enum class Backup { None, Linked, Copied };

// The old file under the backup's name: a second name where the file system
// gives one, else a copy. Failures are not the write's: it goes on without.
Backup makeBackup(const QByteArray& oldFile, const QByteArray& backupPath, const FileCalls& calls) {
    const int removed = calls.remove(backupPath);
    if (removed != 0 && removed != ENOENT) return Backup::None;
    if (calls.link(oldFile, backupPath) == 0) return Backup::Linked;
    return copyFile(oldFile, backupPath, calls) == 0 ? Backup::Copied : Backup::None;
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
    const QByteArray backupPath = QFile::encodeName(backupPathFor(path));
    const Backup made =
        backup == BackupOldFile::Yes && oldFileExists ? makeBackup(target, backupPath, calls) : Backup::None;

    QByteArray temporary;
    int descriptor = -1;
    int error = createBeside(target, calls, temporary, descriptor);
    if (error == 0) {
        if (oldFileExists) keepPermissionsOf(target, descriptor);
        for (const QByteArray& block : blocks) {
            error = calls.writeAll(descriptor, block.constData(), block.size());
            if (error != 0) break;
        }
        if (error == 0) error = calls.sync(descriptor);
        error = closeAfter(error, descriptor, calls);
        if (error == 0) error = calls.rename(temporary, target);
        if (error != 0) calls.remove(temporary);
    }
    if (error == 0) return {true, 0, QString()};

    FileReplacement result = failed(error);
    if (made != Backup::None && forWantOfRoom(error) && calls.remove(backupPath) == 0) {
        result.error += QStringLiteral(" Резервная копия \"%1\", сделанная перед записью, удалена, чтобы не "
                                       "занимать место; прежний файл не изменен.")
                            .arg(QFileInfo(QFile::decodeName(backupPath)).fileName());
    }
    return result;
}

FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    int descriptor = -1;
    int error = calls.openForAppending(QFile::encodeName(path), descriptor);
    if (error == 0) error = closeAfter(calls.writeAll(descriptor, bytes.constData(), bytes.size()), descriptor, calls);
    if (error == 0) return {true, 0, QString()};
    return failed(error);
}

}  // namespace veredan
