/*
 * Walks the journal once, gathers a document's bookings as transfers or other bookings, and words
 * one of the two as its payment.
 */
#include "bookkeeping/DocumentPayment.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "core/money/AmountText.h"
#include "core/time/DateText.h"

#include <QStringList>

namespace orv {

namespace {

bool isMoneyAccount(const ClKonto &konten, qint32 link)
{
    // The lookup finds deleted accounts too, so an old transfer is still recognised after its
    // account was deleted.
    const qint64 i = konten.findKontoIdx(link);
    return i >= 0 && konten.konto(i).geldkto();
}

struct Payment {
    Amount amount = 0;
    DayNumber day = 0;
    QStringList numbers;
    void add(const BuchStruct &b)
    {
        amount += qAbs(b.wert_brutto());
        day = qMax(day, b.date());
        // The journal is walked from its end, so prepending restores table order.
        numbers.prepend(QString::number(b.buch_nr()));
    }
};

} // namespace

QString documentPaymentText(qint32 faktLink)
{
    const ClBuchung *journal = ClBuchung::adr4c();
    const ClKonto *konten = ClKonto::adr4c();
    if (!journal || !konten || faktLink == 0)
        return {};
    Payment transfers, bookings;
    for (qint64 i = journal->count() - 1; i >= 0; --i) {
        const BuchStruct &b = journal->buch(i);
        if (b.deleted() || b.b_faktLink() != faktLink)
            continue;
        // Rate 0 alone proves nothing, as tax-free revenue has it too; both accounts must be money
        // accounts.
        const bool transfer =
            b.umst() == 0 && isMoneyAccount(*konten, b.geldLinkNew()) && isMoneyAccount(*konten, b.gegenLinkNew());
        (transfer ? transfers : bookings).add(b);
    }
    // One transfer is enough to set the other bookings aside: 595,00 booked and 595,00 transferred
    // count as 595,00, not 1190,00.
    const Payment &paid = transfers.numbers.isEmpty() ? bookings : transfers;
    if (paid.numbers.isEmpty())
        return {};
    return QStringLiteral("Zahlung vom %1 über %2 (Buchung Nr. %3)")
        .arg(dayNumberText(paid.day, 1), amountText(paid.amount, QString(), true),
             paid.numbers.join(QStringLiteral(", ")));
}

} // namespace orv
