/*
 * Runs the finishing of a rewrite cut short and reduces its result to what a read or write acts
 * on: blocked or not, the file to read instead, and the message.
 */
#include "platform/files/interrupted_rewrite_look.h"

#include "platform/files/interrupted_rewrite.h"

namespace veredan {

InterruptedRewriteLook LookForInterruptedRewrite(const QString& path, const FileCalls& calls) {
    const InterruptedRewrite found = FinishInterruptedRewrite(path, calls);
    InterruptedRewriteLook look;
    look.blocked = found.keepsFileFromUse();
    // A blocked file gets no substitute: readFrom stays empty and blocked alone makes both
    // refusals true.
    if (!look.blocked) {
        look.readFrom = found.readFrom;
        look.readFromDescriptor = found.readFromDescriptor;
    }
    // Built in both cases, so a refused read can still say why.
    look.message = InterruptedRewriteMessage(found, path);
    return look;
}

FileNotice InterruptedRewriteNotice(const InterruptedRewrite& found, const QString& path) {
    return {InterruptedRewriteMessage(found, path), found.keepsFileFromUse()};
}

}  // namespace veredan
