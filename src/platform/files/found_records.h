#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

// The records of rewrites in place that a folder holds, as the look for rewrites cut short finds them, and what the
// look is to do with each (FateOfRecord). The folder may be written by others: every file is opened once, relative to
// the folder's descriptor, never through a link and never waiting on what is no regular file, and judged by what
// fstat says of the descriptor opened.

struct FoundRecord {
    RewriteFiles files;           // names in the folder
    UniqueDescriptor descriptor;  // the record, open for reading (and writing where the user may)
    struct stat info {};
    // None where the record's head is not whole, or it is longer than any record of ours.
    std::optional<RewriteRecord> record;
    // The record is its owner's alone: a regular file with one name (a hard link's owner is the owner of the file it
    // names, not whoever made the link), and the user it names is its owner. Only such a record tells of a rewrite;
    // its contents are judged the same way (OpenContent).
    bool ownedAlone = false;
    // Its owner may write the file the look is about (UserMayWrite), judged once for the records of that file; false
    // for the others.
    bool byAWriter = false;
};

// Whether a file, as fstat of its descriptor tells it, is a regular file of that owner with one name: a file others
// cannot have put there for it.
bool IsOwnFile(const struct stat& info, uid_t owner);

// Opens the folder of the file at path (the path's own folder, however it leads there) for reading where the user may
// list it, else only to reach the names in it (O_PATH): a folder of mode 0300, or 0730 for a member of its group, is
// used as any other, save that nothing in it is found by a listing. Invalid, errno telling why, where the folder
// cannot be reached.
UniqueDescriptor OpenFolderOf(const QByteArray& path);

// A file that the look for rewrites cut short is about, open once in its folder (relative to the folder's descriptor,
// never through a link): every check and every write goes through these descriptors.
struct LookedAtFile {
    QByteArray path;  // the file the calls work on for the path (FileCalls::fileAtPath)
    QByteArray name;  // in its folder
    UniqueDescriptor folder;  // as OpenFolderOf opens it
    UniqueDescriptor descriptor;
    struct stat info {};
    bool writable = false;  // open for writing, and its mode lets somebody write it

    // None where the path leads to no regular file, or into a folder the calls refuse (FileCalls::checkFolder).
    static std::optional<LookedAtFile> open(const QString& path, const FileCalls& calls);

    // Whether a found record is this file's: by the file's number its name and its head give (not the device: each
    // computer numbers a share's its own way), or by the file's name in its head (a file copied aside and moved back
    // has another number).
    bool isRecordedIn(const FoundRecord& found) const;
    // The path of a name in the file's folder, as the user is told it (FolderNames::shownAt).
    QString pathOf(const QByteArray& inFolder) const;
};

// Every regular file in the file's folder under a record's name, read through its descriptor (kMaxRewriteRecordBytes
// at most), in the folder's order, and those under the names of the file's records reachable by name
// (RewriteFiles::reachableOf, and the earlier versions' names). A folder the user may not list gives these alone, and
// nothing tells of the listing not made. Linear in the folder's names, whoever made them. With keepOpen the records
// of the file that are their owner's alone keep their descriptor open (the others tell of no rewrite of it); every
// other's is closed once it is read, so that a folder of any number of them takes no more descriptors.
std::vector<FoundRecord> RecordsIn(const LookedAtFile& file, const FileCalls& calls, bool keepOpen);

// The records of the file in its folder (by the number in their names) that this user may not open: regular files
// with one name, as fstatat tells them (their owner and time), their heads unread. A save whose saver could not give
// its files the plan's rights leaves them closed to others. Found as RecordsIn finds records, by name alone where the
// folder cannot be listed.
std::vector<FoundRecord> ClosedRecordsIn(const LookedAtFile& file);

// A content file of a rewrite (its new content or its old one's copy), opened as RecordsIn opens records: only a
// regular file of the owner given with one name (IsOwnFile), of exactly the size given, is answered.
UniqueDescriptor OpenContent(int folder, const QByteArray& name, uid_t owner, qint64 size, const FileCalls& calls);

// Opens a file of a folder others may write: never through a link, never waiting; for writing too where the user may,
// else for reading; none where it is no regular file.
UniqueDescriptor OpenRegularIn(int folder, const QByteArray& name, const FileCalls& calls, struct stat& info);

// What the look is to do with a record it found, judged once.
enum class RecordFate {
    NotAWriters,  // of the file, but no rewrite: its files are not its owner's alone, or its owner may not write
                  // the file (FoundRecord::ownedAlone, byAWriter)
    UnderWay,     // its rewrite may still run: nothing of it is touched
    Ended,        // nothing is left to act on: a head never written, a rewrite that never touched its file, or one
                  // finished or set aside
    ToActOn,      // a ready rewrite of the file, cut short: to be finished
    OtherFiles,   // a ready rewrite of another file, cut short: left to that file's next look
};

// ofThisFile: the record is of the file the look is about (LookedAtFile::isRecordedIn). Whether a rewrite may still
// be under way is judged by its own process: on this computer, whether the process it names (its number and its
// start) still runs; of another computer, which cannot be asked, whether its record changed within
// kOtherComputerRewriteSeconds, whatever the lock says. fileLock is the state of the look's lock of the rewritten
// file (shared or exclusive) where the record is that file's, else Unavailable: a look that holds it knows that no
// rewrite of this computer writes the file now, as every rewrite holds that lock exclusively from before its record
// is begun until its record is gone. A lock that another holds tells nothing: anybody who may read the file may hold
// it.
RecordFate FateOfRecord(const FoundRecord& found, bool ofThisFile, RewriteFileLock::State fileLock);

}  // namespace veredan
