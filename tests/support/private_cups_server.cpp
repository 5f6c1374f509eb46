/*
 * Runs a print server for one test, apart from the computer's own. The constructor lays out a
 * folder with the server's configuration and points the process's CUPS variables at it; start()
 * launches cupsd and waits until it answers, after which queues can be added and jobs read back.
 * The destructor stops the server and restores the variables. These belong to the whole process,
 * so two such objects with overlapping lives would have to end in reverse order. Failures of
 * start() and of the tools leave their reason in m_error.
 */
#include "support/private_cups_server.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace veredan::testing {
namespace {

// How often, and how long apart, the new server's socket is tried.
constexpr int kServerTries = 200;
// 50 ms, so 200 tries pause for at most 10 s in all. start() and stop() share these limits; in
// start() the time spent on connecting comes on top.
constexpr long kServerTryNs = 50'000'000;

struct ToolPackage {
    const char* program;
    const char* package;
};
constexpr ToolPackage kServerPrograms[] = {
    {"cupsd", "cups-daemon"},       {"lpadmin", "cups-client"},    {"cupsaccept", "cups-client"},
    {"cupsreject", "cups-client"},  {"cupsenable", "cups-client"}, {"cupsdisable", "cups-client"},
};

// The system folders are added after the PATH because administration programs such as cupsd often
// lie in sbin, which an ordinary user's PATH may leave out. A program on the PATH is still found
// first.
QString findServerProgram(const QString& name) {
    QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/sbin") << QStringLiteral("/sbin");
    return QStandardPaths::findExecutable(name, folders);
}

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};

void pauseBetweenTries() {
    const timespec pause{0, kServerTryNs};
    ::nanosleep(&pause, nullptr);
}

// Starts the program with the process's environment, its output and errors
// into outputFile; -1 when it cannot be started.
pid_t spawnProgram(const QString& program, const QStringList& arguments, const QString& outputFile) {
    const QByteArray path = QFile::encodeName(program);
    // args owns the bytes that argv points into, so it has to live until posix_spawn() returns.
    // The pointers are taken in a second loop, when args no longer grows. By custom the first
    // argument is the program itself.
    std::vector<QByteArray> args{path};
    for (const QString& argument : arguments) args.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray output = QFile::encodeName(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added. Input comes from /dev/null, so a program that
    // asks a question meets the end of the file and does not wait for the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the opening of descriptor 1: errors then go to the same file as the output,
    // and not to the test's own output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // The child gets the current environment, including the CUPS variables set by the constructor,
    // and so the tools talk to the private server. posix_spawn() returns the error number itself,
    // with 0 for success.
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

QString missingPrintServerPrograms() {
    QStringList missing;
    for (const ToolPackage& program : kServerPrograms) {
        if (findServerProgram(QString::fromLatin1(program.program)).isEmpty()) {
            missing << QStringLiteral("%1 is missing: not on the PATH nor in /usr/sbin (%2)")
                           .arg(QString::fromLatin1(program.program), QString::fromLatin1(program.package));
        }
    }
    return missing.join(QStringLiteral("; "));
}

QString unansweredPrinterDevice() {
    // A port of this computer that was free a moment ago and nothing listens on.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the initialisation, which lets bind() choose a free one; getsockname()
    // then tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stands in the address when binding or asking for the chosen port fails.
    int port = 1;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port);
}

PrivateCupsServer::PrivateCupsServer() {
    // Mode 755: processes of other users, such as the helpers that a cupsd started by root runs
    // under another account, have to be able to enter the folder.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* folder : {"conf", "spool", "cache", "state", "log", "tmp", "home/.cups"}) {
        QDir().mkpath(path(QString::fromLatin1(folder)));
    }
    // Two settings serve the reading back: PreserveJobHistory keeps finished jobs in the list for
    // jobs(), and PreserveJobFiles keeps their documents in the spool for jobDocument(). The
    // private values are set to none so that job titles are not withheld from the listing.
    writeText(path(QStringLiteral("conf/cupsd.conf")),
              QStringLiteral("Listen %1\n"
                             "LogLevel info\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "PreserveJobFiles Yes\n"
                             "PreserveJobHistory Yes\n"
                             "DefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n"
                             "  JobPrivateAccess all\n  JobPrivateValues none\n"
                             "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                             "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                             "</Policy>\n")
                  .arg(socketPath()));
    // arg() replaces every %1 at once, so all of the server's folders and logs come to lie in the
    // private folder. RequestRoot is the spool that jobDocument() reads.
    writeText(path(QStringLiteral("conf/cups-files.conf")),
              QStringLiteral("ServerRoot %1/conf\n"
                             "RequestRoot %1/spool\n"
                             "CacheDir %1/cache\n"
                             "StateDir %1/state\n"
                             "TempDir %1/tmp\n"
                             "ErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\n"
                             "Printcap %1/state/printcap\n"
                             "SystemGroup root\n"
                             "Sandboxing Relaxed\n")
                  .arg(m_folder.path()));
    // An empty value means that the variable is to be unset. LPDEST and PRINTER would otherwise
    // name a default printer of the user's and hide the one a test chooses; HOME leads to the
    // lpoptions file that setUserDefault() writes.
    const std::pair<const char*, QString> environment[] = {
        {"CUPS_SERVER", socketPath()},
        {"CUPS_SERVERROOT", path(QStringLiteral("conf"))},
        {"HOME", path(QStringLiteral("home"))},
        {"LPDEST", QString()},
        {"PRINTER", QString()},
    };
    for (const auto& [name, value] : environment) {
        // Saved before it is changed, for the destructor.
        m_savedEnvironment.push_back({name, qgetenv(name)});
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, QFile::encodeName(value));
        }
    }
}

