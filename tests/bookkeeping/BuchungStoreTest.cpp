// The booking store: new bookings and their defaults, Links and numbers,
// deleting, sorting, the lookups, and loading "Buchungen" with its purge
// and conversions.

#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/ClAfa.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/StoreFile.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstring>

using namespace orv;
using namespace orv::test;

namespace {

class BuchungStoreTest : public BookkeepingTest {
protected:
    BuchungStoreTest()
    {
        addKonto(10, kKontoGeld | kKontoHide); // a hidden cash box first
        addKonto(11, kKontoGeld);
        addKonto(20, 0, 1); // expenses at 7 %
        addKonto(21, kKontoEinnahme, 2);
    }
    QString path() const { return dir.filePath(QStringLiteral("Buchungen")); }
    // Saves as the firm's save does, then starts the store afresh and loads.
    int saveAndLoad()
    {
        journal().clean(true);
        journal().markNew();
        EXPECT_EQ(saveStoreFile(path(), *journal().saveBlocks(false), journal().baseDic(), false), 0);
        journal().setUp();
        journal().setFilepath(path());
        return journal().load();
    }
    static QList<qint32> numbers()
    {
        QList<qint32> n;
        for (qint64 i = 0; i < journal().count(); ++i)
            n.append(journal().buch(i).buch_nr());
        return n;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BuchungStoreTest, ANewBookingTakesTheDefaults)
{
    EXPECT_EQ(journal().newBuchungLink(), 1);
    setPrefLong(QStringLiteral("ClientServer"), 3);
    EXPECT_EQ(journal().newBuchungLink(), 0x03000001);
    setPrefLong(QStringLiteral("ClientServer"), 0);

    const qint64 i = journal().newBuchung();
    const BuchStruct &b = journal().buch(i);
    EXPECT_EQ(b.date(), day(2026, 3, 20)); // today lies in the period
    EXPECT_EQ(b.geldLinkNew(), 11);        // the first visible money account
    EXPECT_EQ(b.gegenLinkNew(), 20);
    EXPECT_EQ(b.umst(), 700); // the counter account's VAT slot
    EXPECT_TRUE(b.euro());
    EXPECT_EQ(b.b_link(), 1);
    const Dict d = journal().buchDic(i);
    EXPECT_EQ(dicLong(d, QStringLiteral("Link")), 1);
    EXPECT_TRUE(dicHas(d, QStringLiteral("CreateTime")));
    EXPECT_TRUE(dicBool(d, QStringLiteral("Changed")));
    EXPECT_TRUE(journal().listChanged());

    // Outside the period a new booking is dated at its start; a copy keeps
    // the source's bytes but not its number, document or sync data.
    setPrefLong(QStringLiteral("TimeStart"), day(2025, 1, 1));
    setPrefLong(QStringLiteral("TimeEnd"), day(2025, 12, 31));
    journal().buch(i).setBuch_nr(7);
    journal().buch(i).setB_faktLink(99);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Miete"));
    const qint64 copy = journal().newBuchung(&journal().buch(i), d, true);
    EXPECT_EQ(journal().buch(copy).date(), day(2026, 3, 20));
    EXPECT_EQ(journal().buch(copy).buch_nr(), 0);
    EXPECT_EQ(journal().buch(copy).b_faktLink(), 0);
    EXPECT_EQ(journal().buch(copy).b_link(), 2);
    EXPECT_EQ(dicString(journal().buchDic(copy), QStringLiteral("Name")), QStringLiteral("Miete"));
    EXPECT_FALSE(journal().buchDic(copy).same(d));
    EXPECT_EQ(journal().buch(journal().newBuchung()).date(), day(2025, 1, 1));
}

TEST_F(BuchungStoreTest, NumbersFollowThePreferences)
{
    // Taken in 2026: 5, 6; 7 is deleted; 8 lies in 2025.
    const struct {
        DayNumber date;
        qint32 number;
        bool deleted;
    } bookings[] = {{day(2026, 1, 5), 5, false},
                    {day(2026, 2, 1), 6, false},
                    {day(2026, 2, 2), 7, true},
                    {day(2025, 12, 1), 8, false}};
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 1);
    for (const auto &b : bookings)
        journal().buch(addBuchung(b.date, 100, 11, 20, 0, b.number)).setDeleted(b.deleted);
    const struct {
        qint64 next;
        bool perYear;
        qint32 expected;
    } cases[] = {{0, true, 7}, {5, true, 7}, {1, true, 1}, {5, false, 7}, {8, false, 9}, {0, false, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << " " << c.perYear);
        setPrefLong(QStringLiteral("NextBuchNr"), c.next);
        setPrefBool(QStringLiteral("BuchNr1NewYear"), c.perYear);
        EXPECT_EQ(journal().nextFreeBuchNr(2026), c.expected);
    }
}

// Near the end of the 24-bit count a new booking is warned about; at its
// end it is refused instead of repeating another station's Links.
TEST_F(BuchungStoreTest, UsedUpLinkCountsAreWarnedAboutAndThenRefused)
{
    const qint64 first = journal().newBuchung();
    journal().buch(first).setB_link(0x00FF0000);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Buchungs-Zähler am Anschlag"), QStringLiteral("OK"));
        EXPECT_EQ(journal().buch(journal().newBuchung()).b_link(), 0x00FF0001);
    }
    journal().buch(first).setB_link(0x00FFFFFF);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Buchungs-Zähler am Anschlag"), QStringLiteral("OK"));
    EXPECT_EQ(journal().newBuchung(), -1);
    EXPECT_EQ(journal().count(), 2);
}

