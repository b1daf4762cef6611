#pragma once
// Huge pages and fewer page faults for the memory a large firm fills. Its
// records take hundreds of megabytes, and touching that memory for the
// first time in 4 KiB pages costs as much as decoding it. Debian's kernels
// hand out 2 MiB pages to memory that asks for them ("madvise" mode), so
// the program asks where it fills much memory at once:
// - the heap: the allocator grows it in steps of several megabytes
//   (prepareHeap at start), and the loops that fill it (a data file's
//   records being read, an import's lines) call adviseHeapGrowth, which asks for huge pages
//   for the room the heap grew by and makes that room present in one call
//   instead of a fault per page, which pays also where no huge pages are
//   given;
// - blocks of their own (record arrays, search texts): adviseBlock.
// All of it is hints: where the kernel or the allocator knows none of it
// (a sanitizer's allocator), memory comes as it is touched.

#include <cstddef>

namespace orv::platform {

// Once, first thing in main (and in the benchmarks, which measure the same).
void prepareHeap();

// Asks for huge pages and present pages for what the heap grew by since
// the last call; costs a comparison while it did not grow.
void adviseHeapGrowth();

// Asks for huge pages for the whole 2 MiB pages inside `bytes` at `data`,
// and, with populate, makes the block's pages present at once (for room
// that is about to be written in full). Blocks under 64 KiB are left alone;
// what the heap grew by is advised too (adviseHeapGrowth), as a block that
// big may have made it grow.
void adviseBlock(void *data, size_t bytes, bool populate);

} // namespace orv::platform
