/*
 * Builds the starting chart from two constant tables: first the groups, then the accounts, which
 * name their group by Link. Rows are appended without drawing a Link; the fixed one from the table
 * is then written into both the record and its dictionary. An account table that holds anything
 * ends the call before a row is added.
 */
#include "bookkeeping/DefaultChart.h"

#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/Globals.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

namespace orv {

namespace {

struct GroupRow {
    qint32 link;
    const char *name;
    bool geld;
};

struct AccountRow {
    qint32 link;
    qint32 number;
    const char *name;
    quint16 flags;
    // In hundredths of a percent: 1900 is 19 %, 700 is 7 %.
    VatRate rate;
    qint32 group;
};

// Money and expense accounts before the revenue: the first counter
// account is where purchases go, the first income account where invoices go.
const GroupRow kGroups[] = {
    {1, "Geldkonten", true},   {2, "Privat", true},           {3, "Wareneinkauf", false},
    {4, "Betriebsausgaben", false}, {5, "Erlöse", false},
};

const AccountRow kAccounts[] = {
    {1, 1000, "Kasse", kKontoGeld, 0, 1},
    {2, 1200, "Bank", kKontoGeld, 0, 1},
    {3, 1800, "Privatkonto", kKontoGeld | kKontoPrivatGeld, 0, 2},
    {4, 3400, "Wareneingang 19 % Vorsteuer", 0, 1900, 3},
    {5, 3300, "Wareneingang 7 % Vorsteuer", 0, 700, 3},
    {6, 4930, "Bürobedarf", 0, 1900, 4},
    {7, 4920, "Telefon und Internet", 0, 1900, 4},
    {8, 4530, "Kfz-Kosten", 0, 1900, 4},
    {9, 4210, "Miete", 0, 0, 4},
    {10, 4970, "Nebenkosten des Geldverkehrs", 0, 0, 4},
    {11, 8400, "Erlöse 19 % USt", kKontoEinnahme, 1900, 5},
    {12, 8300, "Erlöse 7 % USt", kKontoEinnahme, 700, 5},
    {13, 8100, "Erlöse steuerfrei", kKontoEinnahme, 0, 5},
    {kMwstSoloLink, 1780, "Reine Steuerbeträge (MwSt)", 0, 0, 0},
};

// The firm's slot of the rate; the usual slot when the firm has none.
quint16 slotOfRate(VatRate rate)
{
    // The first slot holding the rate wins: with 700 in slots 1 and 4 the result is 1.
    for (int k = 0; k < 7; ++k)
        if (firmState.vatTable[size_t(k)] == rate)
            return quint16(k);
    return rate == 1900 ? 2 : rate == 700 ? 1 : 0;
}

} // namespace

void addDefaultChart()
{
    ClKonto &konten = *ClKonto::adr4c();
    ClProfit &gruppen = *ClProfit::adr4c();
    if (konten.count() != 0)
        return;
    // Groups that exist already are kept, and only the accounts are added.
    if (gruppen.count() == 0) {
        for (const GroupRow &row : kGroups) {
            // False keeps the store from drawing a Link and marking the record changed.
            const qint64 i = gruppen.newKontengruppe(nullptr, Dict(), false);
            if (i < 0)
                return;
            KontengruppeStruct &grp = gruppen.gruppe(i);
            grp.setP_link(row.link);
            grp.setNr(row.link);
            grp.setGeld(row.geld ? 1 : 0);
            // Positions count from 1, so the group at index 0 gets 1.
            grp.setListPosition(qint16(i + 1));
            const Dict d = gruppen.gruppeDic(i);
            setDicLong(d, reckey::kLink, row.link);
            setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(row.name));
            setDicLong(d, QStringLiteral("Pos"), i + 1);
        }
    }
    for (const AccountRow &row : kAccounts) {
        const qint64 i = konten.newKonto(nullptr, Dict(), false);
        if (i < 0)
            return;
        KontoStruct &k = konten.konto(i);
        k.setKtoLink(row.link);
        k.setDatev_nr(row.number);
        k.setB(quint16(row.flags | (firmIsEuro() ? kKontoAnfEuro : 0)));
        // The account stores a slot, not the rate, so the firm's own VAT table decides which
        // number 19 % becomes.
        k.setUmst_satz(slotOfRate(row.rate));
        k.setGruppeLink(row.group);
        const Dict d = konten.kontoDic(i);
        setDicLong(d, reckey::kLink, row.link);
        setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(row.name));
        if (row.link == kMwstSoloLink) {
            // Set outright, because the firm's table may hold rate 0 in a later slot, which
            // slotOfRate would have returned.
            k.setUmst_satz(0);
            setDicStr(d, QStringLiteral("Abk"), QStringLiteral("MwSt"));
        }
    }
}

} // namespace orv
