/*
 * Fills the list formats of the accounts: a format is opened, then its rows are placed one after
 * another while o.context tells the placeholders which account, group or booking the row is about.
 * placeKontoListe() hands each mode to one of four walkers, and placeTagesjournal() walks the
 * bookings itself, adding up totals that the placeholders of dayJournalNames() read back. Both
 * work on ClKonto's shared saldoKontoLink, the account whose running balances are calculated, and
 * put the earlier link back at the end. A row that cannot be placed ends the walk with false.
 */
#include "bookkeeping/output/KontoOutputs.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/Konten.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/Providers.h"

namespace orv {

namespace {

// Shared between placeTagesjournal(), which resets and fills it, and the placeholder functions,
// which get no journal passed in. It therefore holds one day journal at a time and keeps its
// values until the next one starts.
DayJournalTotals journalTotals;
DayNumber journalFrom = 0, journalTo = 0;

bool listRow(OutputState &o, const char *code, qint64 object = -1)
{
    return place_row(o, QString::fromLatin1(code), RowMode::Required, u'=', object) >= 0;
}
bool optionalRow(OutputState &o, const char *code)
{
    return place_row(o, QString::fromLatin1(code), RowMode::Optional, u'=', -1) >= 0;
}
// The first code's rows, or the second's where the format has none of the first.
bool rowOr(OutputState &o, const char *code, const char *fallback, qint64 object)
{
    if (place_row(o, QString::fromLatin1(code), RowMode::OptionalReportMissing, u'=', object) >= 0)
        return true;
    // The second code is tried only while no missing row has been reported. It is a required row,
    // so a format with neither code gives false.
    return !o.rowMissingReported && listRow(o, fallback, object);
}

DayNumber prefDay(const char *key, DayNumber def) { return DayNumber(prefLong(QString::fromLatin1(key), def)); }

// A booking of the account's statement: its other account becomes the
// current one, an expense (or a transfer away) gives the expense row.
struct BookingSide {
    // Can be negative when the booking's account was not found.
    qint64 other = -1;
    bool expense = false;
};
// Example: a transfer has money account 3 and counter account 5. On the statement of 3 the other
// account is 5 and, unless 5 is an income account, the row is an expense. On the statement of 5
// the counter account is the statement's own, so the other account is 3 and the row is income.
BookingSide sideOf(const BuchStruct &b, qint64 konto)
{
    const ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &k = *ClKonto::adr4c();
    const qint64 gegen = journal.gegenKontoIdxForBuchung(b);
    const qint64 geld = journal.geldKontoIdxForBuchung(b);
    BookingSide side;
    side.other = gegen == konto ? geld : gegen;
    // The test for gegen >= 0 must come first, because gegen is used as an index right after it. A
    // booking without a counter account counts as income.
    side.expense = gegen >= 0 && gegen != konto && !k.konto(gegen).einnahme();
    return side;
}

// Modes 1 and 2: every live account of the kind in table order.
bool overview(OutputState &o, bool geld)
{
    const ClKonto &k = *ClKonto::adr4c();
    const ClProfit &p = *ClProfit::adr4c();
    if (!optionalRow(o, "#K"))
        return false;
    for (qint64 i = 0, n = k.count(); i < n; ++i) {
        const KontoStruct &konto = k.konto(i);
        if (konto.deleted() || konto.geldkto() != geld)
            continue;
        o.context.account = i;
        // The pure VAT account and accounts with group link 0 belong to no group, so their rows
        // must not name one.
        o.context.accountGroup = konto.ktoLink() == kMwstSoloLink || konto.gruppeLink() == 0
                                     ? -1
                                     : p.kontengruppeIdxForLink(konto.gruppeLink(), -1);
        if (!listRow(o, "#D"))
            return false;
    }
    // The foot stands for the whole list, so the last account and its group may not stay current.
    o.context.account = -1;
    o.context.accountGroup = -1;
    return optionalRow(o, "#Z");
}

// Mode 3: the bookings of each marked money account with its running balance.
bool bookingsOfGeldkonten(OutputState &o, const QList<qint64> &marked)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    ClKonto &k = *ClKonto::adr4c();
    const DayNumber start = prefDay("TimeStart", 0), end = prefDay("TimeEnd", kOpenEndDay);
    for (const qint64 konto : marked) {
        // The indexes come from the caller; those out of range and those of counter accounts are
        // passed over without failing the output.
        if (konto < 0 || konto >= k.count() || !k.konto(konto).geldkto())
            continue;
        const qint32 link = k.konto(konto).ktoLink();
        o.context.account = konto;
        if (!optionalRow(o, "#K"))
            return false;
        // The link has to be set before the calculation, which works for the account it names.
        // placeKontoListe() puts the earlier link back.
        k.saldoKontoLink = link;
        k.calcKontoSalden(end);
        for (qint64 bi = 0, n = journal.count(); bi < n; ++bi) {
            const BuchStruct &b = journal.buch(bi);
            // Both links are compared because a transfer into this account carries it as the
            // counter account. If both accounts of a transfer are marked, it appears on both
            // statements.
            if (b.deleted() || b.date() < start || b.date() > end ||
                (b.geldLinkNew() != link && b.gegenLinkNew() != link))
                continue;
            const BookingSide side = sideOf(b, konto);
            o.context.booking = bi;
            o.context.account = side.other;
            const bool placed = side.expense ? rowOr(o, "#D", "#B2", bi) : rowOr(o, "#E", "#B1", bi);
            // Reset before the result is checked, so a failed row leaves no booking current
            // either.
            o.context.booking = -1;
            if (!placed)
                return false;
        }
        // The rows made the other accounts current; the foot needs the statement's own account
        // again.
        o.context.account = konto;
        if (!optionalRow(o, "#Z"))
            return false;
        newPage(o);
    }
    return true;
}

// Mode 4: the bookings of each marked counter account with a period sum.
bool bookingsOfGegenkonten(OutputState &o, const QList<qint64> &marked)
{
    const ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &k = *ClKonto::adr4c();
    const DayNumber start = prefDay("TimeStart", 0), end = prefDay("TimeEnd", kOpenEndDay);
    for (const qint64 konto : marked) {
        if (konto < 0 || konto >= k.count() || k.konto(konto).geldkto() || k.konto(konto).summe() == 0)
            continue;
        const qint32 link = k.konto(konto).ktoLink();
        // Collected before any row is placed, so that an account without bookings in the period
        // gets no head, foot or page.
        QList<qint64> bookings;
        for (qint64 bi = 0, n = journal.count(); bi < n; ++bi) {
            const BuchStruct &b = journal.buch(bi);
            if (!b.deleted() && b.date() >= start && b.date() <= end && b.gegenLinkNew() == link)
                bookings << bi;
        }
        if (bookings.isEmpty())
            continue;
        o.context.account = konto;
        if (!optionalRow(o, "#K"))
            return false;
        for (const qint64 bi : bookings) {
            o.context.booking = bi;
            // The row shows the opposite side, the money account; the counter account is already
            // named in the head.
            o.context.account = journal.geldKontoIdxForBuchung(journal.buch(bi));
            const bool placed = listRow(o, "#B", bi);
            o.context.booking = -1;
            if (!placed)
                return false;
        }
        o.context.account = konto;
        if (!optionalRow(o, "#Z"))
            return false;
        newPage(o);
    }
    return true;
}

// Modes 5 and 6: the bookings with VAT on income or expense accounts.
bool vatList(OutputState &o, bool income)
{
    const ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &k = *ClKonto::adr4c();
    const DayNumber start = prefDay("TimeStart", 0), end = prefDay("TimeEnd", kOpenEndDay);
    if (!optionalRow(o, "#K"))
        return false;
    for (qint64 bi = 0, n = journal.count(); bi < n; ++bi) {
        const BuchStruct &b = journal.buch(bi);
        if (b.deleted() || b.date() < start || b.date() > end)
            continue;
        const qint64 gegen = journal.gegenKontoIdxForBuchung(b);
        // Without a counter account the booking is neither income nor expense, and the index could
        // not be used below.
        if (gegen < 0)
            continue;
        const KontoStruct &counter = k.konto(gegen);
        const bool solo = counter.ktoLink() == kMwstSoloLink;
        // A private share of 10000 is the whole amount: an account with 2500 stays in the list,
        // one with 10000 is left out. Bookings with no VAT are dropped, except on the pure VAT
        // account, where the amount itself is the VAT.
        if (counter.geldkto() || counter.einnahme() != income || counter.priv_proz() >= 10000 ||
            (b.umst() == 0 && !solo))
            continue;
        o.context.booking = bi;
        o.context.account = gegen;
        const bool placed = listRow(o, solo ? "#B1" : "#B2", bi);
        o.context.booking = -1;
        if (!placed)
            return false;
    }
    o.context.account = -1;
    return optionalRow(o, "#Z");
}

} // namespace

