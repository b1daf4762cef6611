#include "documents/DocumentsForArticles.h"

#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"

namespace orv {

bool DocumentsForArticles::hasFrontDocument() const { return store_->frontFaktur() >= 0; }

bool DocumentsForArticles::frontDocumentIsDraft() const
{
    const qint64 front = store_->frontFaktur();
    return front >= 0 && store_->isFakturDraft(front);
}

int DocumentsForArticles::insertArticle(const Dict &article)
{
    const qint64 front = store_->frontFaktur();
    if (front < 0)
        return -1;
    return int(store_->insertArticle(front, article, {}));
}

void DocumentsForArticles::recalcOrderedQuantities() { store_->recalcOrderedQuantities(false); }

void DocumentsForArticles::calcArticleSales(bool customerOnly)
{
    if (customerOnly) {
        // The contact's turnover and profit per article come with the sales statistics.
        protocolInfo("Artikel: Verkäufe an den Kunden werden noch nicht berechnet");
        return;
    }
    const Array all = store_->articles.allArticles ? store_->articles.allArticles() : Array();
    for (const Value &v : all.items())
        setDicLong(v.toDict(), QStringLiteral("Verkauft"), 0);
    for (qint64 i = 0; i < store_->count(); ++i) {
        const FaktStruct &r = store_->fakt(i);
        if (r.mark() && !r.deleted())
            store_->updateLinesStock(i, dicObject(store_->faktDic(i), line::kLines).toArray(), 100, kStockSoldCount, 0);
    }
}

void DocumentsForArticles::addTargetStockSales(qint64 start, qint64 end)
{
    for (qint64 i = 0; i < store_->count(); ++i) {
        const FaktStruct &r = store_->fakt(i);
        const qint64 invoiced = r.dateOld(kRechnung);
        if (r.deleted() || invoiced == 0 || invoiced < start || invoiced >= end)
            continue;
        store_->updateLinesStock(i, dicObject(store_->faktDic(i), line::kLines).toArray(), 100, kStockTargetStock, 0);
    }
}

} // namespace orv
