/*
 * Checks when the store calls a document due, what amount it asks for, whom it warns about and
 * when it repeats an invoice. Each test puts payment methods, preferences, persons and documents
 * into the fixture's store, then calls the store and compares the result with figures worked out
 * from the same inputs. Days are counted relative to g.date or to a fixed day, and amounts are in
 * cents. Where the store may ask the user something, a TestPrompter in scope holds the expected
 * box and the answer to give. It has to exist before the call that opens the box.
 */
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

#include <functional>

using namespace orv;
using namespace orv::test;

// The four numbers of addZahlart are the link, the payment term in days, the cash discount term in
// days and the discount in hundredths of a percent. Here that is method 1 with 14 days, or 7 days
// for a 2 % discount.
TEST_F(DocumentsTest, DueDateFromTheKindsDateAndThePaymentTerms)
{
    addZahlart(1, 14, 7, 200);
    const DayNumber billed = day(2026, 2, 1);
    const qint64 invoice = addDoc(kRechnung, billed, 1, 1);
    store().fakt(invoice).setFZahlartLink(1);
    // Turns a missing due date into day 0, so an expected 0 below means that the store returned no
    // date at all.
    const auto due = [&](qint64 i, bool skonto) {
        const std::optional<Date> d = store().fakturDueDate(store().faktDic(i), store().fakt(i), skonto);
        return d ? dayNumberOfDate(*d) : DayNumber(0);
    };
    EXPECT_EQ(due(invoice, false), billed + 14);
    EXPECT_EQ(due(invoice, true), billed + 7);
    // Payment method 9 does not exist: the first one stands in.
    store().fakt(invoice).setFZahlartLink(9);
    EXPECT_EQ(due(invoice, false), billed + 14);
    // A reminder counts from the invoice date.
    store().fakt(invoice).setFStatus(kMahnung);
    EXPECT_EQ(due(invoice, false), billed + 14);
    // A quote gets no due date from the payment terms, although a payment method exists.
    const qint64 quote = addDoc(kAngebot, billed, 2);
    EXPECT_EQ(due(quote, false), 0);
    // Without a date of its own the credit note counts from the current day, g.date.
    const qint64 undated = addDoc(kGutschrift);
    EXPECT_EQ(due(undated, false), g.date + 14);
    // A value date is taken as the due date itself, with no term added, and it gives one even to
    // the quote that had none.
    setDicDate(store().faktDic(quote), QStringLiteral("ValutaDate"), dateOfDayNumber(billed + 30));
    EXPECT_EQ(due(quote, false), billed + 30);
}

namespace {
struct DueCase {
    const char *name;
    int kind;
    int daysAgo; // the kind's date
    // Runs after the document is added and has payment method 1, so it can override either. Left
    // empty, the document stays as addDoc made it.
    std::function<void(FaktStruct &, const Dict &)> adjust;
    bool due;
};
} // namespace

