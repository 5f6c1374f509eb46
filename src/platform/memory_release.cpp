/*
 * Asks glibc to return free heap memory; elsewhere it does nothing.
 */
#include "platform/memory_release.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veredan {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace veredan
