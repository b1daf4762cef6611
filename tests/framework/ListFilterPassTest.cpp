// A list's rows between two recalculations: they keep showing the records
// they were made of while the store adds, deletes and re-sorts its records,
// and the next key typed into the search sees the store as it is then.

#include "framework/ListFilterPass.h"
#include "core/record/Accessors.h"
#include "core/record/RecordPass.h"
#include "core/record/Value.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace orv;

namespace {

Dict namedRecord(const QString &name)
{
    const Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), name);
    return d;
}

struct ListFilterPassTest : ::testing::Test {
    void SetUp() override
    {
        data = Array::make();
        for (const char *name : {"a1", "b2", "a3", "a4", "b5", "a6"})
            data.append(Value(namedRecord(QString::fromLatin1(name))));
    }

    // One recalculation as a key typed into the search starts it; `other`
    // is shown besides when it passes the search (a record from elsewhere).
    void typed(const QString &search, const Dict &other = Dict())
    {
        ListFilterPass::Setup setup;
        setup.data = data;
        setup.search = search;
        setup.narrowable = true;
        setup.typing = true;
        setup.wordTest = [](const Dict &record, const QString &word) {
            return dicString(record, QStringLiteral("Name")).contains(word);
        };
        pass.begin(setup);
        for (const Dict &record : RecordPass(pass.searchedRecords()))
            pass.addIfSearched(record);
        if (other)
            pass.addIfSearched(other);
        pass.end(-1);
    }

    // The names of the rows, read row by row and through the rows' array.
    QStringList shown() const
    {
        QStringList names, fromArray;
        for (qsizetype r = 0; r < pass.rowCount(); ++r)
            names << dicString(pass.rowRecord(r), QStringLiteral("Name"));
        for (const Value &v : pass.rows().items())
            fromArray << dicString(v.toDict(), QStringLiteral("Name"));
        EXPECT_EQ(names, fromArray);
        return names;
    }

    Array data;
    ListFilterPass pass;
};

} // namespace

TEST_F(ListFilterPassTest, RowsKeepTheirRecordsWhileTheStoreChangesAndTheNextKeySeesTheChange)
{
    typed(QStringLiteral("a"));
    ASSERT_EQ(shown(), (QStringList{"a1", "a3", "a4", "a6"}));
    const Dict a3 = pass.rowRecord(1);
    const Array before = pass.rows();

    // The store deletes a shown record (its last handle outside the list
    // goes), adds one in front and sorts the other way round.
    data.removeAt(2);
    data.insert(0, Value(namedRecord(QStringLiteral("a0"))));
    QList<Value> items = data.items();
    std::reverse(items.begin(), items.end());
    data.clear();
    for (const Value &v : items)
        data.append(v);
    items.clear();

    EXPECT_EQ(shown(), (QStringList{"a1", "a3", "a4", "a6"}));
    EXPECT_TRUE(pass.rowRecord(1).same(a3));
    for (qsizetype r = 0; r < pass.rowCount(); ++r)
        EXPECT_TRUE(pass.rowRecord(r).same(before.at(r).toDict())) << r;

    // The next key looks at the whole store again, in its new order.
    typed(QStringLiteral("a"));
    EXPECT_EQ(shown(), (QStringList{"a6", "a4", "a1", "a0"}));
    typed(QStringLiteral("a4"));
    EXPECT_EQ(shown(), QStringList{"a4"});
    typed(QStringLiteral("a"));
    EXPECT_EQ(shown(), (QStringList{"a6", "a4", "a1", "a0"}));
}

TEST_F(ListFilterPassTest, ARecordFromOutsideTheStoreIsShownAndNarrowsNothing)
{
    const Dict outside = namedRecord(QStringLiteral("a9"));
    typed(QStringLiteral("a"), outside);
    EXPECT_EQ(shown(), (QStringList{"a1", "a3", "a4", "a6", "a9"}));
    EXPECT_TRUE(pass.rowRecord(4).same(outside));
    // A copy of a record's handle is the same record, wherever it was read.
    typed(QStringLiteral("a6"), data.at(5).toDict());
    EXPECT_EQ(shown(), (QStringList{"a6", "a6"}));
    EXPECT_TRUE(pass.rowRecord(0).same(pass.rowRecord(1)));
    // Typed on, the rows of the store are looked at again in full.
    data.append(Value(namedRecord(QStringLiteral("a66"))));
    typed(QStringLiteral("a66"));
    EXPECT_EQ(shown(), QStringList{"a66"});
    // Outside the rows there is no record.
    EXPECT_FALSE(pass.rowRecord(1));
    EXPECT_FALSE(pass.rowRecord(-1));
    pass.clearRows();
    EXPECT_EQ(pass.rowCount(), 0);
    EXPECT_EQ(pass.rows().count(), 0);
}
