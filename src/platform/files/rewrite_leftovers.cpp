#include "platform/files/rewrite_leftovers.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/backup_record.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/kept_versions.h"
#include "platform/files/unique_descriptor.h"
#include "platform/user_names.h"

namespace veredan {

namespace {

// Whether a content of the owner's alone of the size (or emptied) stands under the name.
bool ownContentUnder(int folder, const QByteArray& name, uid_t owner, std::optional<qint64> size) {
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IsOwnFile(info, owner) &&
           (!size || info.st_size == *size || info.st_size == 0);
}

// The rewrite's contents its look may change: their names, and the sizes the record states (none where it states
// none); the old content only where no record of the backup may place it (WaitsToBeBackup), else unsettled tells
// whether it is left to be judged again.
std::vector<std::pair<QByteArray, std::optional<qint64>>> contentsOf(const LookedAtFile& file, const FoundRecord& found,
                                                                     const FileCalls& calls, bool* unsettled = nullptr) {
    const bool ready = found.record && found.record->ready();
    std::vector<std::pair<QByteArray, std::optional<qint64>>> contents{
        {found.files.newContent, ready ? std::optional(found.record->newContent->size) : std::nullopt}};
    const BackupWait wait =
        found.record ? WaitsToBeBackup(file, found.record->fileName, found.files.oldContent, calls) : BackupWait::No;
    if (wait == BackupWait::No)
        contents.emplace_back(found.files.oldContent, ready ? std::optional(found.record->oldContent->size) : std::nullopt);
    if (unsettled) *unsettled = wait == BackupWait::InDoubt || wait == BackupWait::PlanGone;
    return contents;
}

// Removes the name: true where nothing stands under it any more.
bool removed(int folder, const QByteArray& name, const FileCalls& calls) {
    const int error = calls.removeIn(folder, name);
    return error == 0 || error == ENOENT;
}

}  // namespace

bool RemoveRewriteFiles(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls) {
    const int folder = file.folder.get();
    bool unsettled = false;
    // Each content where it is the owner's: none of the owner's is to stay under its name.
    for (const auto& [name, size] : contentsOf(file, found, calls, &unsettled))
        if (ownContentUnder(folder, name, found.info.st_uid, size) && !removed(folder, name, calls)) return false;
    // The record found, not another file put under its name since; kept with an old content left unsettled.
    return !unsettled && RemoveNameOf(folder, found.files.record, FileIdentity::of(found.info), calls) == 0;
}

void EmptyRewriteContents(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls) {
    for (const auto& [name, size] : contentsOf(file, found, calls)) {
        struct stat info {};
        const UniqueDescriptor content = OpenRegularIn(file.folder.get(), name, calls, info);
        if (content.valid() && IsOwnFile(info, found.info.st_uid) && info.st_size != 0 &&
            (!size || info.st_size == *size))
            calls.truncate(content.get(), 0);
    }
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

QString KeepSetAsideSave(const LookedAtFile& file, const FoundRecord& found, const FileCalls& calls) {
    if (!found.record || !found.record->ready()) return {};
    const RewriteRecord& record = *found.record;
    // The content of the owner's alone, whole in size (not emptied).
    struct stat info {};
    if (::fstatat(file.folder.get(), found.files.newContent.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsOwnFile(info, found.info.st_uid) || info.st_size != record.newContent->size)
        return {};
    const QByteArray kept = RenameToKeptVersion(file.folder.get(), found.files.newContent, record.fileName,
                                                UnsavedVersionLabel(UserNameOf(found.info.st_uid), record.at));
    if (kept.isEmpty()) return {};
    RemoveRewriteFiles(file, found, calls);
    return file.pathOf(kept);
}

}  // namespace veredan
