/*
 * Carries out the small steps of a save: reaching a file or folder through its open descriptor,
 * writing, copying and comparing content, and making a new file that ends up synced. Most steps
 * pass on the first non-zero error number, so a caller can stop at once, while the yes-or-no
 * checks answer false when a system call fails. A new file goes through writeNewFile in a fixed
 * order: create, rights, content, sync, close. Names are matched to open files by FileIdentity,
 * not by their spelling.
 */
#include "platform/files/file_writing_steps.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_rights.h"
#include "platform/files/temporary_names.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"
#include "platform/user_names.h"

namespace veredan {

// The /proc path is used only once stat through it and fstat on the descriptor agree on the
// identity, so a missing or different /proc falls back to otherwise.
QByteArray PathThrough(int descriptor, const QByteArray& otherwise) {
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(descriptor);
    struct stat through {};
    struct stat held {};
    if (::stat(path.constData(), &through) != 0 || ::fstat(descriptor, &held) != 0) return otherwise;
    return FileIdentity::of(through) == FileIdentity::of(held) ? path : otherwise;
}

FolderNames FolderNames::of(int descriptor, const QByteArray& shown) { return {shown, PathThrough(descriptor, shown)}; }

QByteArray FolderNames::at(const QByteArray& name) const {
    return through.endsWith('/') ? through + name : through + '/' + name;
}

QString FolderNames::shownAt(const QByteArray& nameOrPath) const {
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole name; a path from at() loses
    // its /proc folder here.
    const QByteArray name = nameOrPath.mid(nameOrPath.lastIndexOf('/') + 1);
    return QFile::decodeName(shown.endsWith('/') ? shown + name : shown + '/' + name);
}

QString writtenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    // The canonical path is empty where the link's target does not exist; the target the link
    // itself names is then answered, so a write can create it.
    return target.isEmpty() ? info.symLinkTarget() : target;
}

bool NameLeadsTo(int folder, const QByteArray& name, int descriptor) {
    struct stat named {};
    struct stat held {};
    // AT_SYMLINK_NOFOLLOW makes a link count as itself: a symbolic link to the open file does not
    // pass for it.
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(descriptor, &held) == 0 &&
           FileIdentity::of(named) == FileIdentity::of(held);
}

int RemoveNameOf(int folder, const QByteArray& name, const FileIdentity& identity, const FileCalls& calls) {
    struct stat named {};
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
    if (!(FileIdentity::of(named) == identity)) return 0;
    const int error = calls.removeIn(folder, name);
    return error == ENOENT ? 0 : error;
}

// The close runs even after an earlier error, so the descriptor is given up on every path.
int closeAfter(int error, int descriptor, const FileCalls& calls) {
    const int closed = calls.close(descriptor);
    return error != 0 ? error : closed;
}

int writeBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls) {
    for (const QByteArray& block : blocks)
        if (const int error = calls.writeAll(descriptor, block.constData(), block.size()); error != 0) return error;
    return 0;
}

RewriteRecord::Content ContentOfBlocks(const QByteArrayList& blocks) {
    ContentHash hash;
    RewriteRecord::Content content;
    for (const QByteArray& block : blocks) {
        hash.add(block.constData(), block.size());
        content.size += block.size();
    }
    content.sha256 = hash.hex();
    return content;
}

bool FileHoldsBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls) {
    qint64 size = 0;
    for (const QByteArray& block : blocks) size += block.size();
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || info.st_size != size) return false;
    QByteArray piece;
    for (qint64 offset = 0; const QByteArray& block : blocks) {
        qint64 got = 0;
        piece.resize(block.size());
        // A file that shrank since fstat gives a short read, so the piece differs from the block
        // and the answer is false.
        if (ReadPieceAt(descriptor, piece.data(), block.size(), offset, got, calls) != 0 || piece.left(got) != block)
            return false;
        offset += got;
    }
    return true;
}

