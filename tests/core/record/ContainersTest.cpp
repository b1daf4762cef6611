#include "core/record/Accessors.h"

#include <gtest/gtest.h>

using namespace orv;

// A container taken out of a record and changed is changed in the record,
// however deep it sits.
TEST(Containers, ReferenceSemanticsThroughNesting)
{
    Dict store = Dict::make();
    Array clients = dicArray(store, QStringLiteral("ClientsArray"));
    Dict client = Dict::make();
    clients.append(Value(client));
    setDicLong(client, QStringLiteral("ClientNo"), 2);
    Dict again = dicArray(store, QStringLiteral("ClientsArray")).at(0).toDict();
    EXPECT_TRUE(again.same(client));
    EXPECT_EQ(dicLong(again, QStringLiteral("ClientNo")), 2);
    dicDic(again, QStringLiteral("Sub")).insert(QStringLiteral("X"), Value(true));
    EXPECT_TRUE(dicBool(dicDic(client, QStringLiteral("Sub")), QStringLiteral("X")));
}

TEST(Containers, RemovalByIdentityNotEquality)
{
    Array list = Array::make();
    Dict a = Dict::make(), b = Dict::make(); // equal content, different records
    list.append(Value(a));
    list.append(Value(b));
    EXPECT_TRUE(list.removeIdentical(Value(b)));
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.at(0).toDict().same(a));
    EXPECT_FALSE(list.removeIdentical(Value(Dict::make())));
}

TEST(Containers, IndexSetRanges)
{
    IndexSet s = IndexSet::make();
    for (quint64 i : {5, 1, 2, 3, 7, 6})
        s.add(i);
    EXPECT_EQ(s.ranges(), (QList<IndexSet::Range>{{1, 3}, {5, 3}}));
    s.add(4);
    EXPECT_EQ(s.ranges(), (QList<IndexSet::Range>{{1, 7}}));
    s.remove(4);
    EXPECT_FALSE(s.contains(4));
    EXPECT_TRUE(s.contains(7));
    EXPECT_EQ(s.count(), 6u);
    s.addRange(std::numeric_limits<quint64>::max() - 1, 5); // clamps at the top
    EXPECT_TRUE(s.contains(std::numeric_limits<quint64>::max() - 1));
}

TEST(Containers, NullHandlesReadEmptyAndIgnoreWrites)
{
    Dict d;
    d.insert(QStringLiteral("A"), Value(true));
    EXPECT_EQ(d.count(), 0);
    Array a;
    a.append(Value(true));
    EXPECT_EQ(a.count(), 0);
    EXPECT_TRUE(a.at(3).isNull());
    IndexSet s;
    s.add(1);
    EXPECT_FALSE(s.contains(1));
}