const QList<ProviderName> &dayJournalNames()
{
    // Static because placeTagesjournal() puts the list's address into o.outputNames, where it must
    // outlive this call.
    static const QList<ProviderName> names = {
        {QStringLiteral("<TJEINNAHMEN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putMoneyVar(o, ph, e, journalTotals.income);
             return true;
         }},
        {QStringLiteral("<TJAUSGABEN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putMoneyVar(o, ph, e, journalTotals.expense);
             return true;
         }},
        {QStringLiteral("<TJVON"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDateVar(o, ph, e, journalFrom);
             return true;
         }},
        {QStringLiteral("<TJBIS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDateVar(o, ph, e, journalTo);
             return true;
         }},
    };
    return names;
}

// The titles double as file names in kontoListFormatPath(): changing one also changes the format
// that is looked for. Mode 3, for example, leads to "Formate/Konten/Buchungen Geldkonten.Form".
QString kontoListTitle(int mode)
{
    static const char *const titles[] = {"Geldkonten Übersicht",  "Gegenkonten Übersicht",    "Buchungen Geldkonten",
                                         "Buchungen Gegenkonten", "Mehrwertsteuer Einnahmen", "Mehrwertsteuer Ausgaben",
                                         "Tagesjournal"};
    return mode >= 1 && mode <= 7 ? QString::fromUtf8(titles[mode - 1]) : QString();
}