TEST_F(DocumentsTest, IsFakturDue)
{
    // The fifth number is the dunning term: 10 days for reminders, beside the 14 days for
    // invoices.
    addZahlart(1, 14, 0, 0, 10);
    setPrefLong(QStringLiteral("FristAngebot"), 7);
    const auto inPast = [](const Dict &d) { setDicDate(d, QStringLiteral("RemindTime"), dateOfDayNumber(g.date - 1)); };
    const auto inFuture = [](const Dict &d) {
        setDicDate(d, QStringLiteral("RemindTime"), dateOfDayNumber(g.date + 3));
    };
    // The last day of a term still counts as within it. With 14 days an invoice is not due after
    // 14 days but is after 15, and a reminder with 10 days turns due after 11. Changing a
    // comparison from "later than" to "at or after" breaks the rows that sit exactly on the term.
    const DueCase cases[] = {
        {"a quote past its term", kAngebot, 10, {}, true},
        {"a quote within its term", kAngebot, 7, {}, false},
        {"a reminder in the future takes over from the quote's term", kAngebot, 10,
         [&](FaktStruct &, const Dict &d) { inFuture(d); }, false},
        {"a draft quote is never due by its term", kAngebot, 10, [](FaktStruct &r, const Dict &) { r.setFFakt_nr(0); },
         false},
        {"an invoice past its payment term", kRechnung, 15, {}, true},
        {"an invoice within its payment term", kRechnung, 14, {}, false},
        {"a numbered invoice without its date is long due", kRechnung, 0,
         [](FaktStruct &r, const Dict &) { r.setDateOld(kRechnung, 0); }, true},
        {"a done invoice is not due", kRechnung, 30, [](FaktStruct &r, const Dict &) { r.setFlag(kErledigt, true); },
         false},
        {"a done invoice with a past reminder is due", kRechnung, 0,
         [&](FaktStruct &r, const Dict &d) {
             r.setFlag(kErledigt, true);
             inPast(d);
         },
         true},
        {"an invoice whose value date has passed", kRechnung, 0,
         [](FaktStruct &, const Dict &d) { setDicDate(d, QStringLiteral("ValutaDate"), dateOfDayNumber(g.date - 1)); },
         true},
        {"a reminder past its dunning term", kMahnung, 11, {}, true},
        {"a reminder within its dunning term", kLetzteMahnung, 10, {}, false},
        {"a delivery note only through its reminder", kLieferschein, 300, {}, false},
        {"a letter with a past reminder", kBrief, 0, [&](FaktStruct &, const Dict &d) { inPast(d); }, true},
    };
    for (const DueCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case adds its own document to the same store, so the index returned here, not a
        // fixed 0, must be used for the rest of the case.
        const qint64 i = addDoc(c.kind, DayNumber(g.date - c.daysAgo), 1);
        store().fakt(i).setFZahlartLink(1);
        // An empty std::function tests false, and calling it would throw.
        if (c.adjust)
            c.adjust(store().fakt(i), store().faktDic(i));
        EXPECT_EQ(store().isFakturDue(i), c.due);
    }
    // A term of 0 switches the check of quotes off instead of making them due at once: even one
    // 400 days old is not due.
    setPrefLong(QStringLiteral("FristAngebot"), 0);
    EXPECT_FALSE(store().isFakturDue(addDoc(kAngebot, DayNumber(g.date - 400), 1)));
}

// The cash discount is asked for when the document grants one; the answer
// is kept in the record.
TEST_F(DocumentsTest, AmountPayableAsksForTheCashDiscount)
{
    addZahlart(1, 30, 10, 200);
    const Dict person = addPerson(7, QStringLiteral("Müller<Hans"));
    const qint64 i = addDoc(kRechnung, g.date, 1, 1);
    FaktStruct &r = store().fakt(i);
    r.setFZahlartLink(1);
    r.setFlag(kEuro, true);
    // 119,00 gross. The 2 % come to 2,38, which leaves the 116,62 that the box must name.
    r.setFSum_brutto(11900);
    setPrefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    EXPECT_EQ(store().faktZahlbetrag(i, person), 11900); // no cash discount granted: no question
    r.setFlag(kSkonto, true);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("2 % Skonto (= € 116,62) bei||Hans Müller||abziehen?"), QStringLiteral("Ja"));
        EXPECT_EQ(store().faktZahlbetrag(i, person), 11662);
    }
    // The flag follows the latest answer: "Ja" sets it here, and the "Nein" below clears it again.
    EXPECT_TRUE(r.flag2(kSubSkonto));
    {
        TestPrompter boxes;
        // With an empty person the box leaves out the line with the customer's name.
        boxes.expect(QStringLiteral("||2 % Skonto (= € 116,62) abziehen?"), QStringLiteral("Nein"));
        EXPECT_EQ(store().faktZahlbetrag(i, Dict()), 11900);
    }
    EXPECT_FALSE(r.flag2(kSubSkonto));
    // After a down payment of 50,00 the question names what the customer
    // still pays: 116,62 - 50,00.
    const Dict payment = Dict::make();
    setDicLong(payment, QStringLiteral("Betrag"), 5000);
    dicArray(store().faktDic(i), QStringLiteral("AnzahlungArray")).append(Value(payment));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("||2 % Skonto (= € 66,62) abziehen?"), QStringLiteral("Ja"));
        // The down payment lowers only the sum named in the question. The returned amount is still
        // 11662, not 6662.
        EXPECT_EQ(store().faktZahlbetrag(i, Dict()), 11662);
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    // A credit note prints no cash discount: the firm pays out all of
    // 3.990,00, never asked whether to keep 2 % (79,80) of it.
    const qint64 credit = addDoc(kGutschrift, g.date, 2, 2);
    FaktStruct &c = store().fakt(credit);
    c.setFZahlartLink(1);
    c.setFlag(kEuro, true);
    c.setFlag(kSkonto, true);
    c.setFSum_brutto(399000);
    {
        // No box is expected here, so a question about the discount would find no prepared answer.
        TestPrompter boxes;
        EXPECT_EQ(store().faktZahlbetrag(credit, person), 399000);
    }
    EXPECT_FALSE(c.flag2(kSubSkonto));
}

