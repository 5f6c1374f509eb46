#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>

#include "platform/files/file_replacement.h"

namespace veredan {

class ContentHash;

// The steps a file replacement and a rewrite in place share, each through
// the given system calls and answering 0 or the error number of the call
// that failed.

// The file a write to the path changes: a symbolic link's target.
QString writtenFile(const QString& path);

// The new file takes the old one's permissions, owner (where the user may
// give it), group (where the user belongs to it) and extended attributes,
// as the old file would have kept them had it been written in place.
void keepPermissionsOf(const QByteArray& oldFile, int descriptor);

// Closes the descriptor; the first error of the write, or else the close's.
int closeAfter(int error, int descriptor, const FileCalls& calls);

// Writes the blocks one after another; size is the bytes they hold. With a
// hash, the bytes written are added to it.
int writeBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls, qint64& size,
                ContentHash* hash = nullptr);

// Copies the rest of the source to the target; size is the bytes copied.
// With a hash, the bytes copied are added to it.
int copyBytes(int source, int target, const FileCalls& calls, qint64& size, ContentHash* hash = nullptr);

// Creates the new file under the name given, readable by the user alone
// (mode 0600), then gives it the permissions of permissionsOf (none: those of
// any new file, 0666 less the umask), so that it is never open to more users
// than the file it stands in for, even for a moment; fill writes its
// content, which is synced. A file that fails is removed.
int writeNewFile(const QByteArray& name, const QByteArray& permissionsOf, const std::function<int(int)>& fill,
                 const FileCalls& calls);

// writeNewFile under a temporary name in the folder, put into temporary
// (left empty when none was made).
int writeTemporary(const QByteArray& folder, const QByteArray& permissionsOf, const std::function<int(int)>& fill,
                   const FileCalls& calls, QByteArray& temporary);

// Whether the last part of the path is a name the file system allows.
bool nameFits(const QByteArray& path);

// A synced copy of the file under the name given, with the file's
// permissions; with a hash, the bytes copied are added to it.
int copyToNewFile(const QByteArray& file, const QByteArray& copy, const FileCalls& calls, qint64& size,
                  ContentHash* hash = nullptr);

// Writes the file over from its start with what fill writes (size: how
// much), cuts off what is left of the old content and syncs it.
int rewriteFile(const QByteArray& file, const std::function<int(int, qint64&)>& fill, const FileCalls& calls);

// Rewrites the file with the content of another.
int rewriteFromCopy(const QByteArray& file, const QByteArray& copy, const FileCalls& calls);

// Where the old content went once it was to become the backup.
struct BackupPlacement {
    bool kept = false;
    // Where it is kept other than under the backup's name ("" at that name).
    QByteArray keptIn;
};

// The old content, made under the name made (the user's own new file),
// takes the earlier backup's place by a rename, which replaces whatever
// stands there (a link included) and never writes through it. Where the
// folder keeps another user's earlier backup (or anything else of theirs)
// from being replaced, the old content is kept under the user's own name
// beside it (backupPathFor with "_<user>" after "_bak"); where that is
// refused too, it is removed: the save stands without it.
BackupPlacement replaceBackup(const QByteArray& made, const QByteArray& backupPath, const FileCalls& calls);

// The user's own backup name beside backupPath: "plan_bak.vrd" -> "plan_bak_<user>.vrd".
QByteArray OwnBackupPathFor(const QByteArray& backupPath);

// The hash and size of the file's content; false when it cannot be read.
bool hashOfFile(const QByteArray& file, const FileCalls& calls, QByteArray& sha256, qint64& size);

// Whether the errors a folder sync answers mean that the file system keeps
// no folder entries to sync: the rename is then as durable as it makes it.
bool folderSyncUnsupported(int errorNumber);

FileReplacement failedReplacement(int errorNumber);

// The new content is in place (how tells in what way): the folder is synced
// so that the names made and replaced in it survive a power loss. The write
// stands whatever the sync answers; a refusal is a warning.
FileReplacement writtenIn(const QByteArray& folder, FileReplacement::Outcome how, const FileCalls& calls);

}  // namespace veredan
