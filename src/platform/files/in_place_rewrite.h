#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "platform/files/file_replacement.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/found_records.h"

namespace veredan {

// The file a save writes, open in its folder and locked at the save's start: every step of the save goes through
// these, never through the file's name.
struct SavedFile {
    const LookedAtFile& file;
    FolderNames folder;  // the names of its folder, reached through the folder's descriptor
    QByteArray through;  // the file itself, reached through its descriptor (PathThrough)
    QString shown;       // the path the save was asked for, for the user
};

// Rewrites an existing file in place with the blocks, so that no crash can leave it torn: the file keeps its owner,
// group, mode, attributes and number, being the same file. The caller holds the file's lock for the whole of it.
// First the record of the rewrite is begun beside it (see RewriteRecord), its own lock held for as long as it exists;
// then the new content is written whole and synced beside it, and a copy of the old content read through the locked
// file's descriptor; then the record is made ready and synced, with the folder. Only then is the file rewritten,
// through its descriptor, cut to its new size and synced; the record goes last, once nothing of the rewrite is left
// but the backup. A rewrite cut short meanwhile is finished at the file's next open or save
// (FinishInterruptedRewrite). The record and both contents stay the user's own and give every other user the file's
// rights (see keepPermissionsOf), so that whoever may write the file may read them and finish the rewrite; where they
// keep no rights but their owner's (RightsGiven::OwnersOnly), the answer's warning tells the user so.
//
// With a backup name the old content's copy becomes the backup through the backup's own record (see BackupToPlace),
// else it is removed; the rewrite's record never places it. Where the rewrite fails, the record says that its undoing
// began, and the old content is written back from the copy; where that fails too, the file is torn: the record stays
// ready, so that the next open finishes it from the new content, and the answer names the copy (oldContentKeptIn).
// Where another file was put under the file's name meanwhile, that is left as it is, and the new content is kept
// under a name the user sees (newContentKeptIn).
//
// In a folder that some user who may write the file may not list, the record takes only a name a look reaches without
// a listing (RewriteFiles::reachableOf): where all are taken, nothing is written, and the answer names what stands
// under them.
FileReplacement RewriteInPlace(const SavedFile& saved, const QByteArrayList& blocks, const QByteArray& backupName,
                               const FileCalls& calls);

}  // namespace veredan
