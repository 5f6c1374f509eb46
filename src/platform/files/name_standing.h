#pragma once

#include <QString>

#include <sys/types.h>

namespace veredan {

// What stands under a file's name, as lstat() shows it (a link is looked at,
// never followed). A save writes its file under a name only in place of a
// regular file (or where nothing stands); anything else there stays as it is.
enum class StandingKind { Nothing, RegularFile, Link, Folder, Fifo, Socket, Device };

// The kind of what a mode (st_mode of lstat) describes.
StandingKind StandingKindOf(mode_t mode);

// What stands there, for the user, as the subject of a sentence: "папка",
// "именованный канал (FIFO)", "сокет", "устройство", "ссылка", "файл".
QString StandingKindText(StandingKind kind);

// Nothing was written: what stands under the file's name (path) is no file
// a save may take the place of; it is left as it is.
QString notAFileUnderNameReason(const QString& path, StandingKind kind);

}  // namespace veredan
