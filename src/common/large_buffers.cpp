#include "common/large_buffers.h"

#include <cstdint>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace veredan {

namespace {

// Below this the page faults cost little and the advice is not worth a call.
constexpr std::size_t kLargeBuffer = std::size_t{4} << 20;

// Blocks up to this size come from the reusable heap rather than from a
// mapping of their own that is unmapped when freed (the allocator's largest
// accepted value); kMappedBlocks keeps larger ones there too.
constexpr int kMappedBlockBytes = 32 << 20;
// No block gets a mapping of its own: one is unmapped as it is freed, and the
// next block as large (the bytes of the next file read, the points of the
// next import) is fresh memory again, which the system clears page by page
// as it is first written; on the heap it is the memory freed before.
constexpr int kMappedBlocks = 0;
// Free memory at the top of the heap is handed back once it exceeds this.
constexpr int kKeptFreeBytes = 256 << 20;
// Every thread allocates from the one heap. Files are read and written on threads of their own (long work), and
// a heap of such a thread would keep its free top resident for good: ReleaseFreedMemory trims the free top of the
// first heap only, and another heap trims itself only past kKeptFreeBytes, more than one (64 MB at most) ever
// holds. A large plan's read cancelled, or its save, left tens of megabytes resident that way.
constexpr int kHeaps = 1;

}  // namespace

void AdviseLargePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kLargeBuffer) return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Only whole pages inside the buffer: the advice must not reach memory
    // the buffer does not own.
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last <= first) return;
    // A refusal (no large pages configured) leaves the buffer as it was.
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Fixed values also stop the allocator from moving its limits by itself.
    (void)mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
    (void)mallopt(M_MMAP_MAX, kMappedBlocks);
    (void)mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    (void)mallopt(M_ARENA_MAX, kHeaps);
#endif
}

}  // namespace veredan
