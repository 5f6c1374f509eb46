#pragma once

// The locks of a plan's files, on one page. Every flock below is taken through FlockOf, and every wait for one
// through WaitForLock (lock_wait.h): bounded, and ended at its next poll by its stop (the long work's Cancel) where
// it has one.
//
//   Mode; its wait      | Held by                           | From .. until
//   --------------------+-----------------------------------+-------------------------------------------
// The plan's flock: the file under the plan's name:
//   LOCK_EX; waits 15   | a save or an append (replaceFile, | from the file's open, before the look for
//   s, Cancel where     | appendToFile:                     | saves cut short, until the save ends
//   shown               | RewriteFileLock::forSaving)       | (renamed, backup placed, folder synced; in
//                       |                                   | place: its record removed)
//   LOCK_SH; waits,     | a read's look                     | while it judges the records; let go at
//   within the read's   | (FinishInterruptedRewrite) that   | the look's end. Records done, set aside,
//   15 s                | finds no record it could act on   | untrusted or another computer's recent
//                       |                                   | ones are left under this lock
//   LOCK_EX; waits,     | a read's look that found a record | from that record found under the shared
//   within the read's   | of the file to act on (ready, of  | lock until the look's end
//   15 s                | a writer, its own lock free)      |
//   LOCK_EX; never      | a read's look that clears the     | that look only
//   waits               | user's own leftovers              |
//   LOCK_SH; waits: all | a read (WholeFileRead:            | from after its look until its bytes are
//   waits of one read   | ReadWholeFile, the plan's open,   | read (the WholeFileRead ends)
//   add up to 15 s      | text files)                       |
//   LOCK_SH; a probe    | HeldExclusivelyByAnother (the     | taken and let go at once: asks only
//                       | busy message, the look)           | whether a save or a look holds the file
//   LOCK_SH; never      | the judge of a rewrite's old      | while it judges; held by another (a save
//   waits               | content for another plan's look   | or look of the plan), the judge is in
//                       | (WaitsToBeBackup)                 | doubt and the content is left
// The new file's flock: a save's new file, under a temporary name, then the plan's:
//   LOCK_EX; never      | a save by rename, through a       | from before its content is written until
//   waits (EBUSY:       | second descriptor of its new file | the backup is placed and the folder
//   another locked it)  | (lockNewFile)                     | synced: a save or a look that opens the
//                       |                                   | renamed file waits for it, so no look
//                       |                                   | meets its old content still waiting
// A record's flock: <stem>.<inode>.rewrite beside the plan:
//   LOCK_SH; never      | the rewrite in place that made it | from the record's creation, before its head
//   waits (held by      | (RewriteInPlace)                  | is written, until the record is removed (its
//   another: EBUSY)     |                                   | descriptor closed)
//   LOCK_EX; never      | a look acting on the record       | until the look closes the record's
//   waits               | (lockRecord); held by another,    | descriptor
//                       | that look finishes it             |
//                       | (FinishingElsewhere)              |
// Another's backup's flock: <name>_bak.vrd of another user, kept by the folder's sticky bit:
//   LOCK_EX; waits 15   | a save that hands the old content | from before its copy is made until the
//   s, Cancel where     | over to it (TakeBackupToRewrite); | save ends
//   shown (held longer: | held longer, the own backup is    |
//   the own backup)     | used and the hold told            |
//   LOCK_EX; never      | the look (SettleBackupRecords);   | while it judges the backup's records and
//   waits               | held by another, it leaves copies | rewrites the backup from a copy
//                       | alone                             |
// The edit lock: the file .~lock.<name># beside the plan (plan_lock.h):
//   no flock: a file    | the window that has the plan open | from the open (PlanLock::take; takeOver of
//   made O_EXCL, naming | (PlanFileGuard): its user,        | one left over, or of a holder when asked)
//   its holder          | computer and process              | until the plan is closed or another opened
//                       |                                   | (drop)
// The edit lock's change guard: the flock of .~vrd.lock in the plan's folder:
//   LOCK_EX; waited for | an editor changing any lock file  | the change only: the lock file read,
//   300 ms on the       | of the folder (LockChangeGuard)   | compared and written
//   window's thread;    |                                   |
//   held longer, a take |                                   |
//   waits in the open's |                                   |
//   long work (15 s,    |                                   |
//   Cancel), a drop is  |                                   |
//   kept and retried    |                                   |
//   (idle: only tried;  |                                   |
//   at the end: the     |                                   |
//   window's 300 ms,    |                                   |
//   then 1 s more)      |                                   |
// The edit lock's own flock: the lock file's, where it is rewritten in place:
//   LOCK_EX; waits      | an editor rewriting a lock file   | from its last look at the text until the
//   200 ms              | (under the guard), or striking    | new text is written
//                       | itself out of its own at its end  |
//                       | (the guard still held by another) |
//
// The system lets every flock go when its process ends, however it ends; an edit lock left over is told by its
// process (PlanLockAlive).
//
// The open of a plan (DocumentCommands::openFile), step by step. No step waits on the window's thread but for the
// guard's moments; Cancel, offered in the open's progress window, ends a wait at its next poll, and the open is then
// given up: the window keeps the plan it showed, nothing written. Its thread, and Cancel, after each arrow.
//   1. The edit lock (PlanFileGuard::beforeOpening): the change guard briefly, then the edit lock, kept. -> the
//      window's (a longer wait: a long work); asks where it is held.
//   2. The look for saves cut short (FinishInterruptedRewrite, from ReadWholeFile): the plan's LOCK_SH; LOCK_EX only
//      for a record of the plan to act on; clearing the user's own leftovers only tried. -> the open's long work;
//      each wait shown ("Ожидание: ..."), Cancel ends it; all waits of steps 2-3 add up to 15 s.
//   3. The read of one whole version (WholeFileRead): LOCK_SH from the open of the file the look judged until its
//      bytes are read. -> the same; a try that met a save is made again, 3 in all.
//   4. The check after the read (WholeFileRead::stillWhole): the same LOCK_SH (none where the file's system keeps
//      no flocks: the folder looked at again). -> the same.
//   5. The parse of the bytes: no lock, no save waits for it. -> the same; Cancel ends it.
//   6. The pages filled: no lock. -> the window's; no Cancel after the reset (a closing stops it).
//   7. The plan's name and folder held (PlanFileGuard::opened): the folder held open, the file known by its
//      identity, its saves write only there. -> the window's.
// A plan the user may not finish a save cut short of is read from that save's whole content (step 2) and opens
// read-only.
//
// The save of a plan (replaceFile), step by step, on the save's long work (progress, with Cancel only while a lock is
// waited for); every file is reached through the descriptors of the plan and its folder opened at 1, all under the
// plan's LOCK_EX of 1 until 6. Told at a failure after each step's arrow.
//   1. The plan opened in its folder and locked (15 s wait). -> busy, or cancelled: nothing written.
//   2. The look for saves cut short (it finishes the plan, backups), the plan's right to write it; a plan that holds
//      the new content already is synced, nothing else written. -> the look's notice; where it refuses, the error; a
//      plan the user may not write: refused.
//   3. The old content kept: by rename, .~vrd<10> (a link of the plan, or a copy); for another's backup (its LOCK_EX
//      waited for, shown), a copy under the backup's record name .~<name>_bak.vrd (or .2-.4), hashed, marked with
//      its record, synced with the folder. -> backup not made (a warning), the save goes on without it; Cancel
//      while that lock is waited for: nothing written.
//   4. The new content. By rename (the plan's owner): a new .~vrd<10> (its LOCK_EX from its write), the record of
//      3 (a file of its own, .~<name>_bak.vrd or .2-.4) synced, the old content under the name it gives, then the
//      new file over the plan. In place: the rewrite's record, its new content and its copy of the old content,
//      synced; the backup's record naming that copy (unless 3 made a copy for another's backup), the folder synced;
//      then the plan. -> the error; the plan and every backup as they were (3 and its record removed); a torn plan:
//      where its old content lies.
//   5. The backup placed: the waiting old content (or the rewrite's copy) renamed to <name>_bak.vrd (or the own
//      backup), its record gone; another's: its record marked begun, the backup rewritten from it and synced, the
//      record gone. -> the own backup used (told); another's not rewritten (told): its record stays, and the next
//      look puts it there while it holds.
//   6. The folder synced; every lock let go. -> a warning: the plan is saved.
// Nothing touches the plan before the version that is to become its backup is named by the backup's record (see
// backup_record.h) where one can be made: else a copy for another's backup goes to the saver's own backup (told), and
// any other version is placed at 5 with none. Cut short at any step, a save leaves every backup whole, or beside that
// record, which the next look puts in place while every name in it holds: the old content of a save by rename cut
// short between its renames, or a rewrite's copy of it once the rewrite's look has finished the plan, told as placed;
// another's backup torn during 5, told as restored. Cut short before its record is written, a save leaves the plan
// and the backup as they were; a record whose save never renamed the plan or wrote it is stale and goes.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <variant>
#include <vector>

