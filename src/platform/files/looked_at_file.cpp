#include "platform/files/looked_at_file.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/temporary_names.h"

namespace veredan {

std::optional<LookedAtFile> LookedAtFile::open(const QString& path, const FileCalls& calls, FolderUse use) {
    LookedAtFile file;
    file.path = QFile::encodeName(calls.fileAtPath(path));
    file.name = file.path.mid(file.path.lastIndexOf('/') + 1);
    const QByteArray folder = FolderOfPath(file.path);
    file.folder.reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder the user may enter and write but not list (mode 0300) is opened only to reach its names.
    if (!file.folder.valid() && use == FolderUse::ListedWherePossible)
        file.folder.reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!file.folder.valid()) return std::nullopt;
    file.descriptor = OpenRegularIn(file.folder.get(), file.name, calls, file.info);
    if (!file.descriptor.valid()) return std::nullopt;
    // A mode without any write bit says nobody is to change the file: root is refused as well.
    file.writable = (::fcntl(file.descriptor.get(), F_GETFL) & O_ACCMODE) == O_RDWR && (file.info.st_mode & 0222) != 0;
    return file;
}

bool LookedAtFile::isRecordedIn(const FoundRecord& found) const {
    const FileIdentity identity = FileIdentity::of(info);
    if (!found.record) return found.files.file == identity;
    return found.record->file == identity || found.record->fileName == name;
}

}  // namespace veredan
