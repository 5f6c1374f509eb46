#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/lock_wait.h"

namespace veredan {

// The record a rewrite in place leaves beside the file it rewrites, so that a rewrite cut short (a crash, a kill, a
// power loss) is found and finished at the file's next read or write. Its three files share one stem, a temporary
// name (see TemporaryNameIn, or RewriteFiles::reachableOf for one a look finds without a listing):
// "<stem>.<inode>.rewrite" in hexadecimal (the record, named after the file's number so that even a record whose head
// was never written tells whose it is; "<stem>.<device>-<inode>.rewrite" as earlier versions named it), "<stem>.new"
// (the new content, whole and synced) and "<stem>.old" (a copy of the old content, whole and synced).
//
// The record is written in two steps. As the rewrite begins, its head: who rewrites which file (its device, for
// earlier versions, and number, and its name in the folder, in hexadecimal), when. Once both contents are synced, the
// ready part: their sizes and SHA-256 hashes, then "ready" (see RewriteInPlace for when the file is written). A
// record without its ready part belongs to a rewrite that never touched the file. One who finished the rewrite and
// may not remove all of its files now (another user's, an old content the backup's judge keeps) appends "done", for
// their owner's next look in the folder; one who found the file changed since, so that the record is never to be
// applied, appends "aside". A rewrite that failed in place appends "undo" before it writes the old content back, so
// that the file may then also hold the old content's head over the new one's.
//
//   veredan rewrite 2
//   file <device> <inode> <name in hexadecimal>
//   by <pid> <start ticks or -> <uid> <host>
//   at <time, ISO 8601 in UTC>
//   user <user name>
//   new <size> <sha256>
//   old <size> <sha256>
//   ready
//   undo
//   done | aside
struct RewriteRecord {
    struct Content {
        qint64 size = 0;
        QByteArray sha256;  // lowercase hexadecimal
        bool operator==(const Content&) const = default;
    };
    enum class Closed { No, Done, SetAside };

    FileIdentity file;
    QByteArray fileName;  // the rewritten file's name in its folder
    qint64 pid = 0;
    std::optional<qint64> startTicks;
    uid_t uid = 0;
    QString host;
    QDateTime at;
    QString user;
    // Set once both contents are on the disk.
    std::optional<Content> newContent;
    std::optional<Content> oldContent;
    Closed closed = Closed::No;
    // The rewrite failed and began writing the old content back.
    bool undoBegun = false;

    bool ready() const { return newContent.has_value() && oldContent.has_value(); }
};

// A record longer than this is no record of ours.
inline constexpr qsizetype kMaxRewriteRecordBytes = 4096;

QByteArray RewriteRecordHead(const RewriteRecord& record);
QByteArray RewriteRecordReadyPart(const RewriteRecord::Content& newContent, const RewriteRecord::Content& oldContent);
// "<key> <size> <sha256>\n", and the content such a line states (none where it is not one).
QByteArray ContentLine(const char* key, const RewriteRecord::Content& content);
std::optional<RewriteRecord::Content> ContentOfLine(const QByteArray& line, const char* key);
// The count numbers of a line "<key> <number> ...", in decimal; none where it is no such line.
std::optional<QList<qint64>> NumbersOfLine(const QByteArray& line, const char* key, qsizetype count);
inline constexpr char kRewriteRecordDoneLine[] = "done\n";
inline constexpr char kRewriteRecordAsideLine[] = "aside\n";
inline constexpr char kRewriteRecordUndoLine[] = "undo\n";

// The record the text holds; none when its head is incomplete or damaged. A ready part that is incomplete or damaged
// leaves the record not ready.
std::optional<RewriteRecord> ParseRewriteRecord(const QByteArray& text);

// The names of a rewrite's files in their folder, from their stem (a temporary name) and the file rewritten.
struct RewriteFiles {
    QByteArray record;
    QByteArray newContent;
    QByteArray oldContent;
    ino_t inode = 0;  // the rewritten file's number, as every computer that mounts its folder sees it

    static RewriteFiles of(const QByteArray& stem, ino_t inode);
    // The files of a rewrite of the file under a stem its number alone gives (TemporaryNameOf), a few, alike from
    // every computer and whatever the file's name now (renamed, or reached by a second name): a look reaches these by
    // name where its user may not list the folder (mode 0300, or 0730 for a member of its group), as no random stem's
    // there.
    static std::vector<RewriteFiles> reachableOf(ino_t inode);
    // Those earlier versions gave the file: by its number and its name then (reached under the name it has now), and
    // before that on this computer, by its device too.
    static std::vector<RewriteFiles> reachableByNameOf(ino_t inode, const QByteArray& name);
    static std::vector<RewriteFiles> formerlyReachableOf(const FileIdentity& file);
    // The files of the record of that name; none when the name is no record's.
    static std::optional<RewriteFiles> ofRecord(const QByteArray& recordName);
    // Whether the name (without a folder) is that of a rewrite's old content.
    static bool isOldContentName(const QByteArray& name);
    // The same paths in the folder.
    RewriteFiles in(const QByteArray& folder) const;
};

// Makes the record of a rewrite of the file in the folder (a path): make creates files.record and answers 0, or
// EEXIST where that name is taken (the next is then tried), or the error that ends the tries. The files reachableOf
// names come first, each passed over where a file stands under one of its contents' names; temporary names after
// them, only where every user who may write the file may list the folder: elsewhere a record under such a name would
// be found by no look of some writer, who would then read a torn file as whole, so EEXIST is answered once the
// reachable names are all taken. On success files holds the paths made; the last error otherwise.
int MakeRewriteRecordIn(const QByteArray& folder, ino_t inode, bool everyWriterMayList,
                        RewriteFiles& files, const std::function<int(const RewriteFiles&)>& make);

class FileCalls;

// The flock() of the file being rewritten, as a save holds it (see the table of locks in file_replacement.h), so that
// no second save of the file looks, copies or writes meanwhile.
class RewriteFileLock {
public:
    // Which lock of the file a look or a save holds, or why it holds none.
    enum class State {
        HeldShared,     // shared: a read's look that found no record of the file to act on
        HeldExclusive,  // exclusive: a save, or a look acting on the file's records
        Busy,           // another holds it and the wait ran out: a rewrite under way, or another look
        Stopped,        // the wait was stopped (Cancel) before the lock was got
        Unavailable,    // the file's system keeps no such locks
    };
    static bool held(State state) { return state == State::HeldShared || state == State::HeldExclusive; }
    // The state a lock operation (LOCK_SH or LOCK_EX) leaves, from its answer (see WaitForLock).
    static State stateAfter(int error, int operation);

    // Exclusive, for a save: waiting while another holds it, as the wait allows (then Busy), or until its stop is
    // asked (then Stopped); none: calls.lockWaitMilliseconds() (see LockWait).
    static RewriteFileLock forSaving(int descriptor, const FileCalls& calls, std::optional<LockWait> wait = {});
    // None held: a save whose Cancel came as its wait ended.
    static RewriteFileLock stopped();
    RewriteFileLock(RewriteFileLock&& other) noexcept;
    RewriteFileLock& operator=(RewriteFileLock&&) = delete;
    ~RewriteFileLock();

    State state() const { return m_state; }

private:
    RewriteFileLock() = default;
    int m_descriptor = -1;  // a duplicate of the one given, which the lock's open file description outlives
    State m_state = State::Unavailable;
};

}  // namespace veredan
