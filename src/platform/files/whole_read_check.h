#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>
#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"

namespace veredan {

// What a read of a file is checked against once it is done, so that a read
// beside another editor's rewrite in place of the file (which may write the
// file while it is read) never passes for the file's whole content: the
// file's identity, size and time of change as the look for rewrites cut
// short left it, and the records of the file's rewrites it had judged.
struct FileReadMark {
    bool valid = false;
    FileIdentity identity;
    qint64 size = 0;
    struct timespec changed {};
    std::vector<QByteArray> recordsJudged;
};

// Whether what was read since the mark was the file's whole content: the
// file is still the one marked, unchanged since, no rewrite in place of it
// is under way, and none began since the mark. Otherwise the read is to be
// made again, after another look. True for a mark that is not valid (the
// look found no file to read).
bool ReadWasWhole(const QString& path, const FileReadMark& mark, const FileCalls& calls = systemFileCalls());

struct LookedAtFile;

// Whether no record of a rewrite of the open file by a user who may write it
// lies beside it that the look of the mark did not judge: a rewrite that
// began since the look, under way or cut short, writes or wrote the file.
bool NoRewriteBeganSince(const LookedAtFile& file, const FileReadMark& mark, const FileCalls& calls);

}  // namespace veredan
