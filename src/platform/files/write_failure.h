#pragma once

#include <QString>

#include <sys/types.h>
#include <unistd.h>

#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/write_permission.h"

namespace veredan {

// Why the system refused to write a file, for the user, from the error number the failing call left: the reason in
// Russian and what to do about it ("На диске недостаточно места. Освободите место ..."). Every writer of the program
// words its failures with it, so a full disk reads the same wherever it is met. An error number without a text of its
// own is given with the system's own description and the number.
QString writeFailureReason(int errorNumber);

// Why an existing file of that owner was not replaced though its folder allows writing: the file itself may only be
// read by the user. The user's own file may be made writable; another's is for its owner or an administrator to open
// to the user.
QString readOnlyFileReason(uid_t owner, uid_t user = ::geteuid());

// Another user's file under the file's name, which the user agreed to replace, could only be written over in place
// (its folder lets only its owner replace its name): it would stay that user's, with its rights, so nothing was
// written.
QString othersFileNotReplacedReason();

// The file was written, but its folder could not be synced to the disk: the system's reason, and what it means.
QString folderNotSyncedWarning(int errorNumber);

// A rewrite in place failed and the old content could not be written back: where the old content is kept, and that
// the next open finishes the rewrite.
QString oldContentKeptIn(const QString& path);

// No backup is made for a file whose backup's name would be too long.
QString noBackupForLongNameWarning(const QString& backupPath);

// The backup's name is held by a file the user may not replace (another user's, or no regular file), or another
// program held another's backup (its flock) for the whole wait (held): where the old content is kept instead ("" for
// nowhere).
QString backupNotAtItsNameWarning(const QString& backupPath, const QString& keptIn, bool held = false);

// The file was written, but the copy of its old content that was to become the backup could not be made: the system's
// reason; the backup, if any, still holds an earlier version. at: the step that failed (the copy, its mark, their
// sync, the record's name made durable; or every record name held: backupRecordNamesHeldWarning).
QString backupNotMadeWarning(const QString& backupPath, int errorNumber,
                             FileReplacement::BackupNotKept::At at = FileReplacement::BackupNotKept::At::Copy);
// Every name a record of the backup may take is held by other users' files: where the old content is kept instead
// ("" for nowhere).
QString backupRecordNamesHeldWarning(const QString& backupPath, const QString& keptIn);
// Another user's backup could not take the version before the save in place (the error): the copy keptIn, a hidden
// file (told with its folder), holds it until the next open or save of the plan puts it there. writtenWhole: the
// backup holds it, only its sync failed; the copy stays until then all the same.
QString backupNotRewrittenWarning(const QString& backupPath, const QString& keptIn, int errorNumber,
                                  bool writtenWhole = false);
// Another user's backup gives these users more than the plan does, so it is not written: where the old content is
// kept instead ("" for nowhere).
QString backupWiderThanPlanWarning(const QString& backupPath, const QString& keptIn,
                                   const std::vector<GivenMore>& widerTo);

// A rewrite in place whose files could not be given the file's rights (its file system keeps no access lists, or none
// can say them, and the file's group would give someone more): they are the user's alone, so a save of the user's cut
// short waits for the user's own next open of the file, and, with backupToo, nobody else reads the backup.
QString saveFilesOnlyYoursWarning(bool backupToo);

}  // namespace veredan
