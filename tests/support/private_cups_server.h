#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace veredan::testing {

// What of CUPS's programs a private server needs cannot be found (cupsd and
// the administration tools), each named with its Debian package; "" when all
// are there. /usr/sbin and /sbin count, as they are not on every user's PATH.
QString missingPrintServerPrograms();

// The device of an IPP printer at an address where nothing answers: CUPS
// keeps trying it, so the jobs of its queue stay printing, as on a printer
// that is slow to take them.
QString unansweredPrinterDevice();

// A CUPS server of the test's own, never the machine's: cupsd in the
// foreground, listening on a socket in a temporary folder only, with its own
// configuration, spool, cache, state, logs and printcap there. While it lives
// the process prints through it: CUPS_SERVER names its socket, CUPS_SERVERROOT
// its configuration folder (no lpoptions of the machine's), HOME a folder of
// its own (the user's lpoptions), and LPDEST and PRINTER are cleared; all are
// put back at its end, which stops its cupsd (as does the end of the test's
// process, however it ends, where util-linux's setpriv is there to ask for
// it). Its queues are raw queues on file:///dev/null and the spool keeps the
// document of every job exactly as it came (PreserveJobFiles): what a job
// held is read back from there. Its programs are started with posix_spawn,
// never a fork of the test's process (which the thread sanitizer does not let
// a process with threads make).
class PrivateCupsServer {
public:
    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Starts cupsd and waits until its socket answers a request (a bounded
    // number of tries); false with the reason and its log in error().
    bool start();
    // Ends cupsd; its socket is left with nothing listening on it.
    void stop();
    const QString& error() const { return m_error; }
    QString socketPath() const { return m_folder.filePath(QStringLiteral("cups.sock")); }

    // One of CUPS's administration tools (lpadmin, cupsreject, cupsdisable …)
    // against this server; false with its output in error() when it fails.
    bool administer(const QString& tool, const QStringList& arguments);
    // A queue that takes jobs, the server's default destination when asked;
    // its device, where a job goes after the spool, is none unless given
    // (a device that cannot be reached keeps its jobs printing).
    bool addQueue(const QString& name, bool serverDefault, const QString& device = QStringLiteral("file:///dev/null"));
    // The user's own default destination (the user's lpoptions).
    void setUserDefault(const QString& name);

    struct Job {
        int id = 0;
        QString queue;
        QString title;
        int state = 0;  // ipp_jstate_t
    };
    // The jobs the server holds or has finished, oldest first.
    std::vector<Job> jobs() const;
    // The document of a job as the server received it.
    QByteArray jobDocument(int job) const;

private:
    QString path(const QString& relative) const { return m_folder.filePath(relative); }
    bool answers() const;
    bool cupsdRunning();

    QTemporaryDir m_folder;
    pid_t m_cupsd = -1;
    QString m_error;
    std::vector<std::pair<QByteArray, QByteArray>> m_savedEnvironment;  // name, value ("" unset)
};

}  // namespace veredan::testing
