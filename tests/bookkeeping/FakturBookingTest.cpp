// Bookings made from documents: one per VAT rate with consecutive numbers,
// the down payment on the first only, texts and accounts by kind, never
// booked twice; the payment brings the bookings to the amount paid.

#include "bookkeeping/FakturBooking.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/KontoStruct.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "framework/FirmStores.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

DayNumber day(int year, int month, int d) { return dayNumberOfDate(dateOfDayMonthYear(d, month, year)); }

class FakturBookingTest : public ::testing::Test {
protected:
    FakturBookingTest()
    {
        resetProcessState();
        initGlobals();
        prefs = Dict::make();
        secData = Dict::make();
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        replaceFirmStores();
        ClPerson::adr4c()->setUp();
        ClFaktur::adr4c()->setUp();
        ClBuchung::adr4c()->setUp();
        // A hidden cash box first: the first visible money account is the bank.
        addKonto(10, kKontoGeld | kKontoHide);
        addKonto(11, kKontoGeld);
        addKonto(20, 0); // expenses
        addKonto(21, kKontoEinnahme);
        const Dict zahlart = Dict::make();
        setDicLong(zahlart, QStringLiteral("Link"), 1);
        setDicLong(zahlart, QStringLiteral("SkontoProz"), 200);
        dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("ZahlartArray")).append(Value(zahlart));
    }
    ~FakturBookingTest() override { replaceFirmStores(); }

    static void addKonto(qint32 link, quint16 flags)
    {
        ClBuchung &file = *ClBuchung::adr4c();
        StoreDesc &w = file.slotDesc(kAccountsSlot);
        ASSERT_EQ(growStore(&w, 1), 0);
        auto &k =
            *reinterpret_cast<KontoStruct *>(file.slotRecords(kAccountsSlot).data() + w.count * kontofield::kSize);
        const Array dics = ClKonto::adr4c()->data();
        k.setKtoLink(link);
        k.setB(flags);
        k.setKDicIdx(qint32(dics.count()));
        dics.append(Value(Dict::make()));
        ++w.count;
    }

    // An invoice for "Meier GmbH" of 1 March with the gross sums per VAT slot.
    qint64 addInvoice(int kind, QList<std::pair<int, Amount>> slotSums)
    {
        ClFaktur &s = faktur();
        const qint64 i = s.newFaktur(nullptr, Dict(), true);
        FaktStruct &f = s.fakt(i);
        f.setFStatus(qint16(kind));
        f.setDateOld(kind, day(2026, 3, 1));
        f.setDateOld(kRechnung, kind == kBestellung ? 0 : day(2026, 3, 1));
        f.setFFakt_nr(17);
        f.setFRech_nr(kind == kBestellung ? 0 : 42);
        f.setFZahlartLink(1);
        f.setFlag(kEuro, true);
        setDicStr(s.faktDic(i), QStringLiteral("Name"), QStringLiteral("Meier GmbH"));
        for (const auto &[slot, amount] : slotSums)
            ClFaktur::setMwstBrutto(s.faktDic(i), slot, amount);
        return i;
    }

    static ClFaktur &faktur() { return *ClFaktur::adr4c(); }
    static ClBuchung &journal() { return *ClBuchung::adr4c(); }

    test::FakeClock clock{QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
};

TEST_F(FakturBookingTest, AnInvoiceIsBookedOncePerVatRate)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 1);
    const qint64 doc = addInvoice(kRechnung, {{1, 10700}, {2, 23800}});
    const Dict payment = Dict::make();
    setDicLong(payment, QStringLiteral("Betrag"), 5000);
    dicArray(faktur().faktDic(doc), QStringLiteral("AnzahlungArray")).append(Value(payment));

    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    ASSERT_EQ(journal().count(), 2);
    const struct {
        Amount gross;
        qint16 rate;
        qint32 number;
    } expected[] = {{10700 - 5000, 700, 1}, {23800, 1900, 2}};
    for (qint64 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const BuchStruct &b = journal().buch(i);
        EXPECT_EQ(b.wert_brutto(), expected[i].gross); // the down payment only on the first
        EXPECT_EQ(b.umst(), expected[i].rate);
        EXPECT_EQ(b.buch_nr(), expected[i].number);
        EXPECT_EQ(b.date(), day(2026, 3, 1)); // booked on the invoice day
        EXPECT_EQ(b.geldLinkNew(), 11);
        EXPECT_EQ(b.gegenLinkNew(), 21);
        EXPECT_TRUE(b.euro());
        EXPECT_EQ(b.b_faktLink(), faktur().fakt(doc).f_link());
        EXPECT_EQ(b.b_link() & 0xFFFFFF, i + 1);
        EXPECT_EQ(dicString(journal().buchDic(i), QStringLiteral("Name")), QStringLiteral("Re. #42 Meier GmbH"));
        EXPECT_TRUE(dicBool(journal().buchDic(i), QStringLiteral("Changed")));
    }
    EXPECT_EQ(faktur().fakt(doc).fBuch_nr(), 2);
    EXPECT_TRUE(faktur().fakt(doc).flag(kGebucht));
    EXPECT_TRUE(journal().listChanged());

    // Never twice.
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    EXPECT_EQ(journal().count(), 2);
}

