/*
 * Gives the general list output its bookkeeping part through three hooks: one places a booking or
 * rule as a row, one names the account the journal follows, one finds a document's booking.
 * Placing a row first fills the context that the placeholders read, then picks the row code, then
 * adds to the list sum. The install function has to run before a list uses the hooks.
 */
#include "bookkeeping/output/BookkeepingListOutput.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "contacts/PersonStore.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputEngine.h"
#include "output/lists/ListOutput.h"

namespace orv {

namespace {

int placeRow(OutputState &o, const char *code, RowMode mode, qint64 objectIndex)
{
    return place_row(o, QString::fromLatin1(code), mode, u'=', objectIndex);
}

bool formatHasRow(const OutputState &o, const char *code)
{
    return findRowCode(o.attriLayout.text, QString::fromLatin1(code), 0) >= 0;
}

qint64 documentOfLink(qint64 link)
{
    // Link 0 names no document; searched for, it would match the first document whose own link is
    // 0.
    if (link == 0)
        return -1;
    const ClFaktur &docs = *ClFaktur::adr4c();
    for (qint64 i = 0; i < docs.count(); ++i)
        if (docs.fakt(i).f_link() == link)
            return i;
    return -1;
}

int outputBooking(OutputState &o, qint64 index, ListKind kind)
{
    const BuchTable table = kind == ListKind::Regel ? BuchTable::Regeln : BuchTable::Buchungen;
    ClBuchung &journal = *ClBuchung::adr4c();
    // An index outside the table places nothing but returns 0, so it does not count as a failure.
    if (index < 0 || index >= journal.count(table))
        return 0;
    const BuchStruct &b = journal.buch(index, table);
    FormContext &c = o.context;
    if (table == BuchTable::Buchungen) {
        c.booking = index;
        c.documentIndex = documentOfLink(b.b_faktLink());
        if (c.documentIndex >= 0) {
            const FaktStruct &r = ClFaktur::adr4c()->fakt(c.documentIndex);
            c.person = r.fPersLink() != 0 ? persDicForLink(r.fPersLink(), true, r.fFakt_nr()) : Dict();
            c.billingAddressLink = dicLong(ClFaktur::adr4c()->faktDic(c.documentIndex), QStringLiteral("FaktRechAdrLink"));
        }
    } else {
        c.bookingRule = index;
    }
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 gegen = journal.gegenKontoIdxForBuchung(b);
    const bool income = gegen >= 0 && gegen < konten.count() && konten.konto(gegen).einnahme();
    // Income takes "#E" when the format has such a row. Expenses, bookings without a counter
    // account and formats lacking "#E" take "#D", which is required.
    if (placeRow(o, income && formatHasRow(o, "#E") ? "#E" : "#D", RowMode::Required, index) < 0)
        return -1;
    o.listSum += journal.buchBruttoDisp(b);
    return 0;
}

// The journal's account: the one its running balance follows.
qint64 journalAccount(ListKind kind)
{
    const ClKonto *konten = ClKonto::adr4c();
    if (kind != ListKind::Buchungen || !konten || konten->saldoKontoLink == 0)
        return -1;
    return konten->findKontoIdx(konten->saldoKontoLink);
}

qint64 bookingOfDocument(qint64 index)
{
    const ClFaktur &docs = *ClFaktur::adr4c();
    // The day picks the year to search the number in: the invoice date, or the credit note date
    // when there is none.
    DayNumber day = docs.dateOld(index, kRechnung);
    if (day == 0)
        day = docs.dateOld(index, kGutschrift);
    return ClBuchung::adr4c()->searchBuchNr(docs.fakt(index).fBuch_nr(), false, -1, ClFaktur::yearOfDay(day));
}

} // namespace

void installBookkeepingListOutput()
{
    ListOutputHooks &hooks = listOutputHooks();
    hooks.outputBooking = outputBooking;
    hooks.listAccount = journalAccount;
    hooks.bookingOfDocument = bookingOfDocument;
}

} // namespace orv
