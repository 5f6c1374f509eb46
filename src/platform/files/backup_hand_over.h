#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>
#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/found_records.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

struct SavedFile;

// Another user's backup that a sticky folder keeps takes a save's old
// content in place, by a truncate and a copy that a crash or a full disk may
// leave torn: so only from the user's own whole copy beside it, the
// hand-over copy. The save makes the copy (the old content, synced, under a
// temporary name) before it writes the file. Once the file holds the new
// content (or its rewrite's tear, which the next look finishes), the save
// appends the copy's mark, syncs it, gives it a hand-over name (the first of
// HandOverNames another's copy does not hold) and syncs the folder; only
// then is the backup written over, synced, and the copy removed.
//
// A copy acts only while its mark holds: the backup under its name is the
// file the mark names, and holds either what it held before while the file
// holds the content the copy's save wrote, or the copy's head (torn by that
// hand-over, which is finished whatever the file holds since). Any other
// copy is stale: it is never written anywhere nor told of, and its owner's
// next look removes it. A copy without a mark (as earlier versions left
// them) is stale too: it never said what it handed over.
struct HandOverMark {
    FileIdentity backup;            // the backup it goes to
    RewriteRecord::Content file;    // what its save wrote into the file
    RewriteRecord::Content before;  // what the backup held before
    RewriteRecord::Content copy;    // what it hands over: the copy's bytes before the mark
};

// The names a hand-over copy takes beside the backup: ".~<the backup's
// name>", then a few more, so that another's copy that its owner has not yet
// removed (a sticky folder keeps it from everybody else) holds up no save.
std::vector<QByteArray> HandOverNames(const QByteArray& backupName);

// Another's backup under the name in the folder, opened once for reading and writing
// (relative to the folder, never through a link, never waiting) where it may
// take the saved file's old content in place: a regular file of one link
// whose rights give no one more than the saved file's. Invalid otherwise.
UniqueDescriptor OpenBackupToRewrite(int folder, const QByteArray& name, int saved, const FileCalls& calls);

// Removes the name from the folder where it still names the open file.
void RemoveIfNames(int folder, const QByteArray& name, int descriptor, const FileCalls& calls);

// Whether a copy beside the backup (open as backup) of a save of the file
// (open as saved) still acts on it: the look could not hand it over, so no
// other save may write the backup until one does.
bool HandOverStands(int folder, const QByteArray& backupName, int saved, int backup, const FileCalls& calls);

// A save's hand-over to the backup (open as backup, its flock held), from
// the copy made before the save writes the file (error: why none was made;
// the save then keeps no backup) to the backup written after it.
class BackupHandOver {
public:
    BackupHandOver(const SavedFile& saved, const QByteArray& backupName, int backup, const FileCalls& calls);
    BackupHandOver(const BackupHandOver&) = delete;
    BackupHandOver& operator=(const BackupHandOver&) = delete;
    ~BackupHandOver();

    int error() const { return m_error; }
    // Once the save wrote the file with the blocks (or tore it): the copy
    // marked and named, the backup written from it and synced, the copy
    // removed. 0, or the error: with leftIn (the copy's name), the backup
    // may be torn and the next look hands the copy over; without, the backup
    // was never touched. Where the file was left as it was, the copy only goes.
    int handOver(bool fileWritten, const QByteArrayList& blocks, QByteArray& leftIn);

private:
    const SavedFile& m_saved;
    QByteArray m_backupName;
    int m_backup;
    const FileCalls& m_calls;
    QByteArray m_made;  // the copy's temporary path, until it takes a hand-over name or goes
    HandOverMark m_mark;
    int m_error = 0;
};

// A hand-over that a look found torn and made whole from the copy, or could not (error).
struct BackupHandOverFound {
    QString backup;
    QString copy;
    int error = 0;
};

// The look at the file's backup: each hand-over copy beside it of the
// user's, or of a user who may write both the file and the backup (a regular
// file of one link), is acted on while its mark holds, unless another holds
// the backup's flock: the backup is written from it. Stale copies of the
// user's, and copies handed over, go; another's stay for its owner's look.
// Answers a backup found torn and made whole, or one that could not be.
std::optional<BackupHandOverFound> FinishBackupHandOver(const LookedAtFile& file, const FileCalls& calls);

// What the user is told of it; "" for none.
QString BackupHandOverMessage(const std::optional<BackupHandOverFound>& found);

}  // namespace veredan
