#include "platform/files/in_place_rewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/file_writing_steps.h"
#include "platform/process_info.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/temporary_names.h"
#include "platform/files/unique_descriptor.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

// Who rewrites the file now: this process of this computer.
RewriteRecord recordOfThisProcess(const QByteArray& path, const struct stat& file) {
    RewriteRecord record;
    record.file = FileIdentity::of(file);
    record.fileName = path.mid(path.lastIndexOf('/') + 1);
    record.pid = ::getpid();
    record.startTicks = ProcessOfThisComputer(record.pid).startTicks;
    record.uid = ::geteuid();
    record.host = QSysInfo::machineHostName();
    record.at = QDateTime::currentDateTimeUtc();
    record.user = CurrentUserName();
    return record;
}

// The rewrite's files that exist so far, removed: the file itself was never touched.
FileReplacement abandoned(int error, const RewriteFiles& files, const FileCalls& calls) {
    calls.remove(files.newContent);
    calls.remove(files.oldContent);
    calls.remove(files.record);
    return failedReplacement(error);
}

}  // namespace

FileReplacement RewriteInPlace(const QByteArray& file, const QByteArrayList& blocks, const QByteArray& backupPath,
                               const FileCalls& calls) {
    struct stat info {};
    const UniqueDescriptor locked(::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!locked.valid() || ::fstat(locked.get(), &info) != 0) return failedReplacement(errno);
    if (!S_ISREG(info.st_mode)) return failedReplacement(EINVAL);
    const QByteArray folder = FolderOfPath(file);
    // Held until the record is gone: a look for rewrites cut short meanwhile takes this one for one under way.
    const RewriteFileLock underWay = RewriteFileLock::forRewriting(locked.get());

    // The record's head, under a stem no file of the folder has. It takes the
    // file's permissions, so that whoever may write the file may also mark
    // the record done once they have finished the rewrite.
    RewriteFiles files;
    int record = -1;
    QByteArray stem;
    if (const int error = MakeTemporaryIn(folder, stem,
                                          [&](const QByteArray& name) {
                                              files = RewriteFiles::of(name, FileIdentity::of(info));
                                              return calls.createNew(files.record, 0600, record);
                                          });
        error != 0)
        return failedReplacement(error);
    keepPermissionsOf(file, record);
    RewriteRecord head = recordOfThisProcess(file, info);
    const QByteArray headText = RewriteRecordHead(head);
    if (const int error = calls.writeAll(record, headText.constData(), headText.size()); error != 0) {
        calls.close(record);
        return abandoned(error, files, calls);
    }

    ContentHash newHash;
    RewriteRecord::Content newContent;
    int error = writeNewFile(
        files.newContent, file,
        [&](int descriptor) { return writeBlocks(descriptor, blocks, calls, newContent.size, &newHash); }, calls);
    newContent.sha256 = newHash.hex();
    ContentHash oldHash;
    RewriteRecord::Content oldContent;
    if (error == 0) error = copyToNewFile(file, files.oldContent, calls, oldContent.size, &oldHash);
    oldContent.sha256 = oldHash.hex();
    if (error == 0) {
        const QByteArray ready = RewriteRecordReadyPart(newContent, oldContent);
        error = calls.writeAll(record, ready.constData(), ready.size());
    }
    if (error == 0) error = calls.sync(record);
    error = closeAfter(error, record, calls);
    if (error != 0) return abandoned(error, files, calls);
    // The record's name must be on the disk before the file is touched: a
    // folder that cannot be synced leaves the file untouched.
    if (const int synced = calls.syncFolder(folder); synced != 0 && !folderSyncUnsupported(synced))
        return abandoned(synced, files, calls);

    error = rewriteFile(
        file,
        [&](int descriptor, qint64& size) {
            // The very file that was locked and recorded, not another put under its name meanwhile.
            struct stat opened {};
            if (::fstat(descriptor, &opened) != 0) return errno;
            if (!(FileIdentity::of(opened) == FileIdentity::of(info))) return EBUSY;
            return writeBlocks(descriptor, blocks, calls, size);
        },
        calls);
    if (error == 0) {
        calls.remove(files.newContent);
        BackupPlacement backup;
        if (backupPath.isEmpty()) calls.remove(files.oldContent);
        else backup = replaceBackup(files.oldContent, backupPath, calls);
        calls.remove(files.record);
        FileReplacement result = writtenIn(folder, FileReplacement::Outcome::RewrittenInPlace, calls);
        result.backupKeptIn = QFile::decodeName(backup.keptIn);
        result.backupNotKept = !backupPath.isEmpty() && !backup.kept;
        return result;
    }
    if (rewriteFromCopy(file, files.oldContent, calls) == 0) return abandoned(error, files, calls);
    // Torn: the ready record finishes the rewrite at the file's next open.
    FileReplacement result = failedReplacement(error);
    result.oldContentKeptIn = QFile::decodeName(files.oldContent);
    return result;
}

}  // namespace veredan
