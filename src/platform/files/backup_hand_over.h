#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "platform/files/found_records.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// Another user's backup that a sticky folder keeps takes a save's old
// content in place, by a truncate and a copy that a crash or a full disk may
// leave torn: so only from the user's own whole copy beside it, the hand-over
// copy ".~<the backup's name>", made (a temporary, renamed) before the file
// is written and removed once the backup holds it, synced. While one stands
// the backup may be torn: no save writes it (BackupUnderNameOf), and the
// look for saves cut short makes it whole (FinishBackupHandOver).
QByteArray HandOverName(const QByteArray& backupName);

// Another's backup under the name in the folder, opened once for reading and writing
// (relative to the folder, never through a link, never waiting) where it may
// take the saved file's old content in place: a regular file of one link
// whose rights give no one more than the saved file's. Invalid otherwise.
UniqueDescriptor OpenBackupToRewrite(int folder, const QByteArray& name, int saved, const FileCalls& calls);

// Writes the copy's whole content over the backup and syncs it: 0 or the error.
int RewriteBackupFrom(int copy, int backup, const FileCalls& calls);

// Removes the name from the folder where it still names the open file.
void RemoveIfNames(int folder, const QByteArray& name, int descriptor, const FileCalls& calls);

// A hand-over cut short that a look found: the backup it made whole from the copy, or could not (error).
struct BackupHandOverFound {
    QString backup;
    QString copy;
    int error = 0;
};

// The look at the file's backup: a hand-over copy beside it of the user's,
// or of a user who may write the file (a regular file of one link), that
// differs from the file (its save wrote the file) is written over the
// backup where it differs, unless a save holds the backup's flock. The
// user's own copy then goes (as one that holds the file's content: its save
// never wrote the file); another's stays for its owner's look. Answers a
// backup made whole, or one that could not be.
std::optional<BackupHandOverFound> FinishBackupHandOver(const LookedAtFile& file, const FileCalls& calls);

}  // namespace veredan
