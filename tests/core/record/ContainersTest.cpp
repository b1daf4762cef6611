#include "core/record/Accessors.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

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

// Keys come back sorted whatever the order of insertion; a key inserted
// again replaces its value, also with a value taken from the same dictionary.
TEST(Containers, DictKeepsKeysSortedAndReplaces)
{
    Dict d = Dict::make();
    for (const char *k : {"Ort", "Name1", "Zahlart", "Link", "PLZ", "Name1"})
        d.insert(QString::fromLatin1(k), Value(QString::fromLatin1(k).toLower()));
    EXPECT_EQ(d.keys(), (QStringList{u"Link"_s, u"Name1"_s, u"Ort"_s, u"PLZ"_s, u"Zahlart"_s}));
    d.insert(u"Ort"_s, d.value(u"Zahlart"_s));
    EXPECT_EQ(dicString(d, u"Ort"_s), u"zahlart"_s);
    for (auto it = d.entries().cbegin(); it != d.entries().cend(); ++it)
        EXPECT_TRUE(d.value(it.key()).identical(it.value()));
    d.remove(u"Link"_s);
    d.remove(u"Fehlt"_s);
    EXPECT_EQ(d.count(), 4);
    EXPECT_FALSE(d.contains(u"Link"_s));
    EXPECT_TRUE(d.value(u"Link"_s).isNull());
}

// Keys beyond ASCII sort as QString orders them, a key that begins another
// before it, whatever the order they came in, and each is found again.
TEST(Containers, KeysSortInTheTextsOwnOrderBeyondAscii)
{
    const QStringList keys = {u"Ort"_s,    u"ort"_s, u"Öl"_s,  u"O"_s,          u"Ortschaft"_s, u"Z"_s,
                              u"é"_s,      u"A b"_s, u"Ab"_s,  u"\uFFFD"_s,    u"\U0001D11E"_s, u"Straße"_s,
                              u"Strasse"_s};
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    for (const bool reversed : {false, true}) {
        const Dict d = Dict::make();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString &k = keys.at(reversed ? keys.size() - 1 - i : i);
            d.insert(k, Value(k + u"!"_s));
        }
        EXPECT_EQ(d.keys(), sorted);
        for (const QString &k : keys)
            EXPECT_EQ(dicString(d, k), k + u"!"_s);
        EXPECT_FALSE(d.contains(u"Or"_s));
        EXPECT_FALSE(d.contains(u"Orts"_s));
    }
}

// A dictionary made with room for its entries keeps them in its own
// allocation until they outgrow it; either way it reads like any other, a
// handle keeps its identity, and a value taken from its own block can be
// inserted while the block moves.
TEST(Containers, DictMadeWithRoomGrowsAndShrinksLikeAnyOther)
{
    const QStringList keys = {u"Ort"_s, u"Deleted"_s, u"Name1"_s, u"Zahlart"_s, u"Link"_s, u"PLZ"_s, u"Anrede"_s,
                              u"Mark"_s, u"Strasse"_s, u"Land"_s};
    for (const qsizetype room : {0, 1, 3, 10, 40}) {
        SCOPED_TRACE(room);
        const Dict d = Dict::make(room);
        const Dict handle = d;
        std::map<QString, QString> expected;
        for (const QString &k : keys) {
            const QString text = u"1"_s + k.toLower(); // a true text: sets the flag of its key
            d.insert(k, Value(text));
            expected[k] = text;
            // Taken from the block itself, which may move while inserting it.
            const QString copied = k + u"+"_s;
            d.insert(copied, *d.entries().find(k));
            expected[copied] = text;
        }
        EXPECT_TRUE(d.entries().flag(DictEntries::DeletedFlag));
        for (const QString &k : {u"Deleted"_s, u"Anrede+"_s, u"Zahlart"_s, u"Fehlt"_s}) {
            d.remove(k);
            expected.erase(k);
        }
        EXPECT_FALSE(d.entries().flag(DictEntries::DeletedFlag));
        EXPECT_TRUE(d.entries().flag(DictEntries::MarkFlag));
        ASSERT_EQ(d.count(), qsizetype(expected.size()));
        auto want = expected.cbegin();
        for (auto it = d.entries().cbegin(); it != d.entries().cend(); ++it, ++want) {
            EXPECT_EQ(it.key(), want->first);
            EXPECT_EQ(it.value().toString(), want->second);
        }
        EXPECT_TRUE(handle.same(d));
        EXPECT_EQ(dicString(handle, u"PLZ+"_s), u"1plz"_s);
    }
}

