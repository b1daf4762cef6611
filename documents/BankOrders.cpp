/*
 * Builds one payment order from a document, its contact, its payment term and the settings of the
 * hand-over dialog. The order is filled in sequence: dates and cash discount, purpose, amount,
 * then account and mandate. The direction, transfer or debit, is decided once from the kind of
 * document and steers the dates and the amount. Small helpers turn the numeric sub type into its
 * scheme, flag and title, and texts meant for the bank have their umlauts replaced. Nothing is
 * checked here; that is the work of bankHandoverProblems.
 */
#include "documents/BankOrders.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/BankHandoverChecks.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

namespace orv {

namespace {

// A missing key gives day 0, which the callers treat as "no date".
DayNumber bankDayOfKey(const Dict &d, const QString &key)
{
    return dicHas(d, key) ? dayNumberOfDate(dicDate(d, key)) : DayNumber(0);
}

// The sum is formed in 64 bits and bounded before it is narrowed, so a very long or negative term
// ends at kOpenEndDay or 0 instead of wrapping round.
DayNumber bankAddDays(DayNumber day, qint64 days) { return DayNumber(qBound<qint64>(0, day + days, kOpenEndDay)); }

} // namespace

QString transliterateUmlauts(const QString &text)
{
    QString out;
    // Each replacement adds one character; the reserve spares a reallocation for up to eight of
    // them.
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'Ä': out += QStringLiteral("Ae"); break;
        case u'Ö': out += QStringLiteral("Oe"); break;
        case u'Ü': out += QStringLiteral("Ue"); break;
        case u'ä': out += QStringLiteral("ae"); break;
        case u'ö': out += QStringLiteral("oe"); break;
        case u'ü': out += QStringLiteral("ue"); break;
        case u'ß': out += QStringLiteral("ss"); break;
        default: out += c;
        }
    }
    return out;
}

QString sepaScheme(int subType)
{
    switch (subType) {
    case 36:
    case 37:
    case 40:
    case 41: return QStringLiteral("B2B");
    case 42:
    case 43: return QStringLiteral("COR1");
    default: return QStringLiteral("CORE");
    }
}

// Sub type 34 and the even ones are off, as is an odd number outside the range.
bool bankXFlag(int subType) { return subType >= 35 && subType <= 43 && subType % 2 == 1; }

QString bankSubTypeTitle(int subType)
{
    const QString scheme = sepaScheme(subType) == QLatin1String("B2B")    ? QStringLiteral("Firmenlastschrift (B2B)")
                           : sepaScheme(subType) == QLatin1String("COR1") ? QStringLiteral("Eillastschrift (COR1)")
                                                                          : QStringLiteral("Basislastschrift (CORE)");
    // The title is put together from three independent readings of the number: 37 gives
    // "Firmenlastschrift (B2B), einmalig, Sammelbuchung", 42 gives "Eillastschrift (COR1),
    // wiederkehrend, Einzelbuchung".
    const QString sequence = subType < 38 ? QStringLiteral("einmalig") : QStringLiteral("wiederkehrend");
    const QString booking = bankXFlag(subType) ? QStringLiteral("Sammelbuchung") : QStringLiteral("Einzelbuchung");
    return QStringLiteral("%1, %2, %3").arg(scheme, sequence, booking);
}

QString bankDateText(DayNumber day)
{
    if (day == 0)
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(dayOfDayNumber(day), 2, 10, QLatin1Char('0'))
        .arg(monthOfDayNumber(day), 2, 10, QLatin1Char('0'))
        .arg(yearOfDayNumber(day));
}

DayNumber bankDueDay(ClFaktur &store, qint64 fPos, bool valutaForTransfers)
{
    const FaktStruct &r = store.fakt(fPos);
    const bool transfer = isBankTransfer(r.fStatus());
    const DayNumber valuta = bankDayOfKey(store.faktDic(fPos), faktkey::kValutaDate);
    // For a debit the agreed day wins whatever the argument says.
    if (valuta != 0 && (!transfer || valutaForTransfers))
        return valuta;
    // A reminder also counts from the invoice date, so its due day may already have passed.
    const DayNumber base = transfer ? todayDayNumber() : r.dateOld(kRechnung);
    return bankAddDays(base, ZahlartView(faktcontacts::getZahlartForLink(r.fZahlartLink())).zahlfrist());
}

