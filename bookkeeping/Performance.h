#pragma once
// The performance of securities deposits: a money account with a
// securities number ("WKN") whose bookings carry the shares held after the
// booking ("SumAnteile") and the price per share ("Kurs"). For each year
// the table holds the value, the dividends (bookings against the counter
// account "Dividende") and fees (against "Depotgebühren/Ausgabeaufschlag")
// and the performance over 1, 3, 10 and 15 years. The latest figures go
// into the account's dictionary ("Performance1" ...) for the account list.
// Qt Core only; the performance window shows the table.

#include <QList>
#include <QString>
#include <optional>

namespace orv {

// One year of a deposit (amounts in Euro units). The first row of a table
// is the empty start row (start set).
struct PerformanceRow {
    bool start = false;
    int year = 0;
    double anteile = 0, kurs = 0, wert = 0;
    double dividende = 0, divAnteile = 0, gebuehren = 0;
    double wertDivid = 0, wertDivAcc = 0, divProz = 0;
    double sumDividende = 0, divSumAnteile = 0, divSumProz = 0;
    std::optional<double> gesamtProz, jahr1, jahr3, jahr10, jahr15;
};

// The first year the table counts; earlier bookings count in it.
inline constexpr int kPerformanceFirstYear = 1998;

// The named counter accounts' Links, -1 when the chart has none (the last
// account of the name wins).
struct PerformanceAccounts {
    qint64 dividende = -1;
    qint64 gebuehren = -1;
};
PerformanceAccounts performanceAccounts();

// The year rows of the deposit with the Link: the start row, then a row
// per year from the deposit's first figures to the year before the last
// booking of the journal (that year stays open and is not shown). A year
// without a booking of the deposit keeps the shares and price of the year
// before.
QList<PerformanceRow> performanceRows(qint32 depotLink, const PerformanceAccounts &accounts);

// The account indexes of the live deposits (accounts with "WKN"), in table order.
QList<qint64> performanceDepots();

// The whole run: the journal must be in date order (else the message and
// false). Computes every deposit's table, writes its latest performance
// into its dictionary and returns the tables by deposit index.
bool calcPerformance(QList<std::pair<qint64, QList<PerformanceRow>>> *tables);

} // namespace orv
