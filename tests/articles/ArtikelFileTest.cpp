/*
 * Takes the article store through its file and checks what is kept, converted, dropped or refused.
 * The file tests build records in memory, let saveAndRestart() write them and empty the store,
 * then call store.load() and find the articles again by their link. Store, store table and
 * preferences are global, so SetUp() makes them anew before every test. listChanged() after a load
 * tells whether a conversion altered something. The test of received articles needs no file and
 * drives postTrans() and timer() directly.
 */
#include "articles/ArtikelLegacyRecord.h"
#include "articles/ArtikelStore.h"
#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/log/MessageList.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/StoreFile.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

struct ArtikelFileTest : ::testing::Test {
    void SetUp() override
    {
        test::freshArticleFirm();
        g.dataFolder = dir.path() + u'/';
        store.setFilepath(dir.filePath(QStringLiteral("Artikel")));
        setMessageSink([this](const QString &text, MessageColor color) {
            lines << text;
            if (color == MessageColor::Red)
                redLines << text;
        });
    }
    // The sink holds this; left in place it would write into a fixture that is gone.
    void TearDown() override { setMessageSink({}); }

    // Saves as the program does, then starts the firm's store afresh.
    void saveAndRestart(bool quit = true)
    {
        // With quit set, clean() also takes out working keys such as Mark. After the save the
        // table is reset, so what a test loads next can come from the file alone.
        store.clean(quit);
        ASSERT_EQ(saveStoreFile(store.filepath(),
                                {{&storeTable()[kSlotArtikel], storeTable()[kSlotArtikel].count},
                                 {&storeTable()[kSlotArtikel2], 0}},
                                store.baseDic(), false),
                  0);
        resetStoreTable();
        iniArtikelStore();
        store.setFilepath(dir.filePath(QStringLiteral("Artikel")));
    }

    // The root as files of older versions have it: no conversion done yet.
    Dict oldRoot()
    {
        // Changes the live root, not a copy: Dict is a handle, so a caller that ignores the result
        // still gets the old root. With both marks gone, the next load converts.
        const Dict root = store.baseDic();
        root.remove(QStringLiteral("Conv11_5"));
        root.remove(QStringLiteral("Conv11_7_6_7"));
        return root;
    }

    QTemporaryDir dir;
    test::FakeClock clock;
    // Bound before SetUp() runs and used across every restart, so iniArtikelStore() must go on
    // using the same store object.
    ClArtikel &store = *ClArtikel::adr4c();
    QStringList lines, redLines;
};

QStringList unitNames(const Array &units)
{
    QStringList names;
    for (const Value &v : units.items())
        names << dicString(v.toDict(), QStringLiteral("Name"));
    return names;
}

} // namespace

TEST_F(ArtikelFileTest, SaveAndLoadKeepEveryArticle)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    setDicStr(a, artkey::kBezeich, QStringLiteral("Schraube M4"));
    setVkPreis(a, 0, 1999);
    setDicBool(a, QStringLiteral("Mark"), true);
    const Dict b = newArtikelDic(a, true, true);
    setDicStr(b, artkey::kNr, QStringLiteral("B-7"));
    const qint64 linkA = dicLong(a, artkey::kLink), linkB = dicLong(b, artkey::kLink);
    saveAndRestart();

    EXPECT_EQ(store.data().count(), 0);
    ASSERT_EQ(store.load(), 0);
    EXPECT_FALSE(store.listChanged()); // a file of this version needs no conversion
    ASSERT_EQ(store.data().count(), 2);
    const Dict a2 = artklDicForLink(linkA);
    EXPECT_EQ(dicString(a2, artkey::kBezeich), QStringLiteral("Schraube M4"));
    EXPECT_EQ(getVkPreis(a2, 0), 1999);
    EXPECT_FALSE(a2.contains(QStringLiteral("Mark"))); // working keys go at quit
    EXPECT_EQ(dicString(artklDicForLink(linkB), artkey::kNr), QStringLiteral("B-7"));
    EXPECT_EQ(unitNames(store.einheitArray()),
              QStringList({QStringLiteral("Stk"), QStringLiteral("Paar"), QStringLiteral("m"), QStringLiteral("km"),
                           QStringLiteral("m²"), QStringLiteral("m³"), QStringLiteral("g"), QStringLiteral("kg"),
                           QStringLiteral("t"), QStringLiteral("l"), QStringLiteral("Std")}));
    EXPECT_TRUE(dicBool(store.baseDic(), QStringLiteral("Conv11_5")));

    // Loading again runs no conversion: nothing to save afterwards.
    saveAndRestart();
    store.setListChanged(false);
    ASSERT_EQ(store.load(), 0);
    EXPECT_FALSE(store.listChanged());
}

