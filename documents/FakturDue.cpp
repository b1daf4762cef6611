// When a document is due or needs action, the amount payable with a cash
// discount, the warning about blocked and late-paying contacts and the
// recurring invoices offered at firm start.

#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

#include <QDateTime>

namespace orv {

namespace {
const QString kValutaDate = faktkey::kValutaDate;

// The next date of a recurring invoice; an unknown unit adds nothing.
QDateTime nextRecurrence(DayNumber invoiceDay, qint64 interval, qint64 unit)
{
    const QDateTime from = dateOfDayNumber(invoiceDay).toDateTime();
    switch (unit) {
    case 0: return from.addDays(interval);
    case 1: return from.addDays(7 * interval);
    // Qt keeps the result within the target month: one month after 31 January is the last day of
    // February.
    case 2: return from.addMonths(int(interval));
    case 3: return from.addYears(int(interval));
    default: return from;
    }
}
} // namespace

// A due date set by hand wins for every kind of document. Otherwise kinds outside the range from
// kRechnung to kGutschrift have none, and the rest get a base date plus the term of their payment
// method.
std::optional<Date> ClFaktur::fakturDueDate(const Dict &dic, const FaktStruct &rec, bool useCashDiscountTerm) const
{
    if (dicHas(dic, kValutaDate))
        return dicDate(dic, kValutaDate);
    const int kind = rec.fStatus();
    if (kind < kRechnung || kind > kGutschrift)
        return std::nullopt;
    // Orders and credit notes count from their own date, the other kinds in the range from the
    // invoice date. The range test relies on the numeric order of the kinds.
    const int slot = kind == kBestellung || kind == kGutschrift ? kind : kRechnung;
    // A document without that date counts from the program's current day.
    const DayNumber base = rec.dateOld(slot) != 0 ? rec.dateOld(slot) : g.date;
    const ZahlartView zahlart(faktcontacts::getZahlartForLink(rec.fZahlartLink()));
    const qint64 skontoDays = zahlart.skontofrist();
    // With 10 discount days and a 30 day term, the result is 10 when the discount term is asked
    // for, else 30. Zero discount days fall back to the 30.
    const qint64 days = useCashDiscountTerm && skontoDays != 0 ? skontoDays : zahlart.zahlfrist();
    return dateOfDayNumber(DayNumber(qBound<qint64>(0, base + days, kOpenEndDay)));
}

// Unlike fakturDueDate, this does not look at the kind and does not fall back to today: without a
// date set by hand or an invoice date there is no start day.
std::optional<DayNumber> ClFaktur::interestStartDay(const Dict &dic, const FaktStruct &rec) const
{
    if (dicHas(dic, kValutaDate))
        return dayNumberOfDate(dicDate(dic, kValutaDate));
    const DayNumber invoiceDay = rec.dateOld(kRechnung);
    if (invoiceDay == 0)
        return std::nullopt;
    const qint64 days = ZahlartView(faktcontacts::getZahlartForLink(rec.fZahlartLink())).zahlfrist();
    return DayNumber(qBound<qint64>(0, invoiceDay + days, kOpenEndDay));
}

bool ClFaktur::isFakturDue(qint64 index) const
{
    return FakturDuePass().isDue(fakt(index), FakturDueDates::read(faktDic(index)));
}

// Refreshes the kept dates on every call. The reference points to that one member, so a later call
// can change what an earlier caller holds.
const FakturDueDates &ClFaktur::dueDates() const
{
    dueDates_.refresh(data());
    return dueDates_;
}

// Returns the amount in the firm's main currency and records in kSubSkonto whether the discount
// was taken. It may ask the user, so it is not a plain getter. An empty person just shortens the
// question.
qint64 ClFaktur::faktZahlbetrag(qint64 index, const Dict &person)
{
    FaktStruct &rec = fakt(index);
    const Dict dic = faktDic(index);
    const bool mainIsEuro = firmIsEuro();
    const qint64 a = convertCurrency(rec.fSum_brutto(), rec.flag(kEuro), mainIsEuro);
    const qint64 s = ZahlartView(faktcontacts::getZahlartForLink(rec.fZahlartLink())).skontoProz();
    // Cleared first, so that a yes from an earlier call does not outlast a case where no question
    // comes up.
    rec.setFlag2(kSubSkonto, false);
    // The discount is in hundredths of a percent: 2 % is 200, leaving 9800 of 10000, so 100.00
    // becomes 98.00.
    const qint64 discounted = amountTimesQuantity(a, 10000 - s);
    if (rec.flag(kSkonto) && s != 0 && rec.fStatus() != kGutschrift) {
        // The question names what the customer pays: the down payments
        // were paid before.
        const qint64 down = convertCurrency(sumAnzahlung(dic), rec.flag(kEuro), mainIsEuro);
        const QString amount = amountText(discounted - down, currencySymbol(mainIsEuro), true);
        const QString text = person ? fmt("%@ %% Skonto (= %@) bei||%@||abziehen?", decimalText(double(s) / 100.0),
                                          amount, faktcontacts::getPersName1(person, 0))
                                    : fmt("||%@ %% Skonto (= %@) abziehen?", decimalText(double(s) / 100.0), amount);
        if (askBox(text, QStringLiteral("Nein"), QString(), QStringLiteral("Ja")) == 2)
            rec.setFlag2(kSubSkonto, true);
    }
    // Down payments lower just the figure in the question: with 98.00 discounted and 20.00 paid
    // before, it shows 78.00 while 98.00 is returned.
    return rec.flag2(kSubSkonto) ? discounted : a;
}

// Returns true for a blocked contact (status 8) alone; a late payer brings up a message but gives
// false.
bool ClFaktur::warnPersonStatus(const Dict &person) const
{
    const qint64 status = PersonView(person).rechStatus();
    const QString name = faktcontacts::getPersName1(person, 0);
    if (status == 8) {
        errorBox(fmt("|%@||ist gesperrt!", name));
        return true;
    }
    const qint64 w = prefLong(QStringLiteral("WarnMahnung"), 3);
    // With the default of 3, status 7 warns; a setting of 1 warns from 5 to 7, and 0 turns the
    // warning off. Status 8 has returned above.
    if (w != 0 && w + 4 <= status && status <= 8)
        errorBox(fmt("|%@||ist ein säumiger Zahler mit Status: %@", name, kindName(formArtArray(), int(status))));
    return false;
}

// Offers a new invoice for each recurring one whose next date is reached. "Später" changes
// nothing, so the question returns on the next pass.
void ClFaktur::checkRecurringInvoices()
{
    bool created = false;
    // Copies appended during the pass are visited too; they are undated.
    for (qint64 i = 0; i < count(); ++i) {
        // The fixed record first: most documents end there, their
        // dictionary unread (the start asks all of them).
        const DayNumber invoiceDay = fakt(i).dateOld(kRechnung);
        if (fakt(i).deleted() || invoiceDay == 0)
            continue;
        const Dict d = faktDic(i);
        const qint64 interval = dicLong(d, faktkey::kInterval);
        if (d.isNull() || interval == 0)
            continue;
        const QDateTime next = nextRecurrence(invoiceDay, interval, dicLong(d, faktkey::kIntervalUnit));
        if (nowSeconds() < secondsOfDate(Date::fromDateTime(next)))
            continue;
        const int answer = askBox(fmt("Neue Rechnung an %@ ist fällig", dicString(d, faktkey::kName)),
                                  QStringLiteral("Später"), QStringLiteral("Nicht mehr"), QStringLiteral("Erstellen"));
        if (answer == 2) {
            d.remove(faktkey::kInterval);
            markFakturChanged(d);
        } else if (answer == 3 && duplicateFaktur(i, false) >= 0) {
            d.remove(faktkey::kInterval);
            markFakturChanged(d);
            created = true;
        }
    }
    // Sorting waits until the loop is over, because it would move documents under the running
    // index.
    if (created)
        sortFaktur(sortKey_);
}

} // namespace orv
