#include "platform/desktop_file_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/prompts.h"

namespace veredan {

QString cannotOpenFileMessage(const QString& path, const QString& reason) {
    const QFileInfo file(path);
    return QStringLiteral("Не удается открыть файл \"%1\" из папки \"%2\". %3")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), reason);
}

DesktopFileOpener::DesktopFileOpener(Prompts& prompts, QString launcher)
    : m_prompts(prompts), m_launcher(std::move(launcher)) {}

DesktopFileOpener::~DesktopFileOpener() {
    // A launcher ended by its destruction must not report on a user who has
    // closed the program, nor use prompts that may be gone.
    for (QProcess* launcher : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        launcher->disconnect(this);
        if (launcher->state() == QProcess::NotRunning) continue;
        launcher->kill();
        launcher->waitForFinished();
    }
}

bool DesktopFileOpener::open(const QUrl& url) {
    const QString program = QStandardPaths::findExecutable(m_launcher);
    if (program.isEmpty()) {
        reportFailure(url, QStringLiteral("Не найдена программа %1, которая открывает файлы программами рабочего "
                                          "стола (пакет xdg-utils).")
                               .arg(m_launcher));
        return false;
    }
    auto* launcher = new QProcess(this);
    launcher->setProgram(program);
    launcher->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(launcher, &QProcess::finished, this, [this, launcher, url](int exitCode, QProcess::ExitStatus status) {
        launcher->deleteLater();
        if (status == QProcess::NormalExit && exitCode == 0) return;
        reportFailure(url, QStringLiteral("На компьютере нет программы, которая открывает файлы этого типа, "
                                          "или она не смогла открыть файл. Откройте файл из этой папки сами."));
    });
    launcher->start();
    if (!launcher->waitForStarted()) {
        const QString error = launcher->errorString();
        launcher->disconnect(this);
        delete launcher;
        reportFailure(url, QStringLiteral("Не удается запустить программу %1: %2.").arg(program, error));
        return false;
    }
    return true;
}

void DesktopFileOpener::reportFailure(const QUrl& url, const QString& reason) {
    m_prompts.warn(cannotOpenFileMessage(url.isLocalFile() ? url.toLocalFile() : url.toString(), reason));
}

}  // namespace veredan
