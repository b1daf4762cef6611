#pragma once
// The bytes the process holds on its heap now, for tests that bound what a
// piece of work may allocate: the sanitizer's own count under
// AddressSanitizer (its allocator replaces glibc's), else glibc's.

#include <QtGlobal>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime has it; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace orv::test {

inline qint64 heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#endif
}

} // namespace orv::test
