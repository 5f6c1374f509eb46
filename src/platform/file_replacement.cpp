#include "platform/file_replacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/temporary_names.h"
#include "platform/write_failure.h"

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

// The old file's extended attributes go to the new one: its access list
// (system.posix_acl_access) and the user's own attributes among them. An
// attribute the file system or the user's rights do not allow is left out.
void keepAttributesOf(const QByteArray& oldFile, int descriptor) {
    const ssize_t listed = ::listxattr(oldFile.constData(), nullptr, 0);
    if (listed <= 0) return;
    QByteArray names(listed, '\0');
    const ssize_t got = ::listxattr(oldFile.constData(), names.data(), size_t(names.size()));
    if (got <= 0) return;
    names.truncate(got);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t size = ::getxattr(oldFile.constData(), name.constData(), nullptr, 0);
        if (size < 0) continue;
        QByteArray value(size, '\0');
        const ssize_t read = ::getxattr(oldFile.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0) (void)::fsetxattr(descriptor, name.constData(), value.constData(), size_t(read), 0);
    }
}

// The new file takes the old one's permissions, owner, group and attributes,
// as the old file would have kept them had it been written in place. A user
// who may not give the file its owner (anyone but root) may still give it its
// group, when the user belongs to that group: the group is kept then.
void keepPermissionsOf(const QByteArray& oldFile, int descriptor) {
    struct stat old {};
    if (::stat(oldFile.constData(), &old) != 0) return;
    // Owner first: a change of owner may clear the set-group-ID bit the mode then gives back.
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(descriptor, old.st_mode & 07777);
    // The access list last: it sets the group bits of the mode as they were.
    keepAttributesOf(oldFile, descriptor);
}

// Closes the descriptor; the first error of the write, or else the close's.
int closeAfter(int error, int descriptor, const FileCalls& calls) {
    const int closed = calls.close(descriptor);
    return error != 0 ? error : closed;
}

// Writes the blocks one after another; size is the bytes they hold.
int writeBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls, qint64& size) {
    size = 0;
    for (const QByteArray& block : blocks) {
        if (const int error = calls.writeAll(descriptor, block.constData(), block.size()); error != 0) return error;
        size += block.size();
    }
    return 0;
}

// Copies the rest of the source to the target; size is the bytes copied.
int copyBytes(int source, int target, const FileCalls& calls, qint64& size) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    size = 0;
    for (;;) {
        qint64 got = 0;
        if (const int error = calls.read(source, buffer.data(), buffer.size(), got); error != 0) return error;
        if (got == 0) return 0;
        if (const int error = calls.writeAll(target, buffer.constData(), got); error != 0) return error;
        size += got;
    }
}

// Creates a file under a temporary name in the folder, readable by the user
// alone, then gives it the permissions of the file it stands in for, so that
// it is never open to more users than that file, even for a moment; fill
// writes its content, which is synced. A file that fails is removed.
int writeTemporary(const QByteArray& folder, const QByteArray& permissionsOf, const std::function<int(int)>& fill,
                   const FileCalls& calls, QByteArray& temporary) {
    int descriptor = -1;
    const mode_t mode = permissionsOf.isEmpty() ? 0666 : 0600;
    int error = MakeTemporaryIn(folder, temporary,
                                [&](const QByteArray& name) { return calls.createNew(name, mode, descriptor); });
    if (error != 0) return error;
    if (!permissionsOf.isEmpty()) keepPermissionsOf(permissionsOf, descriptor);
    error = fill(descriptor);
    if (error == 0) error = calls.sync(descriptor);
    error = closeAfter(error, descriptor, calls);
    if (error != 0) {
        calls.remove(temporary);
        temporary.clear();
    }
    return error;
}

