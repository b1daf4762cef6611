#include "bookkeeping/Performance.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "core/boxes/Boxes.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"

#include <cmath>

namespace orv {

namespace {

// The percentage change from base to value per year over n years; none
// when the base is not above 0.
std::optional<double> perYear(double value, double base, int n)
{
    if (base <= 0)
        return std::nullopt;
    return (value - base) * 100.0 / base / n;
}

// A booking's amount in Euro units: one in the second currency is cut to
// whole units before it is converted.
double euroUnits(const BuchStruct &b)
{
    if (b.euro())
        return double(b.wert_brutto()) / 100.0;
    return secondToEuroDouble(false, std::trunc(double(b.wert_brutto()) / 100.0));
}

// Closes the year's row: its value, the sums over the years so far and
// the performance against the earlier rows.
void closeYear(QList<PerformanceRow> &rows, PerformanceRow row)
{
    row.wert = row.anteile * row.kurs;
    if (row.wert != 0)
        row.divProz = row.dividende * 100.0 / row.wert;
    const PerformanceRow *before = rows.size() > 1 ? &rows.last() : nullptr;
    row.sumDividende = (before ? before->sumDividende : 0) + row.dividende;
    row.divSumAnteile = (before ? before->divSumAnteile : 0) + row.divAnteile;
    row.divSumProz = (before ? before->divSumProz : 0) + row.divProz;
    // The value with the dividends taken out, and with them reinvested.
    row.wertDivid = row.sumDividende + row.wert;
    row.wertDivAcc = (row.divSumAnteile + row.anteile) * row.kurs;
    rows.append(row);
    const qsizetype at = rows.size() - 1; // the first year row is at 1
    if (at > 1) {
        PerformanceRow &r = rows[at];
        if (rows[1].wert != 0)
            r.gesamtProz = (r.wertDivid - rows[1].wert) * 100.0 / rows[1].wert;
        if (at - 1 >= 1)
            r.jahr1 = perYear(r.wertDivid, rows[at - 1].wertDivid, 1);
        if (at - 3 >= 1)
            r.jahr3 = perYear(r.wertDivid, rows[at - 3].wertDivid, 3);
        if (at - 10 >= 1)
            r.jahr10 = perYear(r.wert, rows[at - 10].wertDivid, 10);
        if (at - 15 >= 1)
            r.jahr15 = perYear(r.wert, rows[at - 15].wertDivid, 15);
    }
}

} // namespace

PerformanceAccounts performanceAccounts()
{
    const ClKonto &k = *ClKonto::adr4c();
    PerformanceAccounts a;
    for (qint64 i = 0, n = k.count(); i < n; ++i) {
        const QString name = dicString(k.kontoDic(i), QStringLiteral("Name"));
        if (name == QLatin1String("Dividende"))
            a.dividende = k.konto(i).ktoLink();
        else if (name == QStringLiteral("Depotgebühren/Ausgabeaufschlag"))
            a.gebuehren = k.konto(i).ktoLink();
    }
    return a;
}

QList<PerformanceRow> performanceRows(qint32 depotLink, const PerformanceAccounts &accounts)
{
    const ClBuchung &journal = *ClBuchung::adr4c();
    QList<PerformanceRow> rows;
    PerformanceRow startRow;
    startRow.start = true;
    rows.append(startRow);
    PerformanceRow current;
    int year = kPerformanceFirstYear;
    for (qint64 bi = 0, n = journal.count(); bi < n; ++bi) {
        const BuchStruct &b = journal.buch(bi);
        if (b.deleted())
            continue;
        // Every year before the booking's is closed, so that a year without
        // bookings still has its row and the later rows their own years;
        // the years before the deposit's first figures give no rows.
        while (yearOfDayNumber(b.date()) > year) {
            current.year = year;
            const bool empty =
                current.anteile == 0 && current.kurs == 0 && current.dividende == 0 && current.gebuehren == 0;
            if (rows.size() > 1 || !empty)
                closeYear(rows, current);
            PerformanceRow next;
            next.anteile = current.anteile;
            next.kurs = current.kurs;
            current = next;
            ++year;
        }
        if (b.geldLinkNew() != depotLink)
            continue;
        const Dict d = journal.buchDic(bi);
        const double kurs = secondToEuroDouble(b.euro(), dicDouble(d, QStringLiteral("Kurs")));
        if (dicHas(d, QStringLiteral("SumAnteile")))
            current.anteile = dicDouble(d, QStringLiteral("SumAnteile"));
        if (dicHas(d, QStringLiteral("Kurs")))
            current.kurs = kurs;
        if (accounts.dividende >= 0 && b.gegenLinkNew() == accounts.dividende && b.wert_brutto() != 0) {
            const double amount = euroUnits(b);
            current.dividende += amount;
            current.divAnteile = kurs != 0 ? amount / kurs : 0;
        }
        if (accounts.gebuehren >= 0 && b.gegenLinkNew() == accounts.gebuehren)
            current.gebuehren += euroUnits(b);
    }
    return rows;
}

QList<qint64> performanceDepots()
{
    const ClKonto &k = *ClKonto::adr4c();
    QList<qint64> depots;
    for (qint64 i = 0, n = k.count(); i < n; ++i)
        if (!k.konto(i).deleted() && !dicString(k.kontoDic(i), QStringLiteral("WKN")).isEmpty())
            depots << i;
    return depots;
}

bool calcPerformance(QList<std::pair<qint64, QList<PerformanceRow>>> *tables)
{
    const StoreDesc &w = ClBuchung::adr4c()->slotDesc(kBookingsSlot);
    if (w.sortKey != 0 || w.sortDescending) {
        errorBox(QStringLiteral("||Zum Umordnen müssen Buchungen nach Datum sortiert sein"));
        return false;
    }
    const ClKonto &k = *ClKonto::adr4c();
    const PerformanceAccounts accounts = performanceAccounts();
    for (const qint64 depot : performanceDepots()) {
        QList<PerformanceRow> rows = performanceRows(k.konto(depot).ktoLink(), accounts);
        const PerformanceRow &last = rows.last();
        const Dict d = k.kontoDic(depot);
        setDicDouble(d, QStringLiteral("Performance1"), last.jahr1.value_or(0));
        setDicDouble(d, QStringLiteral("Performance3"), last.jahr3.value_or(0));
        setDicDouble(d, QStringLiteral("Performance10"), last.jahr10.value_or(0));
        setDicDouble(d, QStringLiteral("Performance15"), last.jahr15.value_or(0));
        if (tables)
            tables->append({depot, rows});
    }
    return true;
}

} // namespace orv
