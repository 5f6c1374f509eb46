#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

#include "platform/files/file_replacement.h"

namespace veredan {

// Versions of a file that the look for rewrites cut short keeps beside it under names a user sees in the folder's
// listing, so that no content it does not write into the file is ever lost unseen: the file's name with a label in
// parentheses before its extension, "План (не сохранено ivanov 15.12.2026 21-40).vrd", and " 2", " 3"... after the
// label where that name is taken. Nothing is ever put over an existing name.

// The label of a version kept as what it is and when: "<what> <date and time to the minute>".
QString KeptVersionLabel(const QString& what, const QDateTime& at);
// The label of a save's content kept because it never took its file's name: "не сохранено <user> <date and time to
// the minute>".
QString UnsavedVersionLabel(const QString& user, const QDateTime& at);
// The label of a file's content before a save of the user's: "прежний вариант до записи <user> <date and time>".
QString PreviousVersionLabel(const QString& user, const QDateTime& at);

// Makes a kept version of the file named fileName: make(name) puts it under the name (a name in the same folder)
// without replacing anything there, answering 0, or EEXIST where the name is taken (the next number is then tried),
// or the error that ends the tries. The name made ("" where none: error then holds why).
QByteArray MakeKeptVersion(const QByteArray& fileName, const QString& label,
                           const std::function<int(const QByteArray&)>& make, int* error = nullptr);

// Gives the file under name in the folder (open as folder) a kept version's name instead, by a rename within the
// folder that never replaces a name. The name given ("" where none could be given).
QByteArray RenameToKeptVersion(int folder, const QByteArray& name, const QByteArray& fileName, const QString& label);

// Copies the content of the open file (size bytes, read through its descriptor) to a new file of the user's own under
// a kept version's name. It takes the file's rights (see keepPermissionsOf): each user may read it only where the
// file lets that user read, the file's access list judged. The name made, as MakeKeptVersion answers it.
QByteArray CopyToKeptVersion(int folder, int source, qint64 size, const QByteArray& fileName, const QString& label,
                             const FileCalls& calls, int* error = nullptr);

}  // namespace veredan