PrivateCupsServer::~PrivateCupsServer() {
    stop();
    for (const auto& [name, value] : m_savedEnvironment) {
        // Null marks a variable that was not set at all, which is different from one set to an
        // empty text: the first is removed again, the second is put back as empty.
        if (value.isNull()) {
            qunsetenv(name.constData());
        } else {
            qputenv(name.constData(), value);
        }
    }
}

bool PrivateCupsServer::start() {
    const QString cupsd = findServerProgram(QStringLiteral("cupsd"));
    // With -f cupsd stays in the foreground. Without it cupsd would go on in a process of its own,
    // and m_cupsd would name a parent that has already ended.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("conf/cupsd.conf")),
                          QStringLiteral("-s"), path(QStringLiteral("conf/cups-files.conf"))};
    // Through util-linux's setpriv, cupsd ends with the test's process
    // however that ends, a crash or a time limit's kill included.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // setpriv replaces itself with cupsd, so the process number is the server's in both cases.
    m_cupsd = setpriv.isEmpty()
                  ? spawnProgram(cupsd, arguments, path(QStringLiteral("log/cupsd_output")))
                  : spawnProgram(setpriv, QStringList{QStringLiteral("--pdeathsig"), QStringLiteral("TERM"), cupsd} + arguments,
                                 path(QStringLiteral("log/cupsd_output")));
    if (m_cupsd < 0) {
        m_error = QStringLiteral("cupsd (%1) did not start").arg(cupsd);
        return false;
    }
    // Ends early when cupsd has exited, for instance over a configuration it refuses, without
    // using up the remaining tries.
    for (int i = 0; i < kServerTries && cupsdRunning(); ++i) {
        if (answers()) return true;
        pauseBetweenTries();
    }
    m_error = QStringLiteral("the private cupsd did not answer on %1: %2 %3")
                  .arg(socketPath(), fileText(path(QStringLiteral("log/cupsd_output"))),
                       fileText(path(QStringLiteral("log/error_log"))).right(2000));
    stop();
    return false;
}

