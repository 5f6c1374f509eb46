/*
 * Gathers what later steps need to know of a file into one LookedAtFile. The folder is opened
 * first and checked, then the file is opened by name relative to that descriptor, so the checks
 * and the file concern the same folder even if its path is renamed meanwhile. A failure at any
 * step gives none.
 */
#include "platform/files/looked_at_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

#include "platform/files/temporary_names.h"

namespace veredan {

UniqueDescriptor OpenFolderOf(const QByteArray& path) {
    const QByteArray folder = FolderOfPath(path);
    UniqueDescriptor opened(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid() && errno == EACCES) opened.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened;
}

std::optional<LookedAtFile> LookedAtFile::open(const QString& path, const FileCalls& calls) {
    LookedAtFile file;
    file.path = QFile::encodeName(calls.fileAtPath(path));
    // For a path without a slash lastIndexOf gives -1, so mid(0) keeps the whole of it.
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
    // Without a readable head there is no file name to compare, so the inode in the record's own
    // name decides alone.
    if (!found.record) return found.files.inode == info.st_ino;
    return found.record->file.inode == info.st_ino || found.record->fileName == name;
}

}  // namespace veredan
