// The period's profit and VAT figures: revenue and expenses per VAT slot
// from the bookings on counter accounts, the counter accounts' own sums,
// the counter groups' business and private shares, and the assets and
// liabilities of the money accounts; and the money groups' sums.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/money/VatTable.h"
#include "core/record/PrefAccessors.h"
#include "core/text/CountText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"

#include <QHash>
#include <QPair>
#include <vector>

namespace orv {

Amount ProfitResults::zahllast() const
{
    Amount vat = 0;
    for (int k = 0; k < kVatSlots; ++k)
        vat += slot[size_t(kMwst0 + k)];
    return vat - slot[kVorsteuer];
}

namespace {

// The first VAT slot whose rate is the booking's; -1 when none.
int vatSlotOrNone(qint64 rate)
{
    for (int k = 0; k < kVatSlots; ++k)
        if (firmState.vatTable[size_t(k)] == rate)
            return k;
    return -1;
}

struct PrivateSum {
    Amount gross = 0;
    Amount net = 0;
    qint32 firstNr = 0;
};

// Adds the business share (gross and net) of bookings on the counter
// account at the rate to the firm's figures.
void addBusiness(ProfitResults &r, const KontoStruct &k, VatRate rate, Amount gross, Amount net, qint32 buchNr)
{
    if (k.einnahme()) {
        r.slot[ProfitResults::kUmsatzBrutto] += gross;
        const int slot = vatSlotOrNone(rate);
        if (slot < 0) {
            if (r.unknownRateCount++ == 0) {
                r.unknownRateFirstNr = buchNr;
                r.unknownRate = rate;
            }
            r.unknownRateBrutto += gross;
            return;
        }
        r.slot[size_t(ProfitResults::kNetto0 + slot)] += net;
        r.slot[size_t(ProfitResults::kMwst0 + slot)] += gross - net;
        return;
    }
    r.slot[ProfitResults::kAufwandBrutto] += gross;
    if (k.ktoLink() == kMwstSoloLink) {
        r.slot[ProfitResults::kVorsteuer] += gross;
    } else {
        r.slot[ProfitResults::kAufwandNetto] += net;
        r.slot[ProfitResults::kVorsteuer] += gross - net;
    }
}

} // namespace

QString ProfitResults::vatWarning() const
{
    if (vatComplete())
        return QString();
    return fmt("Achtung: %@ mit unbekanntem Mwst-Satz (zuerst #%ld mit %@ %%): Umsatzsteuer und "
               "Zahllast sind unvollständig. Bitte tragen Sie den Mwst-Satz in den Einstellungen ein.",
               countText(unknownRateCount, QStringLiteral("Einnahmebuchung"), QStringLiteral("Einnahmebuchungen")),
               qint64(unknownRateFirstNr), decimalText(unknownRate / 100.0));
}

QString ProfitResults::vatIncompleteMark() const
{
    return vatComplete() ? QString() : QStringLiteral(" (unvollständig)");
}

bool ClProfit::inCounterGroup(const KontoStruct &k) const
{
    for (qint64 gi = 0, n = count(); gi < n; ++gi) {
        const KontengruppeStruct &grp = gruppe(gi);
        if (!grp.deleted() && grp.geld() == 0 && grp.p_link() == k.gruppeLink())
            return true;
    }
    return false;
}

void ClProfit::calcGewinnMwst()
{
    ClBuchung &journal = *ClBuchung::adr4c();
    ClKonto &konten = *ClKonto::adr4c();
    journal.periodStart = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
    journal.periodEnd = DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay));
    const bool brutto = prefBool(QStringLiteral("ShowKontoBrutto"), false);
    ProfitResults r;

    const qint64 accounts = konten.count();
    std::vector<Amount> summe(static_cast<size_t>(accounts), 0), umst(static_cast<size_t>(accounts), 0);
    std::vector<char> moneyVisible(static_cast<size_t>(accounts), 0);
    for (qint64 i = 0; i < accounts; ++i)
        moneyVisible[size_t(i)] = konten.isKontoVisible(konten.konto(i), false);
    const KontoIndex index(konten);
    QHash<QPair<qint64, VatRate>, PrivateSum> privateSums;

    // The bookings walked as plain memory: a run passes every one of them.
    BuchRecords bookings = journal.table();
    const qint64 bookingCount = journal.count();
    const BuchStruct *const records = bookingCount > 0 ? bookings.first() : nullptr;
    for (qint64 bi = 0; bi < bookingCount; ++bi) {
        const BuchStruct &b = records[bi];
        if (b.deleted() || b.date() < journal.periodStart || b.date() > journal.periodEnd)
            continue;
        const qint64 gegen = index.of(b.gegenLinkNew());
        const qint64 geld = index.of(b.geldLinkNew());
        // Transfers are no revenue or expense; bookings on hidden money
        // accounts count only while those are shown.
        if (gegen < 0 || geld < 0 || konten.konto(gegen).geldkto() || !moneyVisible[size_t(geld)])
            continue;
        const KontoStruct &k = konten.konto(gegen);
        const bool solo = k.ktoLink() == kMwstSoloLink;
        const Amount full = journal.buchBruttoDisp(b);
        const VatRate rate = b.umst();

        // The net amount once per booking: every figure below takes the same.
        const Amount net = netFromGross(full, rate);

        // The counter account's own figures take the whole amount.
        if (solo) {
            summe[size_t(gegen)] += full;
            umst[size_t(gegen)] += full;
        } else {
            summe[size_t(gegen)] += brutto ? full : net;
            umst[size_t(gegen)] += full - net; // the VAT of the gross amount
        }

        // The firm's figures only its business share. An account with a
        // private share gives it once of its sum per rate, as the groups
        // take it of the account's sum: rounded per booking, the figures
        // would drift a cent from the groups with every few bookings.
        const qint64 privat = k.priv_proz();
        if (privat >= 10000)
            continue;
        if (privat != 0) {
            PrivateSum &p = privateSums[qMakePair(gegen, rate)];
            p.gross += full;
            p.net += net;
            if (p.firstNr == 0)
                p.firstNr = b.buch_nr();
            continue;
        }
        addBusiness(r, k, rate, full, net, b.buch_nr());
    }
    for (auto it = privateSums.cbegin(); it != privateSums.cend(); ++it) {
        const KontoStruct &k = konten.konto(it.key().first);
        const qint64 share = 10000 - k.priv_proz();
        addBusiness(r, k, it.key().second, amountTimesQuantity(it.value().gross, share),
                    amountTimesQuantity(it.value().net, share), it.value().firstNr);
    }
    for (qint64 i = 0; i < accounts; ++i) {
        KontoStruct &k = konten.konto(i);
        if (k.geldkto())
            continue;
        k.setSumme(summe[size_t(i)]);
        k.setUmst_betrag(umst[size_t(i)]);
    }

    // Counter groups: business and private shares of their accounts. The
    // firm's totals take every counter account, also one in no group (the
    // pure VAT amounts of an asset's purchase): the statements list those
    // after the groups, so that their lines add up to the totals.
    const auto addShares = [&r](const KontoStruct &k, Amount business, Amount privat) {
        if (k.einnahme()) {
            r.slot[ProfitResults::kHabenSum] += business;
            r.slot[ProfitResults::kHabenSumPrivat] += privat;
        } else {
            r.slot[ProfitResults::kSollSum] += business;
            r.slot[ProfitResults::kSollSumPrivat] += privat;
        }
    };
    for (qint64 gi = 0, n = count(); gi < n; ++gi) {
        KontengruppeStruct &grp = gruppe(gi);
        for (auto set : {&KontengruppeStruct::setSoll_sum, &KontengruppeStruct::setHaben_sum,
                         &KontengruppeStruct::setSoll_sum_privat, &KontengruppeStruct::setHaben_sum_privat,
                         &KontengruppeStruct::setGegen_privat_members, &KontengruppeStruct::setGegen_geschaeft_members})
            (grp.*set)(0);
        if (grp.deleted() || grp.geld() != 0)
            continue;
        for (qint64 i = 0; i < accounts; ++i) {
            const KontoStruct &k = konten.konto(i);
            if (k.geldkto() || k.gruppeLink() != grp.p_link())
                continue;
            const Amount business = amountTimesQuantity(k.summe(), 10000 - k.priv_proz());
            const Amount privat = amountTimesQuantity(k.summe(), k.priv_proz());
            if (business != 0)
                grp.setGegen_geschaeft_members(grp.gegen_geschaeft_members() + 1);
            if (privat != 0)
                grp.setGegen_privat_members(grp.gegen_privat_members() + 1);
            if (k.einnahme()) {
                grp.setHaben_sum(grp.haben_sum() + business);
                grp.setHaben_sum_privat(grp.haben_sum_privat() + privat);
            } else {
                grp.setSoll_sum(grp.soll_sum() + business);
                grp.setSoll_sum_privat(grp.soll_sum_privat() + privat);
            }
            addShares(k, business, privat);
        }
    }
    for (qint64 i = 0; i < accounts; ++i) {
        const KontoStruct &k = konten.konto(i);
        if (!k.geldkto() && !inCounterGroup(k))
            addShares(k, amountTimesQuantity(k.summe(), 10000 - k.priv_proz()),
                      amountTimesQuantity(k.summe(), k.priv_proz()));
    }

    // Assets and liabilities of the visible business money accounts.
    for (qint64 i = 0; i < accounts; ++i) {
        const KontoStruct &k = konten.konto(i);
        if (k.deleted() || !k.geldkto() || k.privatGeld() || !moneyVisible[size_t(i)])
            continue;
        if (k.stand() > 0)
            r.slot[ProfitResults::kAktiva] += k.stand();
        else
            r.slot[ProfitResults::kPassiva] -= k.stand();
    }
    // Said once in the message window, which comes to the front with each
    // line: the windows and statements carry the warning beside the
    // figures at every recalculation.
    if (!r.vatComplete()) {
        const QString warning = r.vatWarning();
        if (!vatWarningsSaid_.contains(warning)) {
            vatWarningsSaid_.insert(warning);
            errList(warning, MessageColor::Red);
        }
    }
    results = r;
}

void ClProfit::calcGeldGruppen()
{
    const ClKonto &konten = *ClKonto::adr4c();
    for (qint64 gi = 0, n = count(); gi < n; ++gi) {
        KontengruppeStruct &grp = gruppe(gi);
        if (grp.deleted() || grp.geld() == 0)
            continue;
        grp.setSumme(0);
        grp.setGeld_members(0);
        grp.setSumme_passiva(0);
        grp.setSumme_aktiva(0);
        for (qint64 i = 0, m = konten.count(); i < m; ++i) {
            const KontoStruct &k = konten.konto(i);
            if (k.deleted() || !k.geldkto() || k.gruppeLink() != grp.p_link() || !konten.isKontoVisible(k, false) ||
                k.stand() == 0)
                continue;
            grp.setSumme(grp.summe() + k.stand());
            grp.setGeld_members(grp.geld_members() + 1);
            if (k.privatGeld())
                continue;
            if (k.stand() > 0)
                grp.setSumme_aktiva(grp.summe_aktiva() + k.stand());
            else
                grp.setSumme_passiva(grp.summe_passiva() - k.stand());
        }
    }
}

} // namespace orv
