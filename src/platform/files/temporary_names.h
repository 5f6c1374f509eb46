#pragma once

#include <QByteArray>

#include <functional>

namespace veredan {

// The folder a path lies in, as the system spells it: "dir/plan.vrd" ->
// "dir", "plan.vrd" -> ".", "/plan.vrd" -> "/".
QByteArray FolderOfPath(const QByteArray& path);

// What a save's temporary names begin with (the lock files' have their own, see lock_temporaries).
inline constexpr char kTemporaryPrefix[] = ".~vrd";

// A name for a temporary file in the folder, of fixed length whatever the
// file it stands in for is called: the prefix and ten random letters and digits.
// A file whose name fills all that the file system allows still gets one, and
// the leading dot keeps it out of the file manager's view while it exists.
QByteArray TemporaryNameIn(const QByteArray& folder, const char* prefix = kTemporaryPrefix);

// Whether the name (without a folder) is one of that form.
bool IsTemporaryName(const QByteArray& name, const char* prefix = kTemporaryPrefix);

// A name of the same form whose letters the seed gives instead of chance (its
// SHA-256): the same seed gives the same name, so that a file made under it
// is reached by its name alone, in a folder whose user may not list it.
QByteArray TemporaryNameOf(const QByteArray& seed);

// Makes a new file under a temporary name in the folder: make(name) creates
// it and answers 0, or EEXIST when the name is taken (another name is then
// tried), or the error that ends the tries. On success path holds the name
// made; otherwise it is empty and the last error is answered.
int MakeTemporaryIn(const QByteArray& folder, QByteArray& path, const std::function<int(const QByteArray&)>& make,
                    const char* prefix = kTemporaryPrefix);

}  // namespace veredan
