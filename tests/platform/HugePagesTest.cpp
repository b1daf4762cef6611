#include "platform/HugePages.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The "VmFlags" of the mapping that holds `at`, from /proc/self/smaps.
QByteArray vmFlagsAt(const void *at)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto address = quintptr(at);
    bool inside = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype blank = line.indexOf(' ');
        if (dash > 0 && blank > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                inside = address >= from && address < to;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).trimmed();
    }
    return {};
}

} // namespace

// A block asks for huge pages for the whole 2 MiB pages inside it, and for
// its pages at once when it is about to be written; the partial huge pages
// at its ends stay as they are.
TEST(HugePages, ABlockAsksForTheWholeHugePagesInside)
{
    if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "this kernel gives no transparent huge pages";
    constexpr size_t kHuge = size_t(2) << 20;
    const size_t bytes = 8 * kHuge;
    void *map = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    // A block that starts 100 bytes after a huge page's start.
    const auto base = (quintptr(map) + kHuge - 1) & ~quintptr(kHuge - 1);
    char *block = reinterpret_cast<char *>(base + 100);
    orv::platform::adviseBlock(block, 4 * kHuge, true);
    EXPECT_FALSE(vmFlagsAt(block).split(' ').contains("hg")) << "the partial page before the first whole one";
    EXPECT_TRUE(vmFlagsAt(block + kHuge).split(' ').contains("hg"));
    EXPECT_TRUE(vmFlagsAt(block + 3 * kHuge - 200).split(' ').contains("hg"));
    EXPECT_FALSE(vmFlagsAt(block + 4 * kHuge).split(' ').contains("hg")) << "the partial page at the end";
    // Present without a write.
    unsigned char present = 0;
    ASSERT_EQ(mincore(reinterpret_cast<void *>(base + kHuge), 4096, &present), 0);
    EXPECT_TRUE(present & 1);
    // A small block is left alone.
    orv::platform::adviseBlock(reinterpret_cast<char *>(base + 6 * kHuge), 4096, true);
    ASSERT_EQ(mincore(reinterpret_cast<void *>(base + 6 * kHuge), 4096, &present), 0);
    EXPECT_FALSE(present & 1);
    munmap(map, bytes + kHuge);
}