TEST_F(BuchungStoreTest, SoftAndHardDeletes)
{
    for (int n = 1; n <= 3; ++n)
        addBuchung(day(2026, 1, n), 100 * n, 11, 20, 0, n);
    journal().setFileChanged(false);

    journal().deleteBuchung(1, true);
    EXPECT_TRUE(journal().buch(1).deleted());
    EXPECT_TRUE(dicBool(journal().buchDic(1), QStringLiteral("Deleted")));
    EXPECT_TRUE(dicBool(journal().buchDic(1), QStringLiteral("Changed")));
    EXPECT_EQ(journal().count(), 3);

    // Hard: the record and its dictionary go; the others still find their own.
    markChanged(journal().buchDic(0), 0);
    journal().deleteBuchung(0, false);
    ASSERT_EQ(journal().count(), 2);
    EXPECT_EQ(journal().data().count(), 2);
    for (qint64 i = 0; i < 2; ++i)
        EXPECT_EQ(dicLong(journal().buchDic(i), QStringLiteral("Link")), journal().buch(i).b_link());
    EXPECT_EQ(journal().buch(0).wert_brutto(), 200);
    // A soft-deleted record deleted again goes for good.
    journal().deleteBuchung(0, true);
    EXPECT_EQ(journal().count(), 1);
    EXPECT_EQ(journal().buch(0).buch_nr(), 3);
}

TEST_F(BuchungStoreTest, SortingKeepsAFixedOrderAndMovesOneRecord)
{
    // Days and numbers out of order; two share day and number.
    const struct {
        int dayOfMonth;
        qint32 number;
    } input[] = {{5, 3}, {1, 1}, {5, 3}, {3, 2}, {9, 9}};
    for (const auto &b : input)
        addBuchung(day(2026, 2, b.dayOfMonth), b.number * 100, 11, 20, 0, b.number);
    const qint32 twinLink = journal().buch(2).b_link();
    journal().buch(0).setDisp(42); // the display column stays with its row

    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    EXPECT_EQ(numbers(), (QList<qint32>{1, 2, 3, 3, 9}));
    EXPECT_EQ(journal().buch(0).disp(), 42);
    EXPECT_NE(journal().cmpBuchung(journal().buch(2), journal().buch(3)), 0);
    EXPECT_EQ(journal().buch(3).b_link(), twinLink); // a stable order
    EXPECT_TRUE(journal().balanceValid);

    journal().setSortDescending(BuchTable::Buchungen, true);
    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortBrutto);
    EXPECT_EQ(numbers(), (QList<qint32>{9, 3, 3, 2, 1}));

    // One record moved: an amount changed moves it to its place.
    journal().buch(4).setWert_brutto(500);
    EXPECT_EQ(journal().resortBuchung(BuchTable::Buchungen, 4), 1);
    EXPECT_EQ(numbers(), (QList<qint32>{9, 1, 3, 3, 2}));
    EXPECT_EQ(journal().lastBuchung.buch_nr(), 1);
    EXPECT_EQ(journal().resortBuchung(BuchTable::Buchungen, 2), 2);

    // The deferred sort waits for the editor and its countdown.
    journal().setSortDescending(BuchTable::Buchungen, false);
    journal().slotDesc(kBookingsSlot).sortKey = kBuchSortNr;
    journal().sortCountdown = 500;
    journal().editorOpen = true;
    journal().buchungSortTimer();
    EXPECT_EQ(journal().sortCountdown, 500);
    journal().editorOpen = false;
    journal().buchungSortTimer();
    EXPECT_EQ(numbers(), (QList<qint32>{9, 1, 3, 3, 2}));
    journal().buchungSortTimer();
    EXPECT_EQ(numbers(), (QList<qint32>{1, 2, 3, 3, 9}));
    EXPECT_EQ(journal().sortCountdown, 0);
}

