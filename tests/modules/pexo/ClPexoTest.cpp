// The bicycle-trade store: the 512-byte record's field table, a file round
// trip that keeps every unnamed byte, the one-time load conversion, new
// and remove, the sort codes and the member data from the contact editor.

#include "modules/pexo/ClPexo.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/StoreDesc.h"
#include "framework/FirmStores.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Exercises a store that keeps each booking in two halves, a fixed-size record and a dictionary
// reached through the record's vDicIdx. The store is a shared object behind adr4c(), so set-up
// fills the globals, replaces the stores and gives this one a file path in a temporary directory.
// Tests that need bookings create them with add(), and those that ask what survives on disk go
// through reload(). Bookings are addressed by position, and removing or sorting changes the
// positions.
class PexoStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.progVersion = kProgVersion;
        g.dataVersion = kDataVersion;
        g.keyedArchiver = true;
        // newPexoRecord stamps this day into a new record's creation and invoice dates, which the
        // test for new and remove checks.
        g.date = 44000;
        prefs = Dict::make();
        replaceFirmStores();
        store().setUp();
        store().markNew(); // a new file, saved on purpose
        store().setFilepath(dir.path() + QStringLiteral("/Pexo Buchungen"));
    }
    // A callback a test sets must not outlive it: the stores stay for the
    // tests that follow in the same process.
    void TearDown() override { replaceFirmStores(); }
    static ClPexo &store() { return *ClPexo::adr4c(); }
    // Saves and loads the store again from its file.
    static void reload()
    {
        // A failing ASSERT leaves only this helper, not the test that called it, so the test would
        // run on after a failed save or load. ASSERT also needs the void return type.
        ASSERT_EQ(store().save(false), 0);
        store().setUp();
        ASSERT_EQ(store().load(), 0);
    }
    // Returns the position of the new booking, which holds only until the next remove or sort.
    static qint64 add(const QString &kundNr)
    {
        const qint64 i = store().newPexoRecord();
        setDicStr(store().pexoDic(i), QStringLiteral("PexoKundNr"), kundNr);
        return i;
    }
    QTemporaryDir dir;
};

} // namespace

