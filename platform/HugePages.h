#pragma once
// Huge pages for the heap. A large firm loads hundreds of megabytes of small
// records, and touching that memory for the first time in 4 KiB pages costs
// as much as decoding it. Debian's kernels hand out 2 MiB pages to memory
// that asks for them ("madvise" mode), and glibc's malloc asks only when it
// is told so at process start (the tunable glibc.malloc.hugetlb=1). So the
// program starts itself once more with that tunable, as the first thing in
// main, and gives the environment back afterwards, so that programs it
// starts later run as before.

#include <QByteArray>

namespace orv::platform {

// The tunables to start with, from the current GLIBC_TUNABLES value and the
// kernel's setting ("always [madvise] never"); empty when a restart would
// bring nothing: huge pages never or always given, or the tunable already set.
QByteArray hugePageTunables(const QByteArray &current, const QByteArray &kernelSetting);

// Restarts the running program with the tunable (see above) and returns
// only when it did not: nothing to gain, a build whose allocator is not
// glibc's (the sanitizers), or a failed restart. In the restarted program
// it puts GLIBC_TUNABLES back as it was and returns.
void restartWithHugePages(char **argv);

} // namespace orv::platform
