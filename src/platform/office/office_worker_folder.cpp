/*
 * Judges whether a folder is the private temporary folder of the running worker, keeps a one-line
 * record of the owning process in it, and removes such a folder with its contents. The "why not"
 * functions return an empty string for yes and a readable reason otherwise.
 * whyNotThisWorkersFolder joins them: first the path, owner and mode, then the stored record
 * against one made for the current process. removeFolderTree makes none of these checks, so a
 * caller that needs them runs them beforehand.
 */
#include "platform/office/office_worker_folder.h"

#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/process_stat.h"

namespace veredan::office_worker {
namespace {

// A process may add files to the folder while it is removed (the worker's
// LibreOffice, busy when the worker ends): a pass that finds the folder not
// empty is tried again, this often at most.
constexpr int kRemovalPasses = 5;

// A record is far shorter: a number, ticks and a host name of at most 255
// bytes, each written as three at worst.
constexpr std::size_t kMaxRecordBytes = 1024;
// The longest host name a record may name, as the system allows one.
constexpr std::size_t kMaxHostBytes = 255;
// How the ticks are written when the system did not tell them.
constexpr std::string_view kUnknownTicks = "-";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Whether the host name's byte stands as it is in a record: a visible ASCII character but '%'.
bool standsAsItIs(unsigned char byte) { return byte > ' ' && byte < 0x7f && byte != '%'; }

// The -1 for a non-digit must be tested before the value is used, as unescapedHost does.
// Lower-case digits are read too, though escapedHost writes only capitals.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// Blanks separate the fields and a line feed ends the record, so neither may appear in a host
// name; '%' is escaped to keep decoding unambiguous. "a b%" becomes "a%20b%25".
std::string escapedHost(const std::string& host) {
    std::string text;
    for (const char c : host) {
        // Unsigned, because a negative char shifted right would index kHexDigits below its start.
        const auto byte = static_cast<unsigned char>(c);
        if (standsAsItIs(byte)) {
            text += c;
        } else {
            text += '%';
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0xf];
        }
    }
    return text;
}

std::optional<std::string> unescapedHost(std::string_view text) {
    std::string host;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (standsAsItIs(byte)) {
            host += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" passes and gives 'A', "%4" is refused.
        if (byte != '%' || i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) {
            return std::nullopt;
        }
        host += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    // The limit holds for the decoded name; its escaped form may be three times as long.
    if (host.empty() || host.size() > kMaxHostBytes) return std::nullopt;
    return host;
}

// A whole field of decimal digits, none other, that fits the type: none otherwise.
std::optional<long long> decimalField(std::string_view field) {
    long long value = 0;
    // Digits are checked first because from_chars would accept a leading minus. A number too large
    // for long long is refused by the error test below.
    if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

// Even empty text yields one field, so the first may be read unchecked. Two blanks in a row yield
// an empty field, which the field parsers refuse. The views point into the caller's text.
std::vector<std::string_view> blankSeparated(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t blank = text.find(' ');
        fields.push_back(text.substr(0, blank));
        if (blank == std::string_view::npos) return fields;
        text.remove_prefix(blank + 1);
    }
}

std::string recordPath(const std::string& folder) { return folder + '/' + kProcessRecord; }

// The real path of a folder, every link and "." or ".." resolved; empty when it has none.
std::string realPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// FTW_DP marks a folder whose contents have already been visited. Failures are ignored and 0
// returned, since any other value would stop the walk; removeFolderTree judges the outcome
// afterwards.
int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP) ::rmdir(path);
    else ::unlink(path);
    return 0;
}

}  // namespace

std::string systemTemporaryFolder() {
    const char* named = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return named != nullptr && *named != '\0' ? std::string(named) : std::string("/tmp");
}

std::string whyNotWorkerFolder(const std::string& path, const std::string& temporaryFolder) {
    if (path.empty() || path.front() != '/') return "it is no absolute path";
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    const std::string prefix = kFolderPrefix;
    // The name must be longer than the prefix. A path ending in '/' has an empty name and fails
    // here too.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return "its name does not begin with " + prefix;
    }
    // Both folders are resolved, since the temporary folder may itself be reached through a link.
    // The last part of the path is left unresolved so that the link test below can still see it.
    const std::string parent = realPath(slash == 0 ? std::string("/") : path.substr(0, slash));
    const std::string temporary = realPath(temporaryFolder);
    // Two paths that fail to resolve would both be empty and compare equal, so emptiness is tested
    // first.
    if (parent.empty() || temporary.empty() || parent != temporary) {
        return "it does not lie directly in the temporary folder " + temporaryFolder;
    }
    struct stat status{};
    // lstat describes a link itself, where stat would describe its target.
    if (::lstat(path.c_str(), &status) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(status.st_mode)) return "it is no folder";
    if (status.st_uid != ::geteuid()) return "it belongs to another user";
    // The mask includes the set-id and sticky bits, so a mode of 01700 is refused as well.
    if ((status.st_mode & 07777) != 0700) return "others may enter it (its mode is not 0700)";
    return {};
}

