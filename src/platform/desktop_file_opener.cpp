/*
 * Hands files to the desktop by running one launcher process per file and turns failures into one
 * warning for the user. open() starts the launchers one after another and returns while they may
 * still run; a shared Opening record, held by their finished handlers, collects the outcomes. The
 * handler that brings its running count to zero sends the failed files through reportFailure().
 * The processes are children of the opener, so its destructor can find and end those left.
 */
#include "platform/desktop_file_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/prompts.h"

namespace veredan {

QString cannotOpenFileMessage(const QString& path, const QString& reason) {
    const QFileInfo file(path);
    // The three texts go into one arg() call because it fills the places in a single pass: a file
    // name that itself holds "%2" is not filled in again.
    return QStringLiteral("Не удается открыть файл \"%1\" из папки \"%2\". %3")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), reason);
}

QString cannotOpenFilesMessage(const QStringList& paths, const QString& reason) {
    if (paths.size() == 1) return cannotOpenFileMessage(paths.constFirst(), reason);
    QStringList names;
    for (const QString& path : paths) names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    return QStringLiteral("Не удается открыть файлы %1 из папки \"%2\". %3")
        .arg(names.join(QStringLiteral(", ")),
             QDir::toNativeSeparators(QFileInfo(paths.value(0)).absolutePath()), reason);
}

namespace {

// A local file is given as a plain path, without the URL scheme and percent codes; other URLs stay
// as their full text.
QString pathOf(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

const QString kNoApplicationText =
    QStringLiteral("На компьютере нет программы, которая открывает файлы этого типа, или она не смогла открыть файл. "
                   "Откройте файл из этой папки сами.");
const QString kNoApplicationForFilesText =
    QStringLiteral("На компьютере нет программы, которая открывает файлы этого типа, или она не смогла их открыть. "
                   "Откройте файлы из этой папки сами.");

// Why the launcher could not be started, in the program's words; the
// system's own reason follows in brackets, without the name of the call that
// failed which the toolkit puts before it ("execvp: ...").
QString launcherStartFailure(const QString& program, const QString& systemText) {
    const QFileInfo file(program);
    // Existence is tested first, because a missing file is not executable either and would get the
    // wrong reason.
    const QString words = !file.exists()        ? QStringLiteral("файл программы не найден")
                          : !file.isExecutable() ? QStringLiteral("нет права на запуск файла программы")
                                                 : QStringLiteral("система не смогла ее запустить");
    QString reason = systemText.trimmed();
    static const QRegularExpression callPrefix(QStringLiteral("^[A-Za-z_]+:\\s*"));
    reason.remove(callPrefix);
    const QString text = QStringLiteral("Не удается запустить программу %1: %2").arg(program, words);
    return reason.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(" (%1).").arg(reason);
}

}  // namespace

// The launchers of one call: the files that failed are told, in the call's
// order, once all have ended.
struct DesktopFileOpener::Opening {
    QList<QUrl> urls;
    QList<bool> failed;  // by the index of the file in urls
    // Launchers whose end is still awaited; the report is held back until this is zero.
    int running = 0;
    QList<QUrl> failedUrls() const {
        QList<QUrl> found;
        for (qsizetype i = 0; i < urls.size(); ++i) {
            if (failed[i]) found << urls[i];
        }
        return found;
    }
};

DesktopFileOpener::DesktopFileOpener(Prompts& prompts, QString launcher)
    : m_prompts(prompts), m_launcher(std::move(launcher)) {}

DesktopFileOpener::~DesktopFileOpener() {
    // A launcher ended by its destruction must not report on a user who has
    // closed the program, nor use prompts that may be gone.
    for (QProcess* launcher : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        // The handler is cut off before the kill, since waitForFinished() emits finished() while
        // it waits. Launchers that have ended but await deleteLater() are still children, so they
        // are met here too and skipped below.
        launcher->disconnect(this);
        if (launcher->state() == QProcess::NotRunning) continue;
        launcher->kill();
        launcher->waitForFinished();
    }
}

bool DesktopFileOpener::open(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return true;
    const QString program = QStandardPaths::findExecutable(m_launcher);
    if (program.isEmpty()) {
        reportFailure(urls, QStringLiteral("Не найдена программа %1, которая открывает файлы программами рабочего "
                                           "стола (пакет xdg-utils).")
                                .arg(m_launcher));
        return false;
    }
    auto opening = std::make_shared<Opening>();
    opening->urls = urls;
    opening->failed = QList<bool>(urls.size(), false);
    for (qsizetype index = 0; index < urls.size(); ++index) {
        const QUrl& url = urls[index];
        auto* launcher = new QProcess(this);
        launcher->setProgram(program);
        // The path is passed as one argument without a shell, so spaces and quotes in it need no
        // escaping.
        launcher->setArguments({pathOf(url)});
        launcher->setStandardInputFile(QProcess::nullDevice());
        launcher->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(launcher, &QProcess::finished, this,
                [this, launcher, index, opening](int exitCode, QProcess::ExitStatus status) {
                    launcher->deleteLater();
                    // The exit code means something only after a normal exit, so a crash counts as
                    // a failure by itself.
                    if (status != QProcess::NormalExit || exitCode != 0) opening->failed[index] = true;
                    launcherEnded(opening);
                });
        ++opening->running;
        launcher->start();
        // A process that fails to start never emits finished(), so the handler would not run: the
        // launcher is deleted and taken out of the count here.
        if (!launcher->waitForStarted()) {
            const QString error = launcher->errorString();
            launcher->disconnect(this);
            delete launcher;
            --opening->running;
            // The files left would fail alike; those already started are
            // told of in the same message when they fail.
            for (qsizetype left = index; left < urls.size(); ++left) opening->failed[left] = true;
            // With launchers still running, the last of them reports instead. For three files
            // whose second launcher does not start, failed is {false, true, true} and running is
            // 1; when the first ends with code 0, launcherEnded() names the second and third
            // files.
            if (opening->running == 0) {
                reportFailure(opening->failedUrls(), launcherStartFailure(program, error));
            }
            return false;
        }
    }
    // True says only that the launchers were started; an application's failure is told later, from
    // launcherEnded().
    return true;
}

void DesktopFileOpener::launcherEnded(const std::shared_ptr<Opening>& opening) {
    if (--opening->running > 0) return;
    const QList<QUrl> failed = opening->failedUrls();
    if (failed.isEmpty()) return;
    // The wording follows the number of files that failed, not the number opened.
    reportFailure(failed, failed.size() == 1 ? kNoApplicationText : kNoApplicationForFilesText);
}

void DesktopFileOpener::reportFailure(const QList<QUrl>& urls, const QString& reason) {
    QStringList paths;
    for (const QUrl& url : urls) paths << pathOf(url);
    m_prompts.warn(cannotOpenFilesMessage(paths, reason));
}

}  // namespace veredan
