// Bookings made from documents: one per VAT rate with consecutive numbers,
// the down payments spread over the rates, texts and accounts by kind (a
// credit note takes revenue back), the accounts of the booking made last,
// never booked twice, booked as one unit, a copied reminder not as a second
// invoice; the payment brings the bookings to the amount paid or, in
// debtor mode, books a transfer and the discount.

#include "bookkeeping/FakturBooking.h"
#include "core/money/Money.h"
#include "core/money/VatTable.h"
#include "tests/bookkeeping/FakturFixture.h"
#include "tests/support/TestPrompter.h"

#include <QMap>
#include <algorithm>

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

    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    ASSERT_EQ(journal().count(), 2);
    const struct {
        Amount gross;
        qint16 rate;
        qint32 number;
        qint32 gegen;
    } expected[] = {{10700, 700, 1, kErloese7}, {23800, 1900, 2, kErloese}};
    for (qint64 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const BuchStruct &b = journal().buch(i);
        EXPECT_EQ(b.wert_brutto(), expected[i].gross);
        EXPECT_EQ(b.umst(), expected[i].rate);
        EXPECT_EQ(b.buch_nr(), expected[i].number);
        EXPECT_EQ(b.date(), day(2026, 3, 1)); // booked on the invoice day
        EXPECT_EQ(b.geldLinkNew(), kBank);
        EXPECT_EQ(b.gegenLinkNew(), expected[i].gegen); // the revenue account of the rate
        EXPECT_TRUE(b.euro());
        EXPECT_EQ(b.b_faktLink(), faktur().fakt(doc).f_link());
        EXPECT_EQ(dicString(journal().buchDic(i), QStringLiteral("Name")), QStringLiteral("Re. #42/26 Meier GmbH"));
        EXPECT_TRUE(dicBool(journal().buchDic(i), QStringLiteral("Changed")));
    }
    EXPECT_EQ(faktur().fakt(doc).fBuch_nr(), 2);
    EXPECT_TRUE(faktur().fakt(doc).flag(kGebucht));
    // The balances follow at once.
    EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), 10700 + 23800);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kNetto0 + 1], 10000); // 107,00 / 1,07

    // Never twice.
    EXPECT_TRUE(bookFaktur(faktur(), doc, false));
    EXPECT_EQ(journal().count(), 2);
}

// Each kind proposes its own accounts, whatever was booked before: an
// invoice and a credit note the revenue account per rate (the credit note
// with the amount the other way), a purchase order the counter account of
// the rate; texts by kind, a quote is not booked.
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
        Amount gross;
    } expected[] = {
        {invoice, 1900, "Re. #42/26 Meier GmbH", kErloese, day(2026, 3, 1), 11900},
        {credit, 1900, "Gutschr. #42/26 Meier GmbH", kErloese, day(2026, 3, 5), -2380},
        {credit, 700, "Gutschr. #42/26 Meier GmbH", kErloese7, day(2026, 3, 5), -1070},
        // Not booked on its own day: the day of the booking made last.
        {order, 1900, "Eink. #17/26 Meier GmbH", kAufwand, day(2026, 3, 5), 5950},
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
        EXPECT_EQ(journal().buch(found).wert_brutto(), e.gross);
    }

    const qint64 quote = addInvoice(kAngebot, {{2, 500}});
    const qint64 empty = addInvoice(kRechnung, {});
    EXPECT_TRUE(bookFaktur(faktur(), quote, false));
    EXPECT_TRUE(bookFaktur(faktur(), empty, false));
    EXPECT_EQ(journal().count(), 4);
    EXPECT_FALSE(faktur().fakt(quote).flag(kGebucht));
    EXPECT_FALSE(faktur().fakt(empty).flag(kGebucht));
}