// A lookup never changes data: a booking whose account is gone keeps its
// Link and shows "!Konto fehlt!".
TEST_F(BuchungStoreTest, LookupsFindWithoutRepairing)
{
    const qint64 i = addBuchung(day(2026, 3, 1), 11900, 77, 21, 1900, 4);
    addBuchung(day(2025, 3, 1), 500, 11, 20, 0, 4);
    EXPECT_EQ(journal().geldKontoIdxForBuchung(journal().buch(i)), -1);
    EXPECT_EQ(journal().gegenKontoIdxForBuchung(journal().buch(i)), 3);
    EXPECT_EQ(konten().kontoLabelForIdx(journal().geldKontoIdxForBuchung(journal().buch(i))),
              QStringLiteral("!Konto fehlt!"));
    konten().calcKontoSalden(day(2026, 12, 31));
    EXPECT_EQ(journal().buch(i).geldLinkNew(), 77);
    EXPECT_EQ(konten().missingKontoCount, 1);

    EXPECT_EQ(journal().searchBuchNr(4, false, -1, 0), 1);
    EXPECT_EQ(journal().searchBuchNr(4, false, -1, 2026), 0);
    EXPECT_EQ(journal().searchBuchNr(4, false, 1, 0), 0);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Buchung Nr. 5|ist nicht in der Liste"), QStringLiteral("OK"));
    EXPECT_EQ(journal().searchBuchNr(5, true, -1, 0), -1);
}

// Bytes nobody names come back as they were; only the mark goes.
TEST_F(BuchungStoreTest, RecordsSurviveSaveAndLoadByteForByte)
{
    QRandomGenerator random(32);
    QList<QByteArray> before;
    for (int n = 0; n < 3; ++n) {
        BuchStruct &b = journal().buch(addBuchung(day(2026, 1, n + 1), 100, 11, 20, 0, n + 1));
        const qint32 dicIdx = b.dicIdx(), link = b.b_link();
        for (int o = 0; o < buchfield::kSize; ++o)
            b.bytes()[o] = char(random.bounded(256));
        b.setDicIdx(dicIdx);
        b.setB_link(link);
        b.setBit(quint16((b.bit() & ~kBuchDeleted) | kBuchMark));
        before.append(QByteArray(b.bytes(), buchfield::kSize));
    }
    KontoStruct &k = konten().konto(1);
    const qint32 kDic = k.kDicIdx(), kLink = k.ktoLink();
    for (int o = 0; o < kontofield::kSize; ++o)
        k.bytes()[o] = char(random.bounded(256));
    k.setKDicIdx(kDic);
    k.setKtoLink(kLink);
    k.setBit(k.bit() & ~kKontoDeleted);
    k.setFlag(kKontoPrivatGeld, false);
    for (int c = 0; c < 3; ++c)
        k.setColorOld(c, 0);
    const QByteArray konto(k.bytes(), kontofield::kSize);
    // A file whose conversions have run: nothing is converted again.
    for (const char *marker : {"Conv11_1_5_2", "Conv11_5", "Conv11_7_6_7"})
        setDicBool(journal().baseDic(), QString::fromLatin1(marker), true);
    // The balances and sums are recomputed at load; the rest stays.
    const auto derived = [](QByteArray bytes) {
        for (int o : {kontofield::kSumme, kontofield::kStand, kontofield::kUmstBetrag})
            std::memset(bytes.data() + o, 0, 8);
        return bytes;
    };

    ASSERT_EQ(saveAndLoad(), 0);
    ASSERT_EQ(journal().count(), 3);
    for (qint64 i = 0; i < 3; ++i) {
        QByteArray expected = before.at(i);
        BuchStruct mark;
        std::memcpy(mark.bytes(), expected.constData(), buchfield::kSize);
        mark.setMark(false);
        std::memcpy(expected.data() + buchfield::kBit, mark.bytes() + buchfield::kBit, 2);
        QByteArray got(journal().buch(i).bytes(), buchfield::kSize);
        std::memset(got.data() + buchfield::kSaldo, 0, 8);
        std::memset(expected.data() + buchfield::kSaldo, 0, 8);
        EXPECT_EQ(got.toHex(), expected.toHex()) << i;
    }
    ASSERT_EQ(konten().count(), 4);
    EXPECT_EQ(derived(QByteArray(konten().konto(1).bytes(), kontofield::kSize)).toHex(), derived(konto).toHex());
}

