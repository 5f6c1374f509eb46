#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veredan::office_worker {

// The temporary folder the editor makes for each of its office workers, and
// the guard both the worker and the editor pass before they remove one. Plain
// C++ and POSIX only: the worker is built without Qt.
//
// The folder lies directly in the editor's temporary folder (TMPDIR, else
// /tmp, as the editor's toolkit takes it). The editor hands the worker its
// own environment, TMPDIR unchanged, and names the folder in
// VEREDAN_WORKER_TEMPORARY_FOLDER; the worker, once the guard has shown the
// folder its own, names it in TMPDIR, TMP and TEMP for LibreOffice.

// How the name of every worker's folder begins.
inline constexpr const char* kFolderPrefix = "veredan-office-";
// The file in a worker's folder that names the worker's process (WorkerRecord).
inline constexpr const char* kProcessRecord = "worker-process";

// The worker's process as its folder records it: the editor writes the record
// once it has started the worker, so a worker may run a moment before its
// record is there. One line written whole in one write,
// "<pid> <ticks> <host>\n": the ticks are "-" where the system does not tell
// them, and in the host every byte that is no visible ASCII character, and
// every '%', is written as %HH (two hexadecimal digits), so a host name with
// blanks or line feeds stays one field. Older editors wrote "<pid> <ticks>\n"
// or "<pid>\n": read as a record without a host.
struct WorkerRecord {
    long long pid = 0;
    // Its start in clock ticks since the system's start; none when the system did not tell.
    std::optional<long long> startTicks;
    // The host the process runs on; none when the record names none.
    std::optional<std::string> host;

    bool operator==(const WorkerRecord&) const = default;
};

// The record's line, with its line feed; a record without a host is written
// in the older form, without the field.
std::string recordLine(const WorkerRecord& record);
// The record a line tells, the text taken as hostile: none unless it is one
// whole line of a record (its line feed at its end), within a short length,
// a process number above 0 that a process may have, ticks of digits or "-",
// and a host of the escapes above that is not empty.
std::optional<WorkerRecord> parseRecord(std::string_view text);
// The record in the folder: none when there is no regular file of that name
// (a link is not followed) or it holds no record.
std::optional<WorkerRecord> readRecord(const std::string& folder);
// Writes the record into the folder, in one write, as a new file of the user
// alone: false when it is not there whole (a file of that name already there
// is left as it is; a part written is removed).
bool writeRecord(const std::string& folder, const WorkerRecord& record);

// This computer's host name; empty when the system does not tell it.
std::string thisHost();
// The record of this computer's process with that number, as /proc tells its
// start, and this host (none when the system does not tell it).
WorkerRecord recordOfProcess(long long pid);

// Empty when the record is that of the process own (a record of this host
// from its own process): the same number, the same start, or none known on
// both sides, and the same host, which the record must name. Otherwise why
// not, in English for the error output.
std::string whyNotRecordOf(const std::optional<WorkerRecord>& recorded, const WorkerRecord& own);

// The temporary folder as the editor takes it: TMPDIR when set and not
// empty, else /tmp.
std::string systemTemporaryFolder();

// Empty when path is a worker's folder that this user may remove: a real
// folder (no symbolic link) whose parent is, by its real path, the
// temporary folder itself, named kFolderPrefix and more, owned by the
// effective user and of mode 0700. Otherwise why it is not, in English for
// the error output. The path is taken as spelled: a trailing slash, ".",
// ".." or a folder of any other name is no worker's folder.
std::string whyNotWorkerFolder(const std::string& path, const std::string& temporaryFolder);

// Empty when the worker of this process may remove the folder at its end:
// the folder passes whyNotWorkerFolder and its record names this process
// (whyNotRecordOf recordOfProcess(getpid())). Otherwise why not.
std::string whyNotThisWorkersFolder(const std::string& path, const std::string& temporaryFolder);

// Removes the folder and everything under it, following no symbolic link and
// leaving no other file system; tried again where something was added
// meanwhile. True when the folder is gone.
bool removeFolderTree(const std::string& path);

}  // namespace veredan::office_worker
