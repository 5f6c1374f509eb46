#include "output/text_window/zip_archive.h"

#include <zip.h>

#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "platform/files/write_failure.h"
#include "platform/files/interrupted_rewrite_look.h"
#include "platform/zip_failure.h"

namespace veredan {
namespace {

QString zipError(zip_t* archive) { return zipFailureText(archive); }

}  // namespace

ZipArchiveResult zipFileBeside(const QString& filePath) {
    ZipArchiveResult result;
    // A file torn by a rewrite cut short is finished before it is packed, never packed torn.
    const InterruptedRewriteLook look = LookForInterruptedRewrite(filePath);
    result.notice = look.readNotice();
    if (look.refusesRead()) {
        result.error = look.message;
        return result;
    }
    const QFileInfo file(filePath);
    if (!file.isFile()) {
        result.error = QStringLiteral("Файл не найден: %1").arg(QDir::toNativeSeparators(filePath));
        return result;
    }
    QString archivePath = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".zip");
    // A ZIP file is never packed over itself.
    if (QFileInfo(archivePath) == file) archivePath = file.absoluteFilePath() + QStringLiteral(".zip");
    result.archivePath = archivePath;

    int openError = 0;
    errno = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    const int systemError = errno;
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const bool bySystem = zip_error_system_type(&error) == ZIP_ET_SYS && systemError != 0;
        result.error = QStringLiteral("Не удалось создать архив %1: %2")
                           .arg(QDir::toNativeSeparators(archivePath),
                                bySystem ? writeFailureReason(systemError)
                                         : QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return result;
    }
    const QString readFrom = look.readFrom.isEmpty() ? file.absoluteFilePath() : look.readFrom;
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(readFrom).constData(), 0, -1);
    if (!source) {
        result.error = QStringLiteral("Не удалось прочитать файл %1: %2")
                           .arg(QDir::toNativeSeparators(filePath), zipError(archive));
        zip_discard(archive);
        return result;
    }
    const QByteArray entryName = file.fileName().toUtf8();
    if (zip_file_add(archive, entryName.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        result.error = QStringLiteral("Не удалось добавить файл в архив: %1").arg(zipError(archive));
        zip_source_free(source);
        zip_discard(archive);
        return result;
    }
    // The archive is written to a temporary file and moved into place here.
    if (zip_close(archive) < 0) {
        result.error = QStringLiteral("Не удалось записать архив %1: %2")
                           .arg(QDir::toNativeSeparators(archivePath), zipError(archive));
        zip_discard(archive);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace veredan
