#pragma once
// What the article list asks of the documents: the open document to take
// articles into, and the recomputation of open orders and sales that some
// filters show. The documents subsystem installs its implementation at
// start-up; without one there is no open document and nothing is
// recomputed.

#include "core/record/Value.h"

#include <QList>

namespace orv {

class ArticleDocuments {
public:
    virtual ~ArticleDocuments() = default;
    // Whether a document window is in front to take articles.
    virtual bool hasFrontDocument() const = 0;
    // Whether that document is still a draft.
    virtual bool frontDocumentIsDraft() const = 0;
    // Inserts one article as a line; negative when the document refused it.
    virtual int insertArticle(const Dict &article) = 0;
    // Inserts the articles one after the other, as one change of the
    // document; stops at the first one refused. The number inserted.
    virtual int insertArticles(const QList<Dict> &articles)
    {
        int inserted = 0;
        for (const Dict &article : articles) {
            if (insertArticle(article) < 0)
                break;
            ++inserted;
        }
        return inserted;
    }
    // The same with a quantity in hundredths (the scanner's count).
    virtual int insertArticleQuantity(const Dict &article, qint64 quantity)
    {
        Q_UNUSED(quantity)
        return insertArticle(article);
    }
    // "Auftrag" and "Bestellt" of every article from the open documents.
    virtual void recalcOrderedQuantities() = 0;
    // "Verkauft" (and with customerOnly "Umsatz" and "Gewinn") from the
    // marked documents, or from the current contact's invoices and credit notes.
    virtual void calcArticleSales(bool customerOnly) = 0;
    // Adds the quantities of every live document invoiced on a day in
    // [start, end) to its articles' "SollAuto".
    virtual void addTargetStockSales(qint64 start, qint64 end)
    {
        Q_UNUSED(start)
        Q_UNUSED(end)
    }
};

// The installed implementation, or null.
ArticleDocuments *articleDocuments();
void setArticleDocuments(ArticleDocuments *documents);

} // namespace orv
