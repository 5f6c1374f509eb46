#pragma once

#include <QtGlobal>

#include <sys/stat.h>

#include <ctime>

namespace veredan {

// The rules that judge another program's work by how lately it changed a
// file, where nothing else tells whether that program still runs. Each
// compares the clock with the file's time of change.

// A rewrite's record whose head is not whole yet is being begun while it
// changed this recently.
inline constexpr qint64 kRecordBeingBegunSeconds = 10;
// A rewrite of another computer counts as under way while its record changed
// this recently, whatever the lock of the file says (a lock of a network
// share may be kept by each computer for itself). No rewrite takes near as long.
inline constexpr qint64 kOtherComputerRewriteSeconds = 10 * 60;
// A plan's lock file changed this recently is being written by its editor.
inline constexpr qint64 kLockBeingWrittenSeconds = 5;

// Seconds from the file's last change until now; negative for a time ahead of the clock.
qint64 SecondsSinceChange(const struct stat& info);

// Whether the file changed within the last seconds before now, the clock's seconds since the epoch (a time
// ahead of the clock counts as now).
bool ChangedWithin(const struct stat& info, qint64 seconds, qint64 now = qint64(std::time(nullptr)));

}  // namespace veredan
