#pragma once

#include "platform/files/found_records.h"
#include "platform/files/rewrite_record.h"

namespace veredan {

// Whether the rewrite a found record tells of may still be under way, so
// that nothing it left is to be touched. A rewrite is judged by its own
// process: on this computer, whether the process it names (its number and
// its start) still runs; of another computer, which cannot be asked, whether
// its record changed within kOtherComputerRewriteSeconds, whatever the lock
// says. fileLock is the state of the look's lock of the rewritten file
// (shared or exclusive) where the record is that file's, else Unavailable: a
// look that holds it knows that no rewrite of this computer writes the file
// now, as every rewrite holds that lock exclusively from before its record is
// begun until its record is gone. A lock that another holds tells nothing:
// anybody who may read the file may hold it.
bool RewriteMayBeUnderWay(const FoundRecord& found, RewriteFileLock::State fileLock);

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

// ofThisFile: the record is of the file the look is about (LookedAtFile::isRecordedIn).
RecordFate FateOfRecord(const FoundRecord& found, bool ofThisFile, RewriteFileLock::State fileLock);

}  // namespace veredan
