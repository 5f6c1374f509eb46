#pragma once

#include <QByteArray>

namespace veredan {

// Reads an extended attribute of a file whole, whatever its size: its size
// is asked first, and the read is made again, a few times, where the value
// grew in between. 0, or the error number: ENODATA where the file has no
// such attribute, ENOTSUP where its file system keeps none.
int ReadExtendedAttribute(int descriptor, const char* name, QByteArray& value);
// The same for the file the path reaches.
int ReadExtendedAttribute(const QByteArray& path, const char* name, QByteArray& value);

}  // namespace veredan
