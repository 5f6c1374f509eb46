#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <optional>

namespace veredan {

// What this computer tells of one of its processes by its number.
struct ProcessInfo {
    // The process runs: it exists and has not ended (a process that ended and
    // waits for its parent to collect it, a zombie, counts as ended).
    bool running = false;
    // When it started; invalid when the system does not say. Derived from the
    // wall clock, so a clock set forward or back moves it.
    QDateTime started;
    // When it started in clock ticks since the system's start (/proc's
    // "starttime"): the same process always has the same, whatever the wall
    // clock does; none when the system does not say.
    std::optional<qint64> startTicks = std::nullopt;
};

// The process with that number on this computer, as /proc tells it; a
// number no process has is not running.
ProcessInfo ProcessOfThisComputer(qint64 pid);

}  // namespace veredan
