#include "platform/files/backup_record.h"
#include "platform/files/in_place_rewrite.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <optional>
#include <variant>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/file_rights.h"
#include "platform/files/kept_versions.h"
#include "platform/files/lock_wait.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/save_messages.h"
#include "platform/files/temporary_names.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/write_failure.h"
#include "platform/files/write_permission.h"
#include "platform/process_info.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

// Who rewrites the file now: this process of this computer.
RewriteRecord recordOfThisProcess(const QByteArray& name, const struct stat& file) {
    RewriteRecord record;
    record.file = FileIdentity::of(file);
    record.fileName = name;
    record.pid = ::getpid();
    record.startTicks = ProcessOfThisComputer(record.pid).startTicks;
    record.uid = ::geteuid();
    record.host = QSysInfo::machineHostName();
    record.at = QDateTime::currentDateTimeUtc();
    record.user = CurrentUserName();
    return record;
}

// The record of the rewrite, open and locked for as long as it exists, and how much of it is written (each part ends
// with its line end).
struct OpenRecord {
    int descriptor = -1;
    qint64 size = 0;
};

// The rewrite's files that exist so far, removed: the file itself was never touched, or holds its old content.
FileReplacement abandoned(int error, const RewriteFiles& files, OpenRecord& record, const FileCalls& calls) {
    calls.remove(files.newContent);
    calls.remove(files.oldContent);
    calls.remove(files.record);
    if (record.descriptor >= 0) calls.close(record.descriptor);
    record.descriptor = -1;
    return failedReplacement(error);
}

int appendToRecord(OpenRecord& record, const QByteArray& part, const FileCalls& calls) {
    const int error = calls.writeAllAt(record.descriptor, part.constData(), part.size(), record.size);
    if (error == 0) record.size += part.size();
    return error;
}

// Writes the file over from its start with what fill writes (size: how much), through a descriptor of the very file
// the save locked, cuts off what is left of the old content and syncs it.
int rewriteLockedFile(const SavedFile& saved, const std::function<int(int, qint64&)>& fill, const FileCalls& calls) {
    int descriptor = -1;
    if (const int error = calls.openForRewriting(saved.through, descriptor); error != 0) return error;
    // The very file that was locked and recorded, whatever stands under its name.
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !(FileIdentity::of(opened) == FileIdentity::of(saved.file.info)))
        return closeAfter(EBUSY, descriptor, calls);
    qint64 size = 0;
    int error = fill(descriptor, size);
    if (error == 0) error = calls.truncate(descriptor, size);
    if (error == 0) error = calls.sync(descriptor);
    return closeAfter(error, descriptor, calls);
}

// Writes the old content back from its copy, the user's own file made by this save.
int undoFromCopy(const SavedFile& saved, const QByteArray& copy, const FileIdentity& copyIdentity,
                 const FileCalls& calls) {
    int source = -1;
    const QByteArray name = copy.mid(copy.lastIndexOf('/') + 1);
    if (const int error = calls.openIn(saved.file.folder.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, source);
        error != 0)
        return error;
    const UniqueDescriptor opened(source);
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0 || !(FileIdentity::of(info) == copyIdentity)) return EBUSY;
    return rewriteLockedFile(
        saved, [&](int target, qint64& size) { return copyFromStart(opened.get(), target, calls, &size); }, calls);
}

// The file the save wrote, no longer under its name, under a name the user sees beside it (see MakeKeptVersion:
// nothing there is replaced): a second name of it, or where the file system gives no second names, a copy read
// through its descriptor.
QString keepSavedFile(const SavedFile& saved, const FileCalls& calls) {
    const QString label = UnsavedVersionLabel(CurrentUserName(), QDateTime::currentDateTime());
    QByteArray kept = MakeKeptVersion(saved.file.name, label, [&](const QByteArray& name) {
        return calls.link(saved.through, saved.folder.at(name));
    });
    struct stat written {};
    if (kept.isEmpty() && ::fstat(saved.file.descriptor.get(), &written) == 0)
        kept = CopyToKeptVersion(saved.file.folder.get(), saved.file.descriptor.get(), written.st_size, saved.file.name,
                                 label, calls);
    return kept.isEmpty() ? QString() : saved.folder.shownAt(kept);
}

