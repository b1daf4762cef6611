#include "bookkeeping/FakturBooking.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/Money.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"

#include <QList>

namespace orv {

namespace {

const QString kSlotKey = QStringLiteral("FaktMwstIdx");

qint64 skontoProz(const FaktStruct &f)
{
    return qint16(dicLong(faktcontacts::getZahlartForLink(f.fZahlartLink()), QStringLiteral("SkontoProz")));
}

// "Re. #12 Müller", "Eink. #7 …", "Gutschr. #3 …"; with discount
// "Re. #12 Skonto Müller".
QString bookingText(const FaktStruct &f, const QString &name, bool discount)
{
    const int kind = f.fStatus();
    const QString prefix = kind == kBestellung   ? QStringLiteral("Eink.")
                           : kind == kGutschrift ? QStringLiteral("Gutschr.")
                                                 : QStringLiteral("Re.");
    const qint32 number = kind != kBestellung && f.fRech_nr() != 0 ? f.fRech_nr() : f.fFakt_nr();
    return QStringLiteral("%1 #%2 %3%4").arg(prefix).arg(number).arg(discount ? QStringLiteral("Skonto ") : QString(),
                                                                        name);
}

bool isGeldKonto(qint32 link)
{
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = konten.findKontoIdx(link);
    return i >= 0 && konten.konto(i).geldkto();
}

// The day of a booking made from the document.
DayNumber bookingDay(const FaktStruct &f, const BuchStruct &last)
{
    const int kind = f.fStatus();
    if (prefLong(QStringLiteral("SofortBuchen"), 0) == 1 && kind != kBestellung) {
        // A reminder without invoice day is booked today, never on day 0.
        const DayNumber day = f.dateOld(kind == kGutschrift ? kGutschrift : kRechnung);
        if (day != 0)
            return day;
    } else if (isGeldKonto(last.geldLinkNew())) {
        return last.date();
    }
    return todayDayNumber();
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
                  : b.umst() == vatRateOfSlot(slot) && !isGeldKonto(b.gegenLinkNew()) &&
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

} // namespace

bool bookFaktur(ClFaktur &faktur, qint64 fPos, bool ask)
{
    if (fPos < 0 || fPos >= faktur.count())
        return true;
    const int kind = faktur.fakt(fPos).fStatus();
    if (kind < kRechnung || kind > kGutschrift || faktur.fakt(fPos).flag(kGebucht))
        return true;
    const Dict faktDic = faktur.faktDic(fPos);
    const QList<int> slots = bookedSlots(faktDic);
    if (slots.isEmpty())
        return true;
    if (ask)
        askCashDiscount(faktur, fPos);
    ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &konten = *ClKonto::adr4c();
    const QString text = bookingText(faktur.fakt(fPos), dicString(faktDic, QStringLiteral("Name")), false);
    QList<qint64> made; // Links: the indexes move with every re-sort
    qint32 lastNumber = 0;
    for (int slot : slots) {
        const FaktStruct &f = faktur.fakt(fPos);
        Amount amount = ClFaktur::getMwstBrutto(faktDic, slot);
        if (f.flag2(kSubSkonto))
            amount = amountTimesQuantity(amount, 10000 - skontoProz(f));
        const BuchStruct last = journal.lastBuchung;
        const qint64 index = newDocumentBooking(journal, f, text);
        if (index < 0) {
            // Nothing of the document stays booked, so a later call books
            // every slot once.
            for (qint64 link : made)
                journal.deleteBuchung(indexOfLink(journal, link), false);
            recalcKonten(false);
            return false;
        }
        BuchStruct &b = journal.buch(index);
        if (isGeldKonto(last.geldLinkNew())) {
            b.setGeldLinkNew(last.geldLinkNew());
            b.setGegenLinkNew(last.gegenLinkNew());
        } else {
            b.setGeldLinkNew(qint32(konten.firstKontoOfKind(kKontoKindGeld)));
            b.setGegenLinkNew(
                qint32(konten.firstKontoOfKind(isInvoiceOrReminder(kind) ? kKontoKindEinnahme : kKontoKindGegen)));
        }
        b.setDate(bookingDay(f, last));
        // The down payments were paid before: only the first booking carries them.
        b.setWert_brutto(amount - (made.isEmpty() ? ClFaktur::sumAnzahlung(faktDic) : 0));
        b.setUmst(qint16(vatRateOfSlot(slot)));
        b.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(b.date())));
        setDicLong(journal.buchDic(index), kSlotKey, slot + 1);
        lastNumber = b.buch_nr();
        made.append(b.b_link());
        journal.setBuchungChanged(index);
        journal.resortBuchung(BuchTable::Buchungen, index);
    }
    FaktStruct &doc = faktur.fakt(fPos);
    doc.setFBuch_nr(lastNumber);
    doc.setFlag(kGebucht, true);
    faktur.markFakturChanged(faktDic);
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
    const qint64 skonto = subSkonto ? skontoProz(f) : 0;
    const bool keyed = anyKeyed(journal, f.f_link());
    const QString name = dicString(faktDic, QStringLiteral("Name"));
    QList<qint32> taken; // Links: the indexes move with every re-sort
    bool ok = true;
    for (int slot : slots) {
        const Amount gross = ClFaktur::getMwstBrutto(faktDic, slot);
        const qint64 found = findSlotBooking(journal, f.f_link(), slot, keyed, taken);
        qint32 moneyLink = qint32(konten.firstKontoOfKind(kKontoKindGeld));
        if (found >= 0) {
            Amount target = subSkonto && !debtor ? amountTimesQuantity(gross, 10000 - skonto) : gross;
            if (taken.isEmpty())
                target -= ClFaktur::sumAnzahlung(faktDic);
            BuchStruct &b = journal.buch(found);
            taken.append(b.b_link());
            if (target != b.wert_brutto()) {
                b.setWert_brutto(target);
                b.setUmst(qint16(vatRateOfSlot(slot)));
                journal.setBuchungChanged(found);
            }
            moneyLink = b.geldLinkNew();
        }
        if (!debtor || !ask)
            continue;
        // The payment moves from the account the document was booked to.
        const qint64 transfer = newDocumentBooking(journal, f, bookingText(f, name, false));
        if (transfer < 0) {
            ok = false;
            break;
        }
        BuchStruct &t = journal.buch(transfer);
        t.setWert_brutto(subSkonto ? amountTimesQuantity(gross, 10000 - skonto) : gross);
        t.setDate(todayDayNumber());
        t.setUmst(0);
        t.setGeldLinkNew(moneyLink);
        t.setGegenLinkNew(qint32(konten.firstKontoOfKind(kKontoKindGeld)));
        t.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(t.date())));
        journal.setBuchungChanged(transfer);
        journal.resortBuchung(BuchTable::Buchungen, transfer);
        if (!subSkonto || f.fStatus() == kGutschrift)
            continue;
        const DayNumber day = journal.lastBuchung.date();
        const qint64 discount = newDocumentBooking(journal, f, bookingText(f, name, true));
        if (discount < 0) {
            ok = false;
            break;
        }
        BuchStruct &s = journal.buch(discount);
        s.setWert_brutto(amountTimesQuantity(gross, skonto));
        s.setDate(day);
        s.setUmst(qint16(vatRateOfSlot(slot)));
        s.setGeldLinkNew(moneyLink);
        s.setGegenLinkNew(qint32(konten.firstKontoOfKind(kKontoKindGegen)));
        s.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(s.date())));
        journal.setBuchungChanged(discount);
        journal.resortBuchung(BuchTable::Buchungen, discount);
    }
    recalcKonten(false);
    return ok;
}

} // namespace orv