// The booking of each VAT rate, booked at once (the down payments and the
// cash discount known) or booked at output and then paid ("Erledigen"
// with the cash-discount question): the down payments spread over the
// rates by their gross amounts, no rate of a positive document turned
// negative; a credit note on the revenue account of each rate, the amount
// the other way. Figures by hand: shares of the down payment rounded to
// the cent, the last rate taking the rest; 2 % of the whole, rounded with
// halves towards zero, the first rate's 2 % rounded so, the last the rest.
TEST_F(FakturBookingTest, EachRateCarriesItsShareOnItsOwnAccount)
{
    struct Slot {
        int slot;
        Amount gross;
        qint32 gegen;
        Amount booked;
    };
    const struct {
        const char *what;
        int kind;
        Amount down;
        bool discount;
        QList<Slot> slots;
    } cases[] = {
        // 500,00 of 1.459,17: 36,97 x 500 / 1.459,17 = 12,668 -> 12,67, the
        // rest 487,33. 2 % of 1.459,17 = 29,18; 36,97 x 2 % = 0,7394 -> 0,74,
        // the rest 28,44.
        {"the first week's invoice: 500,00 paid before, 2 % cash discount",
         kRechnung,
         50000,
         true,
         {{1, 3697, kErloese7, 3697 - 74 - 1267}, {2, 142220, kErloese, 142220 - 2844 - 48733}}},
        // 150,00 is more than the 119,00 at 19 %: 107,00 x 150 / 226,00 =
        // 71,017 -> 71,02, the rest 78,98.
        {"a down payment larger than one rate's amount",
         kRechnung,
         15000,
         false,
         {{1, 10700, kErloese7, 10700 - 7102}, {2, 11900, kErloese, 11900 - 7898}}},
        {"paid in full before", kRechnung, 22600, false, {{1, 10700, kErloese7, 0}, {2, 11900, kErloese, 0}}},
        {"a credit note takes the revenue of each rate back",
         kGutschrift,
         0,
         false,
         {{1, 1070, kErloese7, -1070}, {2, 2975, kErloese, -2975}}},
        // 50,00 x 107 / 226 = 23,67, the rest 26,33.
        {"a purchase order on the counter account of each rate",
         kBestellung,
         5000,
         false,
         {{1, 10700, kAufwand7, 10700 - 2367}, {2, 11900, kAufwand, 11900 - 2633}}},
    };
    for (const bool atOnce : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (atOnce ? ", booked at once" : ", paid later"));
            QList<std::pair<int, Amount>> sums;
            for (const Slot &slot : c.slots)
                sums.append({slot.slot, slot.gross});
            const qint64 doc = addInvoice(c.kind, sums);
            if (atOnce) {
                if (c.down != 0)
                    addDownPayment(doc, c.down);
                faktur().fakt(doc).setFlag2(kSubSkonto, c.discount);
                ASSERT_TRUE(bookFaktur(faktur(), doc, false));
            } else {
                ASSERT_TRUE(bookFaktur(faktur(), doc, false));
                if (c.down != 0)
                    addDownPayment(doc, c.down);
                faktur().fakt(doc).setFlag(kSkonto, c.discount);
                TestPrompter boxes;
                if (c.discount)
                    boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
                ASSERT_TRUE(bookZahlung(faktur(), doc, true));
            }
            for (const Slot &slot : c.slots) {
                qint64 found = -1;
                for (qint64 i = 0; i < journal().count(); ++i)
                    if (!journal().buch(i).deleted() && journal().buch(i).b_faktLink() == faktur().fakt(doc).f_link() &&
                        journal().buch(i).umst() == vatRateOfSlot(slot.slot))
                        found = i;
                ASSERT_GE(found, 0) << "no booking at slot " << slot.slot;
                EXPECT_EQ(journal().buch(found).gegenLinkNew(), slot.gegen) << "slot " << slot.slot;
                EXPECT_EQ(journal().buch(found).wert_brutto(), slot.booked) << "slot " << slot.slot;
            }
        }
    }
}

