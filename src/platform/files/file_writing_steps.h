#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>

#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/file_rights.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/write_permission.h"

namespace veredan {

class ContentHash;

// The steps a file replacement and a rewrite in place share, each through the given system calls and answering 0 or
// the error number of the call that failed.

// The file a write to the path changes: a symbolic link's target.
QString writtenFile(const QString& path);

// The path that reaches what the descriptor holds open ("/proc/self/fd/<n>", or below it, a name in an open folder):
// whatever is put under the file's or the folder's own name meanwhile, the path leads to the open file or into the
// open folder. Where the system shows no such paths, otherwise.
QByteArray PathThrough(int descriptor, const QByteArray& otherwise = {});

// A folder open as a descriptor, and its names reached through it, so that every step of a save names the files of
// the folder it opened at its start.
struct FolderNames {
    QByteArray shown;    // the folder's own path, for the user
    QByteArray through;  // PathThrough(the folder's descriptor, the folder's path)

    static FolderNames of(int descriptor, const QByteArray& shown);
    // A name in the folder, reached through its descriptor.
    QByteArray at(const QByteArray& name) const;
    // The same file under the folder's own path, for the user: from a name, or from a path made by at().
    QString shownAt(const QByteArray& nameOrPath) const;
};

// Whether the name in the folder (open as folder) still names the file open as descriptor, not another file, link or
// folder put under it since.
bool NameLeadsTo(int folder, const QByteArray& name, int descriptor);
// Removes the name from the folder (open as folder) only while it names the file of that identity, not another put
// under it since: 0 where it names that file no more, else the error that kept it.
int RemoveNameOf(int folder, const QByteArray& name, const FileIdentity& identity, const FileCalls& calls);

// Closes the descriptor; the first error of the write, or else the close's.
int closeAfter(int error, int descriptor, const FileCalls& calls);

// Writes the blocks one after another.
int writeBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls);
// The content the blocks make: their size and hash.
RewriteRecord::Content ContentOfBlocks(const QByteArrayList& blocks);
// Whether the open file holds the blocks' bytes exactly: its size (fstat) first, then its bytes, read at offsets a
// block at a time (its descriptor's own offset untouched). A read that fails answers false.
bool FileHoldsBlocks(int descriptor, const QByteArrayList& blocks, const FileCalls& calls);

// Reads size bytes at the offset; got is less only where the file ends first, or where a read fails (its error
// answered) after got bytes.
int ReadPieceAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got, const FileCalls& calls);

// Copies the source's content from its start to its end (read at offsets, its descriptor's own offset untouched) to
// the target; with copied, the bytes copied are counted there. With a hash, the bytes copied are added to it.
int copyFromStart(int source, int target, const FileCalls& calls, qint64* copied = nullptr,
                  ContentHash* hash = nullptr);

// Copies the source's first size bytes to the target at the same offsets, both descriptors' own offsets untouched;
// EIO where the source ends first.
int CopyRange(int source, qint64 size, int target, const FileCalls& calls);

// Creates the new file under the name given, readable by the user alone (mode 0600), then gives it the permissions of
// the file open as permissionsOf (-1: those of any new file, 0666 less the umask; see keepPermissionsOf, through
// calls.attributeCalls(), whose answer goes to given), so that it is never open to more users than the file it stands
// in for, even for a moment; fill writes its content, which is synced. A file that fails is removed. With rights, it
// takes those instead of permissionsOf's.
int writeNewFile(const QByteArray& name, int permissionsOf, const std::function<int(int)>& fill,
                 const FileCalls& calls, bool withOwner = true, RightsGiven* given = nullptr,
                 const FileRights* rights = nullptr);

// writeNewFile under a temporary name in the folder, put into temporary (left empty when none was made).
int writeTemporary(const QByteArray& folder, int permissionsOf, const std::function<int(int)>& fill,
                   const FileCalls& calls, QByteArray& temporary);

// Whether the last part of the path is a name the file system allows.
bool nameFits(const QByteArray& path);

// Whether the errors a folder sync answers mean that the file system keeps no folder entries to sync: the rename is
// then as durable as it makes it.
bool folderSyncUnsupported(int errorNumber);

FileReplacement failedReplacement(int errorNumber);

// The new content is in place (how tells in what way): the folder is synced so that the names made and replaced in it
// survive a power loss. The write stands whatever the sync answers; a refusal is a warning.
FileReplacement writtenIn(const QByteArray& folder, FileReplacement::Outcome how, const FileCalls& calls);

}  // namespace veredan
