#pragma once
// The yearly table of chosen accounts: one tab-separated line per year
// with each account's balance (money accounts) or period sum (counter
// accounts) of that year, for a spreadsheet. The current period is set to
// each year in turn and put back afterwards.

#include <QList>
#include <QString>

namespace orv {

// The table of the accounts (indexes, in the order of the columns) from
// fromYear to toYear: the head "Jahr" and the accounts' labels, then a
// line per year. geld: the money-account tab (balances), else the
// counter-account tab (period sums); an account of the other kind gets an
// empty field. The period preferences and the figures are as before.
QString kontoJahresTabelle(const QList<qint64> &accounts, bool geld, int fromYear, int toYear);

} // namespace orv
