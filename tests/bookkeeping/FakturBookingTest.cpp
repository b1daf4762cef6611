// Bookings made from documents: one per VAT rate with consecutive numbers,
// the down payment on the first only, texts and accounts by kind, never
// booked twice, booked as one unit; the payment brings the bookings to the
// amount paid or, in debtor mode, books a transfer and the discount.

#include "bookkeeping/FakturBooking.h"
#include "contacts/ClPerson.h"
#include "core/money/Money.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

enum : qint32 { kKasse = 10, kBank = 11, kAufwand = 20, kErloese = 21 };

class FakturBookingTest : public BookkeepingTest {
protected:
    FakturBookingTest()
    {
        ClPerson::adr4c()->setUp();
        ClFaktur::adr4c()->setUp();
        // A hidden cash box first: the first visible money account is the bank.
        addKonto(kKasse, kKontoGeld | kKontoHide);
        addKonto(kBank, kKontoGeld);
        addKonto(kAufwand, 0, 2);
        addKonto(kErloese, kKontoEinnahme, 2);
        const Dict zahlart = Dict::make();
        setDicLong(zahlart, QStringLiteral("Link"), 1);
        setDicLong(zahlart, QStringLiteral("SkontoProz"), 200);
        dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("ZahlartArray")).append(Value(zahlart));
        setPrefLong(QStringLiteral("SofortBuchen"), 1);
    }

    // A document for "Meier GmbH" of 1 March with the gross sums per VAT slot.
    static qint64 addInvoice(int kind, QList<std::pair<int, Amount>> slotSums)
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
    static void addDownPayment(qint64 doc, Amount amount)
    {
        const Dict payment = Dict::make();
        setDicLong(payment, QStringLiteral("Betrag"), amount);
        dicArray(faktur().faktDic(doc), QStringLiteral("AnzahlungArray")).append(Value(payment));
    }
    static ClFaktur &faktur() { return *ClFaktur::adr4c(); }
};

} // namespace

// The amounts the bookings rest on, each rounded by its named rule
// (amountTimesQuantity takes its factor in ten-thousandths).
TEST(BookingAmounts, MoneyVectors)
{
    const struct {
        const char *what;
        Amount got;
        Amount expected;
    } cases[] = {
        {"36 x 27,78", amountTimesQuantity(2778, 36 * 10000), 100008},
        {"1000,00 less 2 % cash discount", amountTimesQuantity(100000, 10000 - 200), 98000},
        {"2 % cash discount of 1000,00", amountTimesQuantity(100000, 200), 2000},
        {"net of 119,00 at 19 %", netFromGross(11900, 1900), 10000},
        {"VAT of 119,00 at 19 %", vatOfGross(11900, 1900), 1900},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(FakturBookingTest, AnInvoiceIsBookedOncePerVatRate)
{
    const qint64 doc = addInvoice(kRechnung, {{1, 10700}, {2, 23800}});
    addDownPayment(doc, 5000);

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
        EXPECT_EQ(b.geldLinkNew(), kBank);
        EXPECT_EQ(b.gegenLinkNew(), kErloese);
        EXPECT_TRUE(b.euro());
        EXPECT_EQ(b.b_faktLink(), faktur().fakt(doc).f_link());
        EXPECT_EQ(dicString(journal().buchDic(i), QStringLiteral("Name")), QStringLiteral("Re. #42 Meier GmbH"));
        EXPECT_TRUE(dicBool(journal().buchDic(i), QStringLiteral("Changed")));
    }
    EXPECT_EQ(faktur().fakt(doc).fBuch_nr(), 2);
    EXPECT_TRUE(faktur().fakt(doc).flag(kGebucht));
    // The balances follow at once.
    EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), 10700 - 5000 + 23800);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kNetto0 + 1], 5327); // 57,00 / 1,07

    // Never twice.
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    EXPECT_EQ(journal().count(), 2);
}

TEST_F(FakturBookingTest, KindsTextsAndDays)
{
    // A purchase order takes today and the first counter account, its text
    // the document number; a credit note its number; a quote is not booked.
    const qint64 order = addInvoice(kBestellung, {{2, 11900}});
    EXPECT_TRUE(bookFaktur(faktur(), order, false));
    ASSERT_EQ(journal().count(), 1);
    EXPECT_EQ(dicString(journal().buchDic(0), QStringLiteral("Name")), QStringLiteral("Eink. #17 Meier GmbH"));
    EXPECT_EQ(journal().buch(0).date(), day(2026, 3, 20));
    EXPECT_EQ(journal().buch(0).gegenLinkNew(), kAufwand);

    // The next booking takes the accounts of the one made last.
    const qint64 credit = addInvoice(kGutschrift, {{2, 500}});
    faktur().fakt(credit).setDateOld(kGutschrift, day(2026, 3, 5));
    EXPECT_TRUE(bookFaktur(faktur(), credit, false));
    ASSERT_EQ(journal().count(), 2);
    // Sorted by day: the credit note of 5 March comes first.
    EXPECT_EQ(dicString(journal().buchDic(0), QStringLiteral("Name")), QStringLiteral("Gutschr. #42 Meier GmbH"));
    EXPECT_EQ(journal().buch(0).date(), day(2026, 3, 5));
    EXPECT_EQ(journal().buch(0).gegenLinkNew(), kAufwand);
    EXPECT_EQ(journal().buch(0).buch_nr(), 2);

    const qint64 quote = addInvoice(kAngebot, {{2, 500}});
    const qint64 empty = addInvoice(kRechnung, {});
    EXPECT_TRUE(bookFaktur(faktur(), quote, false));
    EXPECT_TRUE(bookFaktur(faktur(), empty, false));
    EXPECT_EQ(journal().count(), 2);
    EXPECT_FALSE(faktur().fakt(quote).flag(kGebucht));
    EXPECT_FALSE(faktur().fakt(empty).flag(kGebucht));
}

