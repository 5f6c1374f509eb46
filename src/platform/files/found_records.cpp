#include "platform/files/found_records.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files/file_age_rules.h"
#include "platform/files/file_writing_steps.h"
#include "platform/files/folder_listing.h"
#include "platform/files/temporary_names.h"
#include "platform/files/write_permission.h"
#include "platform/process_info.h"

namespace veredan {

UniqueDescriptor OpenRegularIn(int folder, const QByteArray& name, const FileCalls& calls, struct stat& info) {
    constexpr int kUntrusted = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int descriptor = -1;
    if (calls.openIn(folder, name, O_RDWR | kUntrusted, descriptor) != 0 &&
        calls.openIn(folder, name, O_RDONLY | kUntrusted, descriptor) != 0)
        return {};
    UniqueDescriptor opened(descriptor);
    if (::fstat(opened.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return opened;
}

bool IsOwnFile(const struct stat& info, uid_t owner) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == owner;
}

UniqueDescriptor OpenFolderOf(const QByteArray& path) {
    const QByteArray folder = FolderOfPath(path);
    UniqueDescriptor opened(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid() && errno == EACCES) opened.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened;
}

std::optional<LookedAtFile> LookedAtFile::open(const QString& path, const FileCalls& calls) {
    LookedAtFile file;
    file.path = QFile::encodeName(calls.fileAtPath(path));
    file.name = file.path.mid(file.path.lastIndexOf('/') + 1);
    file.folder = OpenFolderOf(file.path);
    if (!file.folder.valid() || calls.checkFolder(file.folder.get()) != 0) return std::nullopt;
    file.descriptor = OpenRegularIn(file.folder.get(), file.name, calls, file.info);
    if (!file.descriptor.valid()) return std::nullopt;
    // A mode without any write bit says nobody is to change the file: root is refused as well.
    file.writable = (::fcntl(file.descriptor.get(), F_GETFL) & O_ACCMODE) == O_RDWR && (file.info.st_mode & 0222) != 0;
    return file;
}

bool LookedAtFile::isRecordedIn(const FoundRecord& found) const {
    if (!found.record) return found.files.inode == info.st_ino;
    return found.record->file.inode == info.st_ino || found.record->fileName == name;
}

QString LookedAtFile::pathOf(const QByteArray& inFolder) const {
    return FolderNames{FolderOfPath(path), {}}.shownAt(inFolder);
}

namespace {

// Calls visit with the files of every name in the file's folder that is a record's, in the folder's order, then
// with those of the file's records reachable by name (by earlier versions' names too) that the listing did not
// give: all of them where the folder cannot be listed. Whether a file stands under these names is for visit.
void forEachRecordName(const LookedAtFile& file, const std::function<void(RewriteFiles)>& visit) {
    std::vector<RewriteFiles> reachable = RewriteFiles::reachableOf(file.info.st_ino);
    std::ranges::move(RewriteFiles::reachableByNameOf(file.info.st_ino, file.name), std::back_inserter(reachable));
    std::ranges::move(RewriteFiles::formerlyReachableOf(FileIdentity::of(file.info)), std::back_inserter(reachable));
    ForEachNameIn(file.folder.get(), [&](const char* name) {
        std::optional<RewriteFiles> files = RewriteFiles::ofRecord(QByteArray(name));
        if (!files) return;
        std::erase_if(reachable, [&](const RewriteFiles& known) { return known.record == files->record; });
        visit(std::move(*files));
    });
    for (RewriteFiles& files : reachable) visit(std::move(files));
}

}  // namespace

std::vector<FoundRecord> RecordsIn(const LookedAtFile& file, const FileCalls& calls, bool keepOpen) {
    std::vector<FoundRecord> records;
    forEachRecordName(file, [&](RewriteFiles files) {
        FoundRecord found;
        found.files = std::move(files);
        found.descriptor = OpenRegularIn(file.folder.get(), found.files.record, calls, found.info);
        if (!found.descriptor.valid()) return;
        if (found.info.st_size <= kMaxRewriteRecordBytes) {
            QByteArray text(qsizetype(found.info.st_size), Qt::Uninitialized);
            qint64 length = 0;
            ReadPieceAt(found.descriptor.get(), text.data(), text.size(), 0, length, calls);
            text.truncate(length);
            found.record = ParseRewriteRecord(text);
        }
        found.ownedAlone = found.record && IsOwnFile(found.info, found.record->uid);
        const bool ofTheFile = file.isRecordedIn(found);
        found.byAWriter = ofTheFile && UserMayWrite(found.info.st_uid, file.info, file.descriptor.get());
        if (!keepOpen || !ofTheFile || !found.ownedAlone) found.descriptor.reset();
        records.push_back(std::move(found));
    });
    return records;
}

std::vector<FoundRecord> ClosedRecordsIn(const LookedAtFile& file) {
    const int folder = file.folder.get();
    std::vector<FoundRecord> records;
    forEachRecordName(file, [&](RewriteFiles files) {
        if (files.inode != file.info.st_ino) return;
        const int opened = ::openat(folder, files.record.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (opened >= 0) {
            ::close(opened);
            return;
        }
        if (errno != EACCES) return;
        FoundRecord found;
        found.files = std::move(files);
        if (::fstatat(folder, found.files.record.constData(), &found.info, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (IsOwnFile(found.info, found.info.st_uid)) records.push_back(std::move(found));
    });
    return records;
}

UniqueDescriptor OpenContent(int folder, const QByteArray& name, uid_t owner, qint64 size, const FileCalls& calls) {
    struct stat info {};
    UniqueDescriptor opened = OpenRegularIn(folder, name, calls, info);
    if (!opened.valid() || !IsOwnFile(info, owner) || info.st_size != size) return {};
    return opened;
}

namespace {

// Whether the rewrite a found record tells of may still be under way, so that nothing it left is to be touched.
bool mayBeUnderWay(const FoundRecord& found, RewriteFileLock::State fileLock) {
    const bool lockHeld = RewriteFileLock::held(fileLock);
    // A head not whole yet: a rewrite being begun, or one that died before it touched anything.
    if (!found.record) return !lockHeld && ChangedWithin(found.info, kRecordBeingBegunSeconds);
    const RewriteRecord& record = *found.record;
    // Finished, or set aside, by a look that held the file's lock.
    if (record.closed != RewriteRecord::Closed::No) return false;
    // Another computer's editor cannot be asked, and a lock of a network share may be kept by each computer for
    // itself: its record counts while it changed lately, whatever the lock says.
    if (record.host != QSysInfo::machineHostName()) return ChangedWithin(found.info, kOtherComputerRewriteSeconds);
    if (lockHeld) return false;
    // This process's own rewrite counts as well: it may be under way in another thread.
    const ProcessInfo process = ProcessOfThisComputer(record.pid);
    return process.running &&
           (!record.startTicks || !process.startTicks || *record.startTicks == *process.startTicks);
}

}  // namespace

RecordFate FateOfRecord(const FoundRecord& found, bool ofThisFile, RewriteFileLock::State fileLock) {
    if (ofThisFile && found.record && !(found.ownedAlone && found.byAWriter)) return RecordFate::NotAWriters;
    if (found.record && found.record->closed != RewriteRecord::Closed::No) return RecordFate::Ended;
    if (mayBeUnderWay(found, ofThisFile ? fileLock : RewriteFileLock::State::Unavailable))
        return RecordFate::UnderWay;
    if (!found.record || !found.record->ready()) return RecordFate::Ended;
    return ofThisFile ? RecordFate::ToActOn : RecordFate::OtherFiles;
}

}  // namespace veredan
