// The editor's office worker: loads LibreOffice through LibreOfficeKit once,
// then converts documents on request, one request and one answer
// a line (platform/office/office_worker_protocol.h). It runs as a process of
// its own so that a crash or hang of LibreOffice never reaches the editor,
// and it ends as soon as its input closes, also in the middle of a
// conversion: the editor's end, however it comes, ends the worker. SIGTERM
// and SIGHUP (the end of the desktop session) end it too, whatever
// LibreOffice is doing. The temporary folder the editor made for it alone
// (named by VEREDAN_WORKER_TEMPORARY_FOLDER) is LibreOffice's TMPDIR and is
// removed at the worker's end, so an editor killed meanwhile leaves none of
// LibreOffice's temporary files behind; a folder the worker cannot show is
// its own, a worker's folder whose record names this process on this host
// (platform/office/office_worker_folder.h), is left as it is.
//
//   veredan-office-worker <LibreOffice program folder> <profile URL>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define LOK_USE_UNSTABLE_API
#include <LibreOfficeKit/LibreOfficeKit.hxx>

#include "platform/office/office_worker_folder.h"
#include "platform/office/office_worker_protocol.h"

namespace {

using namespace veredan::office_worker;

// A request longer than this is no request of the editor's.
constexpr std::size_t kMaxLine = 64 * 1024;

// The worker's own temporary folder, which it removes at its end once its
// record shows it is this worker's: empty when the editor named none (the
// worker run by hand) or the one named is not shown to be a worker's folder.
// A folder the worker does not remove is left as it is and said so.
class OwnTemporaryFolder {
public:
    // Before any thread starts: it sets the environment LibreOffice reads.
    OwnTemporaryFolder() {
        const char* named = std::getenv(kTemporaryFolderVariable);
        if (named == nullptr || *named == '\0') return;
        m_temporary = systemTemporaryFolder();
        m_named = named;
        // Its record may not be there yet: the editor writes it once the worker has started.
        if (!ownOrSaysWhy(whyNotWorkerFolder(named, m_temporary))) return;
        m_path = named;
        for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) ::setenv(variable, named, 1);
    }
    // Shown its own again at the end, and shown to be this worker's by the
    // record the editor wrote in it: whatever took its name meanwhile stays,
    // and so does a folder recording no worker or another one.
    void remove() const {
        if (m_path.empty() || !ownOrSaysWhy(whyNotThisWorkersFolder(m_path, m_temporary))) return;
        if (!removeFolderTree(m_path)) {
            std::fprintf(stderr, "veredan-office-worker: the folder %s could not be removed whole\n", m_path.c_str());
        }
    }
    // The end of the worker, from whichever thread sees it.
    [[noreturn]] void endWorker(int code) const {
        remove();
        ::_exit(code);
    }

private:
    // True when there is no reason why (why is empty); otherwise says why the folder is not the worker's.
    bool ownOrSaysWhy(const std::string& why) const {
        if (why.empty()) return true;
        std::fprintf(stderr, "veredan-office-worker: the folder %s is not the worker's own and is left as it is: %s\n",
                     m_named.c_str(), why.c_str());
        return false;
    }

    std::string m_temporary;  // the editor's temporary folder, which the worker's lies in
    std::string m_named;      // the folder the editor named
    std::string m_path;       // the same, once shown to be a worker's folder
};

// SIGTERM and SIGHUP, caught wherever they arrive and written as their number
// into a pipe that the request reader watches: the reader, a thread of the
// worker's own, removes the folder and ends the worker, so nothing but the
// pipe's write and a wait happens in the handler, whatever LibreOffice was
// doing in the thread it interrupted. LibreOffice unblocks every signal in
// its threads and sets handlers of its own while it starts (its SIGTERM
// handler calls the one it replaced, its SIGHUP is ignored): until it has
// started, the reader puts the worker's handlers back whenever they were
// replaced. The handler waits a while for the reader's end, so LibreOffice's
// own reaction to the signal comes only should the reader not get through.
class EndSignals {
public:
    // Before any thread starts.
    EndSignals() {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) m_pipe[0] = m_pipe[1] = -1;
        s_writeEnd = m_pipe[1];
        catchThem();
    }
    // Sets the handlers where another has replaced them.
    void catchThem() const {
        struct sigaction action{};
        action.sa_handler = &EndSignals::caught;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigset_t ended;
        sigemptyset(&ended);
        for (const int signal : {SIGTERM, SIGHUP}) {
            struct sigaction current{};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != &EndSignals::caught) {
                ::sigaction(signal, &action, nullptr);
            }
            sigaddset(&ended, signal);
        }
        ::pthread_sigmask(SIG_UNBLOCK, &ended, nullptr);
    }
    // Once LibreOffice has started: its handlers are set.
    void started() {
        catchThem();
        m_started = true;
    }
    bool hasStarted() const { return m_started; }
    int readEnd() const { return m_pipe[0]; }

private:
    // How long the handler waits for the reader to end the worker.
    static constexpr int kWaitSteps = 200;
    static constexpr long kStepNs = 10'000'000;

    static void caught(int signal) {
        const int saved = errno;
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &number, 1);
        const timespec step{0, kStepNs};
        for (int i = 0; i < kWaitSteps; ++i) ::nanosleep(&step, nullptr);
        errno = saved;
    }

    // The handler's only way to the pipe: set once, before any thread starts.
    static inline int s_writeEnd = -1;
    int m_pipe[2] = {-1, -1};
    std::atomic<bool> m_started{false};
};

