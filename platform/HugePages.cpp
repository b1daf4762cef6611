#include "platform/HugePages.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORV_FOREIGN_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_FOREIGN_MALLOC 1
#endif

namespace orv::platform {

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20; // x86-64

uintptr_t downTo(uintptr_t at, uintptr_t unit) { return at & ~(unit - 1); }
uintptr_t upTo(uintptr_t at, uintptr_t unit) { return (at + unit - 1) & ~(unit - 1); }

void adviseHuge(uintptr_t from, uintptr_t to)
{
#if defined(MADV_HUGEPAGE)
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)from;
    (void)to;
#endif
}

void makePresent(uintptr_t from, uintptr_t to)
{
#if defined(MADV_POPULATE_WRITE)
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

#if defined(__GLIBC__) && !defined(ORV_FOREIGN_MALLOC)
// The heap grows by at least this much beyond a request: a few big steps
// instead of many small ones, each advised and made present at once.
constexpr int kHeapStep = 16 << 20;
uintptr_t knownBreak = 0; // the heap's end at the last look; 0 before prepareHeap
#endif

} // namespace

void prepareHeap()
{
#if defined(__GLIBC__) && !defined(ORV_FOREIGN_MALLOC)
    mallopt(M_TOP_PAD, kHeapStep);
    // Setting the pad fixes glibc's threshold for blocks of their own and
    // its heap trim where they start: both are set here. Blocks from 1 MiB
    // on are mapped apart, so an array that grows is moved by remapping
    // and leaves no hole in the heap (the makers of the big ones ask for
    // huge pages themselves), and a free end of the heap is given back
    // from twice a step on.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapStep);
    knownBreak = reinterpret_cast<uintptr_t>(sbrk(0));
#endif
}

void adviseHeapGrowth()
{
#if defined(__GLIBC__) && !defined(ORV_FOREIGN_MALLOC)
    if (knownBreak == 0)
        return;
    const auto now = reinterpret_cast<uintptr_t>(sbrk(0));
    if (now == knownBreak)
        return;
    if (now > knownBreak) {
        // From the start of the huge page the old end lies in: its touched
        // part keeps its small pages, the rest can be one page later.
        adviseHuge(downTo(knownBreak, kHugePage), upTo(now, kPage));
        makePresent(upTo(knownBreak, kPage), upTo(now, kPage));
    }
    knownBreak = now;
#endif
}

void adviseBlock(void *data, size_t bytes, bool populate)
{
    if (bytes < 16 * kPage)
        return;
    // A big block below the allocator's threshold grew the heap for it.
    adviseHeapGrowth();
    const auto at = reinterpret_cast<uintptr_t>(data);
    adviseHuge(upTo(at, kHugePage), downTo(at + bytes, kHugePage));
    if (populate)
        makePresent(upTo(at, kPage), downTo(at + bytes, kPage));
}

} // namespace orv::platform
