/*
 * Checks the life of an article in the store: creation from nothing or from a template, numbering,
 * lookup by number and by Link, and removal in two stages. Tests put records into the shared
 * ClArtikel store, call the free functions that work on it, and then look at both the returned
 * handle and the store's data. The expected results also depend on preferences and on prompts,
 * which a TestPrompter answers in the order they were announced.
 */
#include "articles/ArtikelStore.h"
#include "contacts/ClPerson.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct ArtikelStoreTest : ::testing::Test {
    void SetUp() override { test::freshArticleFirm(); }
    // NewBlankArticle puts people into the shared ClPerson store, and the next test must not find
    // them.
    void TearDown() override { ClPerson::adr4c()->setData(Array::make()); }
    test::FakeClock clock;
    ClArtikel &store = *ClArtikel::adr4c();
};

// Stores an article with the given number and returns the handle to the stored record, so that
// same() can identify it later.
Dict numbered(const char *nr, bool deleted = false)
{
    const Dict a = test::article({{"ArtklNr", Value(QString::fromLatin1(nr))}});
    setDicBool(a, artkey::kDeleted, deleted);
    return test::stored(a);
}

} // namespace

TEST_F(ArtikelStoreTest, NewBlankArticle)
{
    // The supplier's name comes from this address record. In Muster<Erika the part after the sign
    // goes first, so the supplier row of the new article reads Erika Muster.
    const Dict supplier = test::article({{"Link", Value(qint64(42))}});
    const Dict billing = test::article({{"Name1", Value(QStringLiteral("Muster<Erika"))}});
    dicArray(supplier, QStringLiteral("PersAdrArray")).append(Value(billing));
    const Array people = Array::make();
    people.append(Value(supplier));
    ClPerson::adr4c()->setData(people);
    // A supplier filter in force makes the new article start with a row for that supplier, with
    // its link, its name and one purchase price row.
    store.liefFilterLink = 42;
    setPrefBool(QStringLiteral("DefaultNetto"), true);
    setDicLong(secData, QStringLiteral("MitarbeiterLink"), 9);

    QStringList warned;
    store.hooks.warnNotConnected = [&warned](const QString &what) { warned << what; };
    const Dict a = newArtikelDic(Dict(), true, true);
    // The hook holds a reference to the local list, so it has to be cleared before the test ends,
    // as the store lives on.
    store.hooks.warnNotConnected = nullptr;
    EXPECT_EQ(warned, QStringList{QStringLiteral("Artikelnummern")});
    EXPECT_EQ(store.data().count(), 1);
    EXPECT_TRUE(store.data().at(0).toDict().same(a));
    EXPECT_EQ(dicLong(a, artkey::kMwstIdx), 2);
    EXPECT_GT(dicLong(a, artkey::kLink), 0);
    EXPECT_EQ(dicLong(a, QStringLiteral("Pos")), 1);
    EXPECT_EQ(dicLong(a, QStringLiteral("Mitarbeiter")), 9);
    EXPECT_TRUE(dicBool(a, artkey::kNetto));
    EXPECT_TRUE(dicBool(a, artkey::kEuro));
    EXPECT_TRUE(a.contains(QStringLiteral("CreateTime")));
    EXPECT_FALSE(a.contains(artkey::kNr)); // "PresetArtklNr" is off
    EXPECT_EQ(getLiefLong(a, 0, artkey::kLiefLink), 42);
    EXPECT_EQ(getLiefString(a, 0, artkey::kLiefName), QStringLiteral("Erika Muster"));
    EXPECT_EQ(dicArray(dicArray(a, artkey::kLiefArray).at(0).toDict(), artkey::kEkArray).count(), 1);
    const Dict text = dicArray(a, artkey::kTextArray).at(0).toDict();
    EXPECT_EQ(dicLong(text, artkey::kLink), 1);
    EXPECT_EQ(dicString(text, QStringLiteral("Name")), QStringLiteral("Infotext Name 1"));
    EXPECT_TRUE(store.listChanged());

    // A temporary article gets neither Link nor creation time.
    const Dict temp = newArtikelDic(Dict(), false, false);
    EXPECT_FALSE(temp.contains(artkey::kLink));
    EXPECT_FALSE(temp.contains(QStringLiteral("CreateTime")));
    // The temporary article is still added to the store's data, which now holds two records, one
    // of them without a Link.
    EXPECT_EQ(store.data().count(), 2);
}

