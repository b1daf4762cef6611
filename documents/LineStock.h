#pragma once
// The stock modes of `ClFaktur::updateLineStock` and the quantity a line
// moves. Used by the stock questions, the output routine, the statistics,
// the article list and the document filters.

#include "core/money/Money.h"
#include "core/record/Value.h"

namespace orv {

enum StockMode : int {
    kStockSubtract = 0,           // goods out of stock, counted as sold
    kStockAdd = 1,                // goods into stock
    kStockTest = 2,               // 1 for a stock article
    kStockOpenOrders = 3,         // scratch sums of open orders; 1 for a shortage
    kStockUndeliverable = 4,      // 1 for a line marked undeliverable
    kStockDeliverability = 5,     // marks the line undeliverable on a shortage
    kStockCheckAfterEdit = 6,     // tells of a shortage, may mark the line
    kStockMarkedArticles = 9,     // the document is "Aktiv" when it holds a marked article
    kStockSoldCount = 10,         // "Verkauft"
    kStockScratchSums = 11,       // "TempVerkauft" and "BestelltTemp"
    kStockTargetStock = 12,       // "SollAuto"
    kStockCheckBeforeOutput = 13, // 1 when the user cancels on a shortage
    kStockPurchaseOrders = 14,    // orders the line from its supplier (purchaseOrdersFromLines)
    kStockServiceSums = 16,       // "DLBrutto" and "DLNetto" of service articles
    kStockCategorySums = 18,      // fuel quantities by article number (ClFaktur::oilQuantities)
};

// The pieces (in hundredths) a line moves: its quantity times the factor
// (100 for a document line, the bundle line's own for a member), divided by
// the days of a time-based line, so stock counts pieces, not piece-days.
Quantity stockQuantity(const Dict &line, Quantity factor);

} // namespace orv
