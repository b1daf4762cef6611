#pragma once
// One run of the order import: where its orders come from and how many
// documents it made. Each parser hands its complete orders (`OrderDic`:
// "AdrDic" billing and "LieferDic" delivery address, "ArtikelArray" items
// and the order's own keys) to createDocumentFromOrder with this state.

#include <QList>
#include <QtGlobal>

namespace orv {

// The import mode of a run: an order file (print-shop XML or a sales
// report, as the setting "OrderImportFormat" says), a sales report, a
// marketplace report or a Strato export.
enum OrderImportMode : int { kImportOrderFile = 0, kImportSalesReport = 2, kImportMarketplace = 3, kImportStrato = 4 };

// Where the orders of a run come from; the rules for contacts, VAT,
// articles and shipping differ by source.
enum class OrderSource { PrintShop, ShopService, Strato, Marketplace, SalesReport };

struct OrderImportState {
    int mode = kImportOrderFile;
    OrderSource source = OrderSource::PrintShop;
    // Documents made in this run, and their record indexes (valid until the
    // next sort of the document store).
    qint64 documentsMade = 0;
    QList<qint64> madeIndexes;
    // The highest numeric order number that became a document or was one
    // already (the shop service's next request starts after it).
    qint64 highestOrderId = 0;
    // The order being made into a document goes without VAT (a VAT id of
    // another EU state): its lines carry none and its prices stay net.
    bool orderVatFree = false;
};

} // namespace orv
