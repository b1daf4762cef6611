#pragma once
// Articles the article list (its "Übernehmen") or the scanner hands to the
// document in front: inserted as the document store does it
// (DocumentsForArticles), but held by an IssuedTotalsGuard, so that an
// issued document asks before taken articles alter its totals, as a drop
// into its window does. Installed by installDocuments.

#include "documents/DocumentsForArticles.h"

namespace orv {

class ArticleTaking : public DocumentsForArticles {
public:
    explicit ArticleTaking(ClFaktur *store) : DocumentsForArticles(store), store_(store) {}
    int insertArticle(const Dict &article) override;
    int insertArticles(const QList<Dict> &articles) override;
    int insertArticleQuantity(const Dict &article, qint64 quantity) override;

private:
    ClFaktur *store_;
};

} // namespace orv
