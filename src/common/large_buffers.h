#pragma once

#include <cstddef>
#include <vector>

namespace veredan {

// Asks the system to back a large buffer that is about to be filled with
// large memory pages. Filling tens of megabytes of fresh memory page by page
// costs more in page faults than the filling itself (100 000 point records
// are about 40 MB). Only a hint: nothing changes in what the buffer holds,
// and it does nothing for small buffers or where the system has no such pages.
void AdviseLargePages(const void* data, std::size_t bytes);

// Keeps memory the program frees for its own later use instead of handing it
// back to the system at once. Bulk work (a pasted catalogue, an import, a
// table of a hundred thousand rows) frees tens of megabytes and then asks for
// as much again; memory handed back must be faulted in and cleared page by
// page when it is asked for anew, which costs more than the work itself once
// it exceeds the allocator's usual limits. Blocks of any size come from the
// heap, so a large block freed is reused by the next one rather than handed
// back at once; what the heap keeps is handed back by ReleaseFreedMemory
// (platform/memory_release.h) once a command is over; every thread allocates
// from that one heap, so that it is all handed back. Called once at
// start-up, before any other thread; only tunes the allocator (the
// sanitizers' own allocator ignores it), nothing else changes.
void KeepFreedMemoryForReuse();

// The same for the whole reserved storage of a list, right after reserve().
template <typename T>
void AdviseLargePages(const std::vector<T>& list) {
    AdviseLargePages(list.data(), list.capacity() * sizeof(T));
}

// Asks the processor to start loading the memory at an address that will be
// read soon, so a pass over data far larger than the cache does not wait at
// every step. Only a hint: an address that is never read costs nothing.
// (GCC drops __builtin_prefetch inside some loops, so on x86-64 the
// instruction is written out.)
inline void PrefetchMemory(const void* address) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace veredan
