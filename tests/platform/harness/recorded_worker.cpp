// Test-only program (never installed): writes the record of its own process
// into the folder VEREDAN_WORKER_TEMPORARY_FOLDER names, as the editor writes
// a worker's once it has started it, then runs the program in its place: the
// same process, of the same number and start, now with its record there.
// The record names this host, no host (as an older editor's) or the one
// given, and the process's own start or a later one, so that the tests can
// hand a worker a record of itself that is wrong in one field.
//
//   recorded_worker <this | none | host name> <own | later> <program> [arguments...]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/office/office_worker_folder.h"
#include "platform/office/office_worker_protocol.h"

int main(int argc, char** argv) {
    using namespace veredan::office_worker;
    const char* folder = std::getenv(kTemporaryFolderVariable);
    if (argc < 4 || folder == nullptr) {
        std::fprintf(stderr, "usage: %s <this | none | host name> <own | later> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    WorkerRecord record = recordOfProcess(::getpid());
    if (std::strcmp(argv[1], "none") == 0) record.host.reset();
    else if (std::strcmp(argv[1], "this") != 0) record.host = argv[1];
    if (std::strcmp(argv[2], "later") == 0) record.startTicks = record.startTicks.value_or(0) + 1;
    if (!writeRecord(folder, record)) {
        std::fprintf(stderr, "%s: the record could not be written into %s\n", argv[0], folder);
        return 2;
    }
    ::execv(argv[3], argv + 3);
    std::perror(argv[3]);
    return 2;
}