// Deleted records go at load, except in a network while their change still
// has to reach other stations; old files gain "Deleted" and "Link" keys.
TEST_F(BuchungStoreTest, LoadPurgesDeletedRecordsAndConvertsOldOnes)
{
    for (int n = 1; n <= 3; ++n)
        addBuchung(day(2026, 1, n), 100, 11, 20, 0, n);
    journal().deleteBuchung(0, true); // deleted, a send not yet answered
    const Array pending = Array::make();
    pending.append(Value(Dict::make()));
    journal().buchDic(0).insert(QStringLiteral("SyncArray"), Value(pending));
    journal().deleteBuchung(1, true); // deleted, everyone knows
    // An old record: the deleted bit without the dictionary key.
    journal().buch(2).setDeleted(true);
    journal().buchDic(2).remove(QStringLiteral("Link"));
    konten().konto(0).setDeleted(true);
    konten().kontoDic(0).remove(QStringLiteral("Link"));
    const qint64 g = addGruppe(0x55, false);
    gruppen().gruppeDic(g).remove(QStringLiteral("Link"));
    // Assets: one deleted in the list, one of old data with the bit only.
    ClAfa &anlagen = *ClAfa::adr4c();
    anlagen.deleteRecord(anlagen.newAfa(nullptr, Dict(), true), true);
    const qint64 oldAsset = anlagen.newAfa(nullptr, Dict(), true);
    anlagen.afa(oldAsset).setDeleted(true);
    anlagen.afaDic(oldAsset).remove(QStringLiteral("Deleted"));
    anlagen.newAfa(nullptr, Dict(), true);
    const qint32 liveAsset = anlagen.afa(anlagen.count() - 1).afaLink();
    setPrefLong(QStringLiteral("ClientServer"), 1);

    ASSERT_EQ(saveAndLoad(), 0);
    ASSERT_EQ(journal().count(), 2); // the one everyone knows of went
    EXPECT_EQ(journal().buch(0).buch_nr(), 1);
    EXPECT_TRUE(hasSyncData(journal().buchDic(0)));
    EXPECT_EQ(journal().buch(1).buch_nr(), 3);
    const Dict old = journal().buchDic(1);
    EXPECT_TRUE(dicBool(old, QStringLiteral("Deleted")));
    EXPECT_EQ(dicLong(old, QStringLiteral("Link")), journal().buch(1).b_link());
    EXPECT_TRUE(dicBool(konten().kontoDic(0), QStringLiteral("Deleted")));
    EXPECT_EQ(dicLong(konten().kontoDic(0), QStringLiteral("Link")), 10);
    EXPECT_EQ(dicLong(gruppen().gruppeDic(0), QStringLiteral("Link")), 0x55);
    EXPECT_EQ(dicLong(gruppen().gruppeDic(0), QStringLiteral("Pos")), 1);
    ASSERT_EQ(anlagen.count(), 2); // the deleted one everyone knows of went
    EXPECT_TRUE(dicBool(anlagen.afaDic(0), QStringLiteral("Deleted")));
    for (const char *marker : {"Conv11_1_5_2", "Conv11_5", "Conv11_7_6_7"})
        EXPECT_TRUE(dicBool(journal().baseDic(), QString::fromLatin1(marker))) << marker;

    // Outside a network every deleted record goes.
    setPrefLong(QStringLiteral("ClientServer"), 0);
    ASSERT_EQ(saveAndLoad(), 0);
    EXPECT_EQ(journal().count(), 0);
    EXPECT_EQ(konten().count(), 3);
    EXPECT_EQ(konten().konto(0).ktoLink(), 11);
    EXPECT_EQ(dicLong(konten().kontoDic(0), QStringLiteral("Link")), 11);
    ASSERT_EQ(anlagen.count(), 1);
    EXPECT_EQ(anlagen.afa(0).afaLink(), liveAsset);
}

