#pragma once

#include <QtGlobal>

#include <sys/stat.h>

#include "platform/files/file_age_rules.h"

namespace veredan {

// The prefix of the temporaries the editors make beside a folder's plan locks
// (a lock's text written aside, the guard's side file made whole before it is
// named or moved aside to be removed): ".~vrd.lock." and ten random letters.
inline constexpr char kLockTemporaryPrefix[] = ".~vrd.lock.";

// Removes, in one listing of the folder (open as folder), the user's own temporaries that a killed save or lock change
// left there: regular files under a bare temporary name (".~vrd" and ten letters or digits, see TemporaryNameIn) whose
// content and names did not change for olderThanSeconds, and under a lock's temporary name whose content did not
// change for longer than a lock file takes to be written (or olderThanSeconds where shorter). They name no process:
// only their age tells that nobody uses them. Each is looked at by its name, never through a link, and removed while
// its name still leads to it; another user's, links, folders, the rewrite records' files and the backup records'
// (which carry an ending) are never touched.
void RemoveLeftTemporaries(int folder, qint64 olderThanSeconds = kOtherComputerRewriteSeconds);

}  // namespace veredan