TEST_F(ArtikelFileTest, UnitsAreFilledOnlyWhenEmpty)
{
    const Dict unit = Dict::make();
    setDicStr(unit, QStringLiteral("Name"), QStringLiteral("Rolle"));
    // One unit of the firm's own is enough: the eleven standard units are filled in for an empty
    // list and not added to this one.
    store.einheitArray().append(Value(unit));
    saveAndRestart();
    ASSERT_EQ(store.load(), 0);
    EXPECT_EQ(unitNames(store.einheitArray()), QStringList{QStringLiteral("Rolle")});

    // A missing file leaves the fresh store.
    store.setFilepath(dir.filePath(QStringLiteral("fehlt")));
    resetStoreTable();
    iniArtikelStore();
    store.setFilepath(dir.filePath(QStringLiteral("fehlt")));
    EXPECT_EQ(store.load(), 0);
    EXPECT_EQ(store.data().count(), 0);
}

TEST_F(ArtikelFileTest, OldKeysAreConvertedOnce)
{
    const Dict root = oldRoot();
    const Array oldGroups = Array::make();
    oldGroups.append(Value(test::article({{"Link", Value(qint64(3))}, {"Name", Value(QStringLiteral("Alt"))}})));
    root.insert(QStringLiteral("ArtklGroupArray"), Value(oldGroups));
    // Without the new key the old groups are the sole source, so the one group found after loading
    // must have come from ArtklGroupArray.
    root.remove(QStringLiteral("GroupArray"));
    const Dict a = test::stored(
        test::article({{"Link", Value(qint64(1))}, {"ArtklBemerk", Value(QStringLiteral("Zeile 1\nZeile 2"))}}));
    // dicArray() adds a missing array to the record, so appending to vk changes a itself. Of the
    // three rows the first alone has a price, 500; rows 2 and 1 are to go, and row 0 stays without
    // its name.
    const Array vk = dicArray(a, artkey::kVkArray);
    vk.append(Value(test::article({{"ArtklPreis", Value(qint64(500))}, {"Name", Value(QStringLiteral("VK 1"))}})));
    vk.append(Value(test::article({{"Name", Value(QStringLiteral("VK 2"))}, {"Changed", Value(true)}})));
    vk.append(Value(test::article({{"ArtklVkRabatt", Value(0.5)}})));
    const Dict emptyOnly = test::stored(test::article({{"Link", Value(qint64(2))}}));
    dicArray(emptyOnly, artkey::kVkArray).append(Value(Dict::make()));
    const Dict lief = test::article({{"ArtklBestellNr", Value(QString())}});
    const Array ek = dicArray(lief, artkey::kEkArray);
    // The two purchase rows part ways: "EK 1" with price 0 ends as an empty row, while "Groß"
    // keeps its name. The empty row stays in its place, so "Groß" is still found at index 1.
    ek.append(
        Value(test::article({{"ArtklEkName", Value(QStringLiteral("EK 1"))}, {"ArtklEkPreis", Value(qint64(0))}})));
    ek.append(Value(test::article({{"ArtklEkName", Value(QStringLiteral("Groß"))}})));
    dicArray(a, artkey::kLiefArray).append(Value(lief));
    const Dict bundleMember = test::article({{"ArtklLink", Value(qint64(2))}, {"FormArtklType", Value(qint64(0))}});
    dicArray(a, artkey::kBundleArray).append(Value(bundleMember));
    saveAndRestart();

    ASSERT_EQ(store.load(), 0);
    EXPECT_TRUE(store.listChanged());
    const Dict a2 = artklDicForLink(1);
    EXPECT_EQ(dicString(a2, QStringLiteral("Remark")), QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_FALSE(a2.contains(QStringLiteral("ArtklBemerk")));
    // The trailing all-zero row goes; "0.5" % reads as a whole 0; the walk stops at the price.
    const Array rows = dicArray(a2, artkey::kVkArray);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_FALSE(rows.at(0).toDict().contains(QStringLiteral("Name")));
    // contains() is used because dicArray() would create the array it is asked for. The article
    // with one empty price row loses that array, but gains supplier and text arrays it did not
    // have.
    EXPECT_FALSE(artklDicForLink(2).contains(artkey::kVkArray));
    EXPECT_TRUE(artklDicForLink(2).contains(artkey::kLiefArray));
    EXPECT_TRUE(artklDicForLink(2).contains(artkey::kTextArray));
    const Dict lief2 = dicArray(a2, artkey::kLiefArray).at(0).toDict();
    EXPECT_FALSE(lief2.contains(artkey::kBestellNr));
    const Array ek2 = dicArray(lief2, artkey::kEkArray);
    EXPECT_EQ(ek2.at(0).toDict().count(), 0);
    EXPECT_EQ(dicString(ek2.at(1).toDict(), QStringLiteral("ArtklEkName")), QStringLiteral("Groß"));
    EXPECT_FALSE(dicArray(a2, artkey::kBundleArray).at(0).toDict().contains(artkey::kType));
    EXPECT_EQ(store.groupArray().count(), 1);
    EXPECT_FALSE(store.baseDic().contains(QStringLiteral("ArtklGroupArray")));

    saveAndRestart();
    store.setListChanged(false);
    ASSERT_EQ(store.load(), 0);
    EXPECT_FALSE(store.listChanged());
}

TEST_F(ArtikelFileTest, LegacyRecordsGiveTheirFlagsToTheDictionaries)
{
    namespace la = legacyartikel;
    oldRoot();
    // The order counts: the legacy records below name their dictionaries by index, 0 for the one
    // with the image and 1 for the empty one.
    test::stored(test::article({{"ArtklImage", Value(QByteArray("png"))}}));
    test::stored(Dict::make());
    StoreDesc &slot = storeTable()[kSlotArtikel];
    // The buffer must have grown before the bytes are written, and count is set by hand because
    // saveStoreFile() is given that number of records to write.
    ASSERT_EQ(growStore(&slot, 2), 0);
    slot.count = 2;
    char *r0 = slot.records->data();
    // 0x4000 is none of the flags moved here; it rides along to show that a foreign bit is not
    // lost when the known ones go to the dictionary.
    le::put16(r0 + la::kFlags, la::kFlagNetto | la::kFlagInaktiv | 0x4000);
    le::put32(r0 + la::kLink, 0x1000007);
    le::put16(r0 + la::kMwstIdx, 1);
    le::put32(r0 + la::kPos, 4);
    le::put32(r0 + la::kDicIdx, 0);
    char *r1 = slot.records->data() + la::kSize;
    r1[la::kDeletedByte] = char(la::kDeletedBit);
    le::put16(r1 + la::kFlags, la::kFlagEuro | la::kFlagNoRabatt);
    le::put32(r1 + la::kLink, 8);
    le::put32(r1 + la::kDicIdx, 1);
    saveAndRestart();

    setPrefLong(QStringLiteral("ClientServer"), 1); // in a network the deleted one waits for its sync
    ASSERT_EQ(store.load(), 0);
    const Dict a = artklDicForLink(0x1000007);
    ASSERT_TRUE(a);
    EXPECT_TRUE(dicBool(a, artkey::kNetto));
    EXPECT_TRUE(dicBool(a, artkey::kInaktiv));
    EXPECT_FALSE(dicBool(a, artkey::kEuro));
    EXPECT_EQ(dicLong(a, artkey::kMwstIdx), 1);
    EXPECT_EQ(dicLong(a, QStringLiteral("Pos")), 4);
    EXPECT_EQ(dicObject(a, artkey::kImage).toData(), QByteArray("png"));
    EXPECT_FALSE(a.contains(QStringLiteral("ArtklImage")));
    // Read through slot again, not through r0, as the restart and load may have put the records in
    // another buffer.
    EXPECT_EQ(le::u16(slot.records->data() + la::kFlags), 0x4000); // only unknown bits stay
    // Deleted and without pending sync data: dropped at load.
    EXPECT_FALSE(artklDicForLink(8));
    EXPECT_EQ(store.data().count(), 1);
}

TEST_F(ArtikelFileTest, DeletedArticlesWithPendingChangesSurviveInANetwork)
{
    for (const bool network : {true, false}) {
        test::freshArticleFirm();
        store.setFilepath(dir.filePath(QStringLiteral("Artikel")));
        // Article 5 carries a mark in its ChangeSet, article 6 none. Both are deleted, so in a
        // network 5 survives and 6 goes, and without one both go. Of the groups, link 0 and the
        // deleted one fall out in both runs, leaving link 9.
        const Dict a = test::stored(test::article({{"Link", Value(qint64(5))}, {"Deleted", Value(true)}}));
        dicIndexSet(a, QStringLiteral("ChangeSet")).add(2);
        test::stored(test::article({{"Link", Value(qint64(6))}, {"Deleted", Value(true)}}));
        const Array groups = store.groupArray();
        groups.append(Value(test::article({{"Link", Value(qint64(0))}})));
        groups.append(Value(test::article({{"Link", Value(qint64(4))}, {"Deleted", Value(true)}})));
        groups.append(Value(test::article({{"Link", Value(qint64(9))}, {"Name", Value(QStringLiteral("Holz"))}})));
        saveAndRestart(false);
        setPrefLong(QStringLiteral("ClientServer"), network ? 1 : 0);
        ASSERT_EQ(store.load(), 0);
        EXPECT_EQ(bool(artklDicForLink(5)), network);
        EXPECT_FALSE(artklDicForLink(6));
        ASSERT_EQ(store.groupArray().count(), 1);
        EXPECT_EQ(dicLong(store.groupArray().at(0).toDict(), artkey::kLink), 9);
    }
}

TEST_F(ArtikelFileTest, DataOfOldVersionsIsRefused)
{
    storeTable()[kSlotArtikel].version = 0x0B000000;
    saveAndRestart();
    test::TestPrompter prompter;
    // Announced before load(), because the box comes up while it runs. Zero pending steps at the
    // end prove that it was shown and not merely that load() returned -1.
    prompter.expect(QStringLiteral("Artikeldaten von Versionen vor 12.0"), QStringLiteral("OK"));
    EXPECT_EQ(store.load(), -1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ArtikelFileTest, ReceivedArticlesAreCheckedAndResortedOnce)
{
    const Dict a = test::stored(test::article({{"Link", Value(qint64(1))},
                                               {"ArtklNr", Value(QStringLiteral("7"))},
                                               {"ArtklBezeich", Value(QStringLiteral("Hammer"))}}));
    test::stored(test::article({{"Link", Value(qint64(0x2000002))}, {"ArtklNr", Value(QStringLiteral("7"))}}));
    int resorts = 0;
    store.onResorted = [&resorts] { ++resorts; };
    store.postTrans(a);
    ASSERT_EQ(redLines.size(), 1);
    // The pair in brackets is the part of each link above its low 24 bits: 1 gives 0 and 0x2000002
    // gives 2. The line for Master prints the whole links in hexadecimal.
    EXPECT_EQ(redLines.at(0),
              QStringLiteral("Artikel \"Hammer\" (Nr. 7) ist doppelt vergeben. (0&2) --> Bitte korrigieren"));
    // Under Master the line after it names both articles' keys.
    const bool master = g.master;
    g.master = true;
    redLines.clear();
    store.postTrans(a);
    // Put back before the checks, since a failed ASSERT would leave the test with the global still
    // set.
    g.master = master;
    ASSERT_EQ(redLines.size(), 2);
    EXPECT_EQ(redLines.at(1), QStringLiteral("Die beiden Artikel mit der Nr. 7 haben die Kennungen 1 und 2000002."));

    // Five within one second: one re-sort, 1000 ms after the last.
    for (int i = 0; i < 5; ++i) {
        store.postTrans(a);
        // One tick per arrival: five ticks pass without a re-sort, so each arrival starts the wait
        // again. After the last arrival its own tick, the two below and the single one make four,
        // so a tick counts 250 ms of the 1000.
        store.timer();
    }
    EXPECT_EQ(resorts, 0);
    for (int tick = 0; tick < 2; ++tick)
        store.timer();
    EXPECT_EQ(resorts, 0);
    store.timer(); // 1000 ms after the last one arrived
    EXPECT_EQ(resorts, 1);
    for (int tick = 0; tick < 8; ++tick)
        store.timer();
    EXPECT_EQ(resorts, 1);
    // The callback refers to the local resorts, and the store outlives this test.
    store.onResorted = nullptr;
}

// The supplier rows stay in the file's bytes until first read: read or
// not, the article reads and saves alike, and a change of a row is kept.
TEST_F(ArtikelFileTest, SupplierRowsAreBuiltWhenFirstRead)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    setDicStr(a, artkey::kBezeich, QStringLiteral("Schraube M4"));
    setDicStr(dicArray(a, artkey::kLiefArray).at(0).toDict(), artkey::kBestellNr, QStringLiteral("L-4711"));
    const qint64 link = dicLong(a, artkey::kLink);
    saveAndRestart();

    ASSERT_EQ(store.load(), 0);
    // count() answers from the undecoded state; at(0) is what builds the rows and ends it. rows
    // shares the array with the stored article, so the change made through it further down reaches
    // the file.
    const Array rows = dicArray(artklDicForLink(link), artkey::kLiefArray);
    EXPECT_NE(rows.undecoded(), nullptr);
    EXPECT_EQ(rows.count(), 1);
    // The whole root is encoded before the first read and again after it; equal bytes show that
    // reading alone changes nothing in what is saved.
    const QByteArray unread = encodeArchive(Value(store.baseDic()));
    EXPECT_EQ(dicString(rows.at(0).toDict(), artkey::kBestellNr), QStringLiteral("L-4711"));
    EXPECT_EQ(rows.undecoded(), nullptr);
    EXPECT_EQ(encodeArchive(Value(store.baseDic())), unread);

    setDicStr(rows.at(0).toDict(), artkey::kBestellNr, QStringLiteral("L-4712"));
    saveAndRestart();
    ASSERT_EQ(store.load(), 0);
    EXPECT_EQ(dicString(dicArray(artklDicForLink(link), artkey::kLiefArray).at(0).toDict(), artkey::kBestellNr),
              QStringLiteral("L-4712"));
}
