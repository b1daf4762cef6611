#pragma once
// Where articles were sold or bought, line by line: the rows of the sales
// history window, gathered from the documents either for chosen articles
// (with bundle lines that hold them as members, when asked) or for one
// customer. Also the row test of the window's period and search, the sums
// of a selection and the text of the export. No widgets: the window in
// articles/ui shows and exports what these functions give.
//
// Row keys: "FaktLink", "PersLink", "ArtklLink", "FaktArt", "Artikel",
// "ArtklNr", "PersName", "Date", "RechNr", "Anzahl" (hundredths), "Brutto"
// and "Netto" (one piece after the line's and the document's discounts,
// negative for purchase orders and credit notes), "BeginDate", "EndeDate".

#include "core/money/Money.h"
#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QList>
#include <QString>

namespace orv {

class ClFaktur;

struct SalesHistoryQuery {
    // Article mode: the chosen articles. Customer mode: customerLink != 0.
    QList<qint64> articleLinks;
    qint64 customerLink = 0;
    // A document kind, or -1 for all; 4 also takes the three reminder kinds.
    qint64 kindFilter = -1;
    // Article mode: bundle lines count the marked articles among their members.
    bool addBundleMembers = false;
};

// The rows, documents in store order and lines in document order.
Array buildSalesHistory(ClFaktur &store, const SalesHistoryQuery &query);

// Whether the row's day lies in the period, both days included (a row
// without a day only in a period that starts at 0).
bool salesHistoryInPeriod(const Dict &row, DayNumber first, DayNumber last);
// Whether one word of the search is in the row's "Artikel" or "PersName"
// (case-insensitive); the window shows a row when every word is.
bool salesHistoryWordMatch(const Dict &row, const QString &word);

struct SalesHistorySums {
    Quantity anzahl = 0;
    Amount netto = 0;
    Amount brutto = 0;
};
SalesHistorySums salesHistorySums(const QList<Dict> &rows);

// The export: a header line and one tab-separated line per row.
QString salesHistoryExportText(const QList<Dict> &rows, const Array &formArtArray);

} // namespace orv
