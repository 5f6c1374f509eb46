#pragma once

#include <QString>

#include <memory>

#include "platform/file_notice.h"
#include "platform/files/file_replacement.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

struct InterruptedRewrite;

// The look for a rewrite of a file in place that was cut short, made before
// every read and every write of the program's files, so that a torn file is
// never read nor backed up: FinishInterruptedRewrite finishes or undoes the
// rewrite, and this answer says what the read or the write is to do.
struct InterruptedRewriteLook {
    // Another editor rewrites the file this moment, or neither of its
    // contents is whole: the file is neither read nor written.
    bool blocked = false;
    // The user may not write the file, so the rewrite could not be finished:
    // the file that holds its whole content, for a read ("" otherwise). The
    // file itself is not written.
    QString readFrom;
    // Keeps readFrom readable for as long as this answer or a copy of it lives.
    std::shared_ptr<const UniqueDescriptor> readFromDescriptor;
    // What the user is told of it ("" when no rewrite was cut short).
    QString message;

    bool refusesRead() const { return blocked; }
    bool refusesWrite() const { return blocked || !readFrom.isEmpty(); }
    FileNotice readNotice() const { return {message, refusesRead()}; }
    FileNotice writeNotice() const { return {message, refusesWrite()}; }
};

InterruptedRewriteLook LookForInterruptedRewrite(const QString& path, const FileCalls& calls = systemFileCalls());

// What the user is told of what the look found for the file at path.
FileNotice InterruptedRewriteNotice(const InterruptedRewrite& found, const QString& path);

}  // namespace veredan
