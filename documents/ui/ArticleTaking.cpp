#include "documents/ui/ArticleTaking.h"

#include "documents/ClFaktur.h"
#include "documents/ui/IssuedTotalsGuard.h"

#include <optional>

namespace orv {

namespace {

// Puts the guard over the front document, none without one.
void guardFront(ClFaktur *store, std::optional<IssuedTotalsGuard> &guard)
{
    const qint64 front = store->frontFaktur();
    if (front < 0)
        return;
    const Dict faktDic = store->faktDic(front);
    guard.emplace(*store, faktDic, [store, faktDic] { store->redrawFaktur(faktDic); });
}

} // namespace

int ArticleTaking::insertArticle(const Dict &article)
{
    std::optional<IssuedTotalsGuard> guard;
    guardFront(store_, guard);
    return DocumentsForArticles::insertArticle(article);
}

int ArticleTaking::insertArticles(const QList<Dict> &articles)
{
    // One question for all of them: the base inserts each through
    // insertArticle, whose own guard then leaves the asking to this one.
    std::optional<IssuedTotalsGuard> guard;
    guardFront(store_, guard);
    return DocumentsForArticles::insertArticles(articles);
}

int ArticleTaking::insertArticleQuantity(const Dict &article, qint64 quantity)
{
    std::optional<IssuedTotalsGuard> guard;
    guardFront(store_, guard);
    return DocumentsForArticles::insertArticleQuantity(article, quantity);
}

} // namespace orv
