/*
 * Turns an office file into an opened package or a message for the user. The first four bytes
 * choose the path: zip content, or a file with no route, goes straight to the package reader, and
 * other content goes through the converter, whose bytes are then read from memory. The package is
 * handed over only after it has opened, so each early return leaves it empty with the error set.
 */
#include "platform/office/office_document_opening.h"

#include "platform/office/office_failure_text.h"

#include <QDir>
#include <QFile>

namespace veredan {

namespace {

// A zip package starts with a local file header.
bool startsLikeZip(const QString& path) {
    QFile file(path);
    // A file that cannot be opened or holds fewer than four bytes compares unequal, so it counts
    // as not zip.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
}

}  // namespace

OfficeDocumentOpening OpenOfficeDocument(const QString& path, const std::optional<OfficeConversionRoute>& route,
                                         OfficeConverter& converter) {
    OfficeDocumentOpening opening;
    OfficePackage package;
    if (startsLikeZip(path) || !route) {
        if (!package.openFile(path, &opening.error)) {
            const QString named = QDir::toNativeSeparators(path) + QStringLiteral(": ");
            // Drops a leading path from the reader's error, since the message built next names the
            // file itself.
            if (opening.error.startsWith(named)) opening.error.remove(0, named.size());
            opening.error = QStringLiteral("Не удается прочитать файл %1: %2")
                                .arg(QDir::toNativeSeparators(path), opening.error);
            return opening;
        }
        opening.package = std::move(package);
        return opening;
    }
    const OfficeConversion converted = converter.convert(path, route->targetFormat, route->program);
    if (!converted.bytes) {
        opening.converterMissing = converted.converterMissing;
        opening.cancelled = converted.cancelled;
        // A missing converter or a cancel keeps its own message, because the rewording would add
        // advice to repeat the command.
        opening.conversionFailed = !converted.converterMissing && !converted.cancelled;
        // LibreOffice's own English words are told in Russian.
        opening.error = opening.conversionFailed ? officeFailureText(path, converted.error, route->program).message
                                                 : converted.error;
        return opening;
    }
    if (!package.openBytes(*converted.bytes, &opening.error)) {
        opening.error = QStringLiteral("Не удается прочитать преобразованный файл %1: %2")
                            .arg(QDir::toNativeSeparators(path), opening.error);
        return opening;
    }
    opening.package = std::move(package);
    return opening;
}

}  // namespace veredan