// When the second booking cannot be made the first goes again and the
// document stays unbooked, so that a later call books every slot once.
TEST_F(FakturBookingTest, ADocumentIsBookedAsOneUnit)
{
    const qint64 blocker = addBuchung(day(2026, 1, 1), 100, kBank, kAufwand);
    journal().buch(blocker).setB_link(0x00FFFFFE);
    const qint64 doc = addInvoice(kRechnung, {{1, 10700}, {2, 23800}});
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Buchungs-Zähler am Anschlag"), QStringLiteral("OK"));
        boxes.expect(QStringLiteral("Buchungs-Zähler am Anschlag"), QStringLiteral("OK"));
        boxes.expect(QStringLiteral("Der Beleg konnte nicht gebucht werden"), QStringLiteral("OK"));
        EXPECT_FALSE(bookFaktur(faktur(), doc, false));
    }
    EXPECT_EQ(journal().count(), 1);
    EXPECT_FALSE(faktur().fakt(doc).flag(kGebucht));
    EXPECT_EQ(faktur().fakt(doc).fBuch_nr(), 0);

    journal().buch(0).setB_link(5);
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    EXPECT_EQ(journal().count(), 3);
    QList<qint16> rates;
    for (qint64 i = 0; i < journal().count(); ++i)
        if (journal().buch(i).b_faktLink() == faktur().fakt(doc).f_link())
            rates.append(journal().buch(i).umst());
    EXPECT_EQ(rates, (QList<qint16>{700, 1900}));
}

// The payment finds the document's bookings by the document's Link, even
// after they were renumbered and moved far from the invoice day.
TEST_F(FakturBookingTest, ThePaymentTakesTheCashDiscount)
{
    const qint64 doc = addInvoice(kRechnung, {{1, 10700}, {2, 100000}});
    addDownPayment(doc, 700);
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    ASSERT_EQ(journal().count(), 2);
    for (qint64 i = 0; i < 2; ++i)
        journal().buchDic(i).remove(QStringLiteral("Changed"));

    // Paid in full: nothing to adjust.
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_FALSE(dicBool(journal().buchDic(1), QStringLiteral("Changed")));

    journal().buch(0).setBuch_nr(500);
    journal().buch(1).setDate(day(2026, 12, 1));
    // 2 % cash discount taken: 1000,00 becomes 980,00; the down payment
    // stays on the first slot's booking.
    faktur().fakt(doc).setFlag2(kSubSkonto, true);
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_EQ(journal().buch(0).wert_brutto(), amountTimesQuantity(10700, 9800) - 700);
    EXPECT_EQ(journal().buch(1).wert_brutto(), 98000);
    EXPECT_TRUE(dicBool(journal().buchDic(1), QStringLiteral("Changed")));
    EXPECT_EQ(journal().count(), 2);
}

// Debtor mode: the booking keeps the full amount; the payment moves from
// the booked account to the first money account, the discount is booked
// on its own.
TEST_F(FakturBookingTest, DebtorModeBooksTransferAndDiscount)
{
    const qint64 doc = addInvoice(kRechnung, {{2, 100000}});
    faktur().fakt(doc).setFlag(kSkonto, true);
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    // The invoice was booked to the cash box, which the first money account is not.
    journal().buch(0).setGeldLinkNew(kKasse);
    setPrefBool(QStringLiteral("DebitorBuchung"), true);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
    EXPECT_TRUE(bookZahlung(faktur(), doc, true));
    ASSERT_EQ(journal().count(), 3);
    const qint32 link = faktur().fakt(doc).f_link();
    const BuchStruct *transfer = nullptr, *discount = nullptr;
    for (qint64 i = 0; i < 3; ++i) {
        const QString name = dicString(journal().buchDic(i), QStringLiteral("Name"));
        EXPECT_EQ(journal().buch(i).b_faktLink(), link);
        if (name == QStringLiteral("Re. #42 Skonto Meier GmbH"))
            discount = &journal().buch(i);
        else if (journal().buch(i).umst() == 0)
            transfer = &journal().buch(i);
        else
            EXPECT_EQ(journal().buch(i).wert_brutto(), 100000);
    }
    ASSERT_NE(transfer, nullptr);
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(transfer->wert_brutto(), 98000);
    EXPECT_EQ(transfer->geldLinkNew(), kKasse);
    EXPECT_EQ(transfer->gegenLinkNew(), kBank);
    EXPECT_EQ(discount->wert_brutto(), 2000);
    EXPECT_EQ(discount->gegenLinkNew(), kAufwand);
    EXPECT_EQ(discount->umst(), 1900);
}
