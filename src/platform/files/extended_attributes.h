#pragma once

#include <QByteArray>

namespace veredan {

// The extended-attribute calls by which a new file takes an old file's
// rights (its access list among them), one method each, answering 0 or the
// error number the call left. The program uses systemAttributeCalls(); a
// test overrides them to fail as a file system that keeps no access lists
// (ramfs, or an NFSv4 or CIFS mount) fails them.
class ExtendedAttributeCalls {
public:
    virtual ~ExtendedAttributeCalls() = default;
    // Reads an extended attribute of a file open as descriptor whole,
    // whatever its size: its size is asked first, and the read is made again,
    // a few times, where the value grew in between. ENODATA where the file
    // has no such attribute, ENOTSUP where its file system keeps none.
    virtual int read(int descriptor, const char* name, QByteArray& value) const;
    // The names of the file's attributes, each ended by a zero byte.
    virtual int list(int descriptor, QByteArray& names) const;
    virtual int set(int descriptor, const char* name, const QByteArray& value) const;
    virtual int remove(int descriptor, const char* name) const;
};

const ExtendedAttributeCalls& systemAttributeCalls();

}  // namespace veredan
