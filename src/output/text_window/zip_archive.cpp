#include "output/text_window/zip_archive.h"

#include <zip.h>

#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "platform/files/write_failure.h"
#include "platform/text_file.h"
#include "platform/zip_failure.h"

namespace veredan {
namespace {

QString zipError(zip_t* archive) { return zipFailureText(archive); }

// The text window opens no larger file.
constexpr qint64 kMaxPackedFileBytes = 64LL * 1024 * 1024;

}  // namespace

ZipArchiveResult zipFileBeside(const QString& filePath) {
    ZipArchiveResult result;
    // Read as the text files are read: one whole version, a file torn by a rewrite cut short finished first.
    const FileBytesRead read = readFileBytes(filePath, kMaxPackedFileBytes);
    result.notice = read.notice;
    if (!read.ok) {
        result.error = read.error;
        return result;
    }
    const QFileInfo file(filePath);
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
    // The bytes read stay for as long as the archive: it is written from them as it closes.
    zip_source_t* source = zip_source_buffer(archive, read.bytes.constData(), zip_uint64_t(read.bytes.size()), 0);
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
