/*
 * Drives a RecordStore through its public calls: lookup by Link over a sorted index, new records,
 * cleaning, sorting and the resort put off to a timer. The StoreTest fixture fills a new store
 * with five records whose Links are out of order, so a record's place in the data differs from its
 * place in the index. The two plain tests build their stores themselves with setData and
 * setBaseDic. The global prefs outlives a test, so it is replaced by an empty Dict before each
 * store is used.
 */
#include "framework/RecordStore.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/log/MessageList.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

Dict record(qint64 link, const QString &name)
{
    const Dict d = Dict::make();
    setDicLong(d, QStringLiteral("Link"), link);
    setDicStr(d, QStringLiteral("Name"), name);
    return d;
}

// Keeps the order of the array, so one comparison checks both the contents and the sorting.
QStringList names(const Array &a)
{
    QStringList out;
    for (const Value &v : a.items())
        out << dicString(v.toDict(), QStringLiteral("Name"));
    return out;
}

struct StoreTest : ::testing::Test {
    void SetUp() override
    {
        prefs = Dict::make();
        // The highest Link is 12, so the next new record gets 13. "alpha" and "Ärger" are there
        // for the name sort: by plain character codes both would come after "Zeta".
        for (const auto &[link, name] : std::initializer_list<std::pair<qint64, const char *>>{
                 {7, "Gamma"}, {3, "alpha"}, {12, "Beta"}, {5, "Ärger"}, {9, "Zeta"}})
            store.data().append(record(link, QString::fromUtf8(name)));
    }
    test::FakeClock clock;
    RecordStore store{QStringLiteral("Test")};
};

} // namespace

TEST_F(StoreTest, LookupByLinkThroughTheSortedIndex)
{
    store.useSortLink = true;
    // -2 is neither a position nor the -1 for "not in the index", so the checks below show that
    // the call wrote both values.
    qsizetype dataIdx = -2, sortIdx = -2;
    const Dict found = store.dic4sortLink(12, &dataIdx, &sortIdx);
    EXPECT_EQ(dicString(found, QStringLiteral("Name")), QStringLiteral("Beta"));
    EXPECT_EQ(dataIdx, 2);
    EXPECT_EQ(sortIdx, 4); // 3 5 7 9 12
    EXPECT_EQ(store.linkIndexCount(), 5);

    // A record added since the index was built is found by the tail search.
    const Dict added = store.addListEntry(Dict(), true);
    EXPECT_EQ(dicLong(added, QStringLiteral("Link")), 13);
    const Dict again = store.dic4sortLink(13, &dataIdx, &sortIdx);
    EXPECT_TRUE(again.same(added));
    EXPECT_EQ(dataIdx, 5);
    // -1 says the record was found outside the index, which still holds its five entries.
    EXPECT_EQ(sortIdx, -1);
    EXPECT_EQ(store.linkIndexCount(), 5);

    // A miss leaves the data index as the caller set it, so -7 survives. Callers have to test the
    // returned Dict, not the index.
    dataIdx = -7;
    EXPECT_FALSE(store.dic4sortLink(99, &dataIdx, &sortIdx));
    EXPECT_EQ(dataIdx, -7);
    EXPECT_EQ(sortIdx, -1);

    // Many records taken in one by one (a sync, an import), each looked up
    // as it comes: found at their places, the index not built again.
    for (int i = 0; i < 2500; ++i) {
        const Dict more = store.addListEntry(Dict(), true);
        ASSERT_TRUE(store.dic4sortLink(dicLong(more, QStringLiteral("Link")), &dataIdx).same(more)) << i;
        // The five fixture records and the one added above take positions 0 to 5, so pass i finds
        // its record at 6 + i.
        ASSERT_EQ(dataIdx, 6 + i);
    }
    EXPECT_EQ(store.linkIndexCount(), 5);
}

TEST_F(StoreTest, StaleIndexFallsBackToLinearSearch)
{
    store.useSortLink = true;
    // The first lookup builds the index. It has to come before the reordering, or the index would
    // be built from the new order and nothing would be stale.
    ASSERT_TRUE(store.dic4sortLink(3));
    // Reordering behind the index's back: the stored data index is stale.
    const Value first = store.data().at(0);
    // Moves Gamma to the end, giving the Links 3, 12, 5, 9, 7. The index still sends Link 12 to
    // position 2, where 5 now stands, and the linear search finds it at 1.
    store.data().removeAt(0);
    store.data().append(first);
    QStringList messages;
    setMessageSink([&messages](const QString &text, MessageColor) { messages << text; });
    test::ProtocolCapture log;
    qsizetype dataIdx = -1;
    const Dict found = store.dic4sortLink(12, &dataIdx);
    // The sink holds a reference to the local messages, so it has to be taken out before the test
    // returns.
    setMessageSink({});
    EXPECT_EQ(dicString(found, QStringLiteral("Name")), QStringLiteral("Beta"));
    EXPECT_EQ(dataIdx, 1);
    // The message window gets one line in German; the index's neighbours go
    // to the protocol for support.
    ASSERT_EQ(messages.size(), 1);
    // The text gives Links in hexadecimal: the 12 looked for appears as C. Only the start is
    // compared.
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Test-Daten: Das Verzeichnis der Datensatznummern ist "
                                                         "veraltet (gesucht C, gefunden")))
        << messages.at(0).toStdString();
    EXPECT_EQ(log.entries(ProtocolKind::Error).size(), 1);
}

