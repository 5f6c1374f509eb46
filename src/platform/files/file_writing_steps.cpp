#include "platform/files/file_writing_steps.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/access_list_rights.h"
#include "platform/files/content_hash.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_failure.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

// The file's status, by its path or its descriptor: 0 or the error number.
int statusOf(const QByteArray& path, struct stat& info) { return ::stat(path.constData(), &info) == 0 ? 0 : errno; }
int statusOf(int descriptor, struct stat& info) { return ::fstat(descriptor, &info) == 0 ? 0 : errno; }

ssize_t attributeNamesOf(const QByteArray& path, char* names, size_t size) {
    return ::listxattr(path.constData(), names, size);
}
ssize_t attributeNamesOf(int descriptor, char* names, size_t size) { return ::flistxattr(descriptor, names, size); }

// The value of an extended attribute of the file (a path or a descriptor);
// none where it has none, or it cannot be read.
template <typename File>
std::optional<QByteArray> extendedAttributeOf(const File& file, const char* name) {
    QByteArray value;
    if (ReadExtendedAttribute(file, name, value) != 0) return std::nullopt;
    return value;
}

// The file's access list into list (none where it has none, or its file
// system keeps none); false where it cannot be read.
template <typename File>
bool readAccessList(const File& file, std::optional<QByteArray>& list) {
    QByteArray value;
    const int error = ReadExtendedAttribute(file, kAccessListAttribute, value);
    list.reset();
    if (error == 0) list = value;
    return error == 0 || error == ENODATA || error == ENOTSUP;
}

// The old file's extended attributes other than its access list go to the
// new one (the user's own attributes among them); one the file system or
// the user's rights do not allow is left out.
template <typename File>
void keepOtherExtendedAttributesOf(const File& oldFile, int descriptor) {
    const ssize_t listed = attributeNamesOf(oldFile, nullptr, 0);
    if (listed <= 0) return;
    QByteArray names(listed, '\0');
    const ssize_t got = attributeNamesOf(oldFile, names.data(), size_t(names.size()));
    if (got <= 0) return;
    names.truncate(got);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty() || name == kAccessListAttribute) continue;
        if (const auto value = extendedAttributeOf(oldFile, name.constData()))
            (void)::fsetxattr(descriptor, name.constData(), value->constData(), size_t(value->size()), 0);
    }
}

// The new file takes the access list (none: any list it inherited from its
// folder's default list goes), then the mode. The list first: it sets the
// mode's permission bits as they are to be, so that the group's bits never
// stand for more than the list's mask allows, even for a moment.
void giveListAndMode(int descriptor, const std::optional<QByteArray>& list, mode_t mode) {
    if (list) (void)::fsetxattr(descriptor, kAccessListAttribute, list->constData(), size_t(list->size()), 0);
    else (void)::fremovexattr(descriptor, kAccessListAttribute);
    (void)::fchmod(descriptor, mode);
}

// Whether the new file holds the mode and the access list given (none: no list), as read back from it.
bool holdsListAndMode(int descriptor, const std::optional<AccessList>& list, mode_t mode) {
    struct stat made {};
    std::optional<QByteArray> value;
    if (::fstat(descriptor, &made) != 0 || (made.st_mode & 07777) != mode || !readAccessList(descriptor, value))
        return false;
    if (!value || !list) return !value && !list;
    const std::optional<AccessList> held = ParseAccessList(*value);
    return held && SortedAccessList(*held) == SortedAccessList(*list);
}

template <typename File>
RightsGiven giveRightsOf(const File& oldFile, int descriptor, bool withOwner) {
    struct stat old {};
    std::optional<QByteArray> value;
    if (statusOf(oldFile, old) != 0 || !readAccessList(oldFile, value)) return RightsGiven::OwnersOnly;
    std::optional<AccessList> list;
    if (value && !(list = ParseAccessList(*value))) return RightsGiven::OwnersOnly;
    // Owner and group first: a change of either may clear the set-group-ID bit the mode then gives back.
    if (withOwner) (void)::fchown(descriptor, old.st_uid, old.st_gid);
    (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    struct stat made {};
    if (::fstat(descriptor, &made) != 0) return RightsGiven::OwnersOnly;
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) {
        giveListAndMode(descriptor, value, old.st_mode & 07777);
        keepOtherExtendedAttributesOf(oldFile, descriptor);
        return holdsListAndMode(descriptor, list, old.st_mode & 07777) ? RightsGiven::AsTheOldFile
                                                                       : RightsGiven::OwnersOnly;
    }
    // Another owner or group: an access list names the old file's owner and group with their rights.
    const std::optional<SameRights> same =
        SameRightsFor({old.st_uid, old.st_gid, old.st_mode, list}, made.st_uid, made.st_gid);
    if (!same) return RightsGiven::OwnersOnly;
    giveListAndMode(descriptor, AccessListValue(same->list), same->mode);
    keepOtherExtendedAttributesOf(oldFile, descriptor);
    return holdsListAndMode(descriptor, same->list, same->mode) ? RightsGiven::ToTheSameUsers
                                                                : RightsGiven::OwnersOnly;
}

