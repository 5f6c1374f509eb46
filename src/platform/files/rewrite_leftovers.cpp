#include "platform/files/rewrite_leftovers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/kept_versions.h"
#include "platform/files/unique_descriptor.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

enum class Under { Nothing, Own, Other };

// What stands under the name: nothing, a content of the owner's alone of the size (or emptied), or anything else.
Under contentUnder(int folder, const QByteArray& name, uid_t owner, std::optional<qint64> size) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Under::Nothing : Under::Other;
    if (!IsOwnFile(info, owner) || (size && info.st_size != *size && info.st_size != 0)) return Under::Other;
    return Under::Own;
}

std::optional<qint64> statedSize(const FoundRecord& found, bool newOne) {
    if (!found.record || !found.record->ready()) return std::nullopt;
    return newOne ? found.record->newContent->size : found.record->oldContent->size;
}

// Removes the content where it is the owner's: true where none of the owner's stays under its name.
bool removeContent(int folder, const QByteArray& name, uid_t owner, std::optional<qint64> size,
                   const FileCalls& calls) {
    switch (contentUnder(folder, name, owner, size)) {
    case Under::Nothing:
    case Under::Other: return true;
    case Under::Own: break;
    }
    const int error = calls.removeIn(folder, name);
    return error == 0 || error == ENOENT;
}

}  // namespace

bool RemoveRewriteFiles(int folder, const FoundRecord& found, const FileCalls& calls) {
    const uid_t owner = found.info.st_uid;
    if (!removeContent(folder, found.files.newContent, owner, statedSize(found, true), calls) ||
        !removeContent(folder, found.files.oldContent, owner, statedSize(found, false), calls))
        return false;
    // The record found, not another file put under its name since.
    struct stat info {};
    if (::fstatat(folder, found.files.record.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (info.st_dev != found.info.st_dev || info.st_ino != found.info.st_ino) return true;
    const int error = calls.removeIn(folder, found.files.record);
    return error == 0 || error == ENOENT;
}

void EmptyContent(int folder, const QByteArray& name, uid_t owner, std::optional<qint64> size, const FileCalls& calls) {
    struct stat info {};
    const UniqueDescriptor content = OpenRegularIn(folder, name, calls, info);
    if (!content.valid() || !IsOwnFile(info, owner) || info.st_size == 0 || (size && info.st_size != *size)) return;
    calls.truncate(content.get(), 0);
}

bool AppendRecordLine(const FoundRecord& found, const char* line, const FileCalls& calls) {
    struct stat info {};
    if (::fstat(found.descriptor.get(), &info) != 0 || info.st_size == 0) return false;
    char last = 0;
    qint64 got = 0;
    if (calls.readAt(found.descriptor.get(), &last, 1, info.st_size - 1, got) != 0 || got != 1 || last != '\n')
        return false;
    const qint64 size = qint64(qstrlen(line));
    if (calls.writeAllAt(found.descriptor.get(), line, size, info.st_size) != 0) return false;
    calls.sync(found.descriptor.get());
    return true;
}

QString KeepSetAsideSave(int folder, const QByteArray& folderPath, const FoundRecord& found, const FileCalls& calls) {
    if (!found.record || !found.record->ready()) return {};
    const RewriteRecord& record = *found.record;
    if (contentUnder(folder, found.files.newContent, found.info.st_uid, record.newContent->size) != Under::Own)
        return {};
    struct stat info {};
    if (::fstatat(folder, found.files.newContent.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        info.st_size != record.newContent->size)
        return {};
    const QByteArray kept = RenameToKeptVersion(folder, found.files.newContent, record.fileName,
                                                UnsavedVersionLabel(UserNameOf(found.info.st_uid), record.at));
    if (kept.isEmpty()) return {};
    RemoveRewriteFiles(folder, found, calls);
    return QFile::decodeName(folderPath + (folderPath.endsWith('/') ? "" : "/") + kept);
}

}  // namespace veredan
