#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/found_records.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

struct SavedFile;

// Where a save's backup goes (the backup's name, another's backup in place, or the user's own beside it), and the
// version that is to become it (backupPathFor), carried from before the backup is touched until it is in place by one
// kind of record beside the file, judged by one function (judge: behind SettleBackupRecords and WaitsToBeBackup) and
// placed in one place for the save and every look alike (replaceBackup by a rename; placeCopy):
//   - a save by rename (or in place: the rewrite's copy of the old content): the old file waits under a name the new
//     file's number gives (WaitingBackupNameOf) and is renamed over the backup;
//   - a save into another user's backup that a sticky folder keeps: the old content is copied first, and the backup
//     is written over from the copy in place (truncated and copied: a crash or a full disk may tear it).
// The record, written and synced before the backup is touched, is a mark at the end of the copy, or a file of the mark
// alone naming the waiting file, under the first free one of the backup's record names (".~<the backup's name>", then
// ".2" to ".4"). It states the backup as it stood (identity, size and change time; or none), the content the save
// wrote into the file, and where the version lies. A copy is marked begun (synced), with its order among the backup's
// records, before the backup is truncated. When a record acts, and what is told, is the table above judge
// (backup_record.cpp); a save settles the records it may act on first (SettleBackupRecords), and what it writes
// changes the backup and the file as their records found them, so no record acts on a newer backup.
struct BackupRecord {
    std::optional<FileStamp> before;  // the backup as its save found it; none: no file stood under its name
    RewriteRecord::Content fileAfter;  // what its save wrote into the file
    // The version: the record's own bytes before its mark (a copy), or a file beside it.
    RewriteRecord::Content copy;
    QByteArray waitingName;  // the file's name in the folder; "" for a copy
    FileIdentity waiting;
    qint64 waitingSize = 0;
    // Where its change of the backup began: its order among the backup's records.
    std::optional<quint64> begun;

    bool isCopy() const { return waitingName.isEmpty(); }
};

// The name the old file of a save by rename waits under between the save's two renames: fixed, short, from the new
// file's number (see TemporaryNameOf).
QByteArray WaitingBackupNameOf(ino_t newFile);

// What stands under the backup's name (in the folder open as folder) for a save of the file open as saved: nothing,
// or what a rename replaces (Free); another user's file the folder's sticky bit keeps that may take the old content
// in place (a regular file of one link no wider than the saved file), open (InPlace); else (a folder, a link, more
// links, wider rights, not writable) OwnBackup: the old content goes to the user's own name beside it.
struct BackupUnderName {
    enum class Way { Free, InPlace, OwnBackup } way = Way::Free;
    UniqueDescriptor file;  // with InPlace
    // OwnBackup all the same: another held the backup's flock for longer than the wait (a program reading it), or
    // Cancel was pressed while it was waited for.
    bool held = false;
    bool cancelled = false;
    // OwnBackup for a regular file whose rights give these more than the saved file's.
    std::vector<GivenMore> widerTo;
};
BackupUnderName BackupNameOf(int folder, const QByteArray& name, int saved, const FileCalls& calls);
// For a save: InPlace only with the backup's flock held, waited for as the save waits for the file's (see
// FileCalls::lockFile); else OwnBackup. A record of a copy the save's look left alone (its flock was held then) may
// still stand: what the save writes into the backup makes it stale (see BackupRecord).
void TakeBackupToRewrite(BackupUnderName& under, const FileCalls& calls, const LockWait& wait);
// The backup a save of path keeps the old content in, as what stands under the backup's name tells it now
// (BackupNameOf): the save keeps its own besides where the backup's flock holds it up.
QString BackupPathOfSave(const QString& path);

// A save's version of the backup, from its record, written and synced before the save touches the file, to the
// version placed (or the error that left it waiting for the next look).
class BackupToPlace {
public:
    // Another's backup in place (open as backup, its flock held): the old content copied and marked with its record
    // (the blocks are what the save writes into the file), named and synced as a record beside the backup; where that
    // fails, the save keeps no backup (see handOver), and where no record name is free, a copy for the user's own.
    BackupToPlace(const SavedFile& saved, const QByteArray& backupName, int backup, const QByteArrayList& blocks,
                  const FileCalls& calls);
    // A save by rename: the old content kept under a temporary name (a second name of the locked file where the file
    // system gives one, else a synced copy; error: why neither was made), which waits for its backup under
    // WaitingBackupNameOf(new file's number) once a record of it is made; where none can be, under its own. Nothing
    // is kept where no backup is asked for (backupName "").
    BackupToPlace(const SavedFile& saved, const QByteArray& backupName, const FileCalls& calls);
    // A rewrite in place: its synced copy of the old content (the path oldContent, beside the file) is the version,
    // named by a record (fileAfter: what the rewrite writes), synced with the folder, before the file is touched.
    // Where no record can be made, the copy still becomes the backup once the rewrite is done.
    BackupToPlace(const SavedFile& saved, const QByteArray& backupName, const QByteArray& oldContent,
                  const RewriteRecord::Content& fileAfter, const FileCalls& calls);
    BackupToPlace(const BackupToPlace&) = delete;
    BackupToPlace& operator=(const BackupToPlace&) = delete;
    // A version never placed goes with its record, unless left for the next look (leaveForTheLook).
    ~BackupToPlace();

