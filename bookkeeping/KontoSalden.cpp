// The balance run: every money account's balance up to the end day and its
// sum over the period, each booking's running balance, and the sums of
// the money-account groups. Amounts are kept in two parts, Euro and the
// second currency, and converted into the display currency once at the end.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/log/MessageList.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"

#include <vector>

namespace orv {

namespace {

struct TwoParts {
    Amount euro = 0;
    Amount second = 0;
    void add(Amount e, Amount s)
    {
        euro += e;
        second += s;
    }
    Amount display(bool euroDisplay) const
    {
        return euroDisplay ? euro + secondToEuro(second) : euroToSecond(euro) + second;
    }
};

} // namespace

void ClKonto::calcKontoSalden(DayNumber endDay)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    const qint64 accounts = count();
    const bool euroDisplay = firmIsEuro();
    const DayNumber timeStart = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
    std::vector<TwoParts> stand(static_cast<size_t>(accounts)), summe(static_cast<size_t>(accounts));
    for (qint64 i = 0; i < accounts; ++i) {
        const KontoStruct &k = konto(i);
        if (k.deleted() || !k.geldkto())
            continue;
        const Amount anfang = dicLong(kontoDic(i), QStringLiteral("Anfang"));
        stand[size_t(i)] = k.anfEuro() ? TwoParts{anfang, 0} : TwoParts{0, anfang};
    }
    const StoreDesc &w = journal.slotDesc(kBookingsSlot);
    journal.balanceValid = w.sortKey == kBuchSortDatum && !w.sortDescending;

    const bool household = prefBool(QStringLiteral("HaushaltBuchungen"), false);
    const qint64 household1 = household ? findKontoIdx(prefLong(QStringLiteral("HaushaltKonto1"), 0)) : -1;
    const qint64 household2 = household ? findKontoIdx(prefLong(QStringLiteral("HaushaltKonto2"), 0)) : -1;
    const DayNumber householdChange = DayNumber(prefLong(QStringLiteral("HaushaltWechselTag"), 0));

    const KontoIndex index(*this);
    // Both tables walked as plain memory: a run passes every booking.
    BuchRecords bookings = journal.table();
    const KontoRecords accountRecords = table();
    qint64 missing = 0;
    for (qint64 bi = 0, n = journal.count(); bi < n; ++bi) {
        BuchStruct &b = bookings.at(bi);
        if (b.deleted() || b.date() > endDay)
            continue;
        const qint64 geld = index.of(b.geldLinkNew());
        const qint64 gegen = index.of(b.gegenLinkNew());
        // A booking whose account is gone counts nowhere rather than on a
        // guessed account; the journal shows it with "!Konto fehlt!".
        if (geld < 0 || gegen < 0) {
            ++missing;
            continue;
        }
        const Amount e = b.euro() ? b.wert_brutto() : 0;
        const Amount s = b.euro() ? 0 : b.wert_brutto();
        const KontoStruct &counter = accountRecords.at(gegen);
        const bool inPeriod = b.date() >= timeStart;
        if (household && b.haushalt()) {
            const bool first = b.date() <= householdChange;
            const qint64 target = first ? household1 : household2;
            const int sign = !first && counter.einnahme() ? -1 : 1;
            if (target >= 0)
                stand[size_t(target)].add(sign * (e / 2), sign * (s / 2));
        }
        TwoParts &money = stand[size_t(geld)];
        if (!b.noGeldKto()) {
            const int sign = counter.einnahme() ? 1 : -1;
            money.add(sign * e, sign * s);
            if (inPeriod)
                summe[size_t(geld)].add(sign * e, sign * s);
        }
        b.setSaldo(money.display(euroDisplay));
        if (counter.geldkto()) {
            stand[size_t(gegen)].add(e, s);
            if (inPeriod)
                summe[size_t(gegen)].add(e, s);
            // A transfer shows the balance of the account the journal
            // follows; one from an account to itself (older data) the
            // balance it leaves as it was.
            if ((saldoKontoLink != 0 && counter.ktoLink() == saldoKontoLink) || gegen == geld)
                b.setSaldo(stand[size_t(gegen)].display(euroDisplay));
        }
    }
    for (qint64 i = 0; i < accounts; ++i) {
        KontoStruct &k = konto(i);
        if (k.deleted() || !k.geldkto())
            continue;
        k.setStand(stand[size_t(i)].display(euroDisplay));
        k.setSumme(summe[size_t(i)].display(euroDisplay));
    }
    if (missing != 0 && missing != missingKontoCount)
        errList(missing == 1 ? QStringLiteral("1 Buchung ohne ihr Konto (Konto fehlt): sie zählt in keinem Saldo.")
                             : fmt("%ld Buchungen ohne ihr Konto (Konto fehlt): sie zählen in keinem Saldo.", missing),
                MessageColor::Red);
    missingKontoCount = missing;
    ClProfit::adr4c()->calcGeldGruppen();
}

} // namespace orv
