#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "platform/long_work.h"

class QTemporaryDir;

namespace veredan {

// The editor's end of one office worker process: started in a process group
// of its own with none of the editor's descriptors but the protocol's, talked
// to over one socket that is its standard input and output (a worker gone
// never raises SIGPIPE in the editor), its error output thrown away. Usable
// from whichever thread runs the work. The destructor ends the worker. Every
// wait for the worker's end is bounded, and its group is signalled only while
// the worker is not yet collected, so the number never names another group.
// Each worker gets a temporary folder of its own (the worker makes it
// LibreOffice's TMPDIR; platform/office/office_worker_folder.h), which records
// the worker's process and is removed once the worker is gone, however it
// ended: what LibreOffice leaves there never piles up in the system's
// temporary folder. Starting a worker first removes the folders of workers
// that no longer run (RemoveFoldersOfEndedWorkers).
class OfficeWorkerProcess {
public:
    OfficeWorkerProcess();
    OfficeWorkerProcess(const OfficeWorkerProcess&) = delete;
    OfficeWorkerProcess& operator=(const OfficeWorkerProcess&) = delete;
    ~OfficeWorkerProcess();

    // False with the reason when the program cannot be started.
    bool start(const QString& program, const QStringList& arguments, QString* error);
    bool running() const { return m_pid > 0; }
    // Running and not ended since: a worker that died between requests is seen here.
    bool alive() {
        collect();
        return running();
    }
    pid_t processId() const { return m_pid; }

    bool send(const std::vector<std::string>& fields);

    enum class Wait { Answered, Cancelled, TimedOut, Ended };
    // The next answer line's fields, waiting at most timeoutMs and stopping
    // when progress asks to. Ended: the worker closed its output or wrote no
    // answer a line can hold; it is then killed.
    Wait waitAnswer(std::vector<std::string>* answer, int timeoutMs, WorkProgress& progress);

    // Kills the worker and its whole process group at once and collects the
    // worker, waiting a few seconds at most.
    void kill();
    // Closes the worker's input, so it ends by itself; kills it when it has
    // not ended within a short while.
    void end();
    // The worker's exit code when it ended by itself, else -1.
    int exitCode() const { return m_exitCode; }

private:
    // Collects the worker when it has ended, killing what is left of its
    // group first; true when no worker is left.
    bool collect();
    // Collects the worker once it ends, waiting ms at most; false when it runs on.
    bool waitCollected(int ms);
    // The worker is gone (or left to be collected): its temporary folder goes.
    void forgetWorker();

    pid_t m_pid = -1;    // the worker, until it is collected
    pid_t m_group = -1;  // its process group, forgotten with the worker
    int m_socket = -1;
    int m_exitCode = -1;
    std::string m_pending;
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;  // the worker's own, while it may use it
};

// Removes the folders in the temporary folder (QDir::tempPath()) of this
// user's office workers that no longer run: those that pass the worker's own
// guard and whose record names a process of this host that has ended, or
// whose number another process has taken since. A folder without its record
// is kept: a worker may be starting in it. So is one whose record names
// another host, or none (an older editor's): the temporary folder may be
// shared by several computers, whose processes this one cannot see.
void RemoveFoldersOfEndedWorkers();

}  // namespace veredan