TEST_F(ArtikelStoreTest, CopyOfATemplate)
{
    const Dict templ = newArtikelDic(Dict(), true, true);
    setVkPreis(templ, 0, 1999);
    setLiefString(templ, 0, artkey::kBestellNr, QStringLiteral("X-1"));
    setArtklInfotext(templ, 0, AttrString{QStringLiteral("Text"), {}});
    // These figures, the calendar id, the attachment and the sync mark belong to the template
    // alone. They are set so that their absence from the copy proves something.
    for (const char *key : {"Bestand", "Verkauft", "Umsatz", "Gewinn"})
        setDicLong(templ, QString::fromLatin1(key), 500);
    setDicStr(templ, QStringLiteral("IcalId"), QStringLiteral("cal-1"));
    dicArray(templ, QStringLiteral("AnhangArray")).append(Value(Dict::make()));
    markChanged(templ, 0);
    // The creation times are compared strictly below, so the clock has to move on before the copy
    // is made.
    clock.advanceSeconds(60);

    // The copy is a separate record with its own Link, creation time and position; prices,
    // supplier data and texts are taken over.
    const Dict copy = newArtikelDic(templ, true, true);
    EXPECT_FALSE(copy.same(templ));
    EXPECT_EQ(getVkPreis(copy, 0), 1999);
    EXPECT_EQ(getLiefString(copy, 0, artkey::kBestellNr), QStringLiteral("X-1"));
    EXPECT_EQ(getArtklInfotext(copy, 0).text, QStringLiteral("Text"));
    EXPECT_NE(dicLong(copy, artkey::kLink), dicLong(templ, artkey::kLink));
    EXPECT_GT(dicDate(copy, QStringLiteral("CreateTime")).secs, dicDate(templ, QStringLiteral("CreateTime")).secs);
    for (const char *key : {"Bestand", "Verkauft", "Umsatz", "Gewinn", "IcalId", "AnhangArray", "SyncArray"})
        EXPECT_FALSE(copy.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(dicLong(copy, QStringLiteral("Pos")), 2);
}

TEST_F(ArtikelStoreTest, NextFreeArticleNumber)
{
    numbered("100");
    numbered("101");
    numbered("250", true); // deleted numbers are free
    // A wanted number that is free is used as it is, so 50 stays 50. A taken one moves up to the
    // next free number: 100 and 101 are in use, so 102. With 0 the highest number in use counts,
    // plus one; 250 is left out because its article is deleted.
    const struct {
        qint64 next;
        const char *expected;
    } cases[] = {{100, "102"}, {0, "102"}, {50, "50"}, {101, "102"}};
    for (const auto &c : cases) {
        setPrefLong(QStringLiteral("NextArtklNr"), c.next);
        // The record is not stored, so the number it gets does not count as taken in the next
        // case.
        const Dict a = Dict::make();
        set_artkl_nr(a, true);
        EXPECT_EQ(dicString(a, artkey::kNr).toStdString(), c.expected) << c.next;
        EXPECT_EQ(prefLong(QStringLiteral("NextArtklNr"), -1), c.next); // not advanced
    }
    const Dict none = Dict::make();
    set_artkl_nr(none, false);
    EXPECT_FALSE(none.contains(artkey::kNr));

    setPrefBool(QStringLiteral("PresetArtklNr"), true);
    setPrefLong(QStringLiteral("NextArtklNr"), 100);
    EXPECT_EQ(dicString(newArtikelDic(Dict(), true, true), artkey::kNr), QStringLiteral("102"));

    // A number with letters after its digits counts by its digits.
    numbered("160a");
    // 160a occupies 160. It is the highest number for a start at 0 and blocks a start at 160, so
    // both lead to 161.
    for (const auto &[next, expected] : {std::pair{qint64(0), "161"}, std::pair{qint64(160), "161"}}) {
        setPrefLong(QStringLiteral("NextArtklNr"), next);
        const Dict a = Dict::make();
        set_artkl_nr(a, true);
        EXPECT_EQ(dicString(a, artkey::kNr).toStdString(), expected) << next;
    }
}

TEST_F(ArtikelStoreTest, FindByNumber)
{
    numbered("a1", true);
    const Dict lower = numbered("a1");
    const Dict upper = numbered("A1");
    qsizetype index = -1;
    // The deleted a1 at index 0 is passed over, which gives index 1. Case matters here, so A1 is a
    // different article.
    EXPECT_TRUE(findArtklByNr(QStringLiteral("a1"), false, Dict(), -1, &index).same(lower));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(findArtklByNr(QStringLiteral("A1"), false).same(upper));
    // The third argument is a record to leave out, and A1 does not stand in for the excluded a1.
    EXPECT_FALSE(findArtklByNr(QStringLiteral("a1"), false, lower));

    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("Artikelnummer X9"), QStringLiteral("OK"));
        prompter.expect(QStringLiteral("aus Fakturierungssatz 17"), QStringLiteral("OK"));
        EXPECT_FALSE(findArtklByNr(QStringLiteral("X9"), true));
        // The fourth argument adds the billing record to the message; the call before leaves it
        // out.
        EXPECT_FALSE(findArtklByNr(QStringLiteral("X9"), true, Dict(), 17));
        EXPECT_EQ(prompter.pendingSteps(), 0);
    }

    // While an import keeps the array sorted by number: bisection, case-insensitive.
    store.setData(Array::make());
    // Bisection needs the data in order without regard to case, as it is here. Plain character
    // order would put all capitals before a20 and c40.
    for (const char *nr : {"A10", "a20", "B30", "c40", "D50"})
        numbered(nr);
    // Set only once all five are stored in order, because lookups rely on it from then on.
    store.artklSortedByNr = true;
    for (const char *nr : {"a10", "A20", "b30", "C40", "d50"}) {
        const Dict found = findArtklByNr(QString::fromLatin1(nr), false, Dict(), -1, &index);
        ASSERT_TRUE(found) << nr;
        EXPECT_EQ(dicString(found, artkey::kNr).toLower(), QString::fromLatin1(nr).toLower());
    }
    // One miss lies between two entries, the other behind the last, so the search has to end in
    // both places.
    EXPECT_FALSE(findArtklByNr(QStringLiteral("A15"), false));
    EXPECT_FALSE(findArtklByNr(QStringLiteral("Z99"), false));
}

