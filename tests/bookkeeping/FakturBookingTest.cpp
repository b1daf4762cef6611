// Bookings made from documents: one per VAT rate with consecutive numbers,
// the down payment on the first only, texts and accounts by kind, never
// booked twice, booked as one unit; the payment brings the bookings to the
// amount paid or, in debtor mode, books a transfer and the discount.

#include "bookkeeping/FakturBooking.h"
#include "core/money/Money.h"
#include "tests/bookkeeping/FakturFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

class FakturBookingTest : public FakturBookkeepingTest {
protected:
    enum : qint32 { kKasse = 10, kBank = 11, kAufwand = 20, kErloese = 21, kAufwand7 = 22, kErloese7 = 23 };

    FakturBookingTest()
    {
        // A hidden cash box first: the first visible money account is the bank.
        addKonto(kKasse, kKontoGeld | kKontoHide);
        addKonto(kBank, kKontoGeld);
        addKonto(kAufwand, 0, 2);
        addKonto(kErloese, kKontoEinnahme, 2);
        addKonto(kAufwand7, 0, 1);
        addKonto(kErloese7, kKontoEinnahme, 1);
        setPrefLong(QStringLiteral("SofortBuchen"), 1);
    }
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
        qint32 gegen;
    } expected[] = {{10700 - 5000, 700, 1, kErloese7}, {23800, 1900, 2, kErloese}};
    for (qint64 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const BuchStruct &b = journal().buch(i);
        EXPECT_EQ(b.wert_brutto(), expected[i].gross); // the down payment only on the first
        EXPECT_EQ(b.umst(), expected[i].rate);
        EXPECT_EQ(b.buch_nr(), expected[i].number);
        EXPECT_EQ(b.date(), day(2026, 3, 1)); // booked on the invoice day
        EXPECT_EQ(b.geldLinkNew(), kBank);
        EXPECT_EQ(b.gegenLinkNew(), expected[i].gegen); // the revenue account of the rate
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

// Each kind proposes its own accounts, whatever was booked before: an
// invoice its revenue account per rate, a credit note and a purchase order
// the counter account of the rate; texts by kind, a quote is not booked.
TEST_F(FakturBookingTest, KindsTextsAndAccounts)
{
    const qint64 invoice = addInvoice(kRechnung, {{2, 11900}});
    EXPECT_TRUE(bookFaktur(faktur(), invoice, false));
    const qint64 credit = addInvoice(kGutschrift, {{2, 2380}, {1, 1070}});
    faktur().fakt(credit).setDateOld(kGutschrift, day(2026, 3, 5));
    EXPECT_TRUE(bookFaktur(faktur(), credit, false));
    const qint64 order = addInvoice(kBestellung, {{2, 5950}});
    EXPECT_TRUE(bookFaktur(faktur(), order, false));
    ASSERT_EQ(journal().count(), 4);

    const struct {
        qint64 doc;
        qint16 rate;
        const char *text;
        qint32 gegen;
        DayNumber date;
    } expected[] = {
        {invoice, 1900, "Re. #42 Meier GmbH", kErloese, day(2026, 3, 1)},
        {credit, 1900, "Gutschr. #42 Meier GmbH", kAufwand, day(2026, 3, 5)},
        {credit, 700, "Gutschr. #42 Meier GmbH", kAufwand7, day(2026, 3, 5)},
        // Not booked on its own day: the day of the booking made last.
        {order, 1900, "Eink. #17 Meier GmbH", kAufwand, day(2026, 3, 5)},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.text);
        qint64 found = -1;
        for (qint64 i = 0; i < journal().count(); ++i)
            if (journal().buch(i).b_faktLink() == faktur().fakt(e.doc).f_link() && journal().buch(i).umst() == e.rate)
                found = i;
        ASSERT_GE(found, 0);
        EXPECT_EQ(dicString(journal().buchDic(found), QStringLiteral("Name")), QString::fromUtf8(e.text));
        EXPECT_EQ(journal().buch(found).geldLinkNew(), kBank);
        EXPECT_EQ(journal().buch(found).gegenLinkNew(), e.gegen);
        EXPECT_EQ(journal().buch(found).date(), e.date);
    }

    const qint64 quote = addInvoice(kAngebot, {{2, 500}});
    const qint64 empty = addInvoice(kRechnung, {});
    EXPECT_TRUE(bookFaktur(faktur(), quote, false));
    EXPECT_TRUE(bookFaktur(faktur(), empty, false));
    EXPECT_EQ(journal().count(), 4);
    EXPECT_FALSE(faktur().fakt(quote).flag(kGebucht));
    EXPECT_FALSE(faktur().fakt(empty).flag(kGebucht));
}