#include "platform/file_notice.h"
#include "platform/files/access_list_rights.h"
#include "platform/files/lock_wait.h"
#include "platform/files/write_permission.h"

namespace veredan {

class ExtendedAttributeCalls;
class WorkProgress;

enum class BackupOldFile { No, Yes };

// "folder/inivrd.txt" -> "folder/inivrd_bak.txt": "_bak" before the extension.
QString backupPathFor(const QString& path);

// The system calls that writing a file makes, one method each, each answering 0 or the error number the call left, so
// that the reason of a failure is never lost on the way to the user. The program uses systemFileCalls(); a test
// overrides a call to fail as a full disk, or a file system without hard links, does.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    // Creates a file that must not exist yet, for reading and writing, with the mode given (less the umask).
    virtual int createNew(const QByteArray& path, mode_t mode, int& descriptor) const;
    // Opens the name in the folder open as folder (openat), with the flags given; the caller adds O_NOFOLLOW and
    // O_NONBLOCK where the folder is not to be trusted.
    virtual int openIn(int folder, const QByteArray& name, int flags, int& descriptor) const;
    // Opens an existing file for writing at its end; never creates it, and never waits on what is no regular file.
    virtual int openForAppending(const QByteArray& path, int& descriptor) const;
    // Opens an existing file for writing from its start, its bytes kept until they are written over or cut off; never
    // creates it, and never waits on what is no regular file. A save opens the file it locked through that file's
    // descriptor (see PathThrough), never by its name.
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
    // A second name for an existing file: it costs no room on the disk. A path through an open file's descriptor (see
    // PathThrough) names that file, whatever stands under its name.
    virtual int link(const QByteArray& existing, const QByteArray& newName) const;
    virtual int remove(const QByteArray& path) const;
    // Removes the name from the folder open as folder (unlinkat).
    virtual int removeIn(int folder, const QByteArray& name) const;
    // 0 when the user may change the existing file's content, else why not: EACCES for a file the user may only read
    // (its mode, say 0444, or its owner says so), whatever the folder allows. A file whose mode lets no user write it
    // is refused to root too.
    virtual int checkWritable(const QByteArray& path) const;
    // 0 when a save may work in the folder it opened (as folder) for its path, else why not: the save then opens,
    // writes and removes nothing in it. Asked once the folder is open, before anything in it is opened, so that every
    // later step works in the folder that was asked about.
    virtual int checkFolder(int folder) const;
    // Makes the names created, renamed and removed in the folder durable, so that a power loss after a rename does
    // not bring the old file back. A folder the user may write but not list (mode 0300) cannot be opened to sync it:
    // its whole file system is synced instead.
    virtual int syncFolder(const QByteArray& folder) const;
    // Takes the flock() of the open file (LOCK_SH or LOCK_EX), waiting and answering as WaitForLock does;
    // waitingForLock, then wait.began, is called once, before the wait begins. With LOCK_NB in operation the lock is
    // only tried, nothing waited for.
    virtual int lockFile(int descriptor, int operation, const LockWait& wait) const;
    // How long a save or a read waits for another's lock of its file: anyone who may read a file may lock it, so no
    // wait is endless.
    virtual qint64 lockWaitMilliseconds() const;
    // Another holds the lock that lockFile asks for, and it begins to wait: the place where the wait is shown (and
    // where a test places a step).
    virtual void waitingForLock(int descriptor, int operation) const;
    // The file a save (or the look before it) works on for the path: a symbolic link under the name followed once
    // here (writtenFile), as the program's files are written. Calls of a caller that resolved the path itself, once
    // (a window saving the plan it opened), answer the path as it is: a link put under the name since is then never
    // followed, and the save finds no file of its own there.
    virtual QString fileAtPath(const QString& path) const;
    // The extended-attribute calls by which a save's files take the file's rights (see keepPermissionsOf):
    // systemAttributeCalls().
    virtual const ExtendedAttributeCalls& attributeCalls() const;
    // The rights the new file of a save takes in place of the existing file under the name (see keepPermissionsOf):
    // none, that file's own. A window that agreed to replace another's file under its plan's name answers the rights
    // of the plan it opened: the file is then replaced only by a rename, never written over in place (it would stay
    // the other user's, with its rights).
    virtual std::optional<FileRights> rightsInPlaceOfFile() const;
};

