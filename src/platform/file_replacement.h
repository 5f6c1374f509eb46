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
};

const FileCalls& systemFileCalls();

struct FileReplacement {
    bool ok = false;
    int errorNumber = 0;  // of the call that failed
    QString error;        // for the user: why, what to do, and what became of the backup
};

// Replaces the file's content whole and atomically: the new bytes are written
// to a new file beside it, which is renamed over the old one only when it is
// complete, so the old file stays under its name until then and a failure
// leaves no part of the new one behind. An existing file keeps its
// permissions; a symbolic link is written through.
//
// With BackupOldFile::Yes an existing file is first given the name of
// backupPathFor(path) as well (a hard link, which costs no room); where the
// file system refuses links the old file is copied there instead. A failed
// backup does not stop the write. When the write then fails for want of room,
// the backup made for it is removed (a copy gives its room back, and no file
// is left that the failed save made), and the error says so.
FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls = systemFileCalls());

// Adds the bytes at the end of an existing file; a missing file is refused,
// not created.
FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls = systemFileCalls());

}  // namespace veredan
