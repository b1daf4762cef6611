#include "platform/HugePages.h"

#include <gtest/gtest.h>

using orv::platform::hugePageTunables;

TEST(HugePages, TheTunableIsAddedOnlyWhereTheKernelWaitsToBeAsked)
{
    const QByteArray madvise = "always [madvise] never\n";
    struct Case {
        QByteArray current, kernel, expected;
    } cases[] = {
        {"", madvise, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", madvise, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", madvise, ""}, // the user's own choice stays
        {"", "[always] madvise never\n", ""},    // given anyway
        {"", "always madvise [never]\n", ""},
        {"", "", ""}, // no such setting: another kernel
    };
    for (const Case &c : cases)
        EXPECT_EQ(hugePageTunables(c.current, c.kernel), c.expected) << c.current.constData() << " / " << c.kernel.constData();
}