// A firm without the file starts with the chart of accounts: bookings of
// invoices go to the revenue at 19 %, purchases to goods at 19 %.
TEST_F(BookkeepingTest, ANewFirmStartsWithTheChartOfAccounts)
{
    QTemporaryDir dir;
    journal().setFilepath(dir.filePath(QStringLiteral("Buchungen")));
    ASSERT_EQ(journal().load(), 0);
    ASSERT_EQ(konten().count(), 14);
    EXPECT_EQ(gruppen().count(), 5);
    const auto label = [](qint64 link) { return konten().kontoLabelForIdx(konten().findKontoIdx(link)); };
    EXPECT_EQ(label(konten().firstKontoOfKind(kKontoKindGeld)), QStringLiteral("Kasse"));
    EXPECT_EQ(label(konten().firstKontoOfKind(kKontoKindEinnahme)), QStringLiteral("Erlöse 19 % USt"));
    EXPECT_EQ(label(konten().firstKontoOfKind(kKontoKindGegen)), QStringLiteral("Wareneingang 19 % Vorsteuer"));
    EXPECT_EQ(label(kMwstSoloLink), QStringLiteral("MwSt"));
    const KontoStruct &erloese = konten().konto(konten().findKontoIdx(konten().firstKontoOfKind(kKontoKindEinnahme)));
    EXPECT_EQ(erloese.umst_satz(), 2);
    EXPECT_NE(gruppen().kontengruppeIdxForLink(erloese.gruppeLink(), -1), -1);
    EXPECT_FALSE(journal().fileChanged());
    // A new account continues behind the fixed Links.
    EXPECT_EQ(konten().newLink(), kMwstSoloLink + 1);
}

// A network client without server connection is warned before a booking,
// an account or a group gets its number; copies made without one are not.
TEST_F(BuchungStoreTest, NewNumbersWarnAClientWithoutServer)
{
    QStringList warned;
    bookkeepingHooks().warnNotConnected = [&warned](const QString &what) { warned << what; };
    journal().newBuchung(nullptr, Dict(), false);
    konten().newKonto(nullptr, Dict(), false);
    journal().newBuchung();
    journal().newBuchung(nullptr, Dict(), true, BuchTable::Regeln);
    konten().newKonto();
    gruppen().newKontengruppe(nullptr, Dict(), true);
    bookkeepingHooks() = {};
    EXPECT_EQ(warned, (QStringList{QStringLiteral("Buchungsnummern"), QStringLiteral("Buchungsnummern"),
                                   QStringLiteral("Kontonummern"), QStringLiteral("Kontogruppennummern")}));
}

// While the account list is open a new booking takes the accounts marked
// there: the first marked money account and the first marked counter one.
TEST_F(BuchungStoreTest, ANewBookingTakesTheMarkedAccounts)
{
    konten().konto(konten().findKontoIdx(11)).setMark(true);
    konten().konto(konten().findKontoIdx(21)).setMark(true);
    bool shown = false;
    bookkeepingHooks().kontenListShown = [&shown] { return shown; };
    const qint64 closed = journal().newBuchung();
    EXPECT_EQ(journal().buch(closed).gegenLinkNew(), 20); // the first visible counter account
    shown = true;
    const qint64 open = journal().newBuchung();
    bookkeepingHooks() = {};
    EXPECT_EQ(journal().buch(open).geldLinkNew(), 11);
    EXPECT_EQ(journal().buch(open).gegenLinkNew(), 21);
    EXPECT_EQ(journal().buch(open).umst(), 1900); // the marked account's rate
}
