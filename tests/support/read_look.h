#pragma once

#include "platform/files/interrupted_rewrite.h"
#include "platform/files/lock_wait.h"

namespace veredan::testing {

// The look a read makes before it reads (FinishInterruptedRewrite), as a
// read of its own that waits for the file's lock as the calls allow.
inline InterruptedRewrite LookAsARead(const QString& path, const FileCalls& calls = systemFileCalls()) {
    ReadLockWait wait(calls);
    return FinishInterruptedRewrite(path, wait).rewrite;
}

// The same, with the backup's hand-over beside it: what the user is told of both.
inline QString LookAsAReadTells(const QString& path, const FileCalls& calls = systemFileCalls()) {
    ReadLockWait wait(calls);
    return InterruptedRewriteNotice(FinishInterruptedRewrite(path, wait), path).text;
}

// The path the look's answer reads the file's whole content from; "" where the file itself is read.
inline QString CopyReadFrom(const InterruptedRewrite& found) {
    const InterruptedRewrite::FromCopy* copy = found.readOnlyFromCopy();
    return copy ? copy->readFrom : QString();
}

}  // namespace veredan::testing
