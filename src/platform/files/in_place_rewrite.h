#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include "platform/files/file_replacement.h"

namespace veredan {

// Rewrites an existing file in place with the blocks, so that no crash can
// leave it torn: the file keeps its owner, group, mode, attributes and
// number, being the same file. First the record of the rewrite is begun
// beside it (see RewriteRecord), then the new content is written whole and
// synced beside it, and a copy of the old content, both with the file's
// permissions; then the record is made ready and synced, with the folder.
// Only then is the file rewritten, cut to its new size and synced; the
// record goes last, once nothing of the rewrite is left but the backup. A
// rewrite cut short meanwhile is finished at the file's next open or save
// (FinishInterruptedRewrite).
//
// With a backup path the old content's copy becomes the backup (see
// replaceBackup), else it is removed. Where the rewrite fails, the old
// content is written back from the copy; where that fails too, the file is
// torn: the record stays ready, so that the next open finishes the rewrite
// from the new content, and the answer names the copy of the old content
// (oldContentKeptIn).
FileReplacement RewriteInPlace(const QByteArray& file, const QByteArrayList& blocks, const QByteArray& backupPath,
                               const FileCalls& calls);

}  // namespace veredan
