#pragma once

#include <QString>

namespace veredan {

// What a save tells of another save, or of another program, that met it at
// the file: the stage shown while it waits for the file's lock, and why it
// wrote nothing, or not under the file's name.

// The stage shown while a save waits for another's save of the file to end,
// or, with byReaders, for others' reads of it.
QString waitingForFileStage(bool byReaders = false);

// The wait for another's lock of the file ran out: nothing was written.
// byReaders: only reads of the file held it when the wait ended.
QString fileBusyReason(const QString& path, bool byReaders = false);

// While the file was saved, another file (or a link, a folder, ...) was put
// under its name: that is left as it is, and the save's content is kept in
// keptIn ("" where it could be kept nowhere).
QString fileReplacedDuringSaveReason(const QString& path, const QString& keptIn);

}  // namespace veredan