QString kontoListFormatPath(int mode)
{
    if (mode == kListeTagesjournal)
        return QStringLiteral(":/orvidan/Tagesjournal.rtf");
    return g.dataFolder + QStringLiteral("Formate/Konten/%1.Form").arg(kontoListTitle(mode));
}

bool placeKontoListe(OutputState &o, int mode, const QList<qint64> &marked)
{
    // The range is tested first, so no format is opened for an unknown mode or for the day
    // journal, which has its own function.
    if (mode < kListeGeldkonten || mode > kListeMwstAusgaben ||
        !openFormat(o, kontoListFormatPath(mode), kontoListTitle(mode), -1).ready())
        return false;
    o.formZoom = 1.0;
    ClKonto &k = *ClKonto::adr4c();
    // Only mode 3 moves this link. The old value is compared at the end, so the other modes need
    // no recalculation.
    const qint32 saldoKonto = k.saldoKontoLink;
    bool placed = false;
    switch (mode) {
    case kListeGeldkonten: placed = overview(o, true); break;
    case kListeGegenkonten: placed = overview(o, false); break;
    case kListeBuchungenGeld: placed = bookingsOfGeldkonten(o, marked); break;
    case kListeBuchungenGegen: placed = bookingsOfGegenkonten(o, marked); break;
    case kListeMwstEinnahmen: placed = vatList(o, true); break;
    case kListeMwstAusgaben: placed = vatList(o, false); break;
    default: break;
    }
    // Needed after a failure too, since the walkers return early with an account still current.
    clearFormContext(o);
    if (k.saldoKontoLink != saldoKonto) {
        // The journal's running balances follow its own account again.
        k.saldoKontoLink = saldoKonto;
        recalcKonten(false);
    }
    return placed;
}

bool placeTagesjournal(OutputState &o, qint64 konto, DayNumber from, DayNumber to)
{
    if (!openFormat(o, kontoListFormatPath(kListeTagesjournal), kontoListTitle(kListeTagesjournal), -1).ready())
        return false;
    o.formZoom = 1.0;
    o.outputNames.append(&dayJournalNames());
    // Reset before the head is placed, so totals used there read 0; the complete sums are there
    // from the last booking on, for the foot.
    journalTotals = DayJournalTotals();
    journalFrom = from;
    journalTo = to;
    ClBuchung &journal = *ClBuchung::adr4c();
    ClKonto &k = *ClKonto::adr4c();
    // An unknown account gets link 0 and index -1, and the loop over the bookings is skipped.
    const bool known = konto >= 0 && konto < k.count();
    const qint32 saldoKonto = k.saldoKontoLink;
    const qint32 link = known ? k.konto(konto).ktoLink() : 0;
    bool placed = true;
    o.context.account = known ? konto : -1;
    // The head shows the balances before the first day: over several days
    // the rows below carry every day's movements themselves.
    k.saldoKontoLink = link;
    // With from = 100 the balances run up to day 99; day 0 has no day before it and stays 0.
    k.calcKontoSalden(DayNumber(from > 0 ? from - 1 : 0));
    placed = optionalRow(o, "#K");
    // Calculated again after the head, now up to the last day, so that the rows find the running
    // balances of the whole period.
    k.calcKontoSalden(to);
    // A failed row clears placed and ends the loop here instead of returning, so that the clean-up
    // at the end still runs.
    for (qint64 bi = 0, n = journal.count(); placed && known && bi < n; ++bi) {
        const BuchStruct &b = journal.buch(bi);
        // The account's own bookings and the transfers into it.
        if (b.deleted() || b.date() < from || b.date() > to || (b.geldLinkNew() != link && b.gegenLinkNew() != link))
            continue;
        const BookingSide side = sideOf(b, konto);
        o.context.booking = bi;
        o.context.account = side.other;
        if (side.expense) {
            // Added before the row is placed, so a total used in the row already includes its
            // booking. Incomes of 100 and 50 and an expense of 30 end as 150 and 30.
            journalTotals.expense += b.wert_brutto();
            placed = rowOr(o, "#D", "#B2", bi);
        } else {
            journalTotals.income += b.wert_brutto();
            placed = rowOr(o, "#E", "#B1", bi);
        }
        o.context.booking = -1;
    }
    o.context.account = known ? konto : -1;
    if (placed)
        placed = optionalRow(o, "#Z");
    if (placed)
        newPage(o);
    clearFormContext(o);
    // Reached on success and failure alike. The recalculation is unconditional because the
    // balances were calculated for this journal's days even if the link is the same as before.
    k.saldoKontoLink = saldoKonto;
    recalcKonten(false);
    return placed;
}

// A reference to the shared totals, so its values change when the next day journal is placed.
const DayJournalTotals &dayJournalTotals() { return journalTotals; }

} // namespace orv