// Whether the open file has an access list, or may have one (it cannot be read).
bool mayHaveAccessList(int descriptor) {
    const std::optional<FileRights> rights = RightsOfFile(descriptor, systemAttributeCalls());
    return !rights || rights->list;
}

// Whether every user who may write the file may also list its folder, so that a look of any of them finds a record
// under any name, as the mode bits of both tell it; fails closed where an access list may name other users, or where
// the saver itself may not list the folder (its folder is open only to reach names).
bool everyWriterMayList(const LookedAtFile& file) {
    const int folder = file.folder.get();
    struct stat info {};
    if ((::fcntl(folder, F_GETFL) & O_PATH) == O_PATH || ::fstat(folder, &info) != 0 || mayHaveAccessList(folder))
        return false;
    if ((info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == (S_IRUSR | S_IRGRP | S_IROTH)) return true;
    const mode_t mode = file.info.st_mode;
    if (mayHaveAccessList(file.descriptor.get()) || (mode & S_IWOTH) != 0) return false;
    const bool ownerLists = (info.st_mode & S_IRUSR) != 0;
    const bool groupLists = (info.st_mode & S_IRGRP) != 0;
    const uid_t owner = file.info.st_uid;
    if ((mode & S_IWUSR) != 0 && owner != 0 &&
        !(owner == info.st_uid ? ownerLists : groupLists && UserInGroup(owner, info.st_gid)))
        return false;
    // The file's group lists the folder where it is the folder's group (its owner among them, maybe).
    return (mode & S_IWGRP) == 0 || (file.info.st_gid == info.st_gid && groupLists && ownerLists);
}

// What stands under the names a look reaches a record of the file by, for the user: "name (owner)".
QStringList takenReachableNames(const SavedFile& saved) {
    QStringList taken;
    for (const RewriteFiles& files : RewriteFiles::reachableOf(saved.file.info.st_ino)) {
        for (const QByteArray& name : {files.record, files.newContent, files.oldContent}) {
            struct stat info {};
            if (::fstatat(saved.file.folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                taken << QStringLiteral("%1 (%2)").arg(QFile::decodeName(name), UserNameOf(info.st_uid));
        }
    }
    return taken;
}

}  // namespace

FileReplacement RewriteInPlace(const SavedFile& saved, const QByteArrayList& blocks, const QByteArray& backupName,
                               const FileCalls& calls) {
    const LookedAtFile& file = saved.file;
    const int locked = file.descriptor.get();
    // The record's head, under a stem no file of the folder has: one a look reaches by name where it can, and where
    // some writer of the file may not list the folder, only such a one.
    RewriteFiles files;
    OpenRecord record;
    const bool listed = everyWriterMayList(file);
    if (const int error = MakeRewriteRecordIn(saved.folder.through, file.info.st_ino, listed, files,
                                              [&](const RewriteFiles& made) {
                                                  return calls.createNew(made.record, 0600, record.descriptor);
                                              });
        error != 0) {
        FileReplacement result = failedReplacement(error);
        if (error == EEXIST && !listed)
            result.error = noReachableRecordNameReason(saved.shown, QFile::decodeName(saved.folder.shown),
                                                       takenReachableNames(saved));
        return result;
    }
    const RightsGiven recordRights = keepPermissionsOf(locked, record.descriptor, calls.attributeCalls(), false);
    // Held shared for as long as the record exists: a look, which takes it exclusively to act on the record, leaves
    // it to this save; one that finds it shared only is told of a save under way, not of another look. The file's
    // lock does so for a look of this file; this one does for a look of another file put under the file's name
    // meanwhile, which takes the record for its file's by the name in its head.
    if (FlockOf(record.descriptor, LOCK_SH | LOCK_NB) == EWOULDBLOCK)
        return abandoned(EBUSY, files, record, calls);
    if (const int error = appendToRecord(record, RewriteRecordHead(recordOfThisProcess(file.name, file.info)), calls);
        error != 0)
        return abandoned(error, files, record, calls);

    const RewriteRecord::Content newContent = ContentOfBlocks(blocks);
    RightsGiven newRights = RightsGiven::AsTheOldFile;
    int error = writeNewFile(
        files.newContent, locked, [&](int descriptor) { return writeBlocks(descriptor, blocks, calls); }, calls, false,
        &newRights);
    // The old content as the locked file holds it, whatever stands under its name.
    ContentHash oldHash;
    RewriteRecord::Content oldContent;
    FileIdentity oldCopy;
    RightsGiven oldRights = RightsGiven::AsTheOldFile;
    if (error == 0)
        error = writeNewFile(
            files.oldContent, locked,
            [&](int descriptor) {
                struct stat made {};
                if (::fstat(descriptor, &made) != 0) return errno;
                oldCopy = FileIdentity::of(made);
                return copyFromStart(locked, descriptor, calls, &oldContent.size, &oldHash);
            },
            calls, false, &oldRights);
    oldContent.sha256 = oldHash.hex();
    if (error == 0) error = appendToRecord(record, RewriteRecordReadyPart(newContent, oldContent), calls);
    if (error == 0) error = calls.sync(record.descriptor);
    if (error != 0) return abandoned(error, files, record, calls);
    // A file of the rewrite that is the user's alone keeps whoever else may write the file from finishing it.
    const bool onlyYours = recordRights == RightsGiven::OwnersOnly || newRights == RightsGiven::OwnersOnly ||
                           oldRights == RightsGiven::OwnersOnly;
    // The record's name must be on the disk before the file is touched: a folder that cannot be synced leaves the
    // file untouched.
    if (const int synced = calls.syncFolder(saved.folder.through); synced != 0 && !folderSyncUnsupported(synced))
        return abandoned(synced, files, record, calls);
    // The old content's copy is the version that is to become the backup: named by the backup's record before the
    // file is touched, so that a look places it should the rewrite be cut short (see backup_record.h).
    std::optional<BackupToPlace> backup;
    if (!backupName.isEmpty()) backup.emplace(saved, backupName, files.oldContent, newContent, calls);

    error = rewriteLockedFile(
        saved,
        [&](int descriptor, qint64& size) {
            size = newContent.size;
            return writeBlocks(descriptor, blocks, calls);
        },
        calls);
    if (error != 0) {
        // Its undoing may leave the old content's head over the new one's: the record says so first.
        if (appendToRecord(record, kRewriteRecordUndoLine, calls) == 0) calls.sync(record.descriptor);
        if (undoFromCopy(saved, files.oldContent, oldCopy, calls) == 0) return abandoned(error, files, record, calls);
        // Torn: the ready record finishes the rewrite at the file's next open, and the backup's places the old
        // content.
        if (backup) backup->leaveForTheLook();
        calls.close(record.descriptor);
        FileReplacement result = failedReplacement(error);
        result.oldContentKeptIn = saved.folder.shownAt(files.oldContent);
        return result;
    }
    calls.remove(files.newContent);
    // The save wrote the file it locked; where another was put under its name meanwhile, that stays as it is and the
    // saved content is kept where the user sees it, before the old content becomes the backup, and so it is where the
    // name is taken during the last steps.
    bool stillNamed = NameLeadsTo(file.folder.get(), file.name, locked);
    QString keptIn = stillNamed ? QString() : keepSavedFile(saved, calls);
    FileReplacement::BackupOutcome placed;
    if (backup) placed = backup->place();
    else calls.remove(files.oldContent);
    calls.remove(files.record);
    calls.close(record.descriptor);
    if (stillNamed && !NameLeadsTo(file.folder.get(), file.name, locked)) {
        stillNamed = false;
        keptIn = keepSavedFile(saved, calls);
    }
    FileReplacement result = writtenIn(saved.folder.through, FileReplacement::Outcome::RewrittenInPlace, calls);
    if (backup) result.backup = placed;
    if (onlyYours) {
        const bool backupKept = std::holds_alternative<FileReplacement::BackupPlaced>(placed) ||
                                std::holds_alternative<FileReplacement::BackupKeptBeside>(placed);
        const QString told = saveFilesOnlyYoursWarning(backup && backupKept && oldRights == RightsGiven::OwnersOnly);
        result.warning = result.warning.isEmpty() ? told : told + QLatin1Char(' ') + result.warning;
    }
    if (!stillNamed) {
        result.outcome = FileReplacement::Outcome::Failed;
        result.newContentKeptIn = keptIn;
        result.error = fileReplacedDuringSaveReason(saved.shown, keptIn);
    }
    return result;
}

}  // namespace veredan
