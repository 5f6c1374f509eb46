#include "platform/office/office_converter.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace veredan {
namespace {

constexpr qint64 kMaxConvertedBytes = 512LL * 1024 * 1024;

// The profile settings that switch macros off: the highest macro security
// level and macro execution disabled outright.
const char kNoMacrosProfile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "</oor:items>\n";

OfficeConversion failed(const QString& error, bool missing = false) {
    OfficeConversion result;
    result.error = error;
    result.converterMissing = missing;
    return result;
}

// The extension of the copy: ASCII letters and digits only, so no name from
// outside reaches the command line.
QString asciiSuffix(const QString& path) {
    QString suffix = QFileInfo(path).suffix().toLower();
    for (const QChar c : suffix) {
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return QStringLiteral("bin");
    }
    return suffix.isEmpty() || suffix.size() > 8 ? QStringLiteral("bin") : suffix;
}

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

}  // namespace

QString missingLibreOfficeMessage(OfficeSuiteProgram program) {
    const QString package = program == OfficeSuiteProgram::Calc ? QStringLiteral("libreoffice-calc-nogui")
                                                                : QStringLiteral("libreoffice-writer-nogui");
    return QStringLiteral("Для этой операции нужен LibreOffice. Установите пакет ") + package;
}

QString LibreOfficeConverter::findSoffice() {
    const QString chosen = qEnvironmentVariable("VEREDAN_SOFFICE");
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

// One run of soffice on a copy of the source: the copy, a throw-away profile
// and an output folder live in `work`.
struct SofficeRun {
    static SofficeRun failure(const QString& why) {
        SofficeRun run;
        run.error = why;
        return run;
    }
    QString error;       // soffice could not run to its end; empty when it did
    bool ended = false;  // it ended by itself with exit code 0
    int exitCode = 0;
    QString reason;      // the last line it wrote to its error output
};

SofficeRun runSoffice(const QString& soffice, const QString& sourcePath, const QTemporaryDir& work,
                      const QStringList& command, int timeoutMs, QString* copyPath) {
    const QString copy = work.filePath(QStringLiteral("source.") + asciiSuffix(sourcePath));
    *copyPath = copy;
    if (!QFile::copy(sourcePath, copy)) {
        return SofficeRun::failure(QStringLiteral("Не удается прочитать файл %1").arg(QDir::toNativeSeparators(sourcePath)));
    }
    const QString profile = work.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile settings(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kNoMacrosProfile) < 0) {
        return SofficeRun::failure(QStringLiteral("Не удается подготовить профиль LibreOffice."));
    }
    settings.close();

    QProcess process;
    process.setProgram(soffice);
    process.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                     QStringLiteral("--nolockcheck"),
                                     QStringLiteral("-env:UserInstallation=") +
                                         QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded)}
                         << command << copy);
    process.setWorkingDirectory(work.path());
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so a time-out kills whatever soffice started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted()) {
        return SofficeRun::failure(QStringLiteral("Не удается запустить LibreOffice (%1): %2").arg(soffice, process.errorString()));
    }
    const qint64 pid = process.processId();
    const bool finished = process.waitForFinished(timeoutMs);
    killGroup(pid);
    if (!finished) {
        process.waitForFinished(5000);
        return SofficeRun::failure(QStringLiteral("LibreOffice не закончил работу за %1 с и был остановлен.").arg(timeoutMs / 1000.0, 0, 'g', 3));
    }
    SofficeRun run;
    run.exitCode = process.exitCode();
    run.ended = process.exitStatus() == QProcess::NormalExit && run.exitCode == 0;
    run.reason = lastLine(process.readAllStandardError());
    return run;
}

// "(код завершения N)" with soffice's last complaint.
QString exitText(const SofficeRun& run) {
    return QStringLiteral("(код завершения %1)%2")
        .arg(run.exitCode)
        .arg(run.reason.isEmpty() ? QString() : QStringLiteral(": ") + run.reason);
}

}  // namespace

OfficeConversion LibreOfficeConverter::convert(const QString& sourcePath, const QString& targetFormat,
                                               OfficeSuiteProgram program) {
    const QString soffice = findSoffice();
    if (soffice.isEmpty()) return failed(missingLibreOfficeMessage(program), true);
    if (!QFileInfo(sourcePath).isFile()) {
        return failed(QStringLiteral("Файл не найден: %1").arg(QDir::toNativeSeparators(sourcePath)));
    }
    QTemporaryDir work;
    if (!work.isValid()) return failed(QStringLiteral("Не удается создать временную папку для преобразования."));
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    QString copy;
    const SofficeRun run = runSoffice(soffice, sourcePath, work,
                                      {QStringLiteral("--convert-to"), targetFormat, QStringLiteral("--outdir"), outDir},
                                      m_timeoutMs, &copy);
    const QString format = targetFormat.section(QLatin1Char(':'), 0, 0);
    QFile output(outDir + QStringLiteral("/source.") + format);
    if (!run.error.isEmpty()) return failed(run.error);
    if (!run.ended || !output.exists()) {
        return failed(QStringLiteral("LibreOffice не смог преобразовать файл %1 %2")
                          .arg(QDir::toNativeSeparators(sourcePath), exitText(run)));
    }
    if (output.size() > kMaxConvertedBytes || !output.open(QIODevice::ReadOnly)) {
        return failed(QStringLiteral("Не удается прочитать результат преобразования файла %1")
                          .arg(QDir::toNativeSeparators(sourcePath)));
    }
    OfficeConversion result;
    result.bytes = output.readAll();
    return result;
}

OfficePrinting LibreOfficeConverter::printOnDefaultPrinter(const QString& documentPath, OfficeSuiteProgram program) {
    OfficePrinting result;
    const QString soffice = findSoffice();
    if (soffice.isEmpty()) {
        result.error = missingLibreOfficeMessage(program);
        result.converterMissing = true;
        return result;
    }
    if (!QFileInfo(documentPath).isFile()) {
        result.error = QStringLiteral("Файл не найден: %1").arg(QDir::toNativeSeparators(documentPath));
        return result;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error = QStringLiteral("Не удается создать временную папку для печати.");
        return result;
    }
    QString copy;
    const SofficeRun run = runSoffice(soffice, documentPath, work, {QStringLiteral("-p")}, m_timeoutMs, &copy);
    if (!run.error.isEmpty()) {
        result.error = run.error;
    } else if (!run.ended) {
        result.error = QStringLiteral("LibreOffice не смог напечатать файл %1 %2")
                           .arg(QDir::toNativeSeparators(documentPath), exitText(run));
    }
    return result;
}

}  // namespace veredan
