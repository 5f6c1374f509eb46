#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

// What a save tells of another save, or of another program, that met it at the file: the stage shown while it waits
// for the file's lock, and why it wrote nothing, or not under the file's name.

// The stage shown while a save waits for another's save of the file to end, or, with byReaders, for others' reads of
// it.
QString waitingForFileStage(bool byReaders = false);
// The stage shown while a save waits for another program that holds the backup it is to write (with byReaders: reads
// it, as a backup program does).
QString waitingForBackupStage(const QString& backup, bool byReaders);

// The wait for another's lock of the file ran out: nothing was written. byReaders: only reads of the file held it
// when the wait ended.
QString fileBusyReason(const QString& path, bool byReaders = false);

// While the file was saved, another file (or a link, a folder, ...) was put under its name: that is left as it is,
// and the save's content is kept in keptIn ("" where it could be kept nowhere).
QString fileReplacedDuringSaveReason(const QString& path, const QString& keptIn);

// A save that could only rewrite the file in place wrote nothing: in its folder, which some user who may write the
// file may not list, every name under which others' programs would find the save's record is taken (taken: each name
// and its owner, as the user is told them).
QString noReachableRecordNameReason(const QString& path, const QString& folder, const QStringList& taken);

}  // namespace veredan
