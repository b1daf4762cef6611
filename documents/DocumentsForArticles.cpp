#include "documents/DocumentsForArticles.h"

#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"
#include "documents/SalesStatistics.h"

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
    const Array all = store_->articles.allArticles ? store_->articles.allArticles() : Array();
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        setDicLong(a, QStringLiteral("Verkauft"), 0);
        if (customerOnly)
            for (const char *key : {"Umsatz", "Gewinn"})
                a.remove(QString::fromLatin1(key));
    }
    // The contact last clicked in the contact list: what was sold to it.
    const qint64 customer = customerOnly && ClPerson::adr4c() ? ClPerson::adr4c()->selPersLink : 0;
    for (qint64 i = store_->count() - 1; i >= 0; --i) {
        const FaktStruct &r = store_->fakt(i);
        if (r.deleted())
            continue;
        if (!customerOnly) {
            if (r.mark())
                store_->updateLinesStock(i, dicObject(store_->faktDic(i), line::kLines).toArray(), 100, kStockSoldCount,
                                         0);
            continue;
        }
        const bool creditNote = r.dateOld(kGutschrift) != 0;
        if (customer != 0 && r.fPersLink() == customer && (creditNote || r.dateOld(kRechnung) != 0))
            calcFakturProfit(*store_, i, false, true, creditNote);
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
