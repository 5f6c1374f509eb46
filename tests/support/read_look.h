#pragma once

#include "platform/files/interrupted_rewrite.h"
#include "platform/files/lock_wait.h"

namespace veredan::testing {

// The look a read makes before it reads (FinishInterruptedRewrite), as a
// read of its own that waits for the file's lock as the calls allow.
inline InterruptedRewrite LookAsARead(const QString& path, const FileCalls& calls = systemFileCalls()) {
    ReadLockWait wait(calls);
    return FinishInterruptedRewrite(path, wait);
}

}  // namespace veredan::testing