    // By rename, before the new file takes the file's name: the record of the old content (the new file, open as
    // newFile, holding the blocks) and its waiting name.
    void beforeRename(int newFile, const QByteArrayList& blocks);
    // By rename once the file's name was replaced or was to stay, or in place once the file holds the blocks: the
    // waiting version put in place, and where it went.
    FileReplacement::BackupOutcome place();
    // Another's backup in place, once the save wrote the file with the blocks (or tore it): placed by placeCopy, the
    // record removed. Where that failed, not kept (At: the step that failed), or not rewritten: the record is left for
    // the next look (told with whether the backup was written whole, only its sync failed). No record name free: the
    // copy placed as the user's own backup (namesHeld). Where the file was left as it was, the record goes with this.
    FileReplacement::BackupOutcome handOver();
    // The file torn by a rewrite whose undoing failed: the version and its record stay for the look that finishes the
    // file, which then places the version.
    void leaveForTheLook();

private:
    // The old content under a temporary name in the folder (m_made): a second name of the locked file (where the
    // file is to be replaced by a rename: linked), else a copy.
    int keepUnderTemporaryName(bool linked);
    // A record under the first of the backup's record names nothing holds (the look before the save removed the
    // user's own stale ones, so any left still act), written by fill and synced, open as opened; EEXIST: none free.
    int makeRecord(const std::function<int(int)>& fill, UniqueDescriptor& opened);
    bool recordWaiting(const QByteArray& waitingName, const struct stat& waiting,
                       const RewriteRecord::Content& fileAfter);
    void removeRecord();

    const SavedFile& m_saved;
    QByteArray m_backupName;
    int m_backup = -1;
    const FileCalls& m_calls;
    QByteArray m_made;  // the version's path: the copy or the old content, until it is placed or goes
    UniqueDescriptor m_copy;  // the copy for another's backup, open since it was made: its record once named
    UniqueDescriptor m_record;
    QByteArray m_recordName;
    BackupRecord m_mark;
    int m_error = 0;
    FileReplacement::BackupNotKept::At m_failedAt = FileReplacement::BackupNotKept::At::Copy;
};

// What a look did with a record it acted on: the version put in place (a waiting file placed, a torn backup finished)
// or not (the error, or the other user whose file the folder's sticky bit keeps this user from moving).
struct BackupRecordFound {
    QString backup;    // where the version went or was to go
    QString recordIn;  // the hidden file that holds it
    bool torn = false;  // a torn backup (else a waiting file)
    bool placed = false;
    int error = 0;
    QString leftTo;
    // A torn backup whose file changed since its save: the tear is never finished, and placed tells that its whole
    // version was kept where the user sees it (recordIn) instead.
    bool planChangedSince = false;
    bool copy = false;  // a copy for another's backup (else a waiting file)
};

// The look at the file's backup records, under the file's lock: each record trusted as TrustedBeside says (the user's,
// or of a user who may write the file and the backup) is judged and acted on; a copy only with the backup's flock held
// (another's holds it: nothing is done). Stale and placed records of the user's go with their waiting files; another's
// stay for its owner. Answers what is to be told, as judge's table says.
std::optional<BackupRecordFound> SettleBackupRecords(const LookedAtFile& file, const FileCalls& calls);

// What the backup's records of the plan planName (beside the file looked at: the rewrite's own plan, never the file's
// by name) make of a rewrite's copy of its old content under name, by the record of the copy's owner that names it:
//   No        none names it, or the one judge finds it stale: the look may remove it;
//   Waits     judge finds it to be placed: the look leaves it for the record, which the plan's look places;
//   InDoubt   it cannot be judged now: the plan cannot be opened, or a save or look of it holds its lock;
//   PlanGone  no regular file stands under the plan's name any more, so no look will judge it.
// The look leaves it but for No; in doubt, or for a plan gone, with its rewrite's record, for the saver's next look in
// the folder, which judges it again, or keeps a plan gone's under a name the user sees (KeepVersionOfGonePlan).
enum class BackupWait { No, Waits, InDoubt, PlanGone };
BackupWait WaitsToBeBackup(const LookedAtFile& file, const QByteArray& planName, const QByteArray& name,
                           const FileCalls& calls);
// The rewrite's copy of the old content, the user's own, where it is of a plan gone (PlanGone): under a name the user
// sees instead, its records of the user's gone with the name; the path kept in, "" for none.
QString KeepVersionOfGonePlan(const LookedAtFile& file, const FoundRecord& rewrite, const FileCalls& calls);

// What the user is told of it, for the file at path; "" for none.
QString BackupRecordMessage(const std::optional<BackupRecordFound>& found, const QString& path);

}  // namespace veredan
