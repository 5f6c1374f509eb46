#pragma once

#include <string>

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
// The file in a worker's folder that names the worker's process: its number
// and its start in clock ticks since the system's start, "<pid> <ticks>\n"
// (the ticks left out where the system does not tell them).
inline constexpr const char* kProcessRecord = "worker-process";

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

// Removes the folder and everything under it, following no symbolic link and
// leaving no other file system; tried again where something was added
// meanwhile. True when the folder is gone.
bool removeFolderTree(const std::string& path);

}  // namespace veredan::office_worker
