/*
 * Places the rows of the profit statements, the balance sheet and the account lists.
 * placeStatement() turns the code into a format name, opens that format and calls the function
 * that knows its row order. Apart from choosing and skipping rows nothing is calculated here: the
 * figures come from ClProfit's result slots and from the sums kept in accounts and groups, so
 * these must be up to date beforehand. Each function sets the group, account or VAT slot in
 * o.context before the row that needs it and resets it afterwards.
 */
#include "bookkeeping/output/ProfitStatements.h"

#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/OutputEngine.h"

namespace orv {

namespace {

using R = ProfitResults;

Amount resultSlot(int s) { return ClProfit::adr4c()->results.slot[size_t(s)]; }

// One row of the statement: the head and foot rows ("#K", "#Z") may be
// missing from a format, every other row must be there.
bool statementRow(OutputState &o, const char *code, bool required = true)
{
    return place_row(o, QString::fromLatin1(code), required ? RowMode::Required : RowMode::Optional, u'=', -1) >= 0;
}

// A row per VAT slot 1..6 whose value in the results (from the first slot
// given) is not 0, the slot named for the row.
bool vatSlotRows(OutputState &o, const char *code, int firstSlot)
{
    // Slot 0 is left to the caller. With firstSlot = kNetto0 and k = 2 the value at kNetto0 + 2 is
    // tested and the row is placed with VAT slot 2.
    for (qint64 k = 1; k <= 6; ++k) {
        if (resultSlot(int(firstSlot + k)) == 0)
            continue;
        o.context.vatSlot = k;
        const bool placed = statementRow(o, code);
        // Reset before the result is checked, so no later row sees this slot.
        o.context.vatSlot = -1;
        if (!placed)
            return false;
    }
    return true;
}

// The net amounts come first, then the VAT amounts, each part closed by a row of its own. "#A0" is
// placed here because vatSlotRows() starts at slot 1.
bool profitStatement(OutputState &o)
{
    if (!statementRow(o, "#K", false))
        return false;
    if (resultSlot(R::kNetto0) != 0 && !statementRow(o, "#A0"))
        return false;
    // The chain runs from left to right, which gives the order of the rows, and stops at the first
    // one that fails.
    return vatSlotRows(o, "#A1", R::kNetto0) && statementRow(o, "#B") && vatSlotRows(o, "#C1", R::kMwst0) &&
           statementRow(o, "#D");
}

// Gives 0 when the chart has no pure VAT account, which reads the same as an account without a
// sum.
Amount mwstSoloSum()
{
    const ClKonto &k = *ClKonto::adr4c();
    const qint64 i = k.findKontoIdx(kMwstSoloLink);
    return i >= 0 ? k.konto(i).summe() : 0;
}

// Walks the groups twice: the money groups as assets or liabilities above "#C", then the counter
// groups with their debit or credit sums.
bool balanceSheet(OutputState &o)
{
    const ClProfit &p = *ClProfit::adr4c();
    if (!statementRow(o, "#K", false))
        return false;
    for (qint64 i = 0, n = p.count(); i < n; ++i) {
        const KontengruppeStruct &grp = p.gruppe(i);
        if (grp.deleted() || grp.geld() == 0)
            continue;
        o.context.accountGroup = i;
        // A group with assets gets "#A" even if it has liabilities too, one with liabilities alone
        // gets "#P", and one with neither gets no row and the loop goes on. Sums of 500 and 0 give
        // "#A", 0 and 200 give "#P".
        if (grp.summe_aktiva() != 0 ? !statementRow(o, "#A") : grp.summe_passiva() != 0 && !statementRow(o, "#P"))
            return false;
    }
    o.context.accountGroup = -1;
    if (!statementRow(o, "#C"))
        return false;
    for (qint64 i = 0, n = p.count(); i < n; ++i) {
        const KontengruppeStruct &grp = p.gruppe(i);
        if (grp.deleted() || grp.geld() != 0 || (grp.soll_sum() == 0 && grp.haben_sum() == 0))
            continue;
        o.context.accountGroup = i;
        // The credit side decides: "#S" is used only when the credit sum is 0, and the test above
        // then guarantees a debit sum.
        if (!statementRow(o, grp.haben_sum() != 0 ? "#H" : "#S"))
            return false;
    }
    o.context.accountGroup = -1;
    // With gross display the "#D" row and the rows per VAT slot are left out; the pure VAT row
    // "#F" does not depend on it.
    const bool brutto = prefBool(QStringLiteral("ShowKontoBrutto"), false);
    if (!brutto && !statementRow(o, "#D"))
        return false;
    if (mwstSoloSum() != 0 && !statementRow(o, "#F"))
        return false;
    if (!brutto && !vatSlotRows(o, "#G", R::kMwst0))
        return false;
    return statementRow(o, "#T") && statementRow(o, "#Z", false);
}

// One "#E" or "#A" row for each counter account the filter takes that has
// a sum and a business (or private) share.
template <typename Take> bool counterAccountRows(OutputState &o, bool privat, Take take)
{
    const ClKonto &k = *ClKonto::adr4c();
    for (qint64 ki = 0, kn = k.count(); ki < kn; ++ki) {
        const KontoStruct &konto = k.konto(ki);
        if (konto.deleted() || konto.geldkto() || konto.summe() == 0 || !take(konto))
            continue;
        // The private share runs from 0, wholly business, to 10000, wholly private. An account
        // with 2500 has both shares and so appears in both statements.
        if (privat ? konto.priv_proz() == 0 : konto.priv_proz() >= 10000)
            continue;
        o.context.account = ki;
        const bool placed = statementRow(o, konto.einnahme() ? "#E" : "#A");
        o.context.account = -1;
        if (!placed)
            return false;
    }
    return true;
}

// The counter accounts of each group with a business (or private) share,
// then those in no group (the pure VAT amounts of an asset's purchase), so
// that the lines add up to the totals and the profit below them.
bool counterAccounts(OutputState &o, bool privat)
{
    const ClProfit &p = *ClProfit::adr4c();
    if (!statementRow(o, "#K", false))
        return false;
    for (qint64 gi = 0, gn = p.count(); gi < gn; ++gi) {
        const KontengruppeStruct &grp = p.gruppe(gi);
        if (grp.deleted() || grp.geld() != 0)
            continue;
        o.context.accountGroup = gi;
        // The group stays current while its accounts are placed, so their rows can use its
        // figures. The reference to grp is only used during this call.
        if (!counterAccountRows(o, privat, [&grp](const KontoStruct &k) { return k.gruppeLink() == grp.p_link(); }))
            return false;
        // The subtotal follows the group's own member count for the chosen share, so a group
        // without such members adds no line.
        const qint64 members = privat ? grp.gegen_privat_members() : grp.gegen_geschaeft_members();
        if (members != 0 && !statementRow(o, "#S"))
            return false;
    }
    // The accounts that follow have no group and must not show the last one.
    o.context.accountGroup = -1;
    // Takes what inCounterGroup() turns down, so that accounts left out of the group loop still
    // get their line.
    if (!counterAccountRows(o, privat, [&p](const KontoStruct &k) { return !p.inCounterGroup(k); }))
        return false;
    return statementRow(o, "#G") && statementRow(o, "#Z", false);
}

bool moneyAccounts(OutputState &o)
{
    const ClProfit &p = *ClProfit::adr4c();
    const ClKonto &k = *ClKonto::adr4c();
    if (!statementRow(o, "#K", false))
        return false;
    for (qint64 gi = 0, gn = p.count(); gi < gn; ++gi) {
        const KontengruppeStruct &grp = p.gruppe(gi);
        if (grp.deleted() || grp.geld() == 0)
            continue;
        o.context.accountGroup = gi;
        for (qint64 ki = 0, kn = k.count(); ki < kn; ++ki) {
            const KontoStruct &konto = k.konto(ki);
            // The same accounts as the group's sum.
            if (konto.deleted() || !konto.geldkto() || konto.gruppeLink() != grp.p_link() || konto.stand() == 0 ||
                !k.isKontoVisible(konto, false))
                continue;
            o.context.account = ki;
            const bool placed = statementRow(o, "#A");
            o.context.account = -1;
            if (!placed)
                return false;
        }
        // No subtotal for a group without counted members, as in the counter account lists.
        if (grp.geld_members() != 0 && !statementRow(o, "#S"))
            return false;
    }
    // The total covers all groups, so none may be current for it.
    o.context.accountGroup = -1;
    return statementRow(o, "#G") && statementRow(o, "#Z", false);
}

} // namespace

// These names are parts of file paths and must match the format files exactly. An unknown code
// gives an empty name, which placeStatement() takes as a refusal.
QString statementFormatName(quint32 code)
{
    switch (code) {
    case kStatementEUe: return QStringLiteral("Einnahme-Überschuß");
    case kStatementBus: return QStringLiteral("Geschäftsgegenkonten");
    case kStatementPrv: return QStringLiteral("Privatgegenkonten");
    case kStatementBil: return QStringLiteral("Bilanz");
    case kStatementGld: return QStringLiteral("Geldkonten");
    default: return QString();
    }
}

// Only the profit statement has a title spelled differently from its format file; the other codes
// use one text for both.
QString statementTitle(quint32 code)
{
    return code == kStatementEUe ? QStringLiteral("Einnahmen-Überschuss") : statementFormatName(code);
}

QString statementFormatPath(quint32 code)
{
    return g.dataFolder + QStringLiteral("Formate/Gewinn/%1.Form").arg(statementFormatName(code));
}

bool placeStatement(OutputState &o, quint32 code)
{
    const QString name = statementFormatName(code);
    // The name is tested before the path is built, so an unknown code opens nothing.
    if (name.isEmpty() || !openFormat(o, statementFormatPath(code), name, -1).ready())
        return false;
    o.formZoom = 1.0;
    bool placed = false;
    switch (code) {
    case kStatementEUe: placed = profitStatement(o); break;
    case kStatementBus: placed = counterAccounts(o, false); break;
    case kStatementPrv: placed = counterAccounts(o, true); break;
    case kStatementBil: placed = balanceSheet(o); break;
    case kStatementGld: placed = moneyAccounts(o); break;
    default: break;
    }
    // Runs after a failure too, because a function that stops early can leave its group current.
    clearFormContext(o);
    return placed;
}

} // namespace orv
