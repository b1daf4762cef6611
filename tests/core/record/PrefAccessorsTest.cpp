/*
 * Exercises the typed readers and writers over the global prefs dictionary. Reading is not
 * passive: a reader that finds no entry stores its default, so the first call settles what later
 * ones see. The fixture therefore gives each test an empty dictionary.
 */
#include "core/record/PrefAccessors.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
const QString kPrefKey = QStringLiteral("K");
class Prefs : public ::testing::Test {
protected:
    void SetUp() override { prefs = Dict::make(); }
};
} // namespace

TEST_F(Prefs, FirstReadersDefaultWins)
{
    // The first call stores 5, so the 9 offered next is ignored.
    EXPECT_EQ(prefLong(kPrefKey, 5), 5);
    EXPECT_EQ(prefLong(kPrefKey, 9), 5);
    EXPECT_FALSE(prefBool(QStringLiteral("B"), false));
    EXPECT_TRUE(prefHas(QStringLiteral("B"))); // NO is stored too
    EXPECT_EQ(prefDouble(QStringLiteral("D"), 0.0), 0.0);
    EXPECT_TRUE(prefHas(QStringLiteral("D")));
}

TEST_F(Prefs, PrefObjectWithoutDefaultStoresNothing)
{
    // A null default leaves the key absent, which is why "x" can still become the stored value
    // afterwards and then win over "y".
    EXPECT_EQ(prefObject(kPrefKey, Value()).toString(), QString());
    EXPECT_FALSE(prefHas(kPrefKey));
    EXPECT_EQ(prefObject(kPrefKey, Value(QStringLiteral("x"))).toString(), QStringLiteral("x"));
    EXPECT_EQ(prefObjectOrDefault(kPrefKey, Value(QStringLiteral("y"))).toString(), QStringLiteral("x"));
}

TEST_F(Prefs, ObjectSettersAndRemoval)
{
    setPrefObject(kPrefKey, Value(QStringLiteral("a")));
    // Setting null leaves "a" in place; only the OrRemove form takes null as a removal.
    setPrefObject(kPrefKey, Value());
    EXPECT_EQ(prefs.value(kPrefKey).toString(), QStringLiteral("a"));
    setPrefObjectOrRemove(kPrefKey, Value());
    EXPECT_FALSE(prefHas(kPrefKey));
    setPrefLong(kPrefKey, 0);
    EXPECT_TRUE(prefHas(kPrefKey)); // zero is a stored setting
}

TEST_F(Prefs, LongLongKeepsNumberWidth)
{
    // The 32-bit form covers -2147483647 to 2147483647; -2147483648 would fit too but is kept as
    // Int64.
    const std::vector<std::pair<qint64, Value::Kind>> cases = {
        {3000000000, Value::Kind::Int64}, {-2147483648LL, Value::Kind::Int64},
        {2147483647, Value::Kind::Int32}, {-2147483647, Value::Kind::Int32},
        {0, Value::Kind::Int32},
    };
    for (const auto &[v, kind] : cases) {
        // Without a fresh dictionary the previous number would still be under the key and win over
        // the default v.
        prefs = Dict::make();
        EXPECT_EQ(prefLongLong(kPrefKey, v), v);
        EXPECT_EQ(prefs.value(kPrefKey).kind(), kind) << v;
        setPrefLongLong(QStringLiteral("S"), v);
        EXPECT_EQ(prefs.value(QStringLiteral("S")).kind(), kind) << v;
    }
}

TEST_F(Prefs, ContainersAndToggle)
{
    // The reader hands out the stored container itself, so an append to the temporary shows up in
    // the next read.
    prefArray(kPrefKey).append(Value(qint64(1)));
    EXPECT_EQ(prefArray(kPrefKey).count(), 1);
    prefDic(QStringLiteral("D")).insert(kPrefKey, Value(true));
    EXPECT_TRUE(prefDic(QStringLiteral("D")).value(kPrefKey).toBool());
    EXPECT_TRUE(togglePrefBool(QStringLiteral("T"), false));
    EXPECT_FALSE(togglePrefBool(QStringLiteral("T"), false));
    EXPECT_TRUE(prefHas(QStringLiteral("T")));
}