// Process 42 with ticks 900 on host "pc" gives "42 900 pc"; with unknown ticks "42 - pc", the dash
// keeping the host in third place. parseRecord reads this format, so the two must change together.
std::string recordLine(const WorkerRecord& record) {
    std::string line = std::to_string(record.pid) + ' ' +
                       (record.startTicks ? std::to_string(*record.startTicks) : std::string(kUnknownTicks));
    if (record.host) line += ' ' + escapedHost(*record.host);
    return line + '\n';
}

std::optional<WorkerRecord> parseRecord(std::string_view text) {
    // The closing line feed shows that the record was written to its end; a text cut short is
    // refused.
    if (text.size() > kMaxRecordBytes || text.empty() || text.back() != '\n') return std::nullopt;
    text.remove_suffix(1);
    // Only the line feed at its end; the rest is the fields, one blank apart.
    if (text.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> fields = blankSeparated(text);
    if (fields.size() > 3) return std::nullopt;
    WorkerRecord record;
    const std::optional<long long> pid = decimalField(fields[0]);
    // A process number is a pid_t above 0.
    if (!pid || *pid <= 0 || *pid > INT_MAX) return std::nullopt;
    record.pid = *pid;
    // A dash leaves the ticks unset, while a malformed value refuses the whole record.
    if (fields.size() >= 2 && fields[1] != kUnknownTicks) {
        record.startTicks = decimalField(fields[1]);
        if (!record.startTicks) return std::nullopt;
    }
    if (fields.size() == 3) {
        record.host = unescapedHost(fields[2]);
        if (!record.host) return std::nullopt;
    }
    return record;
}

std::optional<WorkerRecord> readRecord(const std::string& folder) {
    // Not blocked by a pipe put in its place; a link is not followed.
    const int fd = ::open(recordPath(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status{};
    std::string text;
    // The open descriptor is examined, not the path, so the file checked is the one read.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // One byte above the limit lets an overlong file show itself: the loop stops and
        // parseRecord refuses the text by its size.
        char buffer[kMaxRecordBytes + 1];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(buffer, std::size_t(got));
            if (text.size() > kMaxRecordBytes) break;
        }
    }
    ::close(fd);
    return parseRecord(text);
}

bool writeRecord(const std::string& folder, const WorkerRecord& record) {
    const std::string path = recordPath(folder);
    const std::string line = recordLine(record);
    // O_EXCL makes this fail when a record already exists, so none is overwritten and the unlink
    // below removes only a file created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ssize_t written = -1;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    const bool whole = closed && written == ssize_t(line.size());
    // A short write or failed close leaves no partial record behind, which would also block a
    // later attempt through O_EXCL.
    if (!whole) ::unlink(path.c_str());
    return whole;
}

std::string thisHost() {
    // Zeroed, with its last byte withheld from gethostname, so the name stays terminated even if
    // cut.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return std::string(name, ::strnlen(name, sizeof name - 1));
}

WorkerRecord recordOfProcess(long long pid) {
    WorkerRecord record;
    record.pid = pid;
    // Process numbers are reused; the start ticks tell a later process with the same number apart.
    if (const std::optional<ProcessStat> stat = readProcessStat(pid)) record.startTicks = stat->startTicks;
    if (std::string host = thisHost(); !host.empty()) record.host = std::move(host);
    return record;
}

// The host is compared before the process, since a process number means something only on its own
// computer. An unknown host on either side is a refusal, not a match.
std::string whyNotRecordOf(const std::optional<WorkerRecord>& recorded, const WorkerRecord& own) {
    if (!recorded) return "it holds no record of its worker's process (none yet, or none that can be read)";
    if (!recorded->host) return "its record names no host";
    if (!own.host) return "this computer's host name is unknown";
    if (*recorded->host != *own.host) return "its record names another host (" + escapedHost(*recorded->host) + ")";
    // The ticks are optionals: one known and one unknown differ, two unknown are equal.
    if (recorded->pid != own.pid || recorded->startTicks != own.startTicks) {
        return "its record names another process (" + std::to_string(recorded->pid) + ")";
    }
    return {};
}

std::string whyNotThisWorkersFolder(const std::string& path, const std::string& temporaryFolder) {
    // The record is opened only once the folder itself has passed.
    if (std::string why = whyNotWorkerFolder(path, temporaryFolder); !why.empty()) return why;
    return whyNotRecordOf(readRecord(path), recordOfProcess(::getpid()));
}

// Contents go before their folder, links are removed rather than followed, and other mounted file
// systems are not entered. A path that does not exist counts as removed.
bool removeFolderTree(const std::string& path) {
    struct stat status{};
    for (int pass = 0; pass < kRemovalPasses; ++pass) {
        ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
        // Only ENOENT proves the folder gone; after any other result the next pass tries again.
        if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return true;
    }
    return false;
}

}  // namespace veredan::office_worker
