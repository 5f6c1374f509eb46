/*
 * Sorts a mode into the kind of thing it describes and words that kind in Russian for the message
 * that a save left a name alone. The message sets the kind's text into its sentence, so the nouns
 * must fit there in the nominative.
 */
#include "platform/files/name_standing.h"

#include <QDir>

#include <sys/stat.h>

namespace veredan {

StandingKind StandingKindOf(mode_t mode) {
    if (S_ISREG(mode)) return StandingKind::RegularFile;
    if (S_ISLNK(mode)) return StandingKind::Link;
    if (S_ISDIR(mode)) return StandingKind::Folder;
    if (S_ISFIFO(mode)) return StandingKind::Fifo;
    if (S_ISSOCK(mode)) return StandingKind::Socket;
    return StandingKind::Device;  // a character or block device: all that is left
}

QString StandingKindText(StandingKind kind) {
    switch (kind) {
    case StandingKind::Nothing: return QString();
    case StandingKind::RegularFile: return QStringLiteral("файл");
    case StandingKind::Link: return QStringLiteral("ссылка");
    case StandingKind::Folder: return QStringLiteral("папка");
    case StandingKind::Fifo: return QStringLiteral("именованный канал (FIFO)");
    case StandingKind::Socket: return QStringLiteral("сокет");
    case StandingKind::Device: return QStringLiteral("устройство");
    }
    // Reached only by a value outside the enumeration; with no default case a compiler can warn of
    // a kind left without a text.
    return QString();
}

QString notAFileUnderNameReason(const QString& path, StandingKind kind) {
    // Both texts go in through one arg() call: chained calls would replace a "%2" that is part of
    // the path itself.
    return QStringLiteral("Под именем \"%1\" стоит не файл, а %2. Файл на его место не записан: то, что стоит под "
                          "этим именем, оставлено как есть.")
        .arg(QDir::toNativeSeparators(path), StandingKindText(kind));
}

}  // namespace veredan