// The down payments spread to the cent: the shares add up, none below 0,
// none above its rate's amount while the down payments do not exceed the
// document; a rate with a negative amount takes no share.
TEST(DownPaymentShares, AddUpWithinEachRate)
{
    const struct {
        QList<Amount> grosses;
        Amount down;
        QList<Amount> shares;
    } cases[] = {
        {{3697, 142220}, 50000, {1267, 48733}},
        {{1, 1, 1, 1}, 2, {1, 0, 1, 0}}, // rounded one by one: 1, 1, 1 and -1
        {{1, 1, 1, 1}, 4, {1, 1, 1, 1}},
        {{10700, -2000, 11900}, 11300, {5350, 0, 5950}},
        {{0, 0}, 500, {500, 0}}, // no amount to weigh by: the first rate
        {{}, 500, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(downPaymentShares(c.grosses, c.down), c.shares) << c.down;
}

// Invoice 119,00 and credit note 29,75, both at 19 %: revenue 75,00 net,
// VAT payable 14,25, no input VAT; 89,25 in the bank.
TEST_F(FakturBookingTest, ACreditNoteTakesRevenueAndVatBack)
{
    EXPECT_TRUE(bookFaktur(faktur(), addInvoice(kRechnung, {{2, 11900}}), false));
    const qint64 credit = addInvoice(kGutschrift, {{2, 2975}});
    faktur().fakt(credit).setDateOld(kGutschrift, day(2026, 3, 5));
    EXPECT_TRUE(bookFaktur(faktur(), credit, false));
    const ProfitResults &r = gruppen().results;
    EXPECT_EQ(r.slot[ProfitResults::kNetto0 + 2], 7500);
    EXPECT_EQ(r.slot[ProfitResults::kMwst0 + 2], 1425);
    EXPECT_EQ(r.slot[ProfitResults::kVorsteuer], 0);
    EXPECT_EQ(r.zahllast(), 1425);
    EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), 8925);
}

// The proposal follows the booking made last when that has a money
// account: its money account, so that a firm paid by bank keeps its bank,
// and its counter account where the document books to such an account at
// the slot's rate; an invoice or a credit note never on an expense.
TEST_F(FakturBookingTest, TheLastBookingsAccountsAreProposed)
{
    enum : qint32 { kBank2 = 12, kAufwand2 = 24 };
    addKonto(kBank2, kKontoGeld);
    addKonto(kAufwand2, 0, 2);
    const struct {
        const char *what;
        qint32 lastGeld, lastGegen;
        int kind, slot;
        qint32 geld, gegen;
    } cases[] = {
        {"paid into the second bank", kBank2, kErloese, kRechnung, 2, kBank2, kErloese},
        {"another rate: the revenue account of the rate", kBank2, kErloese, kRechnung, 1, kBank2, kErloese7},
        {"after an expense an invoice books revenue", kBank2, kAufwand2, kRechnung, 2, kBank2, kErloese},
        {"a purchase order after an expense: that account", kBank2, kAufwand2, kBestellung, 2, kBank2, kAufwand2},
        {"a credit note after an expense: revenue of its rate", kBank2, kAufwand2, kGutschrift, 2, kBank2, kErloese},
        {"after a transfer", kBank2, kBank, kRechnung, 2, kBank2, kErloese},
        {"no money account last: the first visible one", kErloese, kAufwand2, kBestellung, 2, kBank, kAufwand},
        {"a hidden money account is not proposed", kKasse, kErloese, kRechnung, 2, kBank, kErloese},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BuchStruct last{};
        last.setGeldLinkNew(c.lastGeld);
        last.setGegenLinkNew(c.lastGegen);
        last.setDate(day(2026, 3, 1));
        journal().lastBuchung = last;
        const qint64 doc = addInvoice(c.kind, {{c.slot, 11900}});
        ASSERT_TRUE(bookFaktur(faktur(), doc, false));
        const qint64 i = journal().searchBuchNr(faktur().fakt(doc).fBuch_nr(), false, -1, 0);
        ASSERT_GE(i, 0);
        EXPECT_EQ(journal().buch(i).geldLinkNew(), c.geld);
        EXPECT_EQ(journal().buch(i).gegenLinkNew(), c.gegen);
    }
}

