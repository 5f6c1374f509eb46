/*
 * Wraps the extended-attribute system calls on an open descriptor, turning their -1 and errno into
 * a returned error number. Reading a value and listing names share one loop that asks the size,
 * then fetches; setting and removing make a single call.
 */
#include "platform/files/extended_attributes.h"

#include <cerrno>
#include <functional>
#include <sys/xattr.h>

namespace veredan {

namespace {

// A value that grows at every read is given up after this many reads.
constexpr int kAttributeReads = 3;

// get(buffer, size) answers as getxattr (or listxattr) does.
int readWhole(const std::function<ssize_t(char*, size_t)>& get, QByteArray& value) {
    for (int attempt = 0; attempt < kAttributeReads; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return errno;
        value.resize(size);
        const ssize_t got = get(value.data(), size_t(value.size()));
        if (got >= 0) {
            // The value may have shrunk since its size was asked: 20 bytes asked for and 12 got
            // leave 12.
            value.truncate(got);
            return 0;
        }
        // ERANGE means the value outgrew the buffer, so its size is asked afresh; another error
        // would not pass by retrying.
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}

}  // namespace

int ExtendedAttributeCalls::read(int descriptor, const char* name, QByteArray& value) const {
    return readWhole([&](char* buffer, size_t size) { return ::fgetxattr(descriptor, name, buffer, size); }, value);
}

int ExtendedAttributeCalls::list(int descriptor, QByteArray& names) const {
    return readWhole([&](char* buffer, size_t size) { return ::flistxattr(descriptor, buffer, size); }, names);
}

int ExtendedAttributeCalls::set(int descriptor, const char* name, const QByteArray& value) const {
    // Flags of 0 create the attribute or replace its present value.
    return ::fsetxattr(descriptor, name, value.constData(), size_t(value.size()), 0) == 0 ? 0 : errno;
}

int ExtendedAttributeCalls::remove(int descriptor, const char* name) const {
    return ::fremovexattr(descriptor, name) == 0 ? 0 : errno;
}

const ExtendedAttributeCalls& systemAttributeCalls() {
    static const ExtendedAttributeCalls calls;
    return calls;
}

}  // namespace veredan