int CopyRange(int source, qint64 size, int target, const FileCalls& calls) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        qint64 got = 0;
        // The last piece is cut to what is left: for 2.5 MiB the reads ask for 1, 1 and 0.5 MiB,
        // never past size.
        const qint64 want = std::min<qint64>(buffer.size(), size - offset);
        if (const int error = calls.readAt(source, buffer.data(), want, offset, got); error != 0) return error;
        // Without this, a source that ends early would leave offset unmoved and the loop endless.
        if (got == 0) return EIO;
        if (const int error = calls.writeAllAt(target, buffer.constData(), got, offset); error != 0) return error;
        offset += got;
    }
    return 0;
}

int ReadPieceAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got, const FileCalls& calls) {
    got = 0;
    // One readAt may give less than asked: for 10 bytes, a first read of 6 is followed by one for
    // 4 at offset + 6. Only a read of 0 bytes means the end.
    while (got < size) {
        qint64 part = 0;
        if (const int error = calls.readAt(descriptor, data + got, size - got, offset + got, part); error != 0)
            return error;
        if (part == 0) break;
        got += part;
    }
    return 0;
}

int copyFromStart(int source, int target, const FileCalls& calls, qint64* copied, ContentHash* hash) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (qint64 size = 0;;) {
        // Set before each read, so after a failure it counts only the pieces written whole; the
        // hash likewise takes a piece only once it is written.
        if (copied) *copied = size;
        qint64 got = 0;
        if (const int error = calls.readAt(source, buffer.data(), buffer.size(), size, got); error != 0) return error;
        if (got == 0) return 0;
        if (const int error = calls.writeAll(target, buffer.constData(), got); error != 0) return error;
        if (hash) hash->add(buffer.constData(), got);
        size += got;
    }
}

int writeNewFile(const QByteArray& name, int permissionsOf, const std::function<int(int)>& fill,
                 const FileCalls& calls, bool withOwner, RightsGiven* given, const FileRights* rights) {
    int descriptor = -1;
    // With neither a file nor rights to follow, the mode given at creation stays and
    // keepPermissionsOf is not called.
    const bool ownRights = permissionsOf < 0 && !rights;
    if (const int error = calls.createNew(name, ownRights ? 0666 : 0600, descriptor); error != 0) return error;
    const RightsGiven took =
        ownRights ? RightsGiven::AsTheOldFile
        : rights  ? keepPermissionsOf(*rights, descriptor, calls.attributeCalls(), withOwner)
                  : keepPermissionsOf(permissionsOf, descriptor, calls.attributeCalls(), withOwner);
    // Stored before the content is written, so the caller learns it even where fill then fails.
    if (given) *given = took;
    int error = fill(descriptor);
    if (error == 0) error = calls.sync(descriptor);
    error = closeAfter(error, descriptor, calls);
    // The error that made the write fail is answered, whatever the removal does.
    if (error != 0) calls.remove(name);
    return error;
}

int writeTemporary(const QByteArray& folder, int permissionsOf, const std::function<int(int)>& fill,
                   const FileCalls& calls, QByteArray& temporary) {
    return MakeTemporaryIn(folder, temporary,
                           [&](const QByteArray& name) { return writeNewFile(name, permissionsOf, fill, calls); });
}

bool nameFits(const QByteArray& path) {
    const long longest = ::pathconf(FolderOfPath(path).constData(), _PC_NAME_MAX);
    // Counted in bytes after the last slash: "/a/bc.txt" gives 9 - 2 - 1 = 6. pathconf answers -1
    // for no limit or an error, and NAME_MAX then stands in.
    return path.size() - path.lastIndexOf('/') - 1 <= (longest > 0 ? longest : NAME_MAX);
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
    // The outcome is already set, so a failed sync adds only the warning, and an unsupported one
    // adds nothing.
    if (const int synced = calls.syncFolder(folder); synced != 0 && !folderSyncUnsupported(synced))
        result.warning = folderNotSyncedWarning(synced);
    return result;
}

}  // namespace veredan