inline constexpr qint64 kFileLockWaitMilliseconds = 15000;

const FileCalls& systemFileCalls();

struct FileReplacement {
    // How the file got its new content, if it did.
    enum class Outcome {
        Failed,
        Renamed,           // a new file took the old one's name
        RewrittenInPlace,  // the file itself was written over (its name may not be replaced)
        Unchanged,         // the file held the content already: nothing was written
    };
    Outcome outcome = Outcome::Failed;
    int errorNumber = 0;  // of the call that failed
    // The existing file is one the user may not change: it was left alone (errorNumber is EACCES or EPERM).
    bool targetReadOnly = false;
    QString error;  // for the user: why and what to do
    // What became of the old content that was to become the backup, one outcome each. It took the backup's name, or
    // no backup was asked for.
    struct BackupPlaced {};
    // The backup's name would not take it (another user's file, or no regular file, stands there that may not be
    // replaced; or another program held another's backup longer than the wait allows: held): the user's own backup
    // holds it instead, made by this save where nothing stood under its name before (madeNow). widerTo: another's
    // regular file stands there whose rights give these more than the file's. namesHeld: another's backup that might
    // take it in place, but other users' files hold every name its record may take.
    struct BackupKeptBeside {
        QString keptIn;
        bool madeNow = false;
        bool held = false;
        std::vector<GivenMore> widerTo;
        bool namesHeld = false;
    };
    // Another user's backup could not take it in place (the error): the copy keptIn holds it, and the next look puts
    // it there. writtenWhole: the backup holds it, only its sync failed (the copy stays until a look).
    struct BackupNotRewritten {
        QString keptIn;
        int error = 0;
        bool writtenWhole = false;
    };
    // No backup could be kept: its copy could not be made (error), or was made and only its mark could not be
    // written (Mark), synced with it (Sync) or its name made durable (RecordName); every record name was held and
    // the user's own backup refused it (NamesHeld); or no name would take it (error 0). The earlier backup stays.
    struct BackupNotKept {
        enum class At { Copy, Mark, Sync, RecordName, NamesHeld };
        int error = 0;
        At at = At::Copy;
    };
    // The file was written but no backup was made: the backup's name (backupPathFor) is longer than the file system
    // allows.
    struct NoBackupForLongName {};
    using BackupOutcome =
        std::variant<BackupPlaced, BackupKeptBeside, BackupNotRewritten, BackupNotKept, NoBackupForLongName>;
    BackupOutcome backup;
    // A failed rewrite in place that could not be undone: the file that holds the old content ("" when the old
    // content is where it was).
    QString oldContentKeptIn;
    // The file under the name was replaced during the save (by another file, a link, a folder, ...), which was left
    // as it is: the save is not under the name, and its content is kept in this file ("" where it could be kept
    // nowhere). error says so.
    QString newContentKeptIn;
    // The file was written, but something the user should know went wrong after it (the folder could not be synced):
    // why, for the user.
    QString warning;
    // Nothing was written: another window or program held the file's lock for longer than the wait allows (its save
    // under way); error says so.
    bool busy = false;
    // With busy: only reads of the file (shared locks) held it when the wait ran out.
    bool busyReading = false;
    // Nothing was written: Cancel was pressed while the save waited for another's lock of the file (the only moment
    // it is offered).
    bool cancelled = false;
    // What the look for a save cut short, made under the save's lock before it wrote, found and did: for the caller
    // to show once.
    FileNotice notice;

