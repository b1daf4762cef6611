/*
 * Forwards the article list's requests to the document store. Inserting looks up the front
 * document afresh on each call and returns -1 when none is shown; the counting methods work on the
 * store without needing an open window.
 */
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
    // The empty request leaves quantity, price, text and VAT rate to be looked up and appends the
    // line at the end.
    return int(store_->insertArticle(front, article, {}));
}

int DocumentsForArticles::insertArticleQuantity(const Dict &article, qint64 quantity)
{
    const qint64 front = store_->frontFaktur();
    if (front < 0)
        return -1;
    ClFaktur::LineRequest request;
    request.quantity = quantity;
    return int(store_->insertArticle(front, article, request));
}

void DocumentsForArticles::recalcOrderedQuantities() { store_->recalcOrderedQuantities(false); }

void DocumentsForArticles::calcArticleSales(bool customerOnly)
{
    // Link 0 stands for no customer: either all were asked for or there is no contact store.
    const qint64 customer = customerOnly && ClPerson::adr4c() ? ClPerson::adr4c()->selPersLink : 0;
    orv::calcArticleSales(*store_, customerOnly, customer);
}

void DocumentsForArticles::addTargetStockSales(qint64 start, qint64 end)
{
    for (qint64 i = 0; i < store_->count(); ++i) {
        const FaktStruct &r = store_->fakt(i);
        const qint64 invoiced = r.dateOld(kRechnung);
        // The end day is excluded: 100 to 130 counts invoices of days 100 to 129. Day 0 means
        // never invoiced and needs its own test, since a start of 0 would let it through.
        if (r.deleted() || invoiced == 0 || invoiced < start || invoiced >= end)
            continue;
        store_->updateLinesStock(i, dicObject(store_->faktDic(i), line::kLines).toArray(), 100, kStockTargetStock, 0);
    }
}

} // namespace orv