// A reminder copied from an invoice is no second invoice: once the invoice
// is booked, booking the reminder (at its output or when it is marked
// done) books nothing; copied from an invoice not booked, it is booked as
// that invoice would be, and the invoice is then not booked again.
TEST_F(FakturBookingTest, AReminderOfABookedInvoiceIsNotBookedAgain)
{
    const auto reminderOf = [](qint64 source) {
        const qint64 copy = faktur().duplicateFaktur(source, false);
        faktur().fakt(copy).setFStatus(kMahnung);
        return copy;
    };
    const qint64 invoice = addInvoice(kRechnung, {{2, 11900}});
    ASSERT_TRUE(bookFaktur(faktur(), invoice, false));
    const qint64 reminder = reminderOf(invoice);
    EXPECT_TRUE(bookFaktur(faktur(), reminder, true));
    EXPECT_EQ(journal().count(), 1);
    EXPECT_FALSE(faktur().fakt(reminder).flag(kGebucht));

    const qint64 unbooked = addInvoice(kRechnung, {{2, 5950}});
    const qint64 other = reminderOf(unbooked);
    EXPECT_TRUE(bookFaktur(faktur(), other, false));
    EXPECT_EQ(journal().count(), 2);
    EXPECT_TRUE(faktur().fakt(other).flag(kGebucht));
    EXPECT_TRUE(bookFaktur(faktur(), unbooked, true));
    EXPECT_EQ(journal().count(), 2);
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
    // 2 % cash discount taken: 1.107,00 less 22,14, of it 2,14 on the 7 %
    // part; the down payment of 7,00 is 0,68 of the 7 % part (7,00 x 107 /
    // 1.107 = 0,6766) and 6,32 of the 19 % part.
    faktur().fakt(doc).setFlag2(kSubSkonto, true);
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_EQ(journal().buch(0).wert_brutto(), 10700 - 214 - 68);
    EXPECT_EQ(journal().buch(1).wert_brutto(), 100000 - 2000 - 632);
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
    enum : qint32 { kTill = 30 }; // where a debtor-mode payment goes
    addKonto(kTill, kKontoGeld);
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
                else if (b.gegenLinkNew() == kTill)
                    transfers += b.wert_brutto();
                else
                    booked += b.wert_brutto();
            }
            if (debtor) {
                EXPECT_EQ(booked, gross); // the receivable stays whole ...
                EXPECT_EQ(transfers, c.paid);
                EXPECT_EQ(-discounts, gross - c.paid); // ... and is cleared to the cent, less revenue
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

// Debtor mode, every kind of document with and without the cash discount:
// the document is booked to a debtor account, the payment moves from it
// into another money account, and the discount takes back from the slot's
// own account what the slot booked there: revenue and output VAT of its
// rate for invoices and reminders, the purchase and input VAT for a
// purchase order; a credit note, which grants none, is paid out whole. The
// debtor account is cleared, no booking moves an account against itself.
// Figures by hand: 107,00 at 7 % and 1.190,00 at 19 %, 2 % discount
// 2,14 + 23,80 = 25,94, paid 1.271,06; the rest is net 98,00 + VAT 6,86 and
// net 980,00 + VAT 186,20.
TEST_F(FakturBookingTest, DebtorModeBooksEachKindsPaymentAndDiscount)
{
    enum : qint32 { kDebitor = 30 };
    addKonto(kDebitor, kKontoGeld);
    setPrefBool(QStringLiteral("DebitorBuchung"), true);
    const struct {
        const char *what;
        int kind;
        bool discount;
        Amount on7, on19;   // what stays on the slots' accounts, gross
        Amount transfer;    // into the bank, negative: paid out
        qint32 account7, account19;
        const char *discountText;
    } cases[] = {
        {"invoice", kRechnung, true, 10486, 116620, 127106, kErloese7, kErloese, "Re. #42/26 Skonto Meier GmbH"},
        {"invoice, no discount", kRechnung, false, 10700, 119000, 129700, kErloese7, kErloese, nullptr},
        {"reminder", kErinnerung, true, 10486, 116620, 127106, kErloese7, kErloese, "Re. #42/26 Skonto Meier GmbH"},
        {"dunning letter", kMahnung, false, 10700, 119000, 129700, kErloese7, kErloese, nullptr},
        {"last dunning letter", kLetzteMahnung, true, 10486, 116620, 127106, kErloese7, kErloese,
         "Re. #42/26 Skonto Meier GmbH"},
        {"purchase order", kBestellung, true, 10486, 116620, -127106, kAufwand7, kAufwand,
         "Eink. #17/26 Skonto Meier GmbH"},
        {"purchase order, no discount", kBestellung, false, 10700, 119000, -129700, kAufwand7, kAufwand, nullptr},
        // A credit note prints no cash discount: the firm pays it out whole,
        // unasked.
        {"credit note", kGutschrift, false, -10700, -119000, -129700, kErloese7, kErloese, nullptr},
    };
    Amount bank = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 doc = addInvoice(c.kind, {{1, 10700}, {2, 119000}});
        faktur().fakt(doc).setFlag(kSkonto, true);
        ASSERT_TRUE(bookFaktur(faktur(), doc, false));
        const qint32 link = faktur().fakt(doc).f_link();
        for (qint64 i = 0; i < journal().count(); ++i)
            if (journal().buch(i).b_faktLink() == link)
                journal().buch(i).setGeldLinkNew(kDebitor);
        {
            TestPrompter boxes;
            if (c.kind != kGutschrift)
                boxes.expect(QStringLiteral("Skonto"), c.discount ? QStringLiteral("Ja") : QStringLiteral("Nein"));
            ASSERT_TRUE(bookZahlung(faktur(), doc, true));
            EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
        }
        QMap<qint32, Amount> onAccount;
        QMap<qint32, qint16> rateOf;
        Amount transfers = 0;
        int discounts = 0;
        for (qint64 i = 0; i < journal().count(); ++i) {
            const BuchStruct &b = journal().buch(i);
            if (b.deleted() || b.b_faktLink() != link)
                continue;
            EXPECT_EQ(b.geldLinkNew(), kDebitor);
            EXPECT_NE(b.gegenLinkNew(), b.geldLinkNew()) << "an account against itself";
            if (b.gegenLinkNew() == kBank) {
                transfers += b.wert_brutto();
                continue;
            }
            onAccount[b.gegenLinkNew()] += b.wert_brutto();
            rateOf[b.gegenLinkNew()] = b.umst();
            if (c.discountText && dicString(journal().buchDic(i), QStringLiteral("Name")) ==
                                      QString::fromUtf8(c.discountText))
                ++discounts;
        }
        EXPECT_EQ(transfers, c.transfer);
        EXPECT_EQ(discounts, c.discountText ? 2 : 0);
        EXPECT_EQ(onAccount.size(), 2) << "booked on no other account";
        EXPECT_EQ(onAccount.value(c.account7), c.on7);
        EXPECT_EQ(onAccount.value(c.account19), c.on19);
        EXPECT_EQ(rateOf.value(c.account7), 700);
        EXPECT_EQ(rateOf.value(c.account19), 1900);
        EXPECT_EQ(netFromGross(qAbs(c.on7), 700) + netFromGross(qAbs(c.on19), 1900), c.discount ? 107800 : 110000);
        bank += c.transfer;
        EXPECT_EQ(konten().konto(konten().findKontoIdx(kDebitor)).stand(), 0) << "the debtor account is cleared";
        EXPECT_EQ(konten().konto(konten().findKontoIdx(kBank)).stand(), bank);
    }
}

