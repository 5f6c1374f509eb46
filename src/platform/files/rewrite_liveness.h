#pragma once

#include "platform/files/found_records.h"
#include "platform/files/rewrite_record.h"

namespace veredan {

// Whether the rewrite a found record tells of may still be under way, so
// that nothing it left is to be touched. fileLock is the state of the look's
// lock of the rewritten file where the record is that file's; Unavailable
// where it is another file's or the file's system keeps no locks.
bool RewriteMayBeUnderWay(const FoundRecord& found, RewriteFileLock::State fileLock);

}  // namespace veredan