    bool ok() const { return outcome != Outcome::Failed; }
};

// Replaces the file's content whole and atomically, one save of the file at a time: the existing file is opened once
// in its folder (never through a link, never waiting on what is no regular file) and locked as the tables above say,
// so no other save or look of the file runs between two steps; a save under way elsewhere is waited for, and this one
// then goes on over its whole result.
//
// The rights: a file saved by rename keeps its owner, group, mode and access list (a file without one gets none,
// whatever default list its folder holds). Every other file a save makes (the backup, the files of a rewrite in
// place, a content kept under another name) gives each user the file's rights as keepPermissionsOf can (see
// RightsGiven).
//
// The steps are those of the save's table above. An existing file the user may not write is never replaced, though
// the folder would allow it (targetReadOnly). The new content (4) is renamed over the file only where the user can
// give the new file the file's owner, group, mode and access list exactly (its owner, or root, in its group) and the
// folder lets the user replace its name; else the file is rewritten in place (see RewriteInPlace), with its old
// content's copy as the temporary of step 3. Only the look (2) and step 5 touch the earlier backup: a save that fails
// before 5 leaves it as the look left it.
//
// The backup is never written through a link: another user's earlier backup in a sticky folder takes the old content
// in place at step 5 where TakeBackupToRewrite allows; where it may not, or a folder holds the name, the old content
// is kept under the user's own name beside it, or nowhere (see FileReplacement::BackupOutcome). A failed backup does
// not stop the write; it is told. A symbolic link is written through where the calls follow it
// (FileCalls::fileAtPath), and the backup lies beside the file it names. A new file (none under the name) takes the
// name only where none was taken meanwhile, so two saves of it leave one of them whole; a FIFO, a socket, a device, a
// link or a folder found under the name is never replaced: nothing is written, and error says what stands there.
// Another file, a link or a folder put under the name during the save is left as it is; the save's content is then
// kept under a name the user sees (newContentKeptIn).
FileReplacement replaceFile(const QString& path, const QByteArrayList& blocks, BackupOldFile backup,
                            const FileCalls& calls = systemFileCalls(), WorkProgress* progress = nullptr);

// Adds the bytes at the end of an existing file, under the file's lock as a save holds it and after the look for a
// rewrite of it cut short, as replaceFile does; a missing file is refused, not created.
FileReplacement appendToFile(const QString& path, const QByteArray& bytes, const FileCalls& calls = systemFileCalls());

}  // namespace veredan