// Writes each field into a zeroed record, reads its bytes back directly at the expected offset,
// and only then asks the getter. A setter and getter that agreed on a wrong offset would pass a
// plain round trip but fail here.
TEST_F(PexoStoreTest, EveryFieldSitsAtItsOffsetWithItsWidth)
{
    struct Field {
        const char *name;
        int offset;
        int width;
        // Both accessors go through qint64, so fields of different types fit one table; the
        // lambdas narrow the value where the setter takes a smaller type.
        std::function<void(PexoStruct &, qint64)> set;
        std::function<qint64(const PexoStruct &)> get;
    };
    const QList<Field> fields = {
        {"disp", 0, 4, [](PexoStruct &r, qint64 v) { r.setDisp(qint32(v)); },
         [](const PexoStruct &r) { return r.disp(); }},
        {"rech_nr", 78, 4, [](PexoStruct &r, qint64 v) { r.setRech_nr(qint32(v)); },
         [](const PexoStruct &r) { return r.rech_nr(); }},
        {"create_date", 82, 2, [](PexoStruct &r, qint64 v) { r.setCreate_date(DayNumber(v)); },
         [](const PexoStruct &r) { return r.create_date(); }},
        {"rech_date", 84, 2, [](PexoStruct &r, qint64 v) { r.setRech_date(DayNumber(v)); },
         [](const PexoStruct &r) { return r.rech_date(); }},
        {"valuta_date", 86, 2, [](PexoStruct &r, qint64 v) { r.setValuta_date(DayNumber(v)); },
         [](const PexoStruct &r) { return r.valuta_date(); }},
        {"druck_date", 88, 2, [](PexoStruct &r, qint64 v) { r.setDruck_date(DayNumber(v)); },
         [](const PexoStruct &r) { return r.druck_date(); }},
        {"dtaus_date", 90, 2, [](PexoStruct &r, qint64 v) { r.setDtaus_date(DayNumber(v)); },
         [](const PexoStruct &r) { return r.dtaus_date(); }},
        {"mail_nr", 100, 4, [](PexoStruct &r, qint64 v) { r.setMail_nr(qint32(v)); },
         [](const PexoStruct &r) { return r.mail_nr(); }},
        {"brutto", 104, 4, [](PexoStruct &r, qint64 v) { r.setBrutto(v); },
         [](const PexoStruct &r) { return r.brutto(); }},
        {"mwst", 108, 2, [](PexoStruct &r, qint64 v) { r.setMwst(v); }, [](const PexoStruct &r) { return r.mwst(); }},
        {"skonto", 110, 2, [](PexoStruct &r, qint64 v) { r.setSkonto(qint16(v)); },
         [](const PexoStruct &r) { return r.skonto(); }},
        {"herst_kd_nr", 112, 4, [](PexoStruct &r, qint64 v) { r.setHerst_kd_nr(qint32(v)); },
         [](const PexoStruct &r) { return r.herst_kd_nr(); }},
        {"herst_rech_nr_old", 116, 4, [](PexoStruct &r, qint64 v) { r.setHerst_rech_nr_old(qint32(v)); },
         [](const PexoStruct &r) { return r.herst_rech_nr_old(); }},
        {"vDicIdx", 184, 4, [](PexoStruct &r, qint64 v) { r.setVDicIdx(qint32(v)); },
         [](const PexoStruct &r) { return r.vDicIdx(); }},
        {"rech_nr4", 492, 4, [](PexoStruct &r, qint64 v) { r.setRech_nr4(qint32(v)); },
         [](const PexoStruct &r) { return r.rech_nr4(); }},
        {"rech_nr2", 496, 4, [](PexoStruct &r, qint64 v) { r.setRech_nr2(qint32(v)); },
         [](const PexoStruct &r) { return r.rech_nr2(); }},
        {"rech_nr3", 500, 4, [](PexoStruct &r, qint64 v) { r.setRech_nr3(qint32(v)); },
         [](const PexoStruct &r) { return r.rech_nr3(); }},
        {"anz_rech", 504, 4, [](PexoStruct &r, qint64 v) { r.setAnz_rech(qint32(v)); },
         [](const PexoStruct &r) { return r.anz_rech(); }},
        {"summe", 508, 4, [](PexoStruct &r, qint64 v) { r.setSumme(v); },
         [](const PexoStruct &r) { return r.summe(); }},
    };
    for (const Field &f : fields) {
        PexoStruct r{};
        // Both values consist of bytes that differ from each other and from zero, so a swapped or
        // missing byte shows. As 32 bits, -0x12345678 is 0xEDCBA988; the 16-bit value has its top
        // bit set, which also tries the sign.
        const qint64 value = f.width == 2 ? 0xA1B2 : -0x12345678;
        f.set(r, value);
        const char *b = r.bytes();
        const quint32 raw = f.width == 2 ? le::u16(b + f.offset) : le::u32(b + f.offset);
        EXPECT_EQ(raw, f.width == 2 ? 0xA1B2u : quint32(qint32(-0x12345678))) << f.name;
        // Every byte outside the field must still be zero. For create_date only bytes 82 and 83
        // may change; a write four bytes wide would spill into rech_date at 84.
        for (int i = 0; i < pexofield::kSize; ++i) {
            if (i < f.offset || i >= f.offset + f.width) {
                ASSERT_EQ(b[i], 0) << f.name << " touched byte " << i;
            }
        }
        // The masks compare bit patterns instead of signed numbers: a 16-bit signed getter returns
        // -24142 for 0xA1B2, which equals the value again once cut to 16 bits.
        EXPECT_EQ(f.get(r) & (f.width == 2 ? 0xFFFF : 0xFFFFFFFF), value & (f.width == 2 ? 0xFFFF : 0xFFFFFFFF))
            << f.name;
    }
    // The flags: list flags in bytes 4-5, booking flags in bytes 8-9.
    const QList<std::pair<quint16, int>> bookingFlags = {{kPexoKundeBezahlt, 0}, {kPexoLiefBezahlt, 1}, {kPexoEuro, 2},
                                                         {kPexoError, 3},        {kPexoValuta, 4},      {kPexoDruck, 5},
                                                         {kPexoDtaus, 6},        {kPexoGebucht, 7}};
    // Each flag is set alone in a fresh record, so the whole word must equal that one bit:
    // kPexoEuro gives 4, kPexoGebucht gives 128.
    for (const auto &[mask, bitNo] : bookingFlags) {
        PexoStruct r{};
        r.setFlag(mask, true);
        EXPECT_EQ(le::u16(r.bytes() + 8), quint16(1u << bitNo));
    }
    PexoStruct r{};
    r.setMark(true);
    EXPECT_EQ(le::u16(r.bytes() + 4), 0x8000);
}