// Dictionaries made with room for up to a few dozen entries share slabs by room size:
// one that outgrew its room, or never filled it, gives its place back to
// the slabs of its first size, and the ones made after it keep their
// entries apart from their neighbours'.
TEST(Containers, DictsOfEveryRoomKeepTheirEntriesWhenPlacesAreReused)
{
    std::vector<std::pair<Dict, int>> kept;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<Dict, int>> made;
        for (qsizetype room = 0; room <= 26; ++room)
            for (int k = 0; k < 300; ++k) {
                const Dict d = Dict::make(room);
                const int entries = int(room) + k % 3 - 1; // one fewer, as many, one more
                for (int e = 0; e < entries; ++e)
                    d.insert(u"K"_s + QString::number(e), Value(qint64(k * 10 + e)));
                made.emplace_back(d, k);
            }
        for (const auto &[d, k] : made)
            for (int e = 0; e < d.count(); ++e)
                ASSERT_EQ(dicLong(d, u"K"_s + QString::number(e)), k * 10 + e) << round;
        // Every other one stays to the next round, the rest go back.
        kept.clear();
        for (size_t i = 0; i < made.size(); i += 2)
            kept.push_back(made[i]);
    }
    for (const auto &[d, k] : kept)
        for (int e = 0; e < d.count(); ++e)
            EXPECT_EQ(dicLong(d, u"K"_s + QString::number(e)), k * 10 + e);
}

// Arrays share slabs as dictionaries do: one given back makes room for a
// later one, which starts empty, keeps its elements apart from its
// neighbours' and counts as changed after every change before it.
TEST(Containers, ArraysKeepTheirElementsWhenPlacesAreReused)
{
    std::vector<std::pair<Array, int>> kept;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<Array, int>> made;
        for (int k = 0; k < 3000; ++k) {
            const quint64 before = recordMutationCount();
            const Array a = Array::make();
            ASSERT_EQ(a.count(), 0);
            ASSERT_GT(a.lastChange(), before);
            for (int e = 0; e < k % 4; ++e)
                a.append(Value(qint64(k * 10 + e)));
            made.emplace_back(a, k);
        }
        for (const auto &[a, k] : made) {
            ASSERT_EQ(a.count(), k % 4) << round;
            for (int e = 0; e < a.count(); ++e)
                ASSERT_EQ(a.at(e).toLongLong(), k * 10 + e) << round;
        }
        kept.clear();
        for (size_t i = 0; i < made.size(); i += 2)
            kept.push_back(made[i]);
    }
    for (const auto &[a, k] : kept)
        for (int e = 0; e < a.count(); ++e)
            EXPECT_EQ(a.at(e).toLongLong(), k * 10 + e);
}

// Keys are kept once for all dictionaries: one made over a caller's buffer
// outlives that buffer, and two dictionaries holding an equal key answer
// for it alike, also where one key was inserted before the other.
TEST(Containers, KeysOutliveTheTextsTheyWereMadeFrom)
{
    Dict a = Dict::make();
    Dict b = Dict::make();
    {
        char16_t buffer[] = u"Kurzname";
        a.insert(QString::fromRawData(reinterpret_cast<const QChar *>(buffer), 8), Value(qint64(1)));
        std::fill(std::begin(buffer), std::end(buffer), u'X');
    }
    b.insert(u"Zahlart"_s, Value(qint64(3)));
    b.insert(QString(u"Kurzname"_s).toUpper().toLower().replace(0, 1, u'K'), Value(qint64(2)));
    EXPECT_EQ(a.keys(), QStringList{u"Kurzname"_s});
    EXPECT_EQ(b.keys(), (QStringList{u"Kurzname"_s, u"Zahlart"_s}));
    EXPECT_EQ(dicLong(a, u"Kurzname"_s), 1);
    EXPECT_EQ(dicLong(b, u"Kurzname"_s), 2);
    EXPECT_EQ(&a.entries().cbegin().key(), &b.entries().cbegin().key());
}

