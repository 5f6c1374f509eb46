/*
 * Finishes a rewrite that was cut short and reduces the outcome to what a caller needs before
 * using the file.
 */
#include "platform/interrupted_rewrite_look.h"

#include "platform/files/interrupted_rewrite.h"

namespace veredan {

InterruptedRewriteLook LookForInterruptedRewrite(const QString& path, const FileCalls& calls) {
    const InterruptedRewrite found = FinishInterruptedRewrite(path, calls);
    InterruptedRewriteLook look;
    look.blocked = found.blocksUse();
    // Copied only when use is not blocked, so a blocked look carries no path from here.
    if (!look.blocked) look.readFrom = found.readFrom;
    look.message = InterruptedRewriteMessage(found, path);
    return look;
}

FileNotice InterruptedRewriteNotice(const InterruptedRewrite& found, const QString& path) {
    return {InterruptedRewriteMessage(found, path), found.blocksUse()};
}

}  // namespace veredan