// Rights that cannot be given as they are give none: only the owner may read the file.
RightsGiven givenOrOwnersOnly(RightsGiven given, int descriptor) {
    if (given != RightsGiven::OwnersOnly) return given;
    (void)::fremovexattr(descriptor, kAccessListAttribute);
    (void)::fchmod(descriptor, 0600);
    return given;
}

// The user, as a part of a file's name: no slash, never empty.
QString userInFileName() {
    QString user = CurrentUserName();
    user.replace(QLatin1Char('/'), QLatin1Char('_'));
    return user.isEmpty() ? QString::number(::geteuid()) : user;
}

}  // namespace

QByteArray PathThrough(int descriptor) {
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(descriptor);
    struct stat through {};
    struct stat held {};
    if (::stat(path.constData(), &through) != 0 || ::fstat(descriptor, &held) != 0) return {};
    return through.st_dev == held.st_dev && through.st_ino == held.st_ino ? path : QByteArray();
}

FolderNames FolderNames::of(int descriptor, const QByteArray& shown) {
    const QByteArray through = PathThrough(descriptor);
    return {shown, through.isEmpty() ? shown : through};
}

QByteArray FolderNames::at(const QByteArray& name) const {
    return through.endsWith('/') ? through + name : through + '/' + name;
}

QString FolderNames::shownAt(const QByteArray& nameOrPath) const {
    const QByteArray name = nameOrPath.mid(nameOrPath.lastIndexOf('/') + 1);
    return QFile::decodeName(shown.endsWith('/') ? shown + name : shown + '/' + name);
}

QString writtenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

bool NameLeadsTo(int folder, const QByteArray& name, int descriptor) {
    struct stat named {};
    struct stat held {};
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(descriptor, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

RightsGiven keepPermissionsOf(const QByteArray& oldFile, int descriptor, bool withOwner) {
    return givenOrOwnersOnly(giveRightsOf(oldFile, descriptor, withOwner), descriptor);
}

RightsGiven keepPermissionsOf(int oldFile, int descriptor, bool withOwner) {
    return givenOrOwnersOnly(giveRightsOf(oldFile, descriptor, withOwner), descriptor);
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

int CopyRange(int source, qint64 size, int target, const FileCalls& calls) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        qint64 got = 0;
        const qint64 want = std::min<qint64>(buffer.size(), size - offset);
        if (const int error = calls.readAt(source, buffer.data(), want, offset, got); error != 0) return error;
        if (got == 0) return EIO;
        if (const int error = calls.writeAllAt(target, buffer.constData(), got, offset); error != 0) return error;
        offset += got;
    }
    return 0;
}

int copyFromStart(int source, int target, const FileCalls& calls, qint64& size, ContentHash* hash) {
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    size = 0;
    for (;;) {
        qint64 got = 0;
        if (const int error = calls.readAt(source, buffer.data(), buffer.size(), size, got); error != 0) return error;
        if (got == 0) return 0;
        if (const int error = calls.writeAll(target, buffer.constData(), got); error != 0) return error;
        if (hash) hash->add(buffer.constData(), got);
        size += got;
    }
}

int writeNewFile(const QByteArray& name, const QByteArray& permissionsOf, const std::function<int(int)>& fill,
                 const FileCalls& calls, bool withOwner, RightsGiven* given) {
    int descriptor = -1;
    if (const int error = calls.createNew(name, permissionsOf.isEmpty() ? 0666 : 0600, descriptor); error != 0)
        return error;
    const RightsGiven rights =
        permissionsOf.isEmpty() ? RightsGiven::AsTheOldFile : keepPermissionsOf(permissionsOf, descriptor, withOwner);
    if (given) *given = rights;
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

QByteArray OwnBackupPathFor(const QByteArray& backupPath) {
    const QString path = QFile::decodeName(backupPath);
    const qsizetype bak = path.lastIndexOf(QStringLiteral("_bak"));
    if (bak < 0) return {};
    const QString user = userInFileName();
    return QFile::encodeName(path.left(bak + 4) + QLatin1Char('_') + user + path.mid(bak + 4));
}

BackupPlacement replaceBackup(const QByteArray& made, const QByteArray& backupPath, const FileCalls& calls) {
    BackupPlacement placed;
    const int renamed = calls.rename(made, backupPath);
    if (renamed == 0) {
        placed.kept = true;
        return placed;
    }
    // Whatever holds the name (another user's file the folder keeps, a folder, ...): the user's own name.
    const QByteArray own = OwnBackupPathFor(backupPath);
    if (!own.isEmpty() && nameFits(own) && calls.rename(made, own) == 0) {
        placed.kept = true;
        placed.keptIn = own;
        return placed;
    }
    calls.remove(made);
    return placed;
}

FileReplacement::BackupOutcome backupOutcome(const BackupPlacement& placed, const FolderNames& folder) {
    FileReplacement::BackupOutcome outcome;
    if (!placed.keptIn.isEmpty()) outcome.keptIn = folder.shownAt(placed.keptIn);
    outcome.notKept = !placed.kept;
    return outcome;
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
