#pragma once
// One run of the order import: where its orders come from and how many
// documents it made. Each parser hands its complete orders (`OrderDic`:
// "AdrDic" billing and "LieferDic" delivery address, "ArtikelArray" items
// and the order's own keys) to createDocumentFromOrder with this state.

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace orv {

class OrderArticleIndex;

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
    // The progress within the file being read (a share of its length);
    // false once the user cancelled or the program is being stopped: the
    // order being read is then left out and the run ends.
    std::function<bool(qint64 done, qint64 whole)> progress;
    bool cancelled = false;
    bool advance(qint64 done, qint64 whole)
    {
        lastDone_ = done;
        lastWhole_ = whole;
        if (!cancelled && progress && !progress(done, whole))
            cancelled = true;
        return !cancelled;
    }
    // The same between the steps of making an order's document, the bar
    // left where the reading put it: a large order (thousands of lines)
    // notices a cancel or a stop while its lines are made.
    bool stillGoing() { return advance(lastDone_, lastWhole_); }
    // What the run could not take as it stood, one line each ("Artikel …
    // ist nicht vorhanden"): shown in one box at the end of the run.
    QStringList problems;
    // The articles by their order numbers, made at the first item of the
    // run that is looked up so.
    std::shared_ptr<OrderArticleIndex> articleIndex;

private:
    qint64 lastDone_ = 0, lastWhole_ = 0;
};

} // namespace orv