// A copy of the file under a temporary name in its folder, synced: on the
// disk before it takes the place of anything.
int copyToTemporary(const QByteArray& file, const FileCalls& calls, QByteArray& copy) {
    int source = -1;
    if (const int error = calls.openForReading(file, source); error != 0) return error;
    const int error = writeTemporary(
        FolderOfPath(file), file,
        [&](int target) {
            qint64 size = 0;
            return copyBytes(source, target, calls, size);
        },
        calls, copy);
    calls.close(source);
    return error;
}

// The old file's content under a temporary name: a second name of the file
// (a hard link) when allowed and the file system gives one, else a copy.
struct OldContent {
    QByteArray path;
    bool copied = false;
};

OldContent keepOldContent(const QByteArray& file, bool linkAllowed, const FileCalls& calls) {
    OldContent kept;
    if (linkAllowed && MakeTemporaryIn(FolderOfPath(file), kept.path, [&](const QByteArray& name) {
                           return calls.link(file, name);
                       }) == 0)
        return kept;
    kept.copied = copyToTemporary(file, calls, kept.path) == 0;
    return kept;
}

// Writes the file over from its start with what fill writes (size: how
// much), cuts off what is left of the old content and syncs it.
int rewriteFile(const QByteArray& file, const std::function<int(int, qint64&)>& fill, const FileCalls& calls) {
    int descriptor = -1;
    if (const int error = calls.openForRewriting(file, descriptor); error != 0) return error;
    qint64 size = 0;
    int error = fill(descriptor, size);
    if (error == 0) error = calls.truncate(descriptor, size);
    if (error == 0) error = calls.sync(descriptor);
    return closeAfter(error, descriptor, calls);
}

int rewriteFromCopy(const QByteArray& file, const QByteArray& copy, const FileCalls& calls) {
    int source = -1;
    if (const int error = calls.openForReading(copy, source); error != 0) return error;
    const int error = rewriteFile(
        file, [&](int target, qint64& size) { return copyBytes(source, target, calls, size); }, calls);
    calls.close(source);
    return error;
}

