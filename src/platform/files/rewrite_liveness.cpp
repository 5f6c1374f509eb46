#include "platform/files/rewrite_liveness.h"

#include <QSysInfo>

#include "platform/files/file_age_rules.h"
#include "platform/process_info.h"

namespace veredan {

bool RewriteMayBeUnderWay(const FoundRecord& found, RewriteFileLock::State fileLock) {
    const bool lockHeld = RewriteFileLock::held(fileLock);
    // A head not whole yet: a rewrite being begun, or one that died before it touched anything.
    if (!found.record) return !lockHeld && ChangedWithin(found.info, kRecordBeingBegunSeconds);
    const RewriteRecord& record = *found.record;
    // Finished, or set aside, by a look that held the file's lock.
    if (record.closed != RewriteRecord::Closed::No) return false;
    // Another computer's editor cannot be asked, and a lock of a network share may be kept by each computer for
    // itself: its record counts while it changed lately, whatever the lock says.
    if (record.host != QSysInfo::machineHostName()) return ChangedWithin(found.info, kOtherComputerRewriteSeconds);
    if (lockHeld) return false;
    // This process's own rewrite counts as well: it may be under way in another thread.
    const ProcessInfo process = ProcessOfThisComputer(record.pid);
    return process.running &&
           (!record.startTicks || !process.startTicks || *record.startTicks == *process.startTicks);
}

RecordFate FateOfRecord(const FoundRecord& found, bool ofThisFile, RewriteFileLock::State fileLock) {
    if (ofThisFile && found.record && !(found.ownedAlone && found.byAWriter)) return RecordFate::NotAWriters;
    if (found.record && found.record->closed != RewriteRecord::Closed::No) return RecordFate::Ended;
    if (RewriteMayBeUnderWay(found, ofThisFile ? fileLock : RewriteFileLock::State::Unavailable))
        return RecordFate::UnderWay;
    if (!found.record || !found.record->ready()) return RecordFate::Ended;
    return ofThisFile ? RecordFate::ToActOn : RecordFate::OtherFiles;
}

}  // namespace veredan