TEST_F(PexoStoreTest, FileRoundTripKeepsEveryByte)
{
    const StoreDesc &w = storeTable()[kSlotPexo];
    EXPECT_EQ(w.struct_size, 512);
    EXPECT_EQ(w.growth, 200);
    // The type code holds its four letters with the first in the highest byte, which makes
    // 0x5065786F.
    EXPECT_EQ(w.type, quint32('P') << 24 | quint32('e') << 16 | quint32('x') << 8 | quint32('o'));
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    QList<QByteArray> written;
    for (int i = 0; i < 3; ++i) {
        const qint64 index = add(QString::number(100 + i));
        PexoStruct &r = store().rec(index);
        // The random fill below also overwrites vDicIdx, the link to the booking's dictionary. It
        // is kept here and put back afterwards, or the record would point at an arbitrary
        // dictionary.
        const qint32 dicIdx = r.vDicIdx();
        for (int b = 0; b < pexofield::kSize; ++b)
            r.bytes()[b] = char(random.bounded(256));
        r.setVDicIdx(dicIdx);
        r.setHerst_rech_nr_old(0); // the load conversion would move it
        written << QByteArray(r.bytes(), pexofield::kSize);
    }
    // The marker says that the conversion has been done, so the load leaves the records alone and
    // the bytes can be compared with those noted before saving.
    setDicBool(store().root(), QStringLiteral("Conv11_9_5_6"), true);
    // Only the key is set and nothing is sorted, so the bookings keep the order in which they were
    // added and written.at(i) still matches record i.
    store().desc().sortKey = kPexoSortOrt;
    reload();
    ASSERT_EQ(store().count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QByteArray(store().rec(i).bytes(), pexofield::kSize), written.at(i)) << i;
    EXPECT_EQ(dicString(store().pexoDic(2), QStringLiteral("PexoKundNr")), QStringLiteral("102"));
    EXPECT_EQ(store().desc().sortKey, kPexoSortOrt);
}

// The new store has no conversion marker in its root. The first reload therefore moves the number
// from the record into the dictionary as text, clears the record field and sets the marker; the
// second reload must find the marker and do nothing.
TEST_F(PexoStoreTest, OldFilesAreConvertedOnce)
{
    const qint64 i = add(QStringLiteral("1"));
    store().rec(i).setHerst_rech_nr_old(4711);
    setDicBool(store().pexoDic(i), QStringLiteral("Changed"), true);
    reload();
    EXPECT_EQ(dicString(store().pexoDic(0), QStringLiteral("PexoHerstRechNr")), QStringLiteral("4711"));
    EXPECT_EQ(store().rec(0).herst_rech_nr_old(), 0);
    EXPECT_FALSE(dicHas(store().pexoDic(0), QStringLiteral("Changed")));
    EXPECT_TRUE(dicBool(store().root(), QStringLiteral("Conv11_9_5_6")));
    // With the marker set, a number left in the record stays where it is.
    store().rec(0).setHerst_rech_nr_old(99);
    reload();
    // A second conversion would have cleared the 99 and put it over the 4711 in the dictionary.
    EXPECT_EQ(store().rec(0).herst_rech_nr_old(), 99);
    EXPECT_EQ(dicString(store().pexoDic(0), QStringLiteral("PexoHerstRechNr")), QStringLiteral("4711"));
}

TEST_F(PexoStoreTest, NewAndRemoveKeepRecordsAndDictionariesTogether)
{
    for (const char *nr : {"A", "B", "C"})
        add(QString::fromLatin1(nr));
    EXPECT_EQ(store().rec(2).create_date(), 44000);
    EXPECT_EQ(store().rec(2).rech_date(), 44000);
    store().removePexoRecord(0);
    ASSERT_EQ(store().count(), 2);
    ASSERT_EQ(store().data().count(), 2);
    // Removing booking A takes out its record and its dictionary, and the links of the others move
    // down from 1 and 2 to 0 and 1. Without that, record 0 would still point at entry 1 and show
    // C's data.
    EXPECT_EQ(store().rec(0).vDicIdx(), 0);
    EXPECT_EQ(store().rec(1).vDicIdx(), 1);
    EXPECT_EQ(dicString(store().pexoDic(0), QStringLiteral("PexoKundNr")), QStringLiteral("B"));
    EXPECT_EQ(dicString(store().pexoDic(1), QStringLiteral("PexoKundNr")), QStringLiteral("C"));
    EXPECT_TRUE(store().listChanged());
}

