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

int copyThrough(int source, qint64 size, int target, const FileCalls& calls) {
    if (const int error = CopyRange(source, size, target, calls); error != 0) return error;
    return calls.sync(target);
}

}  // namespace

QByteArray KeptVersionName(const QByteArray& fileName, const QString& label, int number) {
    const qsizetype dot = fileName.lastIndexOf('.');
    const QByteArray base = dot > 0 ? fileName.left(dot) : fileName;
    const QByteArray extension = dot > 0 ? fileName.mid(dot) : QByteArray();
    QByteArray tail = " (" + label.toUtf8() + ')';
    if (number > 1) tail += ' ' + QByteArray::number(number);
    tail += extension;
    return cutUtf8(base, std::max<qsizetype>(1, NAME_MAX - tail.size())) + tail;
}

QString UnsavedVersionLabel(const QString& user, const QDateTime& at) {
    return QStringLiteral("не сохранено %1 %2").arg(user, at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH-mm")));
}

QByteArray MakeKeptVersion(const QByteArray& fileName, const QString& label,
                           const std::function<int(const QByteArray&)>& make, int* error) {
    int last = EEXIST;
    for (int number = 1; number <= kKeptNameAttempts && last == EEXIST; ++number) {
        const QByteArray kept = KeptVersionName(fileName, label, number);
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

int CopyToKeptVersion(int folder, int source, const struct stat& sourceInfo, const QByteArray& fileName,
                      const QString& label, const FileCalls& calls, QByteArray& kept) {
    int error = 0;
    kept = MakeKeptVersion(
        fileName, label,
        [&](const QByteArray& name) {
            const UniqueDescriptor target(
                ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!target.valid()) return errno;
            // Whom the file lets read it reads the copy, nobody else: its access list with its mode.
            keepPermissionsOf(source, target.get(), calls.attributeCalls(), false);
            const int copied = copyThrough(source, sourceInfo.st_size, target.get(), calls);
            if (copied != 0) ::unlinkat(folder, name.constData(), 0);
            return copied;
        },
        &error);
    return error;
}

}  // namespace veredan
