#include "platform/office/office_worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>

#include "platform/office/office_worker_protocol.h"

extern char** environ;

namespace veredan {
namespace {

constexpr int kPollMs = 50;
constexpr int kEndWaitMs = 3000;
// An answer longer than this is no answer of the worker's.
constexpr std::size_t kMaxAnswer = 1024 * 1024;

}  // namespace

bool OfficeWorkerProcess::start(const QString& program, const QStringList& arguments, QString* error) {
    end();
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        *error = QStringLiteral("Не удается запустить LibreOffice (%1): %2")
                     .arg(program, QString::fromLocal8Bit(::strerror(failed)));
        return false;
    }
    m_pid = pid;
    m_group = pid;
    m_socket = ends[0];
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
        const int ready = ::poll(&watched, 1, kPollMs);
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

void OfficeWorkerProcess::reap(bool wait) {
    if (m_pid <= 0) return;
    int status = 0;
    if (::waitpid(m_pid, &status, wait ? 0 : WNOHANG) == m_pid) {
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
    }
}

void OfficeWorkerProcess::kill() {
    // The group outlives a worker that ended with something it started still running.
    if (m_group > 0) ::kill(-m_group, SIGKILL);
    m_group = -1;
    reap(true);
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
    QElapsedTimer timer;
    timer.start();
    while (m_pid > 0 && timer.elapsed() < kEndWaitMs) {
        reap(false);
        if (m_pid > 0) QThread::msleep(10);
    }
    kill();
}

}  // namespace veredan
