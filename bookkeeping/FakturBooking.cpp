#include "bookkeeping/FakturBooking.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/Money.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/ReminderSource.h"

#include <QList>

namespace orv {

namespace {

const QString kSlotKey = QStringLiteral("FaktMwstIdx");
// Set on the booking of a down payment entered on a booked document.
const QString kDownPaymentKey = QStringLiteral("FaktAnzahlung");

qint64 skontoProz(const FaktStruct &f)
{
    return ZahlartView(faktcontacts::getZahlartForLink(f.fZahlartLink())).skontoProz();
}

// "Re. #12/26 Müller", "Eink. #7/26 …", "Gutschr. #3/26 …"; with discount
// "Re. #12/26 Skonto Müller".
QString bookingText(const FaktStruct &f, const Dict &faktDic, bool discount)
{
    const int kind = f.fStatus();
    const QString prefix = kind == kBestellung   ? QStringLiteral("Eink.")
                           : kind == kGutschrift ? QStringLiteral("Gutschr.")
                                                 : QStringLiteral("Re.");
    // The number as the document prints it, with its year.
    const ClFaktur::PrintedNumber number =
        kind != kBestellung && f.fRech_nr() != 0 ? ClFaktur::rechNumber(f) : ClFaktur::faktNumber(f, faktDic);
    return QStringLiteral("%1 #%2 %3%4")
        .arg(prefix, number.text(), discount ? QStringLiteral("Skonto ") : QString(),
             dicString(faktDic, QStringLiteral("Name")));
}

bool isGeldKonto(qint32 link)
{
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = konten.findKontoIdx(link);
    return i >= 0 && konten.konto(i).geldkto();
}

// A credit note gives back revenue: it is booked on the revenue accounts,
// as the invoice is, with the amount the other way.
bool isCreditNote(int kind) { return kind == kGutschrift; }

// Invoices, reminders and credit notes book on revenue accounts; a
// purchase order on a counter account.
bool booksRevenue(int kind) { return isInvoiceOrReminder(kind) || isCreditNote(kind); }

// The account with the Link when it is live and shown; null otherwise.
const KontoStruct *liveKonto(qint32 link)
{
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = link != 0 ? konten.findKontoIdx(link) : -1;
    if (i < 0 || konten.konto(i).deleted() || !konten.isKontoVisible(konten.konto(i), true))
        return nullptr;
    return &konten.konto(i);
}

// The document's own day: the purchase-order day of an order, the
// credit-note day of a credit note, else the invoice day; 0 when unset.
DayNumber documentDay(const FaktStruct &f)
{
    const int kind = f.fStatus();
    return f.dateOld(kind == kBestellung || kind == kGutschrift ? kind : kRechnung);
}

// The day of a booking made from the document. Booked at output, an
// invoice or credit note takes its own day; otherwise the day of the
// booking made last, as long as that lies in the document's year and not
// before the document, else today: an old booking edited last never sends
// a document into another year.
DayNumber bookingDay(const FaktStruct &f, const BuchStruct &last)
{
    const DayNumber own = documentDay(f);
    if (prefLong(QStringLiteral("SofortBuchen"), 0) == 1 && f.fStatus() != kBestellung && own != 0)
        return own;
    const DayNumber reference = own != 0 ? own : todayDayNumber();
    if (isGeldKonto(last.geldLinkNew()) && last.date() >= reference &&
        yearOfDayNumber(last.date()) == yearOfDayNumber(reference))
        return last.date();
    return todayDayNumber();
}

// The counter account proposed for a slot of the document: income for
// invoices, reminders and credit notes, a counter account for purchase
// orders, the first visible one at the slot's VAT rate, else the first
// visible one of its kind.
qint32 proposedGegenKonto(int kind, VatRate rate)
{
    const ClKonto &konten = *ClKonto::adr4c();
    const bool income = booksRevenue(kind);
    for (qint64 i = 0, n = konten.count(); i < n; ++i) {
        const KontoStruct &k = konten.konto(i);
        if (!k.deleted() && !k.geldkto() && k.einnahme() == income && vatRateOfSlot(k.umst_satz()) == rate &&
            konten.isKontoVisible(k, true))
            return k.ktoLink();
    }
    return qint32(konten.firstKontoOfKind(income ? kKontoKindEinnahme : kKontoKindGegen));
}

struct SlotAccounts {
    qint32 geld = 0;
    qint32 gegen = 0;
};

// The accounts proposed for a slot. The booking made last names the money
// account when it has one, so a firm paid by bank keeps its bank; its
// counter account only when the document books to such an account at the
// slot's rate (revenue for invoices, reminders and credit notes), so that
// no rate is booked on another rate's account and an invoice never on an
// expense. Otherwise the first visible money account and the kind's
// account at the rate.
SlotAccounts proposedAccounts(int kind, VatRate rate, const BuchStruct &last)
{
    SlotAccounts accounts;
    const KontoStruct *geld = liveKonto(last.geldLinkNew());
    accounts.geld =
        geld && geld->geldkto() ? geld->ktoLink() : qint32(ClKonto::adr4c()->firstKontoOfKind(kKontoKindGeld));
    const KontoStruct *gegen = geld && geld->geldkto() ? liveKonto(last.gegenLinkNew()) : nullptr;
    const bool fits = gegen && !gegen->geldkto() && gegen->ktoLink() != kMwstSoloLink &&
                      gegen->einnahme() == booksRevenue(kind) && vatRateOfSlot(gegen->umst_satz()) == rate;
    accounts.gegen = fits ? gegen->ktoLink() : proposedGegenKonto(kind, rate);
    return accounts;
}

// The money account a debtor-mode payment goes to: the first shown money
// account other than the one the document was booked to, a business one
// before a private one; 0 when the chart offers no second one.
qint32 transferTarget(qint32 from)
{
    const ClKonto &konten = *ClKonto::adr4c();
    qint32 privat = 0;
    for (qint64 i = 0, n = konten.count(); i < n; ++i) {
        const KontoStruct &k = konten.konto(i);
        if (k.deleted() || !k.geldkto() || k.ktoLink() == from || !konten.isKontoVisible(k, true))
            continue;
        if (!k.privatGeld())
            return k.ktoLink();
        if (privat == 0)
            privat = k.ktoLink();
    }
    return privat;
}

QString kontoName(qint32 link)
{
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = konten.findKontoIdx(link);
    return i >= 0 ? dicString(konten.kontoDic(i), QStringLiteral("Name")) : QString();
}

void askCashDiscount(ClFaktur &faktur, qint64 fPos)
{
    faktur.faktZahlbetrag(fPos, faktcontacts::persDicForLink(faktur.fakt(fPos).fPersLink()));
}

qint64 indexOfLink(const ClBuchung &journal, qint64 link)
{
    for (qint64 i = journal.count() - 1; i >= 0; --i)
        if (journal.buch(i).b_link() == link)
            return i;
    return -1;
}

// The non-zero VAT slots of the document, in slot order.
QList<int> bookedSlots(const Dict &faktDic)
{
    QList<int> slots;
    for (int slot = 0; slot < kVatSlots; ++slot)
        if (ClFaktur::getMwstBrutto(faktDic, slot) != 0)
            slots.append(slot);
    return slots;
}

// The booking bookFaktur made for the slot: the document's live booking
// that names the slot. Bookings of older data name none: then the last one
// of the document at the slot's rate on a counter account that is no money
// account (a transfer), and not yet taken for another slot.
qint64 findSlotBooking(const ClBuchung &journal, qint32 faktLink, int slot, bool keyed, const QList<qint32> &taken)
{
    for (qint64 i = journal.count() - 1; i >= 0; --i) {
        const BuchStruct &b = journal.buch(i);
        if (b.deleted() || b.b_faktLink() != faktLink || taken.contains(b.b_link()))
            continue;
        const Dict d = journal.buchDic(i);
        if (keyed ? dicLong(d, kSlotKey) == slot + 1
                  : b.umst() == vatRateOfSlot(slot) && !isGeldKonto(b.gegenLinkNew()) && !dicHas(d, kDownPaymentKey) &&
                        !dicString(d, QStringLiteral("Name")).contains(QStringLiteral(" Skonto ")))
            return i;
    }
    return -1;
}

bool anyKeyed(const ClBuchung &journal, qint32 faktLink)
{
    for (qint64 i = journal.count() - 1; i >= 0; --i)
        if (!journal.buch(i).deleted() && journal.buch(i).b_faktLink() == faktLink &&
            dicHas(journal.buchDic(i), kSlotKey))
            return true;
    return false;
}

// A new booking of the document; -1 after the box when none could be made.
qint64 newDocumentBooking(ClBuchung &journal, const FaktStruct &f, const QString &text)
{
    const qint64 index = journal.newBuchung();
    if (index < 0) {
        errorBox(QStringLiteral("Der Beleg konnte nicht gebucht werden: für eine neue Buchung ist kein Platz."));
        return -1;
    }
    journal.buch(index).setB_faktLink(f.f_link());
    journal.buch(index).setEuro(f.flag(kEuro));
    setDicStr(journal.buchDic(index), QStringLiteral("Name"), text);
    return index;
}

// Shows the booking in the editor unless serial letters are being made;
// false when the user cancelled it.
bool showInEditor(const ClFaktur &faktur, qint64 index, bool isNew, const QString &title = QString())
{
    const FakturBookingHooks &hooks = fakturBookingHooks();
    if (faktur.serialLetterActive || !hooks.editBooking)
        return true;
    return hooks.editBooking(index, isNew, title);
}

// Takes back the bookings made so far for a document that stays unbooked.
// Kept in an editor they may have reached the other stations already:
// then marked deleted (soft), else removed.
void takeBack(ClBuchung &journal, const QList<qint64> &links, bool soft)
{
    for (qint64 link : links) {
        const qint64 i = indexOfLink(journal, link);
        if (i >= 0)
            journal.deleteBuchung(i, soft);
    }
}

void markUnbooked(ClFaktur &faktur, qint64 fPos)
{
    FaktStruct &doc = faktur.fakt(fPos);
    doc.setFBuch_nr(0);
    doc.setFlag(kGebucht, false);
    faktur.markFakturChanged(faktur.faktDic(fPos));
}

QList<Amount> slotGrosses(const Dict &faktDic, const QList<int> &slots)
{
    QList<Amount> grosses;
    for (int slot : slots)
        grosses.append(ClFaktur::getMwstBrutto(faktDic, slot));
    return grosses;
}

// The sign of a document's bookings on the account: a credit note takes
// revenue back; on a counter account (as older data books credit notes)
// it keeps the sign it was booked with.
int bookingSign(int kind, qint32 gegenLink)
{
    if (!isCreditNote(kind))
        return 1;
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = konten.findKontoIdx(gegenLink);
    return i >= 0 && konten.konto(i).einnahme() ? -1 : 1;
}

} // namespace

FakturBookingHooks &fakturBookingHooks()
{
    static FakturBookingHooks hooks;
    return hooks;
}

QList<Amount> discountShares(const QList<Amount> &grosses, qint64 skontoProz)
{
    Amount total = 0;
    for (Amount gross : grosses)
        total += gross;
    // The discount of the whole is what the document asks less (the amount
    // paid is the rounded share of the whole, not the sum of rounded shares).
    Amount left = total - amountTimesQuantity(total, 10000 - skontoProz);
    QList<Amount> shares;
    for (qsizetype j = 0; j < grosses.size(); ++j) {
        const Amount share = j + 1 < grosses.size() ? amountTimesQuantity(grosses[j], skontoProz) : left;
        shares.append(share);
        left -= share;
    }
    return shares;
}

bool bookFaktur(ClFaktur &faktur, qint64 fPos, bool ask)
{
    if (fPos < 0 || fPos >= faktur.count())
        return true;
    const int kind = faktur.fakt(fPos).fStatus();
    if (kind < kRechnung || kind > kGutschrift || faktur.fakt(fPos).flag(kGebucht))
        return true;
    // An invoice's revenue is booked once, on the invoice or on a reminder
    // copied from it.
    if (invoiceBookedElsewhere(faktur, fPos))
        return true;
    const Dict faktDic = faktur.faktDic(fPos);
    const QList<int> slots = bookedSlots(faktDic);
    if (slots.isEmpty())
        return true;
    if (ask)
        askCashDiscount(faktur, fPos);
    ClBuchung &journal = *ClBuchung::adr4c();
    const QString text = bookingText(faktur.fakt(fPos), faktDic, false);
    const QList<Amount> grosses = slotGrosses(faktDic, slots);
    const QList<Amount> discounts = faktur.fakt(fPos).flag2(kSubSkonto)
                                        ? discountShares(grosses, skontoProz(faktur.fakt(fPos)))
                                        : QList<Amount>(grosses.size(), 0);
    // The down payments were paid before: each rate carries its share.
    const QList<Amount> downShares = downPaymentShares(grosses, ClFaktur::sumAnzahlung(faktDic));
    QList<qint64> made; // Links: the indexes move with every re-sort
    for (qsizetype j = 0; j < slots.size(); ++j) {
        const int slot = slots[j];
        const FaktStruct &f = faktur.fakt(fPos);
        const BuchStruct last = journal.lastBuchung;
        qint64 index = newDocumentBooking(journal, f, text);
        if (index < 0) {
            // Nothing of the document stays booked, so a later call books
            // every slot once.
            takeBack(journal, made, false);
            markUnbooked(faktur, fPos);
            recalcKonten(false);
            return false;
        }
        BuchStruct &b = journal.buch(index);
        const VatRate rate = vatRateOfSlot(slot);
        const SlotAccounts accounts = proposedAccounts(kind, rate, last);
        b.setGeldLinkNew(accounts.geld);
        b.setGegenLinkNew(accounts.gegen);
        b.setDate(bookingDay(f, last));
        b.setWert_brutto(bookingSign(kind, accounts.gegen) * (grosses[j] - discounts[j] - downShares[j]));
        b.setUmst(qint16(rate));
        b.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(b.date())));
        setDicLong(journal.buchDic(index), kSlotKey, slot + 1);
        const qint64 link = b.b_link();
        made.append(link);
        FaktStruct &doc = faktur.fakt(fPos);
        doc.setFBuch_nr(b.buch_nr());
        doc.setFlag(kGebucht, true);
        faktur.markFakturChanged(faktDic);
        journal.setBuchungChanged(index);
        index = journal.resortBuchung(BuchTable::Buchungen, index);
        recalcKonten(false);
        if (!showInEditor(faktur, index, true)) {
            // The editor removed its booking; the others go with it.
            made.removeLast();
            takeBack(journal, made, true);
            markUnbooked(faktur, fPos);
            recalcKonten(false);
            return !ask;
        }
        // The user may have given the booking another number.
        const qint64 kept = indexOfLink(journal, link);
        if (kept >= 0)
            faktur.fakt(fPos).setFBuch_nr(journal.buch(kept).buch_nr());
    }
    recalcKonten(false);
    return true;
}

