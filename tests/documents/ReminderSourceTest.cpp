// A reminder copied from an invoice with "Kopieren" is that invoice's
// reminder: it takes the invoice's number and date (through its
// "SourceLink", back over earlier reminders), and one that names no issued
// invoice is found before it prints a reference without a date.

#include "documents/ReminderSource.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

class ReminderSourceTest : public DocumentsTest {
protected:
    // A copy of the document, made the kind in its window.
    qint64 copyAs(qint64 source, int kind)
    {
        const qint64 copy = store().duplicateFaktur(source, false);
        store().fakt(copy).setFStatus(qint16(kind));
        return copy;
    }
};

} // namespace

TEST_F(ReminderSourceTest, ACopiedReminderTakesItsInvoicesNumberAndDate)
{
    const DayNumber issued = day(2026, 2, 10);
    const qint64 invoice = addDoc(kRechnung, issued, 7, 3);
    const qint64 draft = addDoc(kRechnung, 0, 8, 0); // never issued
    const qint64 quote = addDoc(kAngebot, day(2026, 2, 11), 9, 0);

    const qint64 first = copyAs(invoice, kErinnerung);
    const qint64 second = copyAs(first, kMahnung); // of the first reminder, before it was output
    const qint64 ofDraft = copyAs(draft, kErinnerung);
    const qint64 ofQuote = copyAs(quote, kErinnerung);
    const qint64 made = addDoc(kMahnung); // "Neue Mahnung", no invoice at all
    const qint64 dated = addDoc(kMahnung, day(2026, 2, 20), 10, 0);
    store().fakt(dated).setDateOld(kRechnung, day(2026, 1, 5)); // typed into its data
    const qint64 copiedInvoice = copyAs(invoice, kRechnung);
    // Two reminders naming each other: no source, and no endless walk.
    const qint64 loopA = copyAs(draft, kErinnerung);
    const qint64 loopB = copyAs(loopA, kErinnerung);
    setDicLong(store().faktDic(loopA), QStringLiteral("SourceLink"), store().fakt(loopB).f_link());

    const struct {
        const char *what;
        qint64 doc;
        bool lacks;
        qint32 number;
        DayNumber date;
    } cases[] = {
        {"a reminder copied from the invoice", first, false, 3, issued},
        {"a reminder copied from that reminder", second, false, 3, issued},
        {"a reminder copied from an invoice never issued", ofDraft, true, 0, 0},
        {"a reminder copied from a quote", ofQuote, true, 0, 0},
        {"a reminder made new", made, true, 0, 0},
        {"a reminder with an invoice date of its own", dated, false, 0, day(2026, 1, 5)},
        {"a copied invoice is no reminder", copiedInvoice, false, 0, 0},
        {"reminders copied from each other", loopB, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reminderLacksInvoice(store(), c.doc), c.lacks);
        if (c.lacks) {
            EXPECT_TRUE(reminderLacksInvoiceMessage(store(), c.doc).contains(QStringLiteral("Rechnungsdatum fehlen")));
        }
        takeReminderInvoice(store(), c.doc);
        EXPECT_EQ(store().fakt(c.doc).fRech_nr(), c.number);
        EXPECT_EQ(store().fakt(c.doc).dateOld(kRechnung), c.date);
    }
    EXPECT_EQ(store().fakt(invoice).fRech_nr(), 3) << "the invoice keeps its number";
}

// An invoice's revenue stands in the journal once: on the invoice, or on
// a reminder copied from it that was booked first.
TEST_F(ReminderSourceTest, TheInvoiceAndItsRemindersAreBookedOnce)
{
    const qint64 invoice = addDoc(kRechnung, day(2026, 2, 10), 7, 3);
    const qint64 first = copyAs(invoice, kErinnerung);
    const qint64 second = copyAs(first, kLetzteMahnung);
    const qint64 copiedInvoice = copyAs(invoice, kRechnung);
    for (const qint64 doc : {invoice, first, second, copiedInvoice})
        EXPECT_FALSE(invoiceBookedElsewhere(store(), doc)) << "nothing is booked yet";
    store().fakt(invoice).setFlag(kGebucht, true);
    EXPECT_TRUE(invoiceBookedElsewhere(store(), first));
    EXPECT_TRUE(invoiceBookedElsewhere(store(), second));
    EXPECT_FALSE(invoiceBookedElsewhere(store(), copiedInvoice)) << "a second invoice is booked as such";

    store().fakt(invoice).setFlag(kGebucht, false);
    store().fakt(second).setFlag(kGebucht, true); // the last reminder was paid and booked
    EXPECT_TRUE(invoiceBookedElsewhere(store(), invoice));
    EXPECT_TRUE(invoiceBookedElsewhere(store(), first));
    EXPECT_FALSE(invoiceBookedElsewhere(store(), copiedInvoice));
}