// A lookup finds the entry of an equal key whatever the text it is asked
// with: a literal, a text over a buffer whose characters change in place
// (another key, or no key at all, at the same address), texts made and let
// go one after another. In dictionaries of every size around the one where
// the search changes its way.
TEST(Containers, LookupsFindTheKeyTheTextSaysWhereverItLies)
{
    const auto keyText = [](int k) { return u"Spalte"_s + QString::number(k).rightJustified(2, u'0'); };
    for (const int entries : {1, 2, 15, 16, 17, 30}) {
        SCOPED_TRACE(entries);
        const Dict d = Dict::make(entries % 3 == 0 ? entries : 0);
        for (int k = entries - 1; k >= 0; --k) // out of order: the dictionary sorts them
            d.insert(keyText(k), Value(qint64(k)));
        char16_t buffer[] = u"Spalte00";
        const QString overBuffer = QString::fromRawData(reinterpret_cast<const QChar *>(buffer), 8);
        for (int k = 0; k <= entries + 1; ++k) {
            const QString digits = QString::number(k).rightJustified(2, u'0');
            buffer[6] = digits.at(0).unicode();
            buffer[7] = digits.at(1).unicode();
            const qint64 want = k < entries ? k : -1;
            EXPECT_EQ(d.contains(overBuffer) ? dicLong(d, overBuffer) : -1, want) << k;
            const QString made = keyText(k);
            EXPECT_EQ(d.contains(made) ? d.value(made).toLongLong() : -1, want) << k;
        }
        std::fill(std::begin(buffer), std::end(buffer), u'X');
        EXPECT_FALSE(d.contains(overBuffer));
        EXPECT_FALSE(d.contains(u"Spalte"_s));
        EXPECT_FALSE(d.contains(QString()));
        EXPECT_EQ(dicLong(d, u"Spalte00"_s), 0);
    }
}

// An entry keeps its key's number beside its value: the key stays with
// the entry through inserts before it, removals, replaced values and moves
// into a larger block, a value carries no key from the entry it was read
// from, and keys numbered beyond the first 65,536 (a run that met that
// many) answer as the first ones do.
TEST(Containers, EntriesKeepTheirKeysAmongManyKeys)
{
    constexpr int kKeys = 70000;
    const auto keyText = [](int k) { return u"Feld"_s + QString::number(k).rightJustified(5, u'0'); };
    for (int k = 0; k < kKeys; ++k)
        DictEntries::internedKey(keyText(k));
    // Each group: keys from one stretch of numbers, inserted backwards so
    // that every insert lands in front of the entries already there.
    struct Group {
        int first;
        int count;
        qsizetype room;
    };
    const Group groups[] = {{0, 5, 5}, {65530, 12, 4}, {65536, 3, 0}, {kKeys - 40, 40, 2}};
    std::vector<Dict> dicts;
    for (const Group &g : groups) {
        const Dict d = Dict::make(g.room);
        for (int k = g.first + g.count - 1; k >= g.first; --k)
            d.insert(keyText(k), Value(qint64(k)));
        dicts.push_back(d);
    }
    // Values read from one group's entries go into the next group's
    // dictionary under its own keys, as a replacement and as new entries
    // (the last ones first: each is read before it is changed itself).
    for (size_t i = dicts.size() - 1; i-- > 0;) {
        const Dict &from = dicts[i];
        const Dict &to = dicts[i + 1];
        const Group &g = groups[i + 1];
        to.insert(keyText(g.first), *from.entries().cbegin());
        to.insert(keyText(groups[i].first) + u"x"_s, *from.entries().find(keyText(groups[i].first)));
        to.remove(keyText(g.first + 1));
    }
    for (size_t i = 0; i < dicts.size(); ++i) {
        SCOPED_TRACE(i);
        const Dict &d = dicts[i];
        const Group &g = groups[i];
        std::map<QString, qint64> expected;
        for (int k = g.first; k < g.first + g.count; ++k)
            expected[keyText(k)] = k;
        if (i > 0) {
            expected[keyText(g.first)] = groups[i - 1].first;
            expected[keyText(groups[i - 1].first) + u"x"_s] = groups[i - 1].first;
            expected.erase(keyText(g.first + 1));
        }
        ASSERT_EQ(d.count(), qsizetype(expected.size()));
        auto want = expected.cbegin();
        for (auto it = d.entries().cbegin(); it != d.entries().cend(); ++it, ++want) {
            EXPECT_EQ(it.key(), want->first);
            EXPECT_EQ(&it.key(), DictEntries::internedKey(want->first));
            EXPECT_EQ(it.value().toLongLong(), want->second);
        }
        for (const auto &[key, number] : expected) {
            EXPECT_EQ(dicLong(d, key), number) << qPrintable(key);
            const Value *byNumber = d.entries().findInterned(DictEntries::internedKey(key));
            ASSERT_NE(byNumber, nullptr) << qPrintable(key);
            EXPECT_EQ(byNumber->toLongLong(), number) << qPrintable(key);
        }
        // Keys whose numbers share the low bits of a key held (65,536 on),
        // or follow the group's, are not held.
        for (const int k : {g.first + 65536, g.first + 1 + 65536, g.first + g.count}) {
            if (k < kKeys && !expected.contains(keyText(k))) {
                EXPECT_EQ(d.entries().findInterned(DictEntries::internedKey(keyText(k))), nullptr) << k;
            }
        }
    }
}