TEST_F(DocumentsTest, WarnPersonStatus)
{
    struct Case {
        qint64 warnMahnung, status;
        const char *box; // expected box text, or nothing
        bool blocked;
    };
    // Status 8 blocks the person with WarnMahnung at 3 as well as at 0. Status 6 and 7 bring only
    // a warning, shown here with the preference at 2, and the call still returns false. A row with
    // nullptr must pass without any box.
    const Case cases[] = {
        {3, 8, "|Hans Müller||ist gesperrt!", true},
        {0, 8, "|Hans Müller||ist gesperrt!", true},
        {2, 6, "ist ein säumiger Zahler mit Status: Mahnung", false},
        {2, 7, "ist ein säumiger Zahler mit Status: Letzte Mahnung", false},
        {2, 5, nullptr, false},
        {3, 6, nullptr, false},
        {0, 7, nullptr, false},
        {3, -2, nullptr, false},
    };
    store().baseDic().insert(QStringLiteral("FormArtArray"), Value(defaultFormArtArray()));
    const Dict person = addPerson(7, QStringLiteral("Müller<Hans"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // The person and the preference are shared by all rows, so both values are set anew each
        // time.
        setPrefLong(QStringLiteral("WarnMahnung"), c.warnMahnung);
        setDicLong(person, QStringLiteral("RechStatus"), c.status);
        TestPrompter boxes;
        if (c.box)
            boxes.expect(QString::fromUtf8(c.box), QStringLiteral("OK"));
        EXPECT_EQ(store().warnPersonStatus(person), c.blocked);
        // Proves that the expected box really appeared; the return value alone can't tell a
        // warning from silence.
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
}

// A monthly invoice of 31 January is due on the last day of February;
// "Erstellen" copies it as an undated draft that carries the interval on.
TEST_F(DocumentsTest, RecurringInvoiceOfTheLastDayOfAMonth)
{
    const qint64 i = addDoc(kRechnung, day(2026, 1, 31), 1, 1);
    const Dict d = store().faktDic(i);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Gärtnerei Wagner"));
    setDicLong(d, QStringLiteral("FaktInterval"), 1);
    setDicLong(d, QStringLiteral("FaktIntervalUnit"), 2);
    // The time of day matters too: at 11:00 on the due day nothing is asked, at 12:00 the box
    // comes.
    clock.setWall(QDateTime(QDate(2026, 2, 28), QTime(11, 0)));
    store().checkRecurringInvoices(); // not yet: no box
    clock.setWall(QDateTime(QDate(2026, 2, 28), QTime(12, 0)));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Neue Rechnung an Gärtnerei Wagner ist fällig"), QStringLiteral("Erstellen"));
        store().checkRecurringInvoices();
    }
    // An assertion that stops the test, since the lines below read the second document.
    ASSERT_EQ(store().count(), 2);
    // The copy's position is not taken for granted: if entry 0 carries the link of the original,
    // the copy is entry 1, otherwise entry 0.
    const qint64 copy = store().link(0) == dicLong(d, QStringLiteral("Link")) ? 1 : 0;
    EXPECT_EQ(dicLong(store().faktDic(copy), QStringLiteral("FaktInterval")), 1);
    // The interval moves to the copy and is 0 in the original, so the original can't bring up the
    // same invoice again.
    EXPECT_EQ(dicLong(d, QStringLiteral("FaktInterval")), 0);
    EXPECT_EQ(store().fakt(copy).dateOld(kRechnung), 0);
    store().checkRecurringInvoices(); // nothing due any more
}

// The documents and the contacts ask one lookup: a deleted payment method
// still answers for the documents that name it, with its own terms.
TEST_F(DocumentsTest, ADeletedPaymentMethodStillAnswersForItsLink)
{
    setDicBool(addZahlart(1, 14), reckey::kDeleted, true);
    addZahlart(2, 30);
    EXPECT_EQ(dicLong(faktcontacts::getZahlartForLink(1), QStringLiteral("Zahlfrist")), 14);
    EXPECT_TRUE(faktcontacts::getZahlartForLink(1).same(getZahlartForLink(1)));
    // An unknown link falls back to the first method that is not deleted: 30 days from method 2,
    // not 14 from method 1.
    EXPECT_EQ(dicLong(faktcontacts::getZahlartForLink(9), QStringLiteral("Zahlfrist")), 30);
}
