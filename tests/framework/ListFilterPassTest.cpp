// A list's rows between two recalculations: they keep showing the records
// they were made of while the store adds, deletes and re-sorts its records,
// and the next key typed into the search sees the store as it is then.

#include "framework/ListFilterPass.h"
#include "core/record/Accessors.h"
#include "core/record/RecordPass.h"
#include "core/record/Value.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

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
    void typed(const QString &search, const Dict &other = Dict()) { recalculate(search, true, false, other); }

    // The same as a list window runs it, which takes the rows the pass kept
    // for a search typed back to and fills nothing then; answers whether it
    // did so. `typing` false: recalculated for another reason.
    bool recalculate(const QString &search, bool typing, bool keepRows, const Dict &other = Dict(),
                     qint64 filter = 0)
    {
        ListFilterPass::Setup setup;
        setup.data = data;
        setup.search = search;
        setup.filter = filter;
        setup.narrowable = true;
        setup.typing = typing;
        setup.keepRows = keepRows;
        setup.wordTest = [](const Dict &record, const QString &word) {
            return dicString(record, QStringLiteral("Name")).contains(word);
        };
        pass.begin(setup);
        const bool kept = pass.rowsKept();
        qint64 live = 0;
        if (!kept) {
            for (const Dict &record : RecordPass(pass.searchedRecords())) {
                ++live;
                pass.addIfSearched(record);
            }
            if (other)
                pass.addIfSearched(other);
        }
        allCount = pass.end(kept ? -1 : live);
        return kept;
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
    qint64 allCount = -1;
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

// A search typed back to (Backspace) takes the rows it had, with the count
// of the store's records, while nothing changed; a record changed or added
// between the keys, another filter, a recalculation for another reason in
// between or a caller that fills itself make the pass look again.
TEST_F(ListFilterPassTest, ASearchTypedBackToTakesItsRowsWhileNothingChanged)
{
    const struct {
        const char *what;
        std::function<void(ListFilterPassTest &)> between; // after "a4", before the key back to "a"
        bool kept;
        QStringList rows;
    } cases[] = {
        {"nothing changed", [](ListFilterPassTest &) {}, true, {"a1", "a3", "a4", "a6"}},
        {"a record renamed",
         [](ListFilterPassTest &t) { setDicStr(t.data.at(1).toDict(), QStringLiteral("Name"), QStringLiteral("a2")); },
         false, {"a1", "a2", "a3", "a4", "a6"}},
        {"a record added", [](ListFilterPassTest &t) { t.data.append(Value(namedRecord(QStringLiteral("a7")))); },
         false, {"a1", "a3", "a4", "a6", "a7"}},
        {"recalculated for another reason", [](ListFilterPassTest &t) { t.recalculate(QStringLiteral("a4"), false, true); },
         false, {"a1", "a3", "a4", "a6"}},
        {"another filter",
         [](ListFilterPassTest &t) { t.recalculate(QStringLiteral("a4"), true, true, Dict(), 3); }, false,
         {"a1", "a3", "a4", "a6"}},
    };
    const Dict outside = namedRecord(QStringLiteral("a4")); // made before the keys: making it is a change
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pass.clearRows();
        recalculate(QString(), false, true);
        EXPECT_FALSE(recalculate(QStringLiteral("a"), true, true));
        EXPECT_FALSE(recalculate(QStringLiteral("a4"), true, true));
        ASSERT_EQ(shown(), QStringList{"a4"});
        c.between(*this);
        EXPECT_EQ(recalculate(QStringLiteral("a"), true, true), c.kept);
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(allCount, data.count());
        // The rows of a record the window marked are found by identity.
        EXPECT_EQ(pass.rowsOf({data.at(3).toDict(), outside}),
                  QList<qsizetype>{c.rows.indexOf(QStringLiteral("a4"))});
        // Typed on and back to the start, the rows of every step come back.
        EXPECT_FALSE(recalculate(QStringLiteral("a6"), true, true));
        EXPECT_TRUE(recalculate(QStringLiteral("a"), true, true));
        EXPECT_EQ(shown(), c.rows);
        EXPECT_TRUE(recalculate(QString(), true, true) || !c.kept);
        EXPECT_EQ(pass.rowCount(), data.count());
        // A caller that fills itself is never handed rows.
        EXPECT_FALSE(recalculate(QStringLiteral("a6"), true, false));
        EXPECT_FALSE(recalculate(QStringLiteral("a"), true, false));
        EXPECT_EQ(shown(), c.rows);
    }
}
