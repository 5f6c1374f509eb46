#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include "platform/file_notice.h"
#include "platform/files/file_replacement.h"

namespace veredan {

// The program's own text files: Windows-1251, lines ended by CR LF.
// Readers also accept LF-only lines; writers always write CR LF.
//
// Every reader and writer here first finishes a rewrite of the file in place
// that was cut short (see FinishInterruptedRewrite), and its answer's notice
// tells what it found, for the caller to show once. A file that another
// editor rewrites this moment, or whose rewrite left neither content whole,
// is neither read nor written: the answer fails with the notice's text as its
// error. A file the user may not write, whose rewrite could not be finished
// therefore, is read from the file holding its whole content, and no writer
// writes it.
//
// A reader gets one whole version of the file, never a mix of two, however
// another editor saves it meanwhile (see ReadWholeFile): it shares the
// file's lock with other readers, holds it only while it reads the bytes,
// and waits once at most for a save; a read that cannot get one, the file's
// lock held by another for too long or the file written while it was read
// each time, fails with its message.

struct FileBytesRead {
    bool ok = false;
    QByteArray bytes;
    QString error;  // why the file could not be read, for the user
    // Nothing stands under the path (the error says so): a file not made
    // yet, unlike one that exists but could not be read.
    bool missing = false;
    FileNotice notice;
};

// Reads the whole file as bytes. A missing path, a path that is not a regular
// file and a file larger than maxBytes are refused with a message, so a
// hostile file cannot make the program allocate without bound.
FileBytesRead readFileBytes(const QString& path, qint64 maxBytes, const FileCalls& calls = systemFileCalls());

struct FileBytesWrite {
    bool ok = false;
    QString error;  // the system's reason and what to do, as writeFailureReason() words it
    FileNotice notice;
};

// Replaces the file's content whole and atomically: either the new bytes are
// in place or the old file is left as it was.
FileBytesWrite writeFileBytes(const QString& path, const QByteArray& bytes, const FileCalls& calls = systemFileCalls());
// The same for bytes held in blocks, written one after another.
FileBytesWrite writeFileBytes(const QString& path, const QByteArrayList& blocks,
                              const FileCalls& calls = systemFileCalls());

// Adds the bytes at the end of an existing file in one write, for logs that
// grow line by line; a missing file is refused, not created.
FileBytesWrite appendFileBytes(const QString& path, const QByteArray& bytes, const FileCalls& calls = systemFileCalls());

struct TextFileRead {
    bool ok = false;
    QStringList lines;  // without their line ends; no empty line is added for a final line end
    QString error;      // why the file could not be read, for the user
    bool missing = false;  // as FileBytesRead::missing
    FileNotice notice;
};

// Reads the whole file. A file larger than maxBytes is refused, so a hostile
// file cannot make the program allocate without bound.
TextFileRead readTextFile(const QString& path, qint64 maxBytes = 512LL * 1024 * 1024,
                          const FileCalls& calls = systemFileCalls());

// Splits decoded text into lines at CR LF or LF; a lone CR stays in its line.
QStringList splitTextLines(const QString& text);

struct TextFileWrite {
    bool ok = false;
    QString error;
    // Set when a character cannot be held by Windows-1251: its line (from 0)
    // and the character itself. Nothing is written then.
    qsizetype unencodableLine = -1;
    QChar unencodableChar;
    // The existing file may only be read by the user: it was left as it was.
    bool targetReadOnly = false;
    // Written, as FileReplacement tells: without a backup for so long a name,
    // or with something the user should know.
    bool noBackupForLongName = false;
    QString warning;
    // A failed rewrite in place that could not be undone: where the old content is.
    QString oldContentKeptIn;
    // Nothing was written: another window or program held the file for
    // longer than the wait allows (see FileReplacement::busy).
    bool busy = false;
    bool busyReading = false;  // with busy: only reads of the file held it
    // Nothing was written: Cancel was pressed while the save waited for
    // another's lock of the file (see FileReplacement::cancelled).
    bool cancelled = false;
    // Where the old content is kept instead of the backup's name, or that no
    // backup was kept at all (see FileReplacement).
    QString backupKeptIn;
    bool backupKeptInMadeNow = false;  // this save made backupKeptIn: nothing stood there before
    bool backupHeld = false;  // another program held the backup for the whole wait (see FileReplacement)
    // Another's backup gives these more than the file, so the old content went to backupKeptIn.
    std::vector<GivenMore> backupWiderTo;
    bool backupNotKept = false;
    // Why the old content's copy could not be made (with backupNotKept; 0
    // where it was made but no name would take it), and which step failed.
    int backupNotMadeError = 0;
    FileReplacement::BackupNotKept::At backupNotMadeAt = FileReplacement::BackupNotKept::At::Copy;
    // The file under the name was replaced during the save: where the saved content is kept.
    QString newContentKeptIn;
    FileNotice notice;
};

// Rewrites the file whole and atomically: either the new content is in place
// or the old file is left as it was. With BackupOldFile::Yes the old file is
// first kept under backupPathFor(path), as replaceFile() does.
TextFileWrite writeTextFile(const QString& path, const QStringList& lines, BackupOldFile backup = BackupOldFile::No,
                            const FileCalls& calls = systemFileCalls());

// The same for text already encoded (Windows-1251, each line ended by CR LF),
// held in blocks: a large file's bytes need not lie in one piece. With
// progress, a wait for another's save of the file is shown, with Cancel.
TextFileWrite writeEncodedTextFile(const QString& path, const QByteArrayList& bytes,
                                   BackupOldFile backup = BackupOldFile::No,
                                   const FileCalls& calls = systemFileCalls(), WorkProgress* progress = nullptr);

}  // namespace veredan