bool bookZahlung(ClFaktur &faktur, qint64 fPos, bool ask)
{
    if (fPos < 0 || fPos >= faktur.count())
        return true;
    const bool debtor = prefBool(QStringLiteral("DebitorBuchung"), false) || g.optionKey;
    if (ask)
        askCashDiscount(faktur, fPos);
    const Dict faktDic = faktur.faktDic(fPos);
    const QList<int> slots = bookedSlots(faktDic);
    if (slots.isEmpty())
        return true;
    ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &konten = *ClKonto::adr4c();
    const FaktStruct f = faktur.fakt(fPos);
    const bool subSkonto = f.flag2(kSubSkonto);
    const QList<Amount> grosses = slotGrosses(faktDic, slots);
    // Transfer plus discount make up each slot's gross, and the transfers
    // the amount the document asks for.
    const QList<Amount> discounts =
        subSkonto ? discountShares(grosses, skontoProz(f)) : QList<Amount>(grosses.size(), 0);
    // Paid before: each rate's share was booked when it came in.
    const QList<Amount> downShares = downPaymentShares(grosses, ClFaktur::sumAnzahlung(faktDic));
    const int kind = f.fStatus();
    const bool keyed = anyKeyed(journal, f.f_link());
    const QString transferTitle = kind == kBestellung ? QStringLiteral("Kreditor Umbuchung editieren")
                                                      : QStringLiteral("Debitor Umbuchung editieren");
    QList<qint32> taken; // Links: the indexes move with every re-sort
    bool ok = true;
    for (qsizetype j = 0; j < slots.size(); ++j) {
        const int slot = slots[j];
        const Amount gross = grosses[j];
        const qint64 found = findSlotBooking(journal, f.f_link(), slot, keyed, taken);
        qint32 moneyLink = qint32(konten.firstKontoOfKind(kKontoKindGeld));
        qint32 bookedOn = 0; // the counter account the slot was booked to
        if (found >= 0) {
            BuchStruct &b = journal.buch(found);
            const Amount target =
                bookingSign(kind, b.gegenLinkNew()) * ((debtor ? gross : gross - discounts[j]) - downShares[j]);
            const qint32 link = b.b_link();
            const Amount oldAmount = b.wert_brutto();
            const qint16 oldRate = b.umst();
            const bool first = taken.isEmpty();
            taken.append(link);
            if ((ask && !debtor) || target != oldAmount) {
                b.setWert_brutto(target);
                b.setUmst(qint16(vatRateOfSlot(slot)));
                if (!showInEditor(faktur, found, false)) {
                    const qint64 i = indexOfLink(journal, link);
                    if (i >= 0) {
                        journal.buch(i).setWert_brutto(oldAmount);
                        journal.buch(i).setUmst(oldRate);
                    }
                    if (ask && first) {
                        recalcKonten(false);
                        return false;
                    }
                } else if (target != oldAmount) {
                    journal.setBuchungChanged(indexOfLink(journal, link));
                }
            }
            const qint64 i = indexOfLink(journal, link);
            if (i >= 0) {
                moneyLink = journal.buch(i).geldLinkNew();
                bookedOn = journal.buch(i).gegenLinkNew();
            }
        }
        if (!debtor || !ask)
            continue;
        // The payment moves from the account the document was booked to
        // into another money account; the money paid out for a credit note
        // or a purchase order the other way. A chart without a second money
        // account leaves the choice to the user: a booking from an account
        // to itself moves nothing and is never kept.
        const qint32 target = transferTarget(moneyLink);
        if (target == 0)
            errorBox(fmt("Für die Umbuchung der Zahlung von „%@“ gibt es kein zweites Geldkonto.|Bitte im "
                         "folgenden Fenster das Konto wählen, auf das die Zahlung geht.",
                         kontoName(moneyLink)));
        qint64 transfer = newDocumentBooking(journal, f, bookingText(f, faktDic, false));
        if (transfer < 0) {
            ok = false;
            break;
        }
        BuchStruct &t = journal.buch(transfer);
        t.setWert_brutto((isPurchaseSide(kind) ? -1 : 1) * (gross - discounts[j] - downShares[j]));
        t.setDate(todayDayNumber());
        t.setUmst(0);
        t.setGeldLinkNew(moneyLink);
        t.setGegenLinkNew(target != 0 ? target : moneyLink);
        t.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(t.date())));
        const DayNumber transferDay = t.date();
        const qint64 transferLink = t.b_link();
        journal.setBuchungChanged(transfer);
        transfer = journal.resortBuchung(BuchTable::Buchungen, transfer);
        recalcKonten(false);
        showInEditor(faktur, transfer, true, transferTitle);
        if (const qint64 kept = indexOfLink(journal, transferLink);
            kept >= 0 && journal.buch(kept).geldLinkNew() == journal.buch(kept).gegenLinkNew()) {
            journal.deleteBuchung(kept, false);
            recalcKonten(false);
        }
        if (!subSkonto)
            continue;
        const DayNumber day = journal.lastBuchung.date() != 0 ? journal.lastBuchung.date() : transferDay;
        qint64 discount = newDocumentBooking(journal, f, bookingText(f, faktDic, true));
        if (discount < 0) {
            ok = false;
            break;
        }
        BuchStruct &s = journal.buch(discount);
        // The discount takes back what the slot booked, on its account and
        // at its rate: a customer's discount lowers the revenue and the
        // output VAT, a supplier's the purchase and the input VAT, and the
        // discount kept of a credit note is revenue again.
        const VatRate rate = vatRateOfSlot(slot);
        const KontoStruct *slotKonto = liveKonto(bookedOn);
        const qint32 counter = slotKonto && !slotKonto->geldkto() && slotKonto->ktoLink() != kMwstSoloLink
                                   ? bookedOn
                                   : proposedGegenKonto(kind, rate);
        s.setWert_brutto(-bookingSign(kind, counter) * discounts[j]);
        s.setDate(day);
        s.setUmst(qint16(rate));
        s.setGeldLinkNew(moneyLink);
        s.setGegenLinkNew(counter);
        s.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(s.date())));
        journal.setBuchungChanged(discount);
        discount = journal.resortBuchung(BuchTable::Buchungen, discount);
        recalcKonten(false);
        showInEditor(faktur, discount, true, QStringLiteral("Skonto Buchung editieren"));
    }
    recalcKonten(false);
    return ok;
}

