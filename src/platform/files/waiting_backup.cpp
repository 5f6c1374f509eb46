/*
 * Opens the old content left beside a file by an unfinished save, checks it through its
 * descriptor, then moves it by name to the backup's path. The name comes from the file's inode
 * number, so no folder listing is needed. An empty answer means nothing was tried; a filled one
 * says where the content now lies.
 */
#include "platform/files/waiting_backup.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_writing_steps.h"
#include "platform/files/temporary_names.h"
#include "platform/files/unique_descriptor.h"
#include "platform/files/write_permission.h"
#include "platform/user_names.h"

namespace veredan {

QByteArray WaitingBackupNameOf(ino_t newFile) {
    // Inode 255 gives TemporaryNameOf the text "backup ff", and ".bak" follows its result.
    return TemporaryNameOf("backup " + QByteArray::number(quint64(newFile), 16)) + ".bak";
}

std::optional<WaitingBackupFound> PlaceWaitingBackup(const LookedAtFile& file, const FileCalls& calls) {
    const QByteArray name = WaitingBackupNameOf(file.info.st_ino);
    const int folder = file.folder.get();
    int descriptor = -1;
    if (!file.writable || calls.openIn(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, descriptor) != 0)
        return std::nullopt;
    const UniqueDescriptor waiting(descriptor);
    struct stat info {};
    // This check goes first because it fills info, whose owner the next one reads. The name is
    // compared last, since the rename below goes by name, not by descriptor.
    if (!OneLinkFileNoWiderThan(waiting.get(), file.descriptor.get(), calls.attributeCalls(), info) ||
        !(info.st_uid == ::geteuid() || UserMayWrite(info.st_uid, file.info, file.descriptor.get())) ||
        !NameLeadsTo(folder, name, waiting.get()))
        return std::nullopt;
    const FolderNames names = FolderNames::of(folder, FolderOfPath(file.path));
    const QByteArray backup = QFile::encodeName(backupPathFor(QFile::decodeName(file.path)));
    // ENAMETOOLONG is preset for the early return below.
    WaitingBackupFound found{QFile::decodeName(backup), names.shownAt(name), false, ENAMETOOLONG, {}};
    if (!nameFits(backup)) return found;
    const BackupPlacement placed =
        replaceBackup(names.at(name), names.at(backup.mid(backup.lastIndexOf('/') + 1)), calls, &found.error);
    struct stat folderInfo {};
    if (!placed.kept && ::fstat(folder, &folderInfo) == 0 && StickyFolderKeeps(folderInfo, info.st_uid))
        found.leftTo = UserNameOf(info.st_uid);
    if (!placed.kept) return found;
    found.placed = true;
    if (!placed.keptIn.isEmpty()) found.backup = names.shownAt(placed.keptIn);
    return found;
}

}  // namespace veredan