// Debtor mode: a part payment is money received, so it leaves the debtor
// account for the bank as the final payment's transfer does. By hand:
// invoice 595,00 at 19 %, 300,00 paid first: the debtor account holds
// 295,00 and the bank 300,00; the rest paid: 0,00 and 595,00, the revenue
// 500,00 net with 95,00 VAT throughout.
TEST_F(FakturBookingTest, DebtorModeTakesAPartPaymentIntoTheBank)
{
    enum : qint32 { kDebitor = 30 };
    addKonto(kDebitor, kKontoGeld);
    setPrefBool(QStringLiteral("DebitorBuchung"), true);
    const qint64 doc = addInvoice(kRechnung, {{2, 59500}});
    ASSERT_TRUE(bookFaktur(faktur(), doc, false));
    const qint32 link = faktur().fakt(doc).f_link();
    for (qint64 i = 0; i < journal().count(); ++i)
        if (journal().buch(i).b_faktLink() == link)
            journal().buch(i).setGeldLinkNew(kDebitor);
    const auto stand = [](qint32 konto) { return konten().konto(konten().findKontoIdx(konto)).stand(); };

    addDownPayment(doc, 30000);
    ASSERT_TRUE(bookDownPaymentChange(faktur(), doc, 0));
    EXPECT_EQ(stand(kDebitor), 29500);
    EXPECT_EQ(stand(kBank), 30000);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kNetto0 + 2], 50000);

    TestPrompter boxes;
    ASSERT_TRUE(bookZahlung(faktur(), doc, true));
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
    EXPECT_EQ(stand(kDebitor), 0);
    EXPECT_EQ(stand(kBank), 59500);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kNetto0 + 2], 50000);
}

