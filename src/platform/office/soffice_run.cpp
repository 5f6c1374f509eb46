#include "platform/office/soffice_run.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace veredan {
namespace {

constexpr int kPollMs = 50;

QString lastLine(const QByteArray& output) {
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty()) return line;
    }
    return QString();
}

void killGroup(qint64 pid) {
    if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
}

// soffice's "convert <source> -> <target> using filter : <filter>"
// announcements, one a document it starts to write.
class Announcements {
public:
    // The number seen so far, after reading what the process wrote.
    int read(QProcess& process) {
        m_pending += process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            const qsizetype arrow = line.indexOf(" -> ");
            const qsizetype filter = line.indexOf(" using filter", arrow);
            if (!line.startsWith("convert ") || arrow < 0 || filter < 0) continue;
            m_targets << QFileInfo(QString::fromLocal8Bit(line.mid(arrow + 4, filter - arrow - 4))).fileName();
        }
        return int(m_targets.size());
    }
    // The targets announced, without the last when it may be unfinished.
    QStringList finished(bool lastFinished) const { return lastFinished ? m_targets : m_targets.mid(0, m_targets.size() - 1); }

private:
    QByteArray m_pending;
    QStringList m_targets;
};

void showDocument(const SofficeRunRequest& request, int announced, WorkProgress& progress) {
    const int total = int(request.documentNames.size());
    if (announced <= 0 || announced > total) return;
    progress.beginStage(QStringLiteral("%1: %2").arg(request.stageText, request.documentNames[announced - 1]), total);
    progress.advance(announced - 1);
}

}  // namespace

SofficeRunEnd runSoffice(const SofficeRunRequest& request, WorkProgress& progress) {
    SofficeRunEnd end;
    progress.beginStage(QStringLiteral("Запуск LibreOffice..."), 0);
    QProcess process;
    process.setProgram(request.soffice);
    process.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                     QStringLiteral("--nolockcheck"),
                                     QStringLiteral("-env:UserInstallation=") + request.profileUrl}
                         << request.arguments);
    process.setWorkingDirectory(request.workFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so a time-out or Cancel kills whatever soffice started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted()) {
        end.error = QStringLiteral("Не удается запустить LibreOffice (%1): %2").arg(request.soffice, process.errorString());
        return end;
    }
    const qint64 pid = process.processId();
    Announcements announcements;
    int announced = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (!process.waitForFinished(kPollMs) && process.state() != QProcess::NotRunning) {
        const int now = announcements.read(process);
        if (now != announced) {
            announced = now;
            sinceProgress.restart();
            showDocument(request, announced, progress);
        }
        // Starting (and building a new profile) comes on top of the first document.
        const qint64 limit = announced == 0 ? 2LL * request.timeoutMs : qint64(request.timeoutMs);
        if (progress.cancelRequested() || sinceProgress.elapsed() > limit) {
            end.cancelled = progress.cancelRequested();
            if (!end.cancelled) {
                end.error = QStringLiteral("LibreOffice не закончил работу за %1 с и был остановлен.")
                                .arg(limit / 1000.0, 0, 'g', 3);
            }
            killGroup(pid);
            process.waitForFinished(5000);
            // The document being converted when it was stopped is unfinished.
            announcements.read(process);
            end.finishedOutputs = announcements.finished(false);
            return end;
        }
    }
    killGroup(pid);  // whatever it left running
    announced = announcements.read(process);
    end.exitCode = process.exitCode();
    end.ended = process.exitStatus() == QProcess::NormalExit && end.exitCode == 0;
    end.reason = lastLine(process.readAllStandardError());
    // A process that ended by itself, even with a complaint, finished what it wrote.
    end.finishedOutputs = announcements.finished(process.exitStatus() == QProcess::NormalExit);
    progress.advance(announced);
    return end;
}

QString sofficeExitText(const SofficeRunEnd& end) {
    return QStringLiteral("(код завершения %1)%2")
        .arg(end.exitCode)
        .arg(end.reason.isEmpty() ? QString() : QStringLiteral(": ") + end.reason);
}

}  // namespace veredan
