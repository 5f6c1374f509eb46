#include "platform/office/office_worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <thread>
#include <utility>

#include "platform/office/office_worker_folder.h"
#include "platform/office/office_worker_protocol.h"
#include "platform/process_info.h"

extern char** environ;

namespace veredan {
namespace {

constexpr int kAnswerPollMs = 50;
// How long a worker whose input was closed may take to end by itself.
constexpr int kEndWaitMs = 3000;
// How long a killed worker may take to be gone (it may be stuck in the
// system, on a folder that does not answer): then it is left to a thread of
// its own to collect, and the editor goes on.
constexpr int kKillWaitMs = 3000;
// An answer longer than this is no answer of the worker's.
constexpr std::size_t kMaxAnswer = 1024 * 1024;

// The editor's environment with the worker's own temporary folder named:
// TMPDIR stays the editor's, the folder the worker's is shown to lie in.
std::vector<QByteArray> workerEnvironment(const QByteArray& temporaryFolder) {
    const QByteArray ownFolder = office_worker::kTemporaryFolderVariable;
    std::vector<QByteArray> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        if (text.left(text.indexOf('=')) != ownFolder) environment.push_back(text);
    }
    environment.push_back(ownFolder + '=' + temporaryFolder);
    return environment;
}

// Whether a worker's folder is to be swept: its record names a process of
// this host that has ended, or whose number another process has taken since.
// A folder without its record may be one an editor is starting a worker in;
// one whose record names no host (an older editor's) or another host may be
// a live worker's of another computer that shares the temporary folder.
bool recordsEndedWorkerOfThisHost(const std::optional<office_worker::WorkerRecord>& recorded, const std::string& host) {
    if (!recorded || !recorded->host || host.empty() || *recorded->host != host) return false;
    const ProcessInfo process = ProcessOfThisComputer(recorded->pid);
    const bool sameProcess = !recorded->startTicks || !process.startTicks || *recorded->startTicks == *process.startTicks;
    return !process.running || !sameProcess;
}

}  // namespace

void RemoveFoldersOfEndedWorkers() {
    const QString temporary = QDir::tempPath();
    const std::string temporaryFolder = QFile::encodeName(temporary).toStdString();
    const std::string host = office_worker::thisHost();
    const QStringList names = QDir(temporary).entryList({QLatin1String(office_worker::kFolderPrefix) + QLatin1Char('*')},
                                                        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString folder = temporary + QLatin1Char('/') + name;
        const std::string path = QFile::encodeName(folder).toStdString();
        if (!office_worker::whyNotWorkerFolder(path, temporaryFolder).empty()) continue;
        if (recordsEndedWorkerOfThisHost(office_worker::readRecord(path), host)) office_worker::removeFolderTree(path);
    }
}

OfficeWorkerProcess::OfficeWorkerProcess() = default;

OfficeWorkerProcess::~OfficeWorkerProcess() { end(); }

bool OfficeWorkerProcess::start(const QString& program, const QStringList& arguments, QString* error) {
    end();
    RemoveFoldersOfEndedWorkers();
    // Only the user can enter it (QTemporaryDir makes it so).
    auto temporaryFolder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') +
                                        QLatin1String(office_worker::kFolderPrefix) + QStringLiteral("XXXXXX"));
    if (!temporaryFolder->isValid()) {
        *error = QStringLiteral("Не удается создать временную папку для LibreOffice в папке %1: %2")
                     .arg(QDir::toNativeSeparators(QDir::tempPath()), temporaryFolder->errorString());
        return false;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        *error = QStringLiteral("Не удается создать канал связи с LibreOffice.");
        return false;
    }
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> args{path};
    for (const QString& argument : arguments) args.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment = workerEnvironment(QFile::encodeName(temporaryFolder->path()));
    std::vector<char*> envp;
    for (QByteArray& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The editor's descriptors that lack close-on-exec stay the editor's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: killing the group ends whatever it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        *error = QStringLiteral("Не удается запустить LibreOffice (%1): %2")
                     .arg(program, QString::fromLocal8Bit(::strerror(failed)));
        return false;
    }
    // The worker may already run, and even end, before its record is there:
    // it then leaves its folder, which goes with temporaryFolder.
    office_worker::writeRecord(QFile::encodeName(temporaryFolder->path()).toStdString(),
                               office_worker::recordOfProcess(pid));
    m_pid = pid;
    m_group = pid;
    m_socket = ends[0];
    m_temporaryFolder = std::move(temporaryFolder);
    m_exitCode = -1;
    m_pending.clear();
    return true;
}

bool OfficeWorkerProcess::send(const std::vector<std::string>& fields) {
    if (!running()) return false;
    const std::string line = office_worker::joinLine(fields);
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(m_socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

OfficeWorkerProcess::Wait OfficeWorkerProcess::waitAnswer(std::vector<std::string>* answer, int timeoutMs,
                                                          WorkProgress& progress) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            *answer = office_worker::splitLine(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
            return Wait::Answered;
        }
        if (!running() || m_pending.size() > kMaxAnswer) {
            kill();
            return Wait::Ended;
        }
        if (progress.cancelRequested()) return Wait::Cancelled;
        if (timer.elapsed() > timeoutMs) return Wait::TimedOut;
        pollfd watched{m_socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, kAnswerPollMs);
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            kill();
            return Wait::Ended;
        }
        m_pending.append(buffer, std::size_t(got));
    }
}

bool OfficeWorkerProcess::collect() {
    if (m_pid <= 0) return true;
    siginfo_t info{};
    // Whether it has ended, leaving it uncollected: while it is, its number
    // (that of its group too) is given to no other process.
    if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != m_pid) return false;
    // Whatever it started dies with it, before the group's number may name another group.
    if (m_group > 0) ::kill(-m_group, SIGKILL);
    int status = 0;
    if (::waitpid(m_pid, &status, 0) == m_pid) m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    forgetWorker();
    return true;
}

void OfficeWorkerProcess::forgetWorker() {
    m_pid = -1;
    m_group = -1;
    // The folder is removed whether the worker removed it at its end or not.
    m_temporaryFolder.reset();
}

bool OfficeWorkerProcess::waitCollected(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!collect()) {
        if (timer.elapsed() >= ms) return false;
        QThread::msleep(10);
    }
    return true;
}

void OfficeWorkerProcess::kill() {
    if (m_pid > 0) {
        // The group ends what it started; the worker itself is killed too, should it have left its group.
        if (m_group > 0) ::kill(-m_group, SIGKILL);
        ::kill(m_pid, SIGKILL);
        if (!waitCollected(kKillWaitMs)) {
            // Never signalled again: its numbers are let go once it is collected.
            std::thread([pid = m_pid] { ::waitpid(pid, nullptr, 0); }).detach();
            forgetWorker();
        }
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

void OfficeWorkerProcess::end() {
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
    // A worker that does not end by itself when its input closes is killed.
    if (!waitCollected(kEndWaitMs)) kill();
}

}  // namespace veredan
