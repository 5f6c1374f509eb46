#include "platform/files/kept_versions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/unique_descriptor.h"

namespace veredan {

namespace {

// Tried names of one version before it is given up: a folder never holds that many of one minute.
constexpr int kKeptNameAttempts = 100;

// The text cut to at most bytes of UTF-8, never inside a character.
QByteArray cutUtf8(const QByteArray& text, qsizetype bytes) {
    if (text.size() <= bytes) return text;
    qsizetype end = bytes;
    while (end > 0 && (quint8(text[end]) & 0xC0) == 0x80) --end;
    return text.left(end);
}

// The name for a version of the file named fileName, with that label; cut
// to the length a folder allows, the label and the extension kept.
QByteArray keptVersionName(const QByteArray& fileName, const QString& label, int number) {
    const qsizetype dot = fileName.lastIndexOf('.');
    const QByteArray base = dot > 0 ? fileName.left(dot) : fileName;
    const QByteArray extension = dot > 0 ? fileName.mid(dot) : QByteArray();
    QByteArray tail = " (" + label.toUtf8() + ')';
    if (number > 1) tail += ' ' + QByteArray::number(number);
    tail += extension;
    return cutUtf8(base, std::max<qsizetype>(1, NAME_MAX - tail.size())) + tail;
}

}  // namespace

QString KeptVersionLabel(const QString& what, const QDateTime& at) {
    return what + QLatin1Char(' ') + at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH-mm"));
}

QString UnsavedVersionLabel(const QString& user, const QDateTime& at) {
    return KeptVersionLabel(QStringLiteral("не сохранено ") + user, at);
}

QString PreviousVersionLabel(const QString& user, const QDateTime& at) {
    return KeptVersionLabel(QStringLiteral("прежний вариант до записи ") + user, at);
}

QByteArray MakeKeptVersion(const QByteArray& fileName, const QString& label,
                           const std::function<int(const QByteArray&)>& make, int* error) {
    int last = EEXIST;
    for (int number = 1; number <= kKeptNameAttempts && last == EEXIST; ++number) {
        const QByteArray kept = keptVersionName(fileName, label, number);
        last = make(kept);
        if (last == 0) return kept;
    }
    if (error) *error = last;
    return {};
}

QByteArray RenameToKeptVersion(int folder, const QByteArray& name, const QByteArray& fileName, const QString& label) {
    return MakeKeptVersion(fileName, label, [&](const QByteArray& kept) {
        if (::renameat2(folder, name.constData(), folder, kept.constData(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system that cannot rename without replacing: a second name, then the first one goes.
        if (::linkat(folder, name.constData(), folder, kept.constData(), 0) != 0) return errno;
        ::unlinkat(folder, name.constData(), 0);
        return 0;
    });
}

QByteArray CopyToKeptVersion(int folder, int source, qint64 size, const QByteArray& fileName, const QString& label,
                             const FileCalls& calls, int* error) {
    return MakeKeptVersion(
        fileName, label,
        [&](const QByteArray& name) {
            const UniqueDescriptor target(
                ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!target.valid()) return errno;
            // Whom the file lets read it reads the copy, nobody else: its access list with its mode.
            keepPermissionsOf(source, target.get(), calls.attributeCalls(), false);
            int copied = CopyRange(source, size, target.get(), calls);
            if (copied == 0) copied = calls.sync(target.get());
            if (copied != 0) ::unlinkat(folder, name.constData(), 0);
            return copied;
        },
        error);
}

}  // namespace veredan
