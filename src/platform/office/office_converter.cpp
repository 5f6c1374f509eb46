#include "platform/office/office_converter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/office/libreoffice_profile.h"
#include "platform/office/office_worker_process.h"
#include "platform/office/office_worker_protocol.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

constexpr qint64 kMaxConvertedBytes = 512LL * 1024 * 1024;
// How often a run starts a new worker for the documents left when its worker
// dies in the middle of one (LibreOffice crashed, or the worker was ended
// from outside): a second death ends the run, which then tells why.
constexpr int kRestartsAfterDeath = 1;

// The extension of a copy: ASCII letters and digits only, so no name from
// outside reaches the worker's request or LibreOffice's choice of filter.
QString asciiSuffix(const QString& path) {
    QString suffix = QFileInfo(path).suffix().toLower();
    for (const QChar c : suffix) {
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return QStringLiteral("bin");
    }
    return suffix.isEmpty() || suffix.size() > 8 ? QStringLiteral("bin") : suffix;
}

// Copies of the sources under ASCII names "d1.<ext>", "d2.<ext>"... in a
// throw-away folder; a source that cannot be copied is a failure.
struct WorkCopies {
    QTemporaryDir folder;
    std::vector<int> jobOf;  // the job of each copy
    QStringList copies;
    QStringList names;       // the sources' own names, for the progress
    std::vector<OfficeFileFailure> failures;

    explicit WorkCopies(const QStringList& sources) {
        QDir().mkpath(folder.filePath(QStringLiteral("in")));
        QDir().mkpath(folder.filePath(QStringLiteral("out")));
        for (int i = 0; i < sources.size(); ++i) {
            const QString& source = sources[i];
            const QString copy =
                folder.filePath(QStringLiteral("in/d%1.%2").arg(i + 1).arg(asciiSuffix(source)));
            const QString shown = QDir::toNativeSeparators(source);
            if (!QFileInfo(source).isFile()) {
                failures.push_back({source, QStringLiteral("Файл не найден: %1").arg(shown)});
            } else if (!QFile::copy(source, copy)) {
                failures.push_back({source, QStringLiteral("Не удается прочитать файл %1").arg(shown)});
            } else {
                jobOf.push_back(i);
                copies << copy;
                names << QFileInfo(source).fileName();
            }
        }
    }
    QString outFolder() const { return folder.filePath(QStringLiteral("out")); }
    // Where the worker writes the converted form of a copy.
    QString outputOf(int copyIndex, const QString& extension) const {
        return outFolder() + QLatin1Char('/') + QFileInfo(copies[copyIndex]).completeBaseName() + QLatin1Char('.') +
               extension;
    }
};

QStringList sourcesOf(const std::vector<OfficeFileJob>& jobs) {
    QStringList sources;
    for (const OfficeFileJob& job : jobs) sources << job.source;
    return sources;
}

std::string urlOf(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString(); }

QString seconds(qint64 ms) { return QString::number(ms / 1000.0, 'g', 3); }

// The field of an answer; empty when the answer has none there.
QString fieldOf(const std::vector<std::string>& answer, std::size_t index) {
    return index < answer.size() ? QString::fromStdString(answer[index]) : QString();
}

}  // namespace

// One request to the worker: its fields, and what the progress shows meanwhile.
struct LibreOfficeConverter::Request {
    std::vector<std::string> fields;
    QString stage;
    qint64 total = 0;
    qint64 done = 0;
};

struct LibreOfficeConverter::Answer {
    bool done = false;     // the worker did it
    QString reason;        // LibreOffice's own words, when it could not
    bool crashed = false;  // the worker ended without answering
    bool cancelled = false;
    QString error;         // the run as a whole cannot go on; for the user
};

LibreOfficeConverter::LibreOfficeConverter(int timeoutMs) : m_timeoutMs(timeoutMs) {}

LibreOfficeConverter::~LibreOfficeConverter() { stopWorker(); }

QString missingLibreOfficeMessage(OfficeSuiteProgram program) {
    // A program named by VEREDAN_SOFFICE is what is missing, not the package.
    const QString chosen = qEnvironmentVariable("VEREDAN_SOFFICE");
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        const QString problem = !info.exists()  ? QStringLiteral("такого файла нет")
                                : !info.isFile() ? QStringLiteral("это не файл")
                                                 : QStringLiteral("файл не является исполняемым");
        return QStringLiteral("Не найдена программа LibreOffice, указанная в переменной окружения VEREDAN_SOFFICE: "
                              "%1 (%2). Исправьте путь в этой переменной или удалите ее, чтобы использовать "
                              "установленный LibreOffice.")
            .arg(QDir::toNativeSeparators(chosen), problem);
    }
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

