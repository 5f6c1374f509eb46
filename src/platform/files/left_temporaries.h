#pragma once

#include <QtGlobal>

#include "platform/files/file_age_rules.h"

namespace veredan {

// The prefix of the temporary files the editors make beside a folder's plan
// locks (a lock's text written aside before it is put under the lock's name,
// the guard's side file made whole before it is named, or moved aside to be
// removed), told by it from every other file of the folder, a save's
// temporaries among them: ".~vrd.lock." and ten random letters.
inline constexpr char kLockTemporaryPrefix[] = ".~vrd.lock.";

// Removes, in one listing of the folder (open as folder), the user's own
// temporary files that a killed save or a killed lock change left there:
// regular files under a bare temporary name (".~vrd" and ten letters or
// digits, see TemporaryNameIn), such as a new content not yet renamed or the
// backup's second name, that changed neither their content nor their names
// for olderThanSeconds; and those under a lock's temporary name whose content
// did not change for longer than a lock file takes to be written (kLockBeingWrittenSeconds,
// or olderThanSeconds where that is shorter). They name no process, so only
// their age tells that nobody uses them any more. Each is looked at through a
// descriptor of its own and removed while its name still leads to it.
// Another user's are left to that user's look; links, folders and the
// rewrite records' files (which carry an ending) are never touched.
void RemoveLeftTemporaries(int folder, qint64 olderThanSeconds = kOtherComputerRewriteSeconds);

}  // namespace veredan
