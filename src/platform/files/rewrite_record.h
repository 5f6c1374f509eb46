#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include "platform/files/file_identity.h"

namespace veredan {

// The record a rewrite in place leaves beside the file it rewrites, so that
// a rewrite cut short (a crash, a kill, a power loss) is found and finished
// at the file's next open or save. Its three files share one stem, a
// temporary name (see TemporaryNameIn): the record (see RewriteFiles),
// "<stem>.new" (the new content, whole and synced) and "<stem>.old" (a copy
// of the old content, whole and synced).
//
// The record is written in two steps. As the rewrite begins, its head: who
// rewrites which file, when. Once both contents are synced, the ready part:
// their sizes and SHA-256 hashes, then "ready". Only then is the file
// opened for rewriting, and the record is removed only once the rewritten
// file is synced. A record without its ready part belongs to a rewrite that
// never touched the file. One who finished the rewrite of another user,
// whose files they may not remove, appends "done".
//
//   veredan rewrite 1
//   plan <device> <inode>
//   by <pid> <start ticks or -> <uid> <host>
//   at <time, ISO 8601 in UTC>
//   user <user name>
//   new <size> <sha256>
//   old <size> <sha256>
//   ready
//   done
struct RewriteRecord {
    struct Content {
        qint64 size = 0;
        QByteArray sha256;  // lowercase hexadecimal
        bool operator==(const Content&) const = default;
    };

    FileIdentity plan;
    qint64 pid = 0;
    std::optional<qint64> startTicks;
    uid_t uid = 0;
    QString host;
    QDateTime at;
    QString user;
    // Set once both contents are on the disk.
    std::optional<Content> newContent;
    std::optional<Content> oldContent;
    bool done = false;

    bool ready() const { return newContent.has_value() && oldContent.has_value(); }
};

// A record longer than this is no record of ours.
inline constexpr qsizetype kMaxRewriteRecordBytes = 4096;

QByteArray RewriteRecordHead(const RewriteRecord& record);
QByteArray RewriteRecordReadyPart(const RewriteRecord::Content& newContent, const RewriteRecord::Content& oldContent);
inline constexpr char kRewriteRecordDoneLine[] = "done\n";

// The record the text holds; none when its head is incomplete or damaged.
// A ready part that is incomplete or damaged leaves the record not ready.
std::optional<RewriteRecord> ParseRewriteRecord(const QByteArray& text);

// The names of a rewrite's files, from the stem (a temporary name with its
// folder) and the file rewritten, which the record's name carries so that
// even a record whose head was never written tells whose it is:
// "<stem>.<device>-<inode>.rewrite" in hexadecimal.
struct RewriteFiles {
    QByteArray record;
    QByteArray newContent;
    QByteArray oldContent;
    FileIdentity plan;

    static RewriteFiles of(const QByteArray& stem, const FileIdentity& plan);
    // The files of the record at that path; none when the name is no record's.
    static std::optional<RewriteFiles> ofRecord(const QByteArray& recordPath);
};

// The flock() of the file being rewritten: a rewrite in place holds it shared
// from before its record is begun until its record is gone; the look for
// rewrites cut short takes it exclusively before it reads the file's records,
// so that a rewrite under way, in whatever step, is never taken for one cut
// short, and two looks never finish one rewrite at once. The system gives it
// up when the process ends, however it ends.
class RewriteFileLock {
public:
    enum class Kind {
        Rewriting,  // shared, waiting while a look finishes a rewrite of the file
        Looking,    // exclusive, not waiting: a rewrite under way holds it
    };
    enum class State {
        Held,
        Busy,        // Looking: a rewrite of the file is under way
        Unavailable, // the file cannot be opened, or its file system keeps no such locks
    };
    RewriteFileLock(const QByteArray& file, Kind kind);
    ~RewriteFileLock();
    RewriteFileLock(const RewriteFileLock&) = delete;
    RewriteFileLock& operator=(const RewriteFileLock&) = delete;

    State state() const { return m_state; }

private:
    int m_descriptor = -1;
    State m_state = State::Unavailable;
};

}  // namespace veredan