bool bookDownPaymentChange(ClFaktur &faktur, qint64 fPos, Amount before)
{
    if (fPos < 0 || fPos >= faktur.count())
        return true;
    const FaktStruct f = faktur.fakt(fPos);
    const int kind = f.fStatus();
    if (kind < kRechnung || kind > kGutschrift || !f.flag(kGebucht))
        return true;
    const Dict faktDic = faktur.faktDic(fPos);
    const Amount now = ClFaktur::sumAnzahlung(faktDic);
    const QList<int> slots = bookedSlots(faktDic);
    if (now == before || slots.isEmpty())
        return true;
    const QList<Amount> grosses = slotGrosses(faktDic, slots);
    const QList<Amount> oldShares = downPaymentShares(grosses, before);
    const QList<Amount> newShares = downPaymentShares(grosses, now);
    ClBuchung &journal = *ClBuchung::adr4c();
    const bool keyed = anyKeyed(journal, f.f_link());
    // In debtor mode the document stands in the debtor account until paid:
    // money received goes into another money account, as the payment's
    // transfer does, and leaves the debtor account the rest.
    const bool debtor = prefBool(QStringLiteral("DebitorBuchung"), false);
    const QString text = QStringLiteral("Anzahlung ") +
                         bookingText(f, faktDic, false);
    QList<qint32> taken;
    bool ok = true;
    for (qsizetype j = 0; j < slots.size(); ++j) {
        const Amount moved = newShares[j] - oldShares[j];
        const qint64 found = findSlotBooking(journal, f.f_link(), slots[j], keyed, taken);
        if (found < 0)
            continue;
        taken.append(journal.buch(found).b_link());
        if (moved == 0)
            continue;
        // The share moves from the document's booking into the down
        // payment's own, on the same counter account and at the same rate.
        const BuchStruct slotBooking = journal.buch(found);
        const qint32 received = debtor ? transferTarget(slotBooking.geldLinkNew()) : 0;
        const Amount amount = bookingSign(kind, slotBooking.gegenLinkNew()) * moved;
        qint64 index = newDocumentBooking(journal, f, text);
        if (index < 0) {
            ok = false;
            break;
        }
        // A new booking goes to the end: the slot's booking stays where it was.
        journal.buch(found).setWert_brutto(slotBooking.wert_brutto() - amount);
        journal.setBuchungChanged(found);
        BuchStruct &b = journal.buch(index);
        b.setGeldLinkNew(received != 0 ? received : slotBooking.geldLinkNew());
        b.setGegenLinkNew(slotBooking.gegenLinkNew());
        b.setUmst(slotBooking.umst());
        b.setWert_brutto(amount);
        b.setDate(todayDayNumber());
        b.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(b.date())));
        setDicLong(journal.buchDic(index), kDownPaymentKey, 1);
        journal.setBuchungChanged(index);
        index = journal.resortBuchung(BuchTable::Buchungen, index);
        recalcKonten(false);
        showInEditor(faktur, index, true, QStringLiteral("Anzahlung buchen"));
    }
    recalcKonten(false);
    return ok;
}

} // namespace orv
