#include "platform/office/office_converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/office/libreoffice_profile.h"
#include "platform/office/soffice_run.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

constexpr qint64 kMaxConvertedBytes = 512LL * 1024 * 1024;

// The extension of a copy: ASCII letters and digits only, so no name from
// outside reaches the command line.
QString asciiSuffix(const QString& path) {
    QString suffix = QFileInfo(path).suffix().toLower();
    for (const QChar c : suffix) {
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return QStringLiteral("bin");
    }
    return suffix.isEmpty() || suffix.size() > 8 ? QStringLiteral("bin") : suffix;
}

// "pdf:writer_pdf_Export" -> "pdf".
QString extensionOfFormat(const QString& targetFormat) {
    return targetFormat.section(QLatin1Char(':'), 0, 0);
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
    // The file soffice writes for a copy.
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

// Starts soffice on the copies in the editor's profile.
SofficeRunEnd runOnCopies(const WorkCopies& work, const QStringList& command, const QString& stageText,
                          int timeoutMs, WorkProgress& progress) {
    LibreOfficeProfile profile;
    SofficeRunEnd end;
    if (!profile.prepare(&end.error)) return end;
    SofficeRunRequest request;
    request.soffice = LibreOfficeConverter::findSoffice();
    request.profileUrl = profile.installationUrl();
    request.arguments = command + work.copies;
    request.workFolder = work.folder.path();
    request.stageText = stageText;
    request.documentNames = work.names;
    request.timeoutMs = timeoutMs;
    return runSoffice(request, progress);
}

}  // namespace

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
    if (work.copies.isEmpty()) return result;

    const QString extension = extensionOfFormat(targetFormat);
    const SofficeRunEnd end =
        runOnCopies(work, {QStringLiteral("--convert-to"), targetFormat, QStringLiteral("--outdir"), work.outFolder()},
                    QStringLiteral("Преобразование в формат %1").arg(extension),
                    m_timeoutMs, progress);
    result.cancelled = end.cancelled;
    result.error = end.error;
    for (int i = 0; i < work.copies.size(); ++i) {
        const OfficeFileJob& job = jobs[work.jobOf[i]];
        const QString shown = QDir::toNativeSeparators(job.source);
        const QString output = work.outputOf(i, extension);
        if (!end.finishedOutputs.contains(QFileInfo(output).fileName()) || !QFileInfo(output).isFile()) {
            // A document a stopped run never finished is no failure of its own.
            if (!end.cancelled && end.error.isEmpty()) {
                result.failures.push_back({job.source, QStringLiteral("LibreOffice не смог преобразовать файл %1 %2")
                                                           .arg(shown, sofficeExitText(end))});
            }
            continue;
        }
        const FileBytesRead converted = readFileBytes(output, kMaxConvertedBytes);
        if (!converted.ok) {
            result.failures.push_back(
                {job.source, QStringLiteral("Не удается прочитать результат преобразования файла %1: %2")
                                 .arg(shown, converted.error)});
            continue;
        }
        const FileBytesWrite written = writeFileBytes(job.target, converted.bytes);
        if (!written.ok) {
            result.failures.push_back({job.source, QStringLiteral("Не удается сохранить файл %1: %2")
                                                       .arg(QDir::toNativeSeparators(job.target), written.error)});
            continue;
        }
        result.written << job.target;
    }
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
    const QString targetPath = target.filePath(QStringLiteral("converted.") + extensionOfFormat(targetFormat));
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

OfficePrinting LibreOfficeConverter::printOnDefaultPrinter(const QStringList& documentPaths, OfficeSuiteProgram program,
                                                           WorkProgress& progress) {
    OfficePrinting result;
    if (documentPaths.isEmpty()) return result;
    if (findSoffice().isEmpty()) {
        result.error = missingLibreOfficeMessage(program);
        result.converterMissing = true;
        return result;
    }
    WorkCopies work(documentPaths);
    if (!work.folder.isValid()) {
        result.error = QStringLiteral("Не удается создать временную папку для печати.");
        return result;
    }
    if (!work.failures.empty()) {
        result.error = work.failures.front().message;
        return result;
    }
    const SofficeRunEnd end = runOnCopies(work, {QStringLiteral("-p")}, QStringLiteral("Печать"), m_timeoutMs, progress);
    result.cancelled = end.cancelled;
    if (!end.error.isEmpty()) {
        result.error = end.error;
    } else if (!end.cancelled && !end.ended) {
        QStringList names;
        for (const QString& path : documentPaths) names << QDir::toNativeSeparators(path);
        result.error = QStringLiteral("LibreOffice не смог напечатать файл %1 %2")
                           .arg(names.join(QStringLiteral(", ")), sofficeExitText(end));
    }
    return result;
}

}  // namespace veredan
