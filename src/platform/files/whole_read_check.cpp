#include "platform/files/whole_read_check.h"

#include <algorithm>

#include "platform/files/found_records.h"
#include "platform/files/looked_at_file.h"
#include "platform/files/rewrite_record.h"
#include "platform/files/write_permission.h"

namespace veredan {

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
