#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

#include "platform/files/found_records.h"

namespace veredan {

// A save by rename keeps the old content from before its new file takes the
// file's name until it takes the backup's (see replaceByRename): a crash
// between those two renames leaves it there, and the look for saves cut
// short puts it in place. So that the look finds it by name alone, in a
// folder it may not list too, it waits under a name the new file's number
// gives, the number the file has once that file took its name: fixed, short,
// the same from every computer (see TemporaryNameOf), ".bak" after it.
QByteArray WaitingBackupNameOf(ino_t newFile);

// The old content waiting for the file's backup, found by the look: the
// backup's path it was put under, or (placed false) the hidden file it still
// lies in and why it could not be moved: the error, or the other user whose
// file the folder's sticky bit keeps this user from moving ("" for none).
struct WaitingBackupFound {
    QString backup;
    QString waitingIn;
    bool placed = false;
    int error = 0;
    QString leftTo;
};

// The look at what waits under the file's waiting name (WaitingBackupNameOf
// of the file's number): the old content of the save that renamed this file
// into place and was cut short before its backup took it. Trusted only as
// opened once in the folder (never through a link, never waiting): a regular
// file of one link, of this user or of one who may write the file, that
// gives nobody more than the file; it is then renamed to the backup's name
// as a save's own backup is (replaceBackup: the user's own backup's name
// where another's file holds that one), never written through a link.
// Answers what was done, for the user; none where nothing waits, the look's
// user may not write the file, or what waits is not to be trusted.
std::optional<WaitingBackupFound> PlaceWaitingBackup(const LookedAtFile& file, const FileCalls& calls);

}  // namespace veredan
