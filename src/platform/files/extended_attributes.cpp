#include "platform/files/extended_attributes.h"

#include <cerrno>
#include <functional>
#include <sys/xattr.h>

namespace veredan {

namespace {

// A value that grows at every read is given up after this many reads.
constexpr int kAttributeReads = 3;

// get(buffer, size) answers as getxattr does.
int readWhole(const std::function<ssize_t(void*, size_t)>& get, QByteArray& value) {
    for (int attempt = 0; attempt < kAttributeReads; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return errno;
        value.resize(size);
        const ssize_t got = get(value.data(), size_t(value.size()));
        if (got >= 0) {
            value.truncate(got);
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}

}  // namespace

int ReadExtendedAttribute(int descriptor, const char* name, QByteArray& value) {
    return readWhole([&](void* buffer, size_t size) { return ::fgetxattr(descriptor, name, buffer, size); }, value);
}

int ReadExtendedAttribute(const QByteArray& path, const char* name, QByteArray& value) {
    return readWhole([&](void* buffer, size_t size) { return ::getxattr(path.constData(), name, buffer, size); },
                     value);
}

}  // namespace veredan
