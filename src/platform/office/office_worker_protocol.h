#pragma once

#include <string>
#include <vector>

namespace veredan {

// The lines the editor and its office worker exchange: one request a line on
// the worker's input, one answer a line on its output. A line is fields
// separated by tabs; a backslash, tab, line feed or carriage return inside a
// field is written as \\, \t, \n or \r, so any path or message fits on one
// line. Plain C++ only: the worker is built without Qt.
//
// Requests:  convert <source URL> <target URL> <format>
// Answers:   ready                  (once, when LibreOffice has started)
//            done
//            failed <LibreOffice's reason>
namespace office_worker {

inline constexpr const char* kConvert = "convert";
inline constexpr const char* kReady = "ready";
inline constexpr const char* kDone = "done";
inline constexpr const char* kFailed = "failed";

// The environment variable naming the worker's own temporary folder, which the
// editor made for it alone (platform/office/office_worker_folder.h): the
// worker names it in TMPDIR, TMP and TEMP for LibreOffice (which leaves its
// lu*.tmp folders there) and removes it at its end where the folder's record
// names the worker (its process, start and host), the editor once the worker
// has gone, whether it ended or was killed.
inline constexpr const char* kTemporaryFolderVariable = "VEREDAN_WORKER_TEMPORARY_FOLDER";

// The fields as one line, with its line feed.
std::string joinLine(const std::vector<std::string>& fields);
// The fields of a line without its line feed; an unknown escape keeps the
// character after the backslash.
std::vector<std::string> splitLine(const std::string& line);

}  // namespace office_worker
}  // namespace veredan