// A chart without a second money account to pay into: the user is told
// and chooses in the editor; without an editor no booking from an account
// to itself is kept.
TEST_F(FakturBookingTest, DebtorModeWithoutASecondMoneyAccountLetsTheUserChoose)
{
    setPrefBool(QStringLiteral("DebitorBuchung"), true);
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor" : "no editor");
        const qint64 doc = addInvoice(kRechnung, {{2, 11900}});
        ASSERT_TRUE(bookFaktur(faktur(), doc, false)); // on the bank, the only shown money account
        QStringList titles;
        if (editor)
            fakturBookingHooks().editBooking = [&titles](qint64 index, bool, const QString &title) {
                titles << title;
                journal().buch(index).setGegenLinkNew(kKasse); // the user's choice
                return true;
            };
        TestPrompter boxes;
        boxes.expect(QStringLiteral("kein zweites Geldkonto"), QStringLiteral("OK"));
        EXPECT_TRUE(bookZahlung(faktur(), doc, true));
        fakturBookingHooks().editBooking = nullptr;
        EXPECT_EQ(boxes.pendingSteps(), 0);
        qint64 transfers = 0;
        for (qint64 i = 0; i < journal().count(); ++i) {
            const BuchStruct &b = journal().buch(i);
            if (b.deleted() || b.b_faktLink() != faktur().fakt(doc).f_link() || b.umst() != 0)
                continue;
            ++transfers;
            EXPECT_EQ(b.geldLinkNew(), kBank);
            EXPECT_EQ(b.gegenLinkNew(), kKasse);
        }
        EXPECT_EQ(transfers, editor ? 1 : 0);
        if (editor) {
            EXPECT_EQ(titles, QStringList{QStringLiteral("Debitor Umbuchung editieren")});
        }
    }
}

// A down payment entered on a document booked at output moves its share
// of each rate from the document's bookings into a booking of its own at
// once: the journal holds the invoice's 1.459,17 once throughout, and the
// payment later finds nothing left to move. By hand: 500,00 of 36,98 at
// 7 % and 1.422,19 at 19 % is 12,67 and 487,33.
TEST_F(FakturBookingTest, ADownPaymentEnteredOnABookedDocumentMovesItsShares)
{
    const qint64 doc = addInvoice(kRechnung, {{1, 3698}, {2, 142219}});
    const qint32 link = faktur().fakt(doc).f_link();
    const auto booked = [link](bool downPayment) {
        QList<Amount> amounts;
        for (qint64 i = 0; i < journal().count(); ++i)
            if (!journal().buch(i).deleted() && journal().buch(i).b_faktLink() == link &&
                dicString(journal().buchDic(i), QStringLiteral("Name")).startsWith(QStringLiteral("Anzahlung")) ==
                    downPayment)
                amounts << journal().buch(i).wert_brutto();
        std::sort(amounts.begin(), amounts.end());
        return amounts;
    };
    // Not booked yet: the down payment is left to bookFaktur.
    addDownPayment(doc, 50000);
    EXPECT_TRUE(bookDownPaymentChange(faktur(), doc, 0));
    EXPECT_EQ(journal().count(), 0);
    dicArray(faktur().faktDic(doc), QStringLiteral("AnzahlungArray")).removeAt(0);

    ASSERT_TRUE(bookFaktur(faktur(), doc, false));
    EXPECT_EQ(booked(false), (QList<Amount>{3698, 142219}));
    addDownPayment(doc, 50000);
    EXPECT_TRUE(bookDownPaymentChange(faktur(), doc, 0));
    EXPECT_EQ(booked(false), (QList<Amount>{2431, 93486}));
    EXPECT_EQ(booked(true), (QList<Amount>{1267, 48733}));
    for (qint64 i = 0; i < journal().count(); ++i)
        if (dicString(journal().buchDic(i), QStringLiteral("Name")) == QStringLiteral("Anzahlung Re. #42/26 Meier GmbH")) {
            EXPECT_EQ(journal().buch(i).umst(), journal().buch(i).wert_brutto() == 1267 ? 700 : 1900);
        }
    // Paid in full later: the document's bookings already carry the rest.
    EXPECT_TRUE(bookZahlung(faktur(), doc, false));
    EXPECT_EQ(booked(false), (QList<Amount>{2431, 93486}));
    // Taken off again: the shares go back.
    dicArray(faktur().faktDic(doc), QStringLiteral("AnzahlungArray")).removeAt(0);
    EXPECT_TRUE(bookDownPaymentChange(faktur(), doc, 50000));
    EXPECT_EQ(booked(false), (QList<Amount>{3698, 142219}));
    EXPECT_EQ(booked(true), (QList<Amount>{-48733, -1267, 1267, 48733}));
}