TEST_F(StoreTest, DuplicateLinksAreReportedOnce)
{
    store.useSortLink = true;
    store.data().append(record(9, QStringLiteral("Zeta 2")));
    test::TestPrompter prompter;
    // One Link is used twice, hence the count of 1. The box belongs to building the index, so the
    // second lookup brings no other.
    prompter.expect(QStringLiteral("Test-Daten: 1 Datensatznummer doppelt vergeben (zuletzt 9)."), QStringLiteral("OK"));
    EXPECT_TRUE(store.dic4sortLink(9));
    EXPECT_TRUE(store.dic4sortLink(9)); // the index is built once
}

TEST_F(StoreTest, NewRecordsGetLinkCreationAndChangeStamps)
{
    // The ClientServer number goes into the Link above its lower 24 bits: 2 gives 0x2000000, and
    // the counter below goes on from the highest Link, 12 + 1 = 13.
    setDicLong(prefs, QStringLiteral("ClientServer"), 2);
    store.setDeleteFlag = true;
    const Dict r = store.addListEntry(Dict(), true);
    EXPECT_EQ(dicLong(r, QStringLiteral("Link")), 0x2000000 + 13);
    EXPECT_TRUE(dicHas(r, QStringLiteral("CreateTime")));
    EXPECT_TRUE(dicHas(r, QStringLiteral("ChangeTime")));
    EXPECT_TRUE(dicBool(r, QStringLiteral("Changed")));
    EXPECT_TRUE(store.listChanged());

    // A copy of a template loses its sync data; without reset nothing else is set.
    const Dict templ = record(50, QStringLiteral("Vorlage"));
    setDicObject(templ, QStringLiteral("ChangeSet"), Value(IndexSet::make()));
    // Clears the flag set by the first new record, so the last check speaks for the copy alone.
    store.setListChanged(false);
    const Dict copy = store.addListEntry(templ, false);
    EXPECT_FALSE(copy.same(templ));
    EXPECT_FALSE(dicHas(copy, QStringLiteral("ChangeSet")));
    // Without reset the copy keeps the Link of its template instead of getting a new number.
    EXPECT_EQ(dicLong(copy, QStringLiteral("Link")), 50);
    EXPECT_FALSE(store.listChanged());
}

TEST_F(StoreTest, CleaningRemovesWorkingKeys)
{
    const Dict r = record(1, QStringLiteral("A"));
    for (const char *key : {"Changed", "Mark", "InUse", "OrgDataIdx", "Debug", "LastPos"})
        setDicLong(r, QString::fromLatin1(key), 1);
    // Empty here, both arrays go entirely. The second half puts an entry into AnhangArray to show
    // that entries are cleaned too.
    setDicObject(r, QStringLiteral("SyncArray"), Value(Array::make()));
    setDicObject(r, QStringLiteral("AnhangArray"), Value(Array::make()));
    RecordStore::cleanAllQuit(r);
    EXPECT_EQ(r.keys(), (QStringList{QStringLiteral("Link"), QStringLiteral("Name")}));

    const Dict attachment = Dict::make();
    setDicBool(attachment, QStringLiteral("Changed"), true);
    // An empty text counts as nothing to keep: its key goes along with Changed, and Path alone is
    // left. The entry is checked through the same Dict that was put into the list.
    attachment.insert(QStringLiteral("Name"), Value(QString()));
    setDicStr(attachment, QStringLiteral("Path"), QStringLiteral("x.pdf"));
    const Array list = Array::make();
    list.append(attachment);
    setDicObject(r, QStringLiteral("AnhangArray"), Value(list));
    RecordStore::cleanAllQuit(r);
    EXPECT_EQ(attachment.keys(), QStringList{QStringLiteral("Path")});
}

