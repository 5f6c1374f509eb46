#include "platform/process_stat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace veredan {
namespace {

// A stat line is short; more than this is no file of the system's.
constexpr std::size_t kMaxStatLine = 64 * 1024;
// The start is the 22nd field of the line, the 20th after the state.
constexpr std::size_t kStartFieldAfterState = 19;

// The field'th field (0: the state) of the fields after the name, separated by single blanks.
std::optional<std::string_view> statField(std::string_view fields, std::size_t field) {
    for (std::size_t i = 0; i < field; ++i) {
        const std::size_t blank = fields.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        fields.remove_prefix(blank + 1);
    }
    return fields.substr(0, fields.find_first_of(" \n"));
}

}  // namespace

std::optional<ProcessStat> parseProcessStat(std::string_view line) {
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string_view::npos || line.size() < nameEnd + 2 || line[nameEnd + 1] != ' ') return std::nullopt;
    const std::string_view fields = line.substr(nameEnd + 2);
    const std::optional<std::string_view> state = statField(fields, 0);
    const std::optional<std::string_view> start = statField(fields, kStartFieldAfterState);
    if (!state || state->empty() || !start) return std::nullopt;
    ProcessStat stat;
    stat.state = state->front();
    long long ticks = -1;
    const auto [end, error] = std::from_chars(start->data(), start->data() + start->size(), ticks);
    if (error == std::errc() && end == start->data() + start->size() && ticks >= 0) stat.startTicks = ticks;
    return stat;
}

std::optional<std::string> readProcessStatLine(long long pid) {
    if (pid <= 0) return std::nullopt;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string line;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || line.size() > kMaxStatLine) break;
        line.append(buffer, std::size_t(got));
    }
    ::close(fd);
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<ProcessStat> readProcessStat(long long pid) {
    const std::optional<std::string> line = readProcessStatLine(pid);
    return line ? parseProcessStat(*line) : std::nullopt;
}

}  // namespace veredan
