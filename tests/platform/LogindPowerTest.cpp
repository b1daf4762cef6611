#include "platform/LogindPower.h"

#include <gtest/gtest.h>

using namespace orv::platform;

// The veto refuses only idle sleep: a sleep the user asks for is never
// blocked; the delay before any sleep stays a "sleep" lock.
TEST(LogindPower, InhibitLocks)
{
    using Lock = LogindPower::Lock;
    const struct {
        Lock lock;
        const char *what, *mode;
    } cases[] = {{Lock::IdleBlock, "idle", "block"}, {Lock::SleepDelay, "sleep", "delay"}};
    for (const auto &c : cases) {
        const QVariantList args = LogindPower::inhibitArguments(c.lock);
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args.at(0).toString(), QString::fromLatin1(c.what));
        EXPECT_EQ(args.at(1).toString(), QStringLiteral("Orvidan X"));
        EXPECT_FALSE(args.at(2).toString().isEmpty());
        EXPECT_EQ(args.at(3).toString(), QString::fromLatin1(c.mode));
    }
}
