#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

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
    // Creates a file that must not exist yet, for writing; its permissions are
    // those of a new file (0666 less the umask).
    virtual int createNew(const QByteArray& path, int& descriptor) const;
    virtual int openForReading(const QByteArray& path, int& descriptor) const;
    // Opens an existing file for writing at its end; never creates it.
    virtual int openForAppending(const QByteArray& path, int& descriptor) const;
    // Writes all the bytes, however many calls the system needs for them.
    virtual int writeAll(int descriptor, const char* data, qint64 size) const;
    // Reads up to size bytes; got is 0 at the end of the file.
    virtual int read(int descriptor, char* data, qint64 size, qint64& got) const;
    virtual int sync(int descriptor) const;
    virtual int close(int descriptor) const;
    virtual int rename(const QByteArray& from, const QByteArray& to) const;
    // A second name for an existing file: it costs no room on the disk.
    virtual int link(const QByteArray& existing, const QByteArray& newName) const;
    virtual int remove(const QByteArray& path) const;
    // 0 when the user may change the existing file's content, else why not:
    // EACCES for a file the user may only read (its mode, say 0444, or its
    // owner says so), whatever the folder allows.
    virtual int checkWritable(const QByteArray& path) const;
    // Makes the names created, renamed and removed in the folder durable, so
    // that a power loss after a rename does not bring the old file back.
    virtual int syncFolder(const QByteArray& folder) const;
};

const FileCalls& systemFileCalls();

struct FileReplacement {
    bool ok = false;
    int errorNumber = 0;  // of the call that failed
    // The existing file is one the user may not change: it was left alone
    // (errorNumber is EACCES or EPERM).
    bool targetReadOnly = false;
    QString error;  // for the user: why and what to do
};

// Replaces the file's content whole and atomically: the new bytes are written
// to a new file beside it, which is renamed over the old one only when it is
// complete, so the old file stays under its name until then and a failure
// leaves no part of the new one behind. The folder is then synced, so the
// rename survives a power loss. An existing file keeps its permissions, its
// owner where the user may give it and its group where the user may give
// that; a symbolic link is written through. An existing file the user may not
// write is never replaced, though the folder would allow it: the write is
// refused (targetReadOnly) and nothing on the disk changes.
//
// With BackupOldFile::Yes the old file also gets the name of
// backupPathFor(path): a second name (a hard link, which costs no room) made
// under a temporary name beside the backup, or a copy where the file system
// refuses links. Only once the new file has replaced the old one does the
// temporary replace the earlier backup, so a save that fails for whatever
// reason leaves the disk as it was, the earlier backup included. A failed
// backup does not stop the write; the earlier backup then stays.
FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls = systemFileCalls());

// Adds the bytes at the end of an existing file; a missing file is refused,
// not created.
FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls = systemFileCalls());

}  // namespace veredan
