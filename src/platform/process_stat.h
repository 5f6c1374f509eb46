#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veredan {

// What the line of /proc/<pid>/stat tells of a process. Plain C++ and POSIX
// only: the office worker, built without Qt, reads its own.
struct ProcessStat {
    // The state letter: 'R', 'S', 'D', ..., 'Z' (ended, not yet collected by
    // its parent), 'X' (dead).
    char state = 0;
    // Its start in clock ticks since the system's start ("starttime"): the
    // same process always has the same; none when the line does not tell it.
    std::optional<long long> startTicks;
};

// The line as hostile text: none when it is no stat line ("pid (name) state
// ..." with at least the start field; the name may hold blanks and
// parentheses, so the fields are counted from the last ')').
std::optional<ProcessStat> parseProcessStat(std::string_view line);

// The stat line of the process with that number on this computer: none when
// /proc has no readable file for it (no such process, or no /proc). Its text
// is not judged: parseProcessStat does that.
std::optional<std::string> readProcessStatLine(long long pid);

// The same, parsed: none when there is no such file or it is no stat line.
std::optional<ProcessStat> readProcessStat(long long pid);

}  // namespace veredan
