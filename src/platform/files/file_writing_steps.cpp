#include "platform/files/file_writing_steps.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_failure.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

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

}  // namespace

QString writtenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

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

int closeAfter(int error, int descriptor, const FileCalls& calls) {
    const int closed = calls.close(descriptor);
    return error != 0 ? error : closed;
}

int writeBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls, qint64& size,
                ContentHash* hash) {
    size = 0;
    for (const QByteArray& block : blocks) {
        if (const int error = calls.writeAll(descriptor, block.constData(), block.size()); error != 0) return error;
        if (hash) hash->add(block.constData(), block.size());
        size += block.size();
    }
    return 0;
}

int copyBytes(int source, int target, const FileCalls& calls, qint64& size, ContentHash* hash) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    size = 0;
    for (;;) {
        qint64 got = 0;
        if (const int error = calls.read(source, buffer.data(), buffer.size(), got); error != 0) return error;
        if (got == 0) return 0;
        if (const int error = calls.writeAll(target, buffer.constData(), got); error != 0) return error;
        if (hash) hash->add(buffer.constData(), got);
        size += got;
    }
}

int writeNewFile(const QByteArray& name, const QByteArray& permissionsOf, const std::function<int(int)>& fill,
                 const FileCalls& calls) {
    int descriptor = -1;
    if (const int error = calls.createNew(name, permissionsOf.isEmpty() ? 0666 : 0600, descriptor); error != 0)
        return error;
    if (!permissionsOf.isEmpty()) keepPermissionsOf(permissionsOf, descriptor);
    int error = fill(descriptor);
    if (error == 0) error = calls.sync(descriptor);
    error = closeAfter(error, descriptor, calls);
    if (error != 0) calls.remove(name);
    return error;
}

int writeTemporary(const QByteArray& folder, const QByteArray& permissionsOf, const std::function<int(int)>& fill,
                   const FileCalls& calls, QByteArray& temporary) {
    return MakeTemporaryIn(folder, temporary,
                           [&](const QByteArray& name) { return writeNewFile(name, permissionsOf, fill, calls); });
}

bool nameFits(const QByteArray& path) {
    const long longest = ::pathconf(FolderOfPath(path).constData(), _PC_NAME_MAX);
    return path.size() - path.lastIndexOf('/') - 1 <= (longest > 0 ? longest : NAME_MAX);
}

int copyToNewFile(const QByteArray& file, const QByteArray& copy, const FileCalls& calls, qint64& size,
                  ContentHash* hash) {
    int source = -1;
    if (const int error = calls.openForReading(file, source); error != 0) return error;
    const int error = writeNewFile(
        copy, file, [&](int target) { return copyBytes(source, target, calls, size, hash); }, calls);
    calls.close(source);
    return error;
}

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

QByteArray OwnBackupPathFor(const QByteArray& backupPath) {
    const QString path = QFile::decodeName(backupPath);
    const qsizetype bak = path.lastIndexOf(QStringLiteral("_bak"));
    if (bak < 0) return {};
    QString user = CurrentUserName();
    user.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (user.isEmpty()) user = QString::number(::geteuid());
    return QFile::encodeName(path.left(bak + 4) + QLatin1Char('_') + user + path.mid(bak + 4));
}

BackupPlacement replaceBackup(const QByteArray& made, const QByteArray& backupPath, const FileCalls& calls) {
    BackupPlacement placed;
    const int renamed = calls.rename(made, backupPath);
    if (renamed == 0) {
        placed.kept = true;
        return placed;
    }
    const QByteArray own = OwnBackupPathFor(backupPath);
    if ((renamed == EPERM || renamed == EACCES) && !own.isEmpty() && nameFits(own) && calls.rename(made, own) == 0) {
        placed.kept = true;
        placed.keptIn = own;
        return placed;
    }
    calls.remove(made);
    return placed;
}

bool hashOfFile(const QByteArray& file, const FileCalls& calls, QByteArray& sha256, qint64& size) {
    int descriptor = -1;
    if (calls.openForReading(file, descriptor) != 0) return false;
    ContentHash hash;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    size = 0;
    int error = 0;
    for (qint64 got = 1; error == 0 && got > 0;) {
        error = calls.read(descriptor, buffer.data(), buffer.size(), got);
        if (error == 0) hash.add(buffer.constData(), got);
        if (error == 0) size += got;
    }
    calls.close(descriptor);
    sha256 = hash.hex();
    return error == 0;
}

bool folderSyncUnsupported(int errorNumber) {
    return errorNumber == EINVAL || errorNumber == EOPNOTSUPP || errorNumber == ENOSYS;
}

FileReplacement failedReplacement(int errorNumber) {
    FileReplacement result;
    result.errorNumber = errorNumber;
    result.error = writeFailureReason(errorNumber);
    return result;
}

FileReplacement writtenIn(const QByteArray& folder, FileReplacement::Outcome how, const FileCalls& calls) {
    FileReplacement result;
    result.outcome = how;
    if (const int synced = calls.syncFolder(folder); synced != 0 && !folderSyncUnsupported(synced))
        result.warning = folderNotSyncedWarning(synced);
    return result;
}

}  // namespace veredan
