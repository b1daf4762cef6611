#include "bookkeeping/FakturBooking.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/Konten.h"
#include "core/money/Money.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"

namespace orv {

namespace {


qint64 skontoProz(const FaktStruct &f)
{
    return qint16(dicLong(faktcontacts::getZahlartForLink(f.fZahlartLink()), QStringLiteral("SkontoProz")));
}

// "Re. #12 Müller", "Eink. #7 …", "Gutschr. #3 …".
QString bookingText(const FaktStruct &f, const QString &name)
{
    const int kind = f.fStatus();
    if (kind == kBestellung)
        return QStringLiteral("Eink. #%1 %2").arg(f.fFakt_nr()).arg(name);
    const qint32 number = f.fRech_nr() != 0 ? f.fRech_nr() : f.fFakt_nr();
    return QStringLiteral("%1 #%2 %3")
        .arg(kind == kGutschrift ? QStringLiteral("Gutschr.") : QStringLiteral("Re."))
        .arg(number)
        .arg(name);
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

} // namespace

bool bookFaktur(ClFaktur &faktur, qint64 fPos, bool ask)
{
    if (fPos < 0 || fPos >= faktur.count())
        return true;
    const int kind = faktur.fakt(fPos).fStatus();
    if (kind < kRechnung || kind > kGutschrift || faktur.fakt(fPos).flag(kGebucht))
        return true;
    if (ask)
        askCashDiscount(faktur, fPos);
    ClBuchung &journal = *ClBuchung::adr4c();
    const Dict faktDic = faktur.faktDic(fPos);
    bool first = true;
    for (int slot = 0; slot < kVatSlots; ++slot) {
        Amount amount = ClFaktur::getMwstBrutto(faktDic, slot);
        if (amount == 0)
            continue;
        const FaktStruct &f = faktur.fakt(fPos);
        if (f.flag2(kSubSkonto))
            amount = amountTimesQuantity(amount, 10000 - skontoProz(f));
        const qint64 index = journal.newBuchung();
        if (index < 0)
            break;
        BuchStruct &b = journal.buch(index);
        const BuchStruct last = journal.lastBuchung;
        if (isGeldKonto(last.geldLinkNew())) {
            b.setGeldLinkNew(last.geldLinkNew());
            b.setGegenLinkNew(last.gegenLinkNew());
        } else {
            b.setGeldLinkNew(qint32(firstKontoOfKind(kKontoKindGeld)));
            b.setGegenLinkNew(
                qint32(firstKontoOfKind(isInvoiceOrReminder(kind) ? kKontoKindEinnahme : kKontoKindGegen)));
        }
        b.setB_faktLink(f.f_link());
        setDicStr(journal.buchDic(index), QStringLiteral("Name"),
                  bookingText(f, dicString(faktDic, QStringLiteral("Name"))));
        b.setDate(bookingDay(f, last));
        // The down payments were paid before: only the first booking carries them.
        b.setWert_brutto(amount - (first ? ClFaktur::sumAnzahlung(faktDic) : 0));
        b.setEuro(f.flag(kEuro));
        b.setUmst(qint16(vatRateOfSlot(slot)));
        b.setBuch_nr(journal.nextFreeBuchNr(yearOfDayNumber(b.date())));
        FaktStruct &doc = faktur.fakt(fPos);
        doc.setFBuch_nr(b.buch_nr());
        doc.setFlag(kGebucht, true);
        journal.setBuchungChanged(index);
        journal.lastBuchung = b;
        recalcKonten(false);
        first = false;
    }
    if (!first)
        faktur.markFakturChanged(faktDic);
    return true;
}

bool bookZahlung(ClFaktur &faktur, qint64 fPos, bool ask)
{
    if (fPos < 0 || fPos >= faktur.count())
        return true;
    if (ask)
        askCashDiscount(faktur, fPos);
    const FaktStruct &f = faktur.fakt(fPos);
    const Dict faktDic = faktur.faktDic(fPos);
    QList<int> slots;
    for (int slot = 0; slot < kVatSlots; ++slot)
        if (ClFaktur::getMwstBrutto(faktDic, slot) != 0)
            slots.append(slot);
    if (slots.isEmpty())
        return true;
    const int kind = f.fStatus();
    DayNumber reference = f.dateOld(kind == kBestellung ? kBestellung : kRechnung);
    if (reference == 0 && kind != kBestellung)
        reference = f.dateOld(kGutschrift);
    ClBuchung &journal = *ClBuchung::adr4c();
    const qint64 n = slots.size();
    bool firstFound = true;
    for (qint64 j = 0; j < n; ++j) {
        // The bookings bookFaktur made carry consecutive numbers ending at fBuch_nr.
        const qint32 number = qint32(f.fBuch_nr() - (n - 1 - j));
        qint64 found = -1;
        for (qint64 i = journal.count() - 1; i >= 0 && found < 0; --i) {
            const BuchStruct &b = journal.buch(i);
            if (!b.deleted() && b.buch_nr() == number && b.date() + 30 >= reference && b.date() <= reference + 181)
                found = i;
        }
        if (found < 0)
            continue;
        const Amount gross = ClFaktur::getMwstBrutto(faktDic, slots.at(j));
        Amount target = f.flag2(kSubSkonto) ? amountTimesQuantity(gross, 10000 - skontoProz(f)) : gross;
        if (firstFound)
            target -= ClFaktur::sumAnzahlung(faktDic);
        firstFound = false;
        BuchStruct &b = journal.buch(found);
        if (target == b.wert_brutto())
            continue;
        b.setWert_brutto(target);
        b.setUmst(qint16(vatRateOfSlot(slots.at(j))));
        journal.setBuchungChanged(found);
    }
    recalcKonten(false);
    return true;
}

} // namespace orv