// How often the handlers of the end signals are looked at while LibreOffice starts.
constexpr int kStartingCheckMs = 20;

// The requests read off the protocol input by a thread of their own, so the
// end of the input is seen while LibreOffice works.
class Requests {
public:
    Requests(int fd, const EndSignals& signals, const OwnTemporaryFolder& folder)
        : m_fd(fd), m_endSignals(signals), m_signals(signals.readEnd()), m_folder(folder), m_reader([this] { read(); }) {
        m_reader.detach();
    }

    std::vector<std::string> next() {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_lines.empty(); });
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        return splitLine(line);
    }

private:
    void read() {
        std::string pending;
        char buffer[4096];
        bool skipping = false;  // inside an overlong line
        for (;;) {
            pollfd watched[2] = {{m_fd, POLLIN, 0}, {m_signals, POLLIN, 0}};
            const bool starting = !m_endSignals.hasStarted();
            if (starting) m_endSignals.catchThem();
            if (::poll(watched, m_signals >= 0 ? 2 : 1, starting ? kStartingCheckMs : -1) < 0) continue;
            unsigned char signal = 0;
            // Ended by a signal: as the system would have, with its number.
            if (m_signals >= 0 && (watched[1].revents & POLLIN) != 0 && ::read(m_signals, &signal, 1) == 1) {
                m_folder.endWorker(128 + signal);
            }
            if (watched[0].revents == 0) continue;
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            // The editor is gone or has let go: whatever LibreOffice is doing is not wanted.
            if (got <= 0) m_folder.endWorker(0);
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] != '\n') {
                    if (!skipping) pending += buffer[i];
                    if (pending.size() > kMaxLine) {
                        pending.clear();
                        skipping = true;
                    }
                    continue;
                }
                if (!skipping) push(std::move(pending));
                pending.clear();
                skipping = false;
            }
        }
    }
    void push(std::string line) {
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(std::move(line));
        }
        m_ready.notify_one();
    }

    int m_fd;
    const EndSignals& m_endSignals;
    int m_signals;
    const OwnTemporaryFolder& m_folder;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::string> m_lines;
    std::thread m_reader;
};

class Answers {
public:
    Answers(int fd, const OwnTemporaryFolder& folder) : m_fd(fd), m_folder(folder) {}
    void send(const std::vector<std::string>& fields) {
        const std::string line = joinLine(fields);
        std::size_t sent = 0;
        while (sent < line.size()) {
            const ssize_t n = ::write(m_fd, line.data() + sent, line.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) m_folder.endWorker(0);
            sent += std::size_t(n);
        }
    }

private:
    int m_fd;
    const OwnTemporaryFolder& m_folder;
};

std::string takeError(lok::Office& office, const std::string& fallback) {
    char* error = office.getError();
    std::string text = error != nullptr ? error : "";
    if (error != nullptr) office.freeError(error);
    return text.empty() ? fallback : text;
}

std::vector<std::string> convert(lok::Office& office, const std::string& source, const std::string& target,
                                 const std::string& format) {
    const std::unique_ptr<lok::Document> document(office.documentLoad(source.c_str()));
    if (!document) return {kFailed, takeError(office, "the document could not be loaded")};
    if (!document->saveAs(target.c_str(), format.c_str())) {
        return {kFailed, takeError(office, "the document could not be saved as " + format)};
    }
    return {kDone};
}

// Every descriptor but the protocol's standard three is closed: whatever the
// editor left open without close-on-exec is not the worker's to keep.
void closeInheritedDescriptors() {
    if (::close_range(3, ~0U, 0) == 0) return;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return;
    std::vector<int> open;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd > 2 && fd != ::dirfd(folder)) open.push_back(int(fd));
    }
    ::closedir(folder);
    for (const int fd : open) ::close(fd);
}

// The protocol's own copies of standard input and output; LibreOffice gets
// nothing to read and writes whatever it prints to the error output.
int takeStream(int fd, int replacement) {
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::dup2(replacement, fd);
    return own;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <LibreOffice program folder> <profile URL>\n", argv[0]);
        return 2;
    }
    const OwnTemporaryFolder temporaryFolder;
    closeInheritedDescriptors();
    EndSignals endSignals;
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int input = takeStream(0, nothing);
    const int output = takeStream(1, 2);
    if (input < 0 || output < 0) temporaryFolder.endWorker(1);
    Requests requests(input, endSignals, temporaryFolder);
    Answers answers(output, temporaryFolder);

    const std::unique_ptr<lok::Office> office(lok::lok_cpp_init(argv[1], argv[2]));
    endSignals.started();
    if (!office) {
        answers.send({kFailed, std::string("LibreOffice could not be started from ") + argv[1]});
        temporaryFolder.endWorker(1);
    }
    answers.send({kReady});
    for (;;) {
        const std::vector<std::string> request = requests.next();
        if (request.size() == 4 && request[0] == kConvert) {
            answers.send(convert(*office, request[1], request[2], request[3]));
        } else {
            answers.send({kFailed, "unknown request"});
        }
    }
}
