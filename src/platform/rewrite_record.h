#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include "platform/file_identity.h"

namespace veredan {

// The record a rewrite in place leaves beside the file it rewrites, so that
// a rewrite cut short (a crash, a kill, a power loss) is found and finished
// at the file's next open or save. Its three files share one stem, a
// temporary name (see TemporaryNameIn): "<stem>.rewrite" (the record),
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

// The names of a rewrite's files, from the stem (a temporary name with its folder).
struct RewriteFiles {
    QByteArray record;
    QByteArray newContent;
    QByteArray oldContent;

    static RewriteFiles ofStem(const QByteArray& stem);
    // The files of the record at that path; none when the name is no record's.
    static std::optional<RewriteFiles> ofRecord(const QByteArray& recordPath);
};

}  // namespace veredan
