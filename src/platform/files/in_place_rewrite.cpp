#include "platform/files/in_place_rewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/content_hash.h"
#include "platform/files/file_writing_steps.h"
#include "platform/process_info.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/temporary_names.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

// Who rewrites the file now: this process of this computer.
RewriteRecord recordOfThisProcess(const struct stat& file) {
    RewriteRecord record;
    record.plan = FileIdentity::of(file);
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
    if (::stat(file.constData(), &info) != 0) return failedReplacement(errno);
    const QByteArray folder = FolderOfPath(file);
    // Held until the record is gone: a look for rewrites cut short meanwhile takes this one for one under way.
    const RewriteFileLock underWay(file, RewriteFileLock::Kind::Rewriting);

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
    RewriteRecord head = recordOfThisProcess(info);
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
    // The record's name must be on the disk before the file is touched; a
    // folder that cannot be synced is told as a warning once the file is written.
    calls.syncFolder(folder);

    error = rewriteFile(
        file, [&](int descriptor, qint64& size) { return writeBlocks(descriptor, blocks, calls, size); }, calls);
    if (error == 0) {
        calls.remove(files.newContent);
        if (backupPath.isEmpty()) calls.remove(files.oldContent);
        else replaceBackup(files.oldContent, backupPath, file, calls);
        calls.remove(files.record);
        return writtenIn(folder, FileReplacement::Outcome::RewrittenInPlace, calls);
    }
    if (rewriteFromCopy(file, files.oldContent, calls) == 0) return abandoned(error, files, calls);
    // Torn: the ready record finishes the rewrite at the file's next open.
    FileReplacement result = failedReplacement(error);
    result.oldContentKeptIn = QFile::decodeName(files.oldContent);
    return result;
}

}  // namespace veredan