BankOrder makeBankOrder(ClFaktur &store, qint64 fPos, const BankHandoverSettings &s,
                        const std::function<QString(const QString &text, qint64 fPos)> &expand)
{
    BankOrder o;
    const FaktStruct &r = store.fakt(fPos);
    const int kind = r.fStatus();
    const Dict person = faktcontacts::persDicForLink(r.fPersLink());
    const ZahlartView zahlart(faktcontacts::getZahlartForLink(r.fZahlartLink()));
    const DayNumber today = todayDayNumber();
    o.fPos = fPos;
    o.transfer = isBankTransfer(kind);
    o.subType = s.subType;
    o.skontoModus = s.skontoModus;
    // Due date and cash discount.
    if (s.pickerShown) {
        // The picked day applies as it is: neither the document's own "ValutaDate" nor its payment
        // term is consulted.
        o.dueDay = s.pickedDay;
        o.skontoPercent = s.skontoChecked ? s.skontoPercent : QString();
    } else {
        o.dueDay = bankDueDay(store, fPos, false);
        // The payment term holds the percentage in hundredths: 250 becomes "2.5".
        o.skontoPercent = QString::number(double(zahlart.skontoProz()) / 100.0);
    }
    // The discount period runs from today, not from the date of the document. Otherwise skontoDay
    // stays 0, which marks an order without a discount day.
    if (s.skontoModus && o.transfer && zahlart.skontofrist() != 0 && s.skontoChecked)
        o.skontoDay = bankAddDays(today, zahlart.skontofrist());
    // A transfer is held back to the picked day under sub type 34 alone; all other orders are to
    // be executed today.
    o.executionDay = s.pickerShown && o.transfer && s.subType == 34 ? o.dueDay : today;
    // Purpose, amount, account.
    const QString &templ = kind == kBestellung   ? s.purposePurchase
                           : kind == kGutschrift ? s.purposeCredit
                                                 : s.purposeDebit;
    // Expansion comes first, so umlauts that the document's data bring into the purpose are
    // replaced as well. Without a callback the template is used unexpanded.
    o.purpose = transliterateUmlauts(expand ? expand(templ, fPos) : templ);
    // What is still due: a down payment made on a purchase order is not
    // paid a second time, nor one received on an invoice collected again.
    const Dict dic = store.faktDic(fPos);
    if (o.transfer && s.skontoModus) {
        // In this mode the order states the full amount due and carries the cash discount
        // separately, as a day and a percentage.
        o.amount = convertCurrency(ClFaktur::amountDue(r, dic), r.flag(kEuro), true);
    } else {
        // The two parts are converted before they are subtracted because they may be in different
        // currencies: the payable amount in the firm's, the down payments in the document's.
        o.amount = convertCurrency(store.faktZahlbetrag(fPos, person), firmIsEuro(), true) -
                   convertCurrency(ClFaktur::sumAnzahlung(dic), r.flag(kEuro), true);
    }
    // The contact's name stands in when no separate account holder is entered.
    QString holder = PersonView(person).inhaber().trimmed();
    if (holder.isEmpty())
        holder = getPersName1(person, 0);
    o.name = transliterateUmlauts(holder);
    o.ownAccount = s.ownAccount;
    o.iban = PersonView(person).konto().toUpper().remove(QLatin1Char(' '));
    // A German bank code is no use to SEPA; a BIC is passed on.
    const QString bank = PersonView(person).blz().trimmed().remove(QLatin1Char(' '));
    // An entry such as "12345678" reads as a number and leaves the BIC empty; one with letters
    // does not and is kept in capitals. An empty entry stays empty.
    bool numeric = false;
    bank.toLongLong(&numeric);
    o.bic = numeric ? QString() : bank.toUpper();
    o.scheme = sepaScheme(s.subType);
    o.flag = bankXFlag(s.subType);
    o.creditorId = s.creditorId;
    o.mandateId = PersonView(person).mandatId().trimmed();
    o.mandateDay = bankDayOfKey(person, perskey::kMandatDatum);
    // A document without an invoice number is identified by its document number. The year is that
    // of the date for its own kind, because a number alone may recur in another year.
    const qint64 number = r.fRech_nr() != 0 ? r.fRech_nr() : r.fFakt_nr();
    o.numberText = QStringLiteral("%1/%2").arg(number).arg(ClFaktur::yearOfDay(r.dateOld(kind)));
    return o;
}

} // namespace orv