// Not booked at output, a document takes the day of the booking made last
// only within the document's year and not before the document; an old
// booking edited last never sends it into another year.
TEST_F(FakturBookingTest, TheDayStaysInTheDocumentsYear)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 0);
    const struct {
        DayNumber last;
        DayNumber expected;
    } cases[] = {
        {day(2019, 6, 30), day(2026, 3, 20)}, // another year: today
        {day(2026, 2, 10), day(2026, 3, 20)}, // before the invoice: today
        {day(2026, 3, 10), day(2026, 3, 10)}, // the day of the last booking
    };
    for (const auto &c : cases) {
        BuchStruct last{};
        last.setGeldLinkNew(kBank);
        last.setGegenLinkNew(kErloese);
        last.setDate(c.last);
        journal().lastBuchung = last;
        const qint64 doc = addInvoice(kRechnung, {{2, 11900}});
        EXPECT_TRUE(bookFaktur(faktur(), doc, false));
        const qint64 i = journal().searchBuchNr(faktur().fakt(doc).fBuch_nr(), false, -1, 0);
        ASSERT_GE(i, 0);
        EXPECT_EQ(journal().buch(i).date(), c.expected) << c.last;
    }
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

// The bookings of a discounted payment add up to the amount the document
// asks for and the discount bookings to its discount, in both modes: the
// last slot takes the cent the rounding of the single slots leaves.
TEST_F(FakturBookingTest, ADiscountedPaymentAddsUpToTheAmountPaid)
{
    const struct {
        QList<std::pair<int, Amount>> slots;
        Amount paid; // by hand: the whole less 2 %, halves toward zero
    } cases[] = {
        {{{2, 1025}}, 1004},               // 10,045
        {{{1, 6380}, {2, 6380}}, 12505},   // 125,048; per slot 62,52 + 62,52
        {{{0, 3333}, {1, 3333}, {2, 3334}}, 9800},
        {{{1, 10700}, {2, 100000}}, 108486},
        {{{2, 100000}}, 98000},
    };
    for (const bool debtor : {false, true}) {
        setPrefBool(QStringLiteral("DebitorBuchung"), debtor);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << (debtor ? "debtor " : "") << c.paid);
            const qint64 doc = addInvoice(kRechnung, c.slots);
            faktur().fakt(doc).setFlag(kSkonto, true);
            ASSERT_TRUE(bookFaktur(faktur(), doc, false));
            {
                TestPrompter boxes;
                boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
                ASSERT_TRUE(bookZahlung(faktur(), doc, true));
            }
            Amount gross = 0, booked = 0, transfers = 0, discounts = 0;
            for (const auto &slot : c.slots)
                gross += slot.second;
            for (qint64 i = 0; i < journal().count(); ++i) {
                const BuchStruct &b = journal().buch(i);
                if (b.deleted() || b.b_faktLink() != faktur().fakt(doc).f_link())
                    continue;
                if (dicString(journal().buchDic(i), QStringLiteral("Name")).contains(QStringLiteral("Skonto")))
                    discounts += b.wert_brutto();
                else if (b.gegenLinkNew() == kBank)
                    transfers += b.wert_brutto();
                else
                    booked += b.wert_brutto();
            }
            if (debtor) {
                EXPECT_EQ(booked, gross); // the receivable stays whole ...
                EXPECT_EQ(transfers, c.paid);
                EXPECT_EQ(discounts, gross - c.paid); // ... and is cleared to the cent
            } else {
                EXPECT_EQ(booked, c.paid);
                EXPECT_EQ(transfers + discounts, 0);
            }
        }
    }
    // Booked with the discount from the start, the bookings are the same.
    setPrefBool(QStringLiteral("DebitorBuchung"), false);
    const qint64 doc = addInvoice(kRechnung, {{1, 6380}, {2, 6380}});
    faktur().fakt(doc).setFlag2(kSubSkonto, true);
    ASSERT_TRUE(bookFaktur(faktur(), doc, false));
    Amount booked = 0;
    for (qint64 i = 0; i < journal().count(); ++i)
        if (journal().buch(i).b_faktLink() == faktur().fakt(doc).f_link())
            booked += journal().buch(i).wert_brutto();
    EXPECT_EQ(booked, 12505);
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
