#include "platform/files/rewrite_liveness.h"

#include <QSysInfo>

#include <unistd.h>

#include "platform/files/file_age_rules.h"
#include "platform/process_info.h"

namespace veredan {

bool RewriteMayBeUnderWay(const FoundRecord& found, RewriteFileLock::State fileLock) {
    // A head not whole yet: a rewrite being begun, or one that died before it touched anything.
    if (!found.record) {
        if (fileLock != RewriteFileLock::State::Unavailable) return fileLock == RewriteFileLock::State::Busy;
        return ChangedWithin(found.info, kRecordBeingBegunSeconds);
    }
    const RewriteRecord& record = *found.record;
    // Finished, or set aside, by a look that held the file's lock.
    if (record.closed != RewriteRecord::Closed::No) return false;
    // Another computer's editor cannot be asked, and a lock of a network share may be kept by each computer for
    // itself: its record counts while it changed lately.
    if (record.host != QSysInfo::machineHostName()) {
        if (ChangedWithin(found.info, kOtherComputerRewriteSeconds)) return true;
        return fileLock == RewriteFileLock::State::Busy;
    }
    const ProcessInfo process = ProcessOfThisComputer(record.pid);
    const bool sameProcess = process.running && (!record.startTicks || !process.startTicks ||
                                                 *record.startTicks == *process.startTicks);
    // The file's lock tells best: a rewrite holds it from before its record is begun until its record is gone.
    if (fileLock != RewriteFileLock::State::Unavailable) return fileLock == RewriteFileLock::State::Busy;
    // Without it, this process's own rewrite is never finished by itself: it may be under way in another thread.
    return sameProcess;
}

}  // namespace veredan