TEST_F(PexoStoreTest, SortCodes)
{
    EXPECT_EQ(pexoSortCodeOf(QStringLiteral("Valuta-Datum")), kPexoSortValutaDatum);
    EXPECT_EQ(pexoSortCodeOf(QStringLiteral("Rech-Status")), 21);
    // An unknown column name gives -1 instead of falling back to some valid order.
    EXPECT_EQ(pexoSortCodeOf(QStringLiteral("Nichts")), -1);
    // Valuta: bookings without a value date last.
    const qint64 a = add(QStringLiteral("ohne")), b = add(QStringLiteral("spaet")), c = add(QStringLiteral("frueh"));
    store().rec(a).setValuta_date(10); // the date counts only with its flag
    store().rec(b).setFlag(kPexoValuta, true);
    store().rec(b).setValuta_date(300);
    store().rec(c).setFlag(kPexoValuta, true);
    store().rec(c).setValuta_date(200);
    // Reads the customer numbers in store order; they serve as names for the three bookings,
    // because a, b and c no longer fit once the store has been sorted.
    const auto order = [] {
        QStringList nrs;
        for (qint64 i = 0; i < store().count(); ++i)
            nrs << dicString(store().pexoDic(i), QStringLiteral("PexoKundNr"));
        return nrs;
    };
    store().setAscending(true);
    store().sortPexoStore(kPexoSortValutaDatum);
    // With its flag missing, the day 10 of "ohne" is ignored, though it would otherwise come
    // first; the other two follow by day, 200 before 300.
    EXPECT_EQ(order(), (QStringList{QStringLiteral("frueh"), QStringLiteral("spaet"), QStringLiteral("ohne")}));
    // Supplier paid: the latest payment first while ascending.
    setDicDate(store().pexoDic(0), QStringLiteral("PexoLiefBezahltDate"), dateOfDayNumber(100));
    setDicDate(store().pexoDic(1), QStringLiteral("PexoLiefBezahltDate"), dateOfDayNumber(500));
    store().sortPexoStore(kPexoSortLieferantBezahlt);
    // Position 0 was "frueh" with day 100 and position 1 "spaet" with day 500, so "spaet" comes to
    // the front.
    EXPECT_EQ(order().first(), QStringLiteral("spaet"));
    // Texts without regard to case, descending reversed.
    setDicStr(store().pexoDic(0), QStringLiteral("PexoName"), QStringLiteral("b"));
    setDicStr(store().pexoDic(1), QStringLiteral("PexoName"), QStringLiteral("A"));
    // The bookings now stand as "spaet", "frueh", "ohne" and get the names b, A and C. Ignoring
    // case the order is A, b, C; a comparison by character code would put b last.
    setDicStr(store().pexoDic(2), QStringLiteral("PexoName"), QStringLiteral("C"));
    store().sortPexoStore(kPexoSortKunde);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("frueh"), QStringLiteral("spaet"), QStringLiteral("ohne")}));
    store().setAscending(false);
    store().sortPexoStore(kPexoSortKunde);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("ohne"), QStringLiteral("spaet"), QStringLiteral("frueh")}));
}

TEST_F(PexoStoreTest, MemberUpdateFromTheContactEditor)
{
    for (const char *nr : {"1234", "200", "1234"})
        add(QString::fromLatin1(nr));
    int redraws = 0;
    // The callback holds a reference to a local variable of this test, so it must be gone before
    // another test changes the store; TearDown sees to that.
    store().redrawList = [&redraws] { ++redraws; };
    updatePexoMember(QStringLiteral("1234"), QStringLiteral("V-7"), 2);
    EXPECT_TRUE(store().listChanged());
    // One call redraws the list once, although two bookings carry the number 1234.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(dicString(store().pexoDic(0), QStringLiteral("PexoZelm")), QStringLiteral("V-7"));
    EXPECT_EQ(dicLong(store().pexoDic(2), QStringLiteral("PexoZahlStatus")), 2);
    EXPECT_FALSE(dicHas(store().pexoDic(1), QStringLiteral("PexoZelm")));
    // An empty text and a status of 0 remove the keys instead of storing empty values, so the
    // bookings end as if never updated.
    updatePexoMember(QStringLiteral("1234"), QString(), 0);
    for (qint64 i : {0, 2}) {
        EXPECT_FALSE(dicHas(store().pexoDic(i), QStringLiteral("PexoZelm")));
        EXPECT_FALSE(dicHas(store().pexoDic(i), QStringLiteral("PexoZahlStatus")));
    }
}