// Every change of a container's content is counted, except inside an
// UncountedMutations scope; a copied array changes apart from the original.
TEST(Containers, ChangesAreCountedAndCopiesStayApart)
{
    const Dict d = Dict::make();
    const Array a = Array::make();
    const IndexSet s = IndexSet::make();
    const std::function<void()> changes[] = {
        [&] { d.insert(u"A"_s, Value(true)); },
        [&] { d.remove(u"A"_s); },
        [&] { a.append(Value(1)); },
        [&] { a.replace(0, Value(2)); },
        [&] { a.insert(0, Value(3)); },
        [&] { a.removeAt(0); },
        [&] { a.clear(); },
        [&] { s.add(4); },
        [&] { s.remove(4); },
        [&] { s.clear(); },
    };
    for (const auto &change : changes) {
        const quint64 before = recordMutationCount();
        change();
        EXPECT_GT(recordMutationCount(), before);
    }
    const quint64 before = recordMutationCount();
    {
        const UncountedMutations uncounted;
        a.append(Value(5));
    }
    EXPECT_EQ(recordMutationCount(), before);
    const Array c = a.copy();
    c.append(Value(6));
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(c.count(), 2);
}

// The journal names the container of every counted change after a count, in
// turn (a container put into another as a change of that other), and
// answers only as far back as it reaches.
TEST(Containers, JournalNamesTheChangedContainers)
{
    const auto since = [](quint64 count) {
        std::vector<const void *> out;
        if (!changedContainersSince(count, [&out](const void *c) { out.push_back(c); }))
            return std::optional<std::vector<const void *>>(); // no longer kept
        return std::optional(out);
    };
    const Dict d = Dict::make();
    const Array a = Array::make();
    const IndexSet s = IndexSet::make();
    const quint64 start = recordMutationCount();
    d.insert(u"A"_s, Value(true));
    a.append(Value(Dict::make()));
    {
        const UncountedMutations uncounted;
        a.append(Value(1));
    }
    s.add(3);
    Dict().insert(u"B"_s, Value(1));
    a.at(0).toDict().insert(u"C"_s, Value(2));
    const void *inner = a.at(0).toDict().identity();
    using Named = std::vector<const void *>;
    EXPECT_EQ(since(start), Named({d.identity(), a.identity(), s.identity(), nullptr, inner}));
    EXPECT_EQ(since(start + 3), Named({nullptr, inner}));
    EXPECT_EQ(since(recordMutationCount()), Named());

    const quint64 kept = changeJournalSize();
    const quint64 before = recordMutationCount();
    for (quint64 i = 0; i < kept; ++i)
        d.insert(u"A"_s, Value(qint64(i)));
    EXPECT_EQ(since(before), Named(kept, d.identity()));
    EXPECT_FALSE(since(before - 1)); // the caller then looks at everything
}

// A container held in one word keeps its content alive after the last
// handle is gone, tells the identity and last change of either kind, and
// gives its reference back when the last holder goes (the leak check of the
// whole run sees one left behind).
TEST(Containers, HeldContainerKeepsItsContainerAliveAndTellsItsChanges)
{
    std::vector<HeldContainer> held;
    const void *identities[2];
    {
        const Dict d = Dict::make();
        const Array a = Array::make();
        a.append(Value(d));
        held.emplace_back(d);
        held.emplace_back(a);
        identities[0] = d.identity();
        identities[1] = a.identity();
        d.insert(u"A"_s, Value(true));
        EXPECT_EQ(held[0].lastChange(), d.lastChange());
        EXPECT_EQ(held[1].lastChange(), a.lastChange());
        EXPECT_GT(held[0].lastChange(), held[1].lastChange());
        a.append(Value(1));
        EXPECT_EQ(held[1].lastChange(), recordMutationCount());
    }
    // The handles are gone: the held ones still reach the content.
    EXPECT_EQ(held[0].identity(), identities[0]);
    EXPECT_EQ(held[1].identity(), identities[1]);
    const quint64 lastOfArray = held[1].lastChange();
    held[0].prefetch();
    held[1].prefetch();
    // Copied, assigned (to itself too) and moved, each still holds its own.
    HeldContainer copy = held[1];
    HeldContainer other(held[0]);
    other = copy;
    other = std::as_const(other);
    HeldContainer moved(std::move(copy));
    held.insert(held.begin(), HeldContainer(Dict())); // the vector moves them on
    EXPECT_EQ(held[0].identity(), nullptr);
    EXPECT_EQ(held[0].lastChange(), 0u);
    EXPECT_EQ(HeldContainer(Array()).identity(), nullptr);
    EXPECT_EQ(held[2].lastChange(), lastOfArray);
    EXPECT_EQ(other.identity(), identities[1]);
    EXPECT_EQ(moved.identity(), identities[1]);
    held.clear();
    EXPECT_EQ(other.lastChange(), lastOfArray);
}