QString LibreOfficeConverter::findWorker() {
    // Tests and benchmarks run from the build tree name its worker here.
    const QString chosen = qEnvironmentVariable("VEREDAN_OFFICE_WORKER");
    if (!chosen.isEmpty()) return chosen;
    const auto program = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    };
    const QString name = QStringLiteral("veredan-office-worker");
    if (QCoreApplication::instance() == nullptr) return QString();
    const QString folder = QCoreApplication::applicationDirPath();
    // Beside the editor in the build tree; in <prefix>/lib/veredan when installed in <prefix>/bin.
    for (const QString& path : {folder + QLatin1Char('/') + name, folder + QStringLiteral("/../lib/veredan/") + name}) {
        const QString found = program(path);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

bool LibreOfficeConverter::startWorker(WorkProgress& progress, QString* error, bool* cancelled) {
    if (m_worker && m_worker->alive()) return true;
    stopWorker();
    progress.beginStage(QStringLiteral("Запуск LibreOffice..."), 0);
    m_profile = std::make_unique<LibreOfficeProfile>();
    if (!m_profile->prepare(error)) {
        m_profile.reset();
        return false;
    }
    // LibreOffice's program folder: where the real soffice lives, whatever link PATH holds.
    const QString folder = QFileInfo(QFileInfo(findSoffice()).canonicalFilePath()).absolutePath();
    const QString worker = findWorker();
    if (worker.isEmpty()) {
        *error = QStringLiteral("Не найдена программа veredan-office-worker, через которую редактор работает с "
                                "LibreOffice. Переустановите редактор.");
        stopWorker();
        return false;
    }
    m_worker = std::make_unique<OfficeWorkerProcess>();
    if (!m_worker->start(worker, {folder, m_profile->installationUrl()}, error)) {
        stopWorker();
        return false;
    }
    std::vector<std::string> answer;
    const qint64 limit = 2LL * m_timeoutMs;
    switch (m_worker->waitAnswer(&answer, int(limit), progress)) {
    case OfficeWorkerProcess::Wait::Answered:
        if (fieldOf(answer, 0) == QLatin1String(office_worker::kReady)) return true;
        *error = QStringLiteral("Не удается запустить LibreOffice: %1").arg(fieldOf(answer, 1));
        break;
    case OfficeWorkerProcess::Wait::Cancelled:
        *cancelled = true;
        break;
    case OfficeWorkerProcess::Wait::TimedOut:
        *error = QStringLiteral("LibreOffice не запустился за %1 с и был остановлен.").arg(seconds(limit));
        break;
    case OfficeWorkerProcess::Wait::Ended:
        *error = QStringLiteral("Не удается запустить LibreOffice: программа %1 завершилась, не начав работу.")
                     .arg(QDir::toNativeSeparators(findWorker()));
        break;
    }
    m_worker->kill();
    stopWorker();
    return false;
}

void LibreOfficeConverter::stopWorker() {
    m_worker.reset();  // ends the worker before its profile is let go
    m_profile.reset();
}

LibreOfficeConverter::Answer LibreOfficeConverter::ask(const Request& request, WorkProgress& progress) {
    Answer result;
    if (!startWorker(progress, &result.error, &result.cancelled)) return result;
    progress.beginStage(request.stage, request.total);
    progress.advance(request.done);
    std::vector<std::string> answer;
    const OfficeWorkerProcess::Wait wait = m_worker->send(request.fields)
                                               ? m_worker->waitAnswer(&answer, m_timeoutMs, progress)
                                               : OfficeWorkerProcess::Wait::Ended;
    switch (wait) {
    case OfficeWorkerProcess::Wait::Answered:
        result.done = fieldOf(answer, 0) == QLatin1String(office_worker::kDone);
        if (result.done) return result;
        // LibreOffice that failed a document is not trusted with the next one
        // (after a failed load it can crash on the next): a new worker takes it.
        result.reason = fieldOf(answer, 1);
        break;
    case OfficeWorkerProcess::Wait::Cancelled:
        result.cancelled = true;
        break;
    case OfficeWorkerProcess::Wait::TimedOut:
        result.error =
            QStringLiteral("LibreOffice не закончил работу за %1 с и был остановлен.").arg(seconds(m_timeoutMs));
        break;
    case OfficeWorkerProcess::Wait::Ended:
        result.crashed = true;
        break;
    }
    // The worker is killed with whatever it was doing; the next request starts a new one.
    m_worker->kill();
    stopWorker();
    return result;
}

OfficeFilesConversion LibreOfficeConverter::convertFiles(const std::vector<OfficeFileJob>& jobs,
                                                         const QString& targetFormat, OfficeSuiteProgram program,
                                                         WorkProgress& progress) {
    OfficeFilesConversion result;
    if (jobs.empty()) return result;
    if (findSoffice().isEmpty()) {
        result.error = missingLibreOfficeMessage(program);
        result.converterMissing = true;
        return result;
    }
    WorkCopies work(sourcesOf(jobs));
    if (!work.folder.isValid()) {
        result.error = QStringLiteral("Не удается создать временную папку для преобразования.");
        return result;
    }
    result.failures = work.failures;
    const std::lock_guard lock(m_mutex);
    const QString& extension = targetFormat;
    const qint64 total = work.copies.size();
    int deaths = 0;
    for (int i = 0; i < work.copies.size(); ++i) {
        const OfficeFileJob& job = jobs[work.jobOf[i]];
        const QString shown = QDir::toNativeSeparators(job.source);
        // The worker writes into the throw-away folder; the target gets only a finished file.
        const QString output = work.outputOf(i, extension);
        const Answer answer =
            ask({{office_worker::kConvert, urlOf(work.copies[i]), urlOf(output), extension.toStdString()},
                 QStringLiteral("Преобразование в формат %1: %2").arg(extension, work.names[i]),
                 total,
                 i},
                progress);
        if (answer.cancelled || !answer.error.isEmpty()) {
            result.cancelled = answer.cancelled;
            result.error = answer.error;
            return result;
        }
        if (answer.crashed) {
            const QString crash =
                QStringLiteral("LibreOffice аварийно завершил работу при преобразовании файла %1").arg(shown);
            // A second death fails this document and those left at once.
            if (++deaths > kRestartsAfterDeath) {
                result.error = crash;
                return result;
            }
            result.failures.push_back({job.source, crash, {}});
            continue;
        }
        if (!answer.done) {
            result.failures.push_back(
                {job.source, QStringLiteral("LibreOffice не смог преобразовать файл %1: %2").arg(shown, answer.reason),
                 answer.reason});
            continue;
        }
        const FileBytesRead converted = readFileBytes(output, kMaxConvertedBytes);
        if (!converted.ok) {
            result.failures.push_back({job.source,
                                       QStringLiteral("Не удается прочитать результат преобразования файла %1: %2")
                                           .arg(shown, converted.error),
                                       {}});
            continue;
        }
        const FileBytesWrite written = writeFileBytes(job.target, converted.bytes);
        if (!written.notice.isEmpty()) result.notices.append(written.notice);
        if (!written.ok) {
            result.failures.push_back({job.source,
                                       QStringLiteral("Не удается сохранить файл %1: %2")
                                           .arg(QDir::toNativeSeparators(job.target), written.error),
                                       {}});
            continue;
        }
        result.written << job.target;
    }
    progress.advance(total);
    return result;
}

OfficeConversion LibreOfficeConverter::convert(const QString& sourcePath, const QString& targetFormat,
                                               OfficeSuiteProgram program, WorkProgress& progress) {
    OfficeConversion result;
    QTemporaryDir target;
    if (!target.isValid()) {
        result.error = QStringLiteral("Не удается создать временную папку для преобразования.");
        return result;
    }
    const QString targetPath = target.filePath(QStringLiteral("converted.") + targetFormat);
    const OfficeFilesConversion run = convertFiles({{sourcePath, targetPath}}, targetFormat, program, progress);
    result.converterMissing = run.converterMissing;
    result.cancelled = run.cancelled;
    const QString source = QDir::toNativeSeparators(sourcePath);
    if (!run.error.isEmpty()) {
        result.error = run.error;
    } else if (run.cancelled) {
        result.error = QStringLiteral("Преобразование файла %1 прервано.").arg(source);
    } else if (!run.failures.empty()) {
        result.error = run.failures.front().message;
        result.reason = run.failures.front().reason;
    } else if (!run.written.isEmpty()) {
        const FileBytesRead converted = readFileBytes(targetPath, kMaxConvertedBytes);
        if (converted.ok) {
            result.bytes = converted.bytes;
        } else {
            result.error = QStringLiteral("Не удается прочитать результат преобразования файла %1").arg(source);
        }
    }
    return result;
}

}  // namespace veredan