// More than a question: when the child has ended, waitpid() collects it and its number is
// forgotten. The system may then give that number to another process, which stop() must not
// signal.
bool PrivateCupsServer::cupsdRunning() {
    if (m_cupsd < 0) return false;
    int status = 0;
    if (::waitpid(m_cupsd, &status, WNOHANG) == 0) return true;
    m_cupsd = -1;
    return false;
}

bool PrivateCupsServer::answers() const {
    const std::unique_ptr<http_t, HttpClose> http(
        httpConnect2(QFile::encodeName(socketPath()).constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                     1000, nullptr));
    if (!http) return false;
    // Any IPP response will do, even one that reports no printers, as a new server has no queues
    // yet. cupsDoRequest() frees the request itself; the response is for the caller to delete.
    ipp_t* answer = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
    const bool answered = answer != nullptr;
    ippDelete(answer);
    return answered;
}

void PrivateCupsServer::stop() {
    // Makes a repeated call harmless: the destructor calls stop() again after a failed start() has
    // already done so.
    if (!cupsdRunning()) return;
    ::kill(m_cupsd, SIGTERM);
    for (int i = 0; i < kServerTries && cupsdRunning(); ++i) pauseBetweenTries();
    if (!cupsdRunning()) return;
    ::kill(m_cupsd, SIGKILL);
    ::waitpid(m_cupsd, nullptr, 0);
    // SIGKILL cannot be ignored, so the wait before this line needs no time limit.
    m_cupsd = -1;
}

bool PrivateCupsServer::administer(const QString& tool, const QStringList& arguments) {
    const QString output = path(QStringLiteral("log/tool_output"));
    const pid_t pid = spawnProgram(findServerProgram(tool), arguments, output);
    int status = -1;
    // If the tool could not be started, the wait is skipped and status stays -1. The message below
    // gives the raw wait status, in which an exit code of 1 appears as 256.
    const bool done = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!done) {
        m_error = QStringLiteral("%1 %2 failed (%3): %4")
                      .arg(tool, arguments.join(QLatin1Char(' ')), QString::number(status), fileText(output));
    }
    return done;
}

bool PrivateCupsServer::addQueue(const QString& name, bool serverDefault, const QString& device) {
    // The order of the options matters to lpadmin: after -p, -E enables the queue and lets it
    // accept jobs, while before it the same letter asks for encryption.
    if (!administer(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), device})) {
        return false;
    }
    // The queue has to exist before it can be named the server's default.
    return !serverDefault || administer(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

void PrivateCupsServer::setUserDefault(const QString& name) {
    // The file is written anew, so a later call replaces the earlier choice. CUPS programs prefer
    // this user default to the server's own.
    writeText(path(QStringLiteral("home/.cups/lpoptions")), QStringLiteral("Default %1\n").arg(name));
}

std::vector<PrivateCupsServer::Job> PrivateCupsServer::jobs() const {
    std::vector<Job> found;
    const std::unique_ptr<http_t, HttpClose> http(
        httpConnect2(QFile::encodeName(socketPath()).constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                     5000, nullptr));
    if (!http) return found;
    cups_job_t* listed = nullptr;
    // No user name, no limit to the caller's own jobs, and jobs in all states, so finished ones
    // are listed too. On an error the count is -1 and the loop does not run.
    const int count = cupsGetJobs2(http.get(), &listed, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        found.push_back({listed[i].id, QString::fromUtf8(listed[i].dest), QString::fromUtf8(listed[i].title),
                         int(listed[i].state)});
    }
    // The texts were copied into QStrings above, so the list can go.
    cupsFreeJobs(count, listed);
    // By number, which is the order in which the server took the jobs.
    std::sort(found.begin(), found.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return found;
}

QByteArray PrivateCupsServer::jobDocument(int job) const {
    // CUPS names a job's first document by the job number padded to five digits: job 12 is
    // d00012-001. An unreadable or absent file gives an empty answer.
    QFile document(path(QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'))));
    return document.open(QIODevice::ReadOnly) ? document.readAll() : QByteArray();
}

}  // namespace veredan::testing