// The old content takes the earlier backup's place: by a rename, or, where
// the folder keeps another user's earlier backup from being replaced, by
// writing that backup over in place (never the file itself, should the
// backup be a second name of it). Whatever stands in the way, the file made
// is removed: the save stands without it.
void replaceBackup(const QByteArray& made, const QByteArray& backupPath, const QByteArray& file,
                   const FileCalls& calls) {
    const int renamed = calls.rename(made, backupPath);
    if (renamed == 0) return;
    struct stat backup {};
    struct stat written {};
    if ((renamed == EPERM || renamed == EACCES) && ::stat(backupPath.constData(), &backup) == 0 &&
        ::stat(file.constData(), &written) == 0 && S_ISREG(backup.st_mode) &&
        (backup.st_ino != written.st_ino || backup.st_dev != written.st_dev) &&
        calls.checkWritable(backupPath) == 0)
        (void)rewriteFromCopy(backupPath, made, calls);
    calls.remove(made);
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

// Whether the last part of the path is a name the file system allows.
bool nameFits(const QByteArray& path) {
    const long longest = ::pathconf(FolderOfPath(path).constData(), _PC_NAME_MAX);
    return path.size() - path.lastIndexOf('/') - 1 <= (longest > 0 ? longest : NAME_MAX);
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

FileReplacement succeeded() {
    FileReplacement result;
    result.ok = true;
    return result;
}

// The new content is in place: the folder is synced so that the names made
// and replaced in it survive a power loss. The write stands whatever the sync
// answers; a refusal is a warning.
FileReplacement writtenIn(const QByteArray& folder, const FileCalls& calls) {
    FileReplacement result = succeeded();
    if (const int synced = calls.syncFolder(folder); synced != 0 && !folderSyncUnsupported(synced))
        result.warning = folderNotSyncedWarning(synced);
    return result;
}

// Rewrites the file in place. The new content is already whole and synced
// under the name newContent; oldCopy holds a copy of the old content, or is
// made here. The copy becomes the backup (backupPath, when one is made) or is
// removed; should the rewrite fail, the old content is written back from it,
// and should that fail too, the copy is kept and the error names it.
FileReplacement rewriteInPlace(const QByteArray& file, const QByteArrayList& blocks, const QByteArray& newContent,
                               QByteArray oldCopy, const QByteArray& backupPath, const FileCalls& calls) {
    if (oldCopy.isEmpty()) {
        if (const int error = copyToTemporary(file, calls, oldCopy); error != 0) {
            calls.remove(newContent);
            return failed(error);
        }
    }
    const int error = rewriteFile(
        file, [&](int descriptor, qint64& size) { return writeBlocks(descriptor, blocks, calls, size); }, calls);
    calls.remove(newContent);
    if (error == 0) {
        if (backupPath.isEmpty()) calls.remove(oldCopy);
        else replaceBackup(oldCopy, backupPath, file, calls);
        return writtenIn(FolderOfPath(file), calls);
    }
    FileReplacement result = failed(error);
    if (rewriteFromCopy(file, oldCopy, calls) == 0) {
        calls.remove(oldCopy);
        return result;
    }
    QByteArray kept = oldCopy;
    if (!backupPath.isEmpty() && calls.rename(oldCopy, backupPath) == 0) kept = backupPath;
    calls.syncFolder(FolderOfPath(kept));
    result.error += QLatin1Char(' ') + oldContentKeptIn(QFile::decodeName(kept));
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
    // The backup lies beside the file written, not beside a link to it.
    QByteArray backupPath;
    bool noBackupForLongName = false;
    if (backup == BackupOldFile::Yes && oldFileExists) {
        backupPath = QFile::encodeName(backupPathFor(QFile::decodeName(target)));
        noBackupForLongName = !nameFits(backupPath);
        if (noBackupForLongName) backupPath.clear();
    }
    // A file rewritten in place needs a copy of its own as its backup: a
    // second name would change with it, and in a sticky folder another
    // user's file under a second name is one the user could not remove.
    bool inPlace = oldFileExists && nameReplacementRefused(target);
    OldContent oldContent = backupPath.isEmpty() ? OldContent() : keepOldContent(target, !inPlace, calls);

    QByteArray temporary;
    const int error = writeTemporary(
        FolderOfPath(target), oldFileExists ? target : QByteArray(),
        [&](int descriptor) {
            qint64 size = 0;
            return writeBlocks(descriptor, blocks, calls, size);
        },
        calls, temporary);
    if (error != 0) {
        if (!oldContent.path.isEmpty()) calls.remove(oldContent.path);
        return failed(error);
    }

    FileReplacement result;
    if (!inPlace) {
        const int renamed = calls.rename(temporary, target);
        if (renamed == 0) {
            // The old file is replaced: only now does its backup replace the earlier one.
            if (!oldContent.path.isEmpty()) replaceBackup(oldContent.path, backupPath, target, calls);
            result = writtenIn(FolderOfPath(target), calls);
        } else if (oldFileExists && (renamed == EPERM || renamed == EACCES)) {
            inPlace = true;
            if (!oldContent.copied && !oldContent.path.isEmpty()) calls.remove(oldContent.path);
        } else {
            calls.remove(temporary);
            if (!oldContent.path.isEmpty()) calls.remove(oldContent.path);
            return failed(renamed);
        }
    }
    if (inPlace)
        result = rewriteInPlace(target, blocks, temporary, oldContent.copied ? oldContent.path : QByteArray(),
                                backupPath, calls);
    result.noBackupForLongName = result.ok && noBackupForLongName;
    return result;
}

FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls) {
    int descriptor = -1;
    int error = calls.openForAppending(QFile::encodeName(path), descriptor);
    if (error == 0) error = closeAfter(calls.writeAll(descriptor, bytes.constData(), bytes.size()), descriptor, calls);
    if (error == 0) return succeeded();
    return failed(error);
}

}  // namespace veredan
