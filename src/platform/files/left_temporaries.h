#pragma once

#include <QtGlobal>

#include "platform/files/file_age_rules.h"

namespace veredan {

// Removes the user's own temporary files that a killed save left in the
// folder (open as folder): regular files under a bare temporary name
// (".~vrd" and ten letters or digits, see TemporaryNameIn), such as a new
// content not yet renamed or the backup's second name, that changed neither
// their content nor their names for olderThanSeconds. They name no process,
// so only their age tells that no save uses them any more. Another user's
// are left to that user's look; links, folders and the rewrite records'
// files (which carry an ending) are never touched.
void RemoveLeftTemporaries(int folder, qint64 olderThanSeconds = kOtherComputerRewriteSeconds);

}  // namespace veredan
