#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "platform/files/found_records.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// Another user's backup that a folder with the sticky bit keeps takes a
// save's old content in place: a truncate and a copy, which a crash or a
// full disk may leave torn. So it is written only from a whole copy of the
// user's own beside it, the hand-over copy ".~<the backup's name>", made
// (under a temporary name, then renamed) before the file is written, and
// removed once the backup holds its content, synced. Where a hand-over copy
// stands, the backup may be torn, and the look for saves cut short makes it
// whole from it (FinishBackupHandOver); no save writes the backup in place
// while one stands (BackupUnderNameOf).

// The hand-over copy's name beside the backup's.
QByteArray HandOverName(const QByteArray& backupName);

// Another's backup under the name in the folder, opened once for reading and writing
// (relative to the folder, never through a link, never waiting) where it may
// take the saved file's old content in place: a regular file of one link
// whose rights give no one more than the saved file's. Invalid otherwise.
UniqueDescriptor OpenBackupToRewrite(int folder, const QByteArray& name, int saved, const FileCalls& calls);

// Writes the copy's whole content over the backup, from its start, and syncs it: 0 or the error.
int RewriteBackupFrom(int copy, int backup, const FileCalls& calls);

// Removes the name from the folder where it still names the open file.
void RemoveIfNames(int folder, const QByteArray& name, int descriptor, const FileCalls& calls);

// A hand-over cut short that a look found: the backup it made whole from the copy, or could not (error).
struct BackupHandOverFound {
    QString backup;
    QString copy;
    int error = 0;
};

// The look at the file's backup: a hand-over copy of the user's, or of a
// user who may write the file, beside it (a regular file of one link) that
// differs from the file (the save had written the file) is written over the
// backup where it differs from it, unless a save holds the backup's flock;
// the user's own copy then goes, another's stays for its owner's look (and
// keeps saves from the backup meanwhile). Only a backup made whole, or one
// that could not be, is answered. A copy that holds the file's content is its
// save's, cut short before it wrote the file: the user's own is removed.
std::optional<BackupHandOverFound> FinishBackupHandOver(const LookedAtFile& file, const FileCalls& calls);

}  // namespace veredan
