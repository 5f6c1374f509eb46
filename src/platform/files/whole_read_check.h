#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/file_replacement.h"

namespace veredan {

// What a read of a file is checked against once it is done, so that a read
// beside another editor's rewrite in place of the file never passes for the
// file's whole content: the file the look for rewrites cut short judged, and
// the records of its rewrites it had judged.
struct FileReadMark {
    bool valid = false;
    FileIdentity identity;
    std::vector<QByteArray> recordsJudged;
};

struct LookedAtFile;

// Whether no record of a rewrite of the open file by a user who may write it
// lies beside it that the look of the mark did not judge: a rewrite that
// began since the look, under way or cut short, writes or wrote the file.
bool NoRewriteBeganSince(const LookedAtFile& file, const FileReadMark& mark, const FileCalls& calls);

}  // namespace veredan
