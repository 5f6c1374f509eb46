#include "platform/files/whole_read_check.h"

#include <algorithm>

#include "platform/files/found_records.h"
#include "platform/files/lock_wait.h"
#include "platform/files/looked_at_file.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/write_permission.h"

namespace veredan {

bool ReadWasWhole(const QString& path, const FileReadMark& mark, const FileCalls& calls) {
    if (!mark.valid) return true;
    const std::optional<LookedAtFile> file = LookedAtFile::open(path, calls);
    if (!file) return false;
    const struct stat& now = file->info;
    if (!(FileIdentity::of(now) == mark.identity) || now.st_size != mark.size ||
        now.st_ctim.tv_sec != mark.changed.tv_sec || now.st_ctim.tv_nsec != mark.changed.tv_nsec)
        return false;
    // A rewrite of the file holds its lock exclusively from before its record is begun until its record is gone;
    // other reads, which share the lock, change nothing.
    if (HeldExclusivelyByAnother(file->descriptor.get())) return false;
    return NoRewriteBeganSince(*file, mark, calls);
}

bool NoRewriteBeganSince(const LookedAtFile& file, const FileReadMark& mark, const FileCalls& calls) {
    // Only a user who may write the file may rewrite it: records of anybody else are no rewrite.
    const auto byAWriter = [&](const FoundRecord& found) {
        return file.isRecordedIn(found) && UserMayWrite(found.info.st_uid, file.info, file.descriptor.get());
    };
    const auto keepNoneOpen = [](const FoundRecord&) { return false; };
    for (const FoundRecord& found : RecordsIn(file, calls, keepNoneOpen)) {
        if (!byAWriter(found)) continue;
        const bool judged = std::find(mark.recordsJudged.begin(), mark.recordsJudged.end(), found.files.record) !=
                            mark.recordsJudged.end();
        if (!judged) return false;
    }
    return true;
}

}  // namespace veredan