TEST_F(ArtikelStoreTest, LookupByLinkWarnsUntilSilenced)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    EXPECT_TRUE(artklDicForLink(dicLong(a, artkey::kLink)).same(a));
    EXPECT_FALSE(artklDicForLink(999)); // no text: silent
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Schraube"), QStringLiteral("OK"));
    // This answer silences later warnings. The third failing call below announces no step, and
    // shown() stays at two.
    prompter.expect(QStringLiteral("aus Fakturierungssatz 12/2026"), QStringLiteral("Nicht mehr melden"));
    EXPECT_FALSE(artklDicForLink(999, QStringLiteral("Schraube")));
    EXPECT_FALSE(artklDicForLink(999, QStringLiteral("Schraube"), 3, 12, 2026));
    EXPECT_FALSE(artklDicForLink(999, QStringLiteral("Schraube"))); // silenced now
    EXPECT_EQ(prompter.pendingSteps(), 0);
    EXPECT_EQ(prompter.shown().size(), 2);
}

TEST_F(ArtikelStoreTest, RemoveSoftlyThenForGood)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    const Dict b = newArtikelDic(Dict(), true, true);
    const qint64 linkB = dicLong(b, artkey::kLink);
    setDicBool(a, QStringLiteral("Mark"), true);
    // Creating the articles has marked the list as changed, so the flag is cleared to show that
    // the removal sets it itself.
    store.setListChanged(false);

    // The first call only flags the article and drops its Mark, so both records remain in the
    // data.
    removeArtikel(a, true, true, false);
    EXPECT_TRUE(dicBool(a, artkey::kDeleted));
    EXPECT_FALSE(a.contains(QStringLiteral("Mark")));
    EXPECT_EQ(store.data().count(), 2);
    EXPECT_TRUE(store.listChanged());

    removeArtikel(a, true, true, false); // already flagged: now it goes
    EXPECT_EQ(store.data().count(), 1);
    EXPECT_FALSE(hasSyncData(a));
    // With these arguments the article goes at once, although it was never flagged as deleted.
    removeArtikel(b, false, false, false);
    EXPECT_EQ(store.data().count(), 0);
    // The store is empty by now, so the next Link cannot come from the highest one still present.
    EXPECT_FALSE(artklDicForLink(linkB));
    // The Link of an article removed for good is not given again.
    EXPECT_EQ(dicLong(newArtikelDic(Dict(), true, true), artkey::kLink), linkB + 1);
}