TEST_F(StoreTest, SortingIsStableAndStoresTheChoice)
{
    store.useSortLink = true;
    // Builds the index, so that the count of 0 after sorting shows it was dropped. Its stored
    // positions would be wrong in the new order.
    ASSERT_TRUE(store.dic4sortLink(3));
    store.sortData(QStringLiteral("Name"), true);
    EXPECT_EQ(names(store.data()),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Ärger"), QStringLiteral("Beta"),
                           QStringLiteral("Gamma"), QStringLiteral("Zeta")}));
    EXPECT_EQ(dicString(store.baseDic(), QStringLiteral("SortKey")), QStringLiteral("Name"));
    EXPECT_TRUE(dicBool(store.baseDic(), QStringLiteral("SortReverse"))); // YES means ascending
    EXPECT_EQ(store.linkIndexCount(), 0);

    store.sortData(QStringLiteral("Link"), false);
    EXPECT_EQ(names(store.data()).first(), QStringLiteral("Beta"));
    // Descending is stored by leaving the key out, so a missing SortReverse has to be read as
    // descending.
    EXPECT_FALSE(dicHas(store.baseDic(), QStringLiteral("SortReverse")));

    // Equal keys keep their order; absent values come first ascending.
    for (const Value &v : store.data().items())
        setDicLong(v.toDict(), QStringLiteral("Gruppe"), dicLong(v.toDict(), QStringLiteral("Link")) % 2);
    const QStringList before = names(store.data());
    store.sortData(QStringLiteral("Gruppe"), true);
    QStringList evens, odds;
    // Only Beta, with Link 12, has the remainder 0. The sort by Link before this left Beta, Zeta,
    // Gamma, Ärger, alpha, so Beta comes first and the other four follow in just that order.
    for (const QString &n : before)
        (n == QStringLiteral("Beta") ? evens : odds) << n;
    EXPECT_EQ(names(store.data()), evens + odds);
}

TEST_F(StoreTest, DeferredResortRunsOnceAfterTheCountdown)
{
    // Writing the choice straight into the base Dict sorts nothing yet. The data stays in fixture
    // order until the countdown ends.
    setDicStr(store.baseDic(), QStringLiteral("SortKey"), QStringLiteral("Link"));
    setDicBool(store.baseDic(), QStringLiteral("SortReverse"), true);
    int resorted = 0;
    store.onResorted = [&resorted] { ++resorted; };
    // 500 takes two timer calls to run out; the 250 in the last test takes one. Once run out,
    // further calls do not sort again.
    store.sortTimer = 500;
    store.timer();
    EXPECT_EQ(resorted, 0);
    store.timer();
    EXPECT_EQ(resorted, 1);
    EXPECT_EQ(names(store.data()).first(), QStringLiteral("alpha"));
    store.timer();
    EXPECT_EQ(resorted, 1);
}

TEST(RecordStore, NoRecordWhenTheLinkCounterIsUsedUp)
{
    prefs = Dict::make();
    RecordStore store(QStringLiteral("Einheiten"));
    store.setData(Array::make());
    store.setBaseDic(Dict::make());
    const Dict top = store.addListEntry(Dict(), true);
    // The Dict returned is the record held by the store, so this puts the counter at the top of
    // its 24 bits. One more would be 0x1000000 and run into the bits of the ClientServer number.
    setDicLong(top, QStringLiteral("Link"), 0xFFFFFF);
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Listbox-Zähler am Anschlag"), QStringLiteral("OK"));
    // The refusal is an empty Dict and nothing is appended, so a caller has to test the result
    // before filling it.
    EXPECT_FALSE(store.addListEntry(Dict(), true));
    EXPECT_EQ(store.data().count(), 1);
}

namespace {
// Numbers sort by a pair rule: records with a prefix letter after all
// plain numbers, whatever their number ("Nr" of contacts is such a key).
class PairRuleStore : public RecordStore {
public:
    PairRuleStore() : RecordStore(QStringLiteral("Personen")) {}

protected:
    std::optional<int> compareRecords(const Dict &a, const Dict &b, const QString &key) const override
    {
        if (key != QStringLiteral("Nr"))
            return std::nullopt;
        const QString x = dicString(a, key), y = dicString(b, key);
        const bool px = !x.isEmpty() && x.at(0).isLetter(), py = !y.isEmpty() && y.at(0).isLetter();
        if (px != py)
            return px ? 1 : -1;
        // Plain numbers compare by value, so 12 comes before 100. toInt gives 0 for texts such as
        // "K7", so between two prefixed ones the difference is 0 and the text comparison puts A1
        // before K7.
        return x.toInt() - y.toInt() + (px ? x.compare(y) : 0);
    }
};
} // namespace

TEST(RecordStore, PairRuleDecidesTheSortAlsoWhenDeferred)
{
    prefs = Dict::make();
    PairRuleStore store;
    store.setData(Array::make());
    store.setBaseDic(Dict::make());
    for (const char *nr : {"K7", "12", "3", "A1", "100"}) {
        const Dict d = Dict::make();
        setDicStr(d, QStringLiteral("Nr"), QString::fromLatin1(nr));
        setDicStr(d, QStringLiteral("Name"), QString::fromLatin1(nr));
        store.data().append(Value(d));
    }
    store.sortData(QStringLiteral("Nr"), true);
    const QStringList ascending{QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("100"), QStringLiteral("A1"),
                                QStringLiteral("K7")};
    EXPECT_EQ(names(store.data()), ascending);
    setDicBool(store.baseDic(), QStringLiteral("SortReverse"), false);
    store.sortTimer = 250;
    store.timer();
    QStringList descending = ascending;
    // A plain reversal is the right expectation only because no two numbers are equal; a stable
    // sort keeps equal ones in their old order in both directions.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(names(store.data()), descending);
}