TEST_F(FakturBookingTest, KindsTextsAndDays)
{
    // A purchase order takes today and the first counter account, its text
    // the document number; a credit note its number; a quote is not booked.
    setPrefLong(QStringLiteral("SofortBuchen"), 1);
    const qint64 order = addInvoice(kBestellung, {{2, 11900}});
    EXPECT_TRUE(bookFaktur(faktur(), order, false));
    ASSERT_EQ(journal().count(), 1);
    EXPECT_EQ(dicString(journal().buchDic(0), QStringLiteral("Name")), QStringLiteral("Eink. #17 Meier GmbH"));
    EXPECT_EQ(journal().buch(0).date(), day(2026, 3, 20));
    EXPECT_EQ(journal().buch(0).gegenLinkNew(), 20);

    // The next booking takes the accounts of the one made last.
    const qint64 credit = addInvoice(kGutschrift, {{2, 500}});
    faktur().fakt(credit).setDateOld(kGutschrift, day(2026, 3, 5));
    EXPECT_TRUE(bookFaktur(faktur(), credit, false));
    ASSERT_EQ(journal().count(), 2);
    EXPECT_EQ(dicString(journal().buchDic(1), QStringLiteral("Name")), QStringLiteral("Gutschr. #42 Meier GmbH"));
    EXPECT_EQ(journal().buch(1).date(), day(2026, 3, 5));
    EXPECT_EQ(journal().buch(1).gegenLinkNew(), 20);
    EXPECT_EQ(journal().buch(1).buch_nr(), 2);

    const qint64 quote = addInvoice(kAngebot, {{2, 500}});
    const qint64 empty = addInvoice(kRechnung, {});
    EXPECT_TRUE(bookFaktur(faktur(), quote, false));
    EXPECT_TRUE(bookFaktur(faktur(), empty, false));
    EXPECT_EQ(journal().count(), 2);
    EXPECT_FALSE(faktur().fakt(quote).flag(kGebucht));
    EXPECT_FALSE(faktur().fakt(empty).flag(kGebucht));
}

TEST_F(FakturBookingTest, NumbersFollowThePreferences)
{
    // "NextBuchNr" 5 with 5 and 6 taken in the year gives 7; a deleted
    // booking or one of another year does not block.
    const struct {
        DayNumber date;
        qint32 number;
        bool deleted;
    } bookings[] = {{day(2026, 1, 5), 5, false},
                    {day(2026, 2, 1), 6, false},
                    {day(2026, 2, 2), 7, true},
                    {day(2025, 12, 1), 8, false}};
    for (const auto &b : bookings) {
        const qint64 i = journal().newBuchung();
        journal().buch(i).setDate(b.date);
        journal().buch(i).setBuch_nr(b.number);
        if (b.deleted)
            journal().buch(i).setBit(kBuchDeleted);
    }
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 7);
    setPrefLong(QStringLiteral("NextBuchNr"), 5);
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 7);
    setPrefBool(QStringLiteral("BuchNr1NewYear"), false);
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 7);
    setPrefLong(QStringLiteral("NextBuchNr"), 8);
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 9);
    setPrefLong(QStringLiteral("NextBuchNr"), 0);
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 9);
}

// Near the end of the 24-bit count a new booking is warned about; at its
// end it is refused instead of repeating another station's Links.
TEST_F(FakturBookingTest, UsedUpLinkCountsAreWarnedAboutAndThenRefused)
{
    const qint64 first = journal().newBuchung();
    journal().buch(first).setB_link(0x00FF0000);
    {
        test::TestPrompter boxes;
        boxes.expect(QStringLiteral("Buchungs-Zähler am Anschlag"), QStringLiteral("OK"));
        EXPECT_EQ(journal().buch(journal().newBuchung()).b_link(), 0x00FF0001);
    }
    journal().buch(first).setB_link(0x00FFFFFF);
    test::TestPrompter boxes;
    boxes.expect(QStringLiteral("Buchungs-Zähler am Anschlag"), QStringLiteral("OK"));
    EXPECT_EQ(journal().newBuchung(), -1);
    EXPECT_EQ(journal().count(), 2);
}

TEST_F(FakturBookingTest, ThePaymentTakesTheCashDiscount)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 1);
    const qint64 doc = addInvoice(kRechnung, {{2, 100000}});
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    ASSERT_EQ(journal().count(), 1);
    EXPECT_EQ(journal().buch(0).wert_brutto(), 100000);
    journal().buchDic(0).remove(QStringLiteral("Changed"));

    // Paid in full: nothing to adjust.
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_FALSE(dicBool(journal().buchDic(0), QStringLiteral("Changed")));
    // 2 % cash discount taken: 980,00.
    faktur().fakt(doc).setFlag2(kSubSkonto, true);
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_EQ(journal().buch(0).wert_brutto(), 98000);
    EXPECT_TRUE(dicBool(journal().buchDic(0), QStringLiteral("Changed")));
    EXPECT_EQ(journal().count(), 1);

    // A booking far from the invoice day is not the document's.
    journal().buch(0).setDate(day(2026, 12, 1));
    faktur().fakt(doc).setFlag2(kSubSkonto, false);
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_EQ(journal().buch(0).wert_brutto(), 98000);
}

} // namespace
} // namespace orv
