#pragma once
// What the article list asks of the documents (ArticleDocuments), answered
// by the document store: the front document takes articles as lines, open
// orders are recounted, sales are counted from the marked documents.

#include "articles/ArticleDocuments.h"

namespace orv {

class ClFaktur;

class DocumentsForArticles : public ArticleDocuments {
public:
    explicit DocumentsForArticles(ClFaktur *store) : store_(store) {}
    bool hasFrontDocument() const override;
    bool frontDocumentIsDraft() const override;
    int insertArticle(const Dict &article) override;
    int insertArticleQuantity(const Dict &article, qint64 quantity) override;
    void recalcOrderedQuantities() override;
    void calcArticleSales(bool customerOnly) override;
    void addTargetStockSales(qint64 start, qint64 end) override;

private:
    ClFaktur *store_;
};

} // namespace orv
