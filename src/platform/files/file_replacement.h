#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <sys/types.h>

#include "platform/file_notice.h"

namespace veredan {

enum class BackupOldFile { No, Yes };

// "folder/inivrd.txt" -> "folder/inivrd_bak.txt": "_bak" before the extension.
QString backupPathFor(const QString& path);

// The system calls that writing a file makes, one method each, each answering
// 0 or the error number the call left, so that the reason of a failure is
// never lost on the way to the user. The program uses systemFileCalls(); a
// test overrides a call to fail as a full disk, or a file system without hard
// links, does.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    // Creates a file that must not exist yet, for writing, with the mode
    // given (less the umask).
    virtual int createNew(const QByteArray& path, mode_t mode, int& descriptor) const;
    virtual int openForReading(const QByteArray& path, int& descriptor) const;
    // Opens the name in the folder open as folder (openat), with the flags
    // given; the caller adds O_NOFOLLOW and O_NONBLOCK where the folder is
    // not to be trusted.
    virtual int openIn(int folder, const QByteArray& name, int flags, int& descriptor) const;
    // Opens an existing file for writing at its end; never creates it.
    virtual int openForAppending(const QByteArray& path, int& descriptor) const;
    // Opens an existing file for writing from its start, its bytes kept
    // until they are written over or cut off; never creates it.
    virtual int openForRewriting(const QByteArray& path, int& descriptor) const;
    // Cuts the file off after its first size bytes.
    virtual int truncate(int descriptor, qint64 size) const;
    // Writes all the bytes, however many calls the system needs for them.
    virtual int writeAll(int descriptor, const char* data, qint64 size) const;
    // Reads up to size bytes; got is 0 at the end of the file.
    virtual int read(int descriptor, char* data, qint64 size, qint64& got) const;
    // Reads up to size bytes at the offset, the descriptor's own offset untouched.
    virtual int readAt(int descriptor, char* data, qint64 size, qint64 offset, qint64& got) const;
    // Writes all the bytes at the offset.
    virtual int writeAllAt(int descriptor, const char* data, qint64 size, qint64 offset) const;
    virtual int sync(int descriptor) const;
    virtual int close(int descriptor) const;
    virtual int rename(const QByteArray& from, const QByteArray& to) const;
    // A second name for an existing file: it costs no room on the disk.
    virtual int link(const QByteArray& existing, const QByteArray& newName) const;
    virtual int remove(const QByteArray& path) const;
    // Removes the name from the folder open as folder (unlinkat).
    virtual int removeIn(int folder, const QByteArray& name) const;
    // 0 when the user may change the existing file's content, else why not:
    // EACCES for a file the user may only read (its mode, say 0444, or its
    // owner says so), whatever the folder allows. A file whose mode lets no
    // user write it is refused to root too.
    virtual int checkWritable(const QByteArray& path) const;
    // Makes the names created, renamed and removed in the folder durable, so
    // that a power loss after a rename does not bring the old file back.
    virtual int syncFolder(const QByteArray& folder) const;
    // Takes the flock() of the open file (LOCK_SH or LOCK_EX), waiting while
    // another holds it, at most lockWaitMilliseconds(): anyone who may read a
    // file may lock it, so no wait is endless. waitingForLock is called once,
    // before the wait begins. 0; EWOULDBLOCK when the wait ran out; or the
    // error (EOPNOTSUPP, ENOLCK where the file's system keeps no such locks).
    virtual int lockFile(int descriptor, int operation) const;
    // How long lockFile waits for a lock another holds.
    virtual qint64 lockWaitMilliseconds() const;
    // Another holds the lock that lockFile asks for, and it begins to wait:
    // the place where the wait is shown (and where a test places a step).
    virtual void waitingForLock(int descriptor, int operation) const;
};

// How long a save or a read waits for another's lock of the file.
inline constexpr qint64 kFileLockWaitMilliseconds = 15000;

const FileCalls& systemFileCalls();

struct FileReplacement {
    // How the file got its new content, if it did.
    enum class Outcome {
        Failed,
        Renamed,           // a new file took the old one's name
        RewrittenInPlace,  // the file itself was written over (its name may not be replaced)
    };
    Outcome outcome = Outcome::Failed;
    int errorNumber = 0;  // of the call that failed
    // The existing file is one the user may not change: it was left alone
    // (errorNumber is EACCES or EPERM).
    bool targetReadOnly = false;
    QString error;  // for the user: why and what to do
    // The old content could not take the backup's name (another user's
    // file, or no regular file, stands there that may not be replaced): the
    // user's own backup that holds it instead ("" for none). With
    // backupNotKept, no backup could be kept at all.
    QString backupKeptIn;
    bool backupNotKept = false;
    // A failed rewrite in place that could not be undone: the file that holds
    // the old content ("" when the old content is where it was).
    QString oldContentKeptIn;
    // The file was written but no backup was made: the backup's name
    // (backupPathFor) is longer than the file system allows.
    bool noBackupForLongName = false;
    // The file was written, but something the user should know went wrong
    // after it (the folder could not be synced): why, for the user.
    QString warning;
    // Nothing was written: another window or program held the file's lock
    // for longer than the wait allows (its save under way); error says so.
    bool busy = false;
    // What the look for a save cut short, made under the save's lock before
    // it wrote, found and did: for the caller to show once.
    FileNotice notice;

    bool ok() const { return outcome != Outcome::Failed; }
};

// Replaces the file's content whole and atomically: the new bytes are written
// to a new file beside it (created 0600, then given the old file's
// permissions), which is renamed over the old one only when it is complete and
// synced, so the old file stays under its name until then and a failure leaves
// no part of the new one behind. Once the rename is done the file is written:
// the folder is then synced, so the rename survives a power loss, and a folder
// that cannot be synced is only a warning. An existing file keeps its
// permissions, its extended attributes (its ACL among them), its owner where
// the user may give it and its group where the user may give that; a symbolic
// link is written through, and the backup lies beside the file it names. An
// existing file the user may not write is never replaced, though the folder
// would allow it: the write is refused (targetReadOnly) and nothing on the
// disk changes.
//
// Where the user may write the file but not replace its name (another user's
// file in a folder with the sticky bit, found beforehand, or a rename refused
// with EPERM or EACCES), the file is rewritten in place instead, so that no
// crash can tear it (see RewriteInPlace): it keeps its owner, group, mode and
// attributes, being the same file.
//
// With BackupOldFile::Yes the old file also gets the name of
// backupPathFor(path): a second name (a hard link, which costs no room) made
// under a temporary name, or a synced copy where the file system refuses links
// or the file is rewritten in place. Only once the new content is in place does
// the temporary replace the earlier backup, so a save that fails for whatever
// reason leaves the disk as it was, the earlier backup included. The backup
// is never written through a link nor into another user's file: another
// user's earlier backup in a sticky folder, which may not be replaced, stays,
// and the old content is kept under the user's own name beside it
// (backupKeptIn), or nowhere (backupNotKept). A failed
// backup does not stop the write; the earlier backup then stays. A backup
// whose name would be too long for the file system is not made
// (noBackupForLongName).
FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls = systemFileCalls());

// Adds the bytes at the end of an existing file; a missing file is refused,
// not created. 0, or the error number of the call that failed.
int appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls = systemFileCalls());

}  // namespace veredan
