// The editor's office worker: loads LibreOffice through LibreOfficeKit once,
// then converts and prints documents on request, one request and one answer
// a line (platform/office/office_worker_protocol.h). It runs as a process of
// its own so that a crash or hang of LibreOffice never reaches the editor,
// and it ends as soon as its input closes, also in the middle of a
// conversion: the editor's end, however it comes, ends the worker. The
// temporary folder the editor made for it alone (named by
// VEREDAN_WORKER_TEMPORARY_FOLDER, and by TMPDIR for LibreOffice) is removed
// at its end, so an editor killed meanwhile leaves none of LibreOffice's
// temporary files behind.
//
//   veredan-office-worker <LibreOffice program folder> <profile URL>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

#include "platform/office/office_worker_protocol.h"

namespace {

using namespace veredan::office_worker;

// A request longer than this is no request of the editor's.
constexpr std::size_t kMaxLine = 64 * 1024;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

// The worker's own temporary folder, which it removes at its end: empty when
// the editor named none (the worker run by hand), and never the system's own
// folder of temporary files.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() {
        const char* named = std::getenv(kTemporaryFolderVariable);
        const std::string path = named != nullptr ? named : "";
        if (path.size() > 1 && path.front() == '/' && path != "/tmp" && path != "/var/tmp") m_path = path;
    }
    void remove() const {
        if (!m_path.empty()) ::nftw(m_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    // The end of the worker, from whichever thread sees it.
    [[noreturn]] void endWorker(int code) const {
        remove();
        ::_exit(code);
    }

private:
    std::string m_path;
};
// How long LibreOffice may take to say whether a print went out.
constexpr int kPrintAnswerMs = 10000;

// The requests read off the protocol input by a thread of their own, so the
// end of the input is seen while LibreOffice works.
class Requests {
public:
    Requests(int fd, const OwnTemporaryFolder& folder) : m_fd(fd), m_folder(folder), m_reader([this] { read(); }) {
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

// What LibreOffice said of the print command: it answers through the
// document's callback, during the command or shortly after it from a thread
// of its own.
struct PrintResult {
    // 0 not told, 1 printed, -1 not printed
    std::atomic<int> state{0};

    static void listen(int type, const char* payload, void* data) {
        if (type != LOK_CALLBACK_UNO_COMMAND_RESULT || payload == nullptr) return;
        const std::string text = payload;
        if (text.find("\".uno:PrintDefault\"") == std::string::npos) return;
        const std::size_t key = text.find("\"success\"");
        if (key == std::string::npos) return;
        const std::size_t value = text.find_first_not_of(" \t\r\n:", key + 9);
        if (value == std::string::npos) return;
        static_cast<PrintResult*>(data)->state = text.compare(value, 4, "true") == 0 ? 1 : -1;
    }
};

std::vector<std::string> print(lok::Office& office, const std::string& source) {
    const std::unique_ptr<lok::Document> document(office.documentLoad(source.c_str()));
    if (!document) return {kFailed, takeError(office, "the document could not be loaded")};
    PrintResult result;
    document->registerCallback(&PrintResult::listen, &result);
    // Printed to the default printer without a dialog, before the call returns.
    document->postUnoCommand(".uno:PrintDefault", R"({"SynchronMode":{"type":"boolean","value":true}})", true);
    const std::string error = takeError(office, "");
    for (int waited = 0; error.empty() && result.state == 0 && waited < kPrintAnswerMs; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    document->registerCallback(nullptr, nullptr);
    // Not dispatched, or refused (no printer, a printer that failed): an
    // answer without LibreOffice's words, which the editor puts in its own.
    // LibreOffice saying nothing is no refusal: the document went out.
    if (!error.empty()) return {kFailed, error};
    if (result.state < 0) return {kFailed, ""};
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
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int input = takeStream(0, nothing);
    const int output = takeStream(1, 2);
    if (input < 0 || output < 0) temporaryFolder.endWorker(1);
    Requests requests(input, temporaryFolder);
    Answers answers(output, temporaryFolder);

    const std::unique_ptr<lok::Office> office(lok::lok_cpp_init(argv[1], argv[2]));
    if (!office) {
        answers.send({kFailed, std::string("LibreOffice could not be started from ") + argv[1]});
        temporaryFolder.endWorker(1);
    }
    answers.send({kReady});
    for (;;) {
        const std::vector<std::string> request = requests.next();
        if (request.size() == 4 && request[0] == kConvert) {
            answers.send(convert(*office, request[1], request[2], request[3]));
        } else if (request.size() == 2 && request[0] == kPrint) {
            answers.send(print(*office, request[1]));
        } else {
            answers.send({kFailed, "unknown request"});
        }
    }
}
