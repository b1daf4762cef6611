#include "documents/FakturArticleStore.h"

#include "articles/ArticleBundles.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"

#include <QSet>
#include <memory>

namespace orv {

FakturArticles articleStoreServices()
{
    FakturArticles services;
    // A line that names a missing article tells the user once for that
    // article, not once for every document a recount walks through.
    services.articleForLink = [warned = std::make_shared<QSet<qint64>>()](qint64 link, const QString &lineText) {
        const bool tell = !lineText.isEmpty() && !warned->contains(link);
        const Dict article = artklDicForLink(link, tell ? lineText : QString());
        if (!article && tell)
            warned->insert(link);
        return article;
    };
    services.allArticles = [] { return ClArtikel::adr4c()->data(); };
    services.articleChanged = [](const Dict &article) { ClArtikel::adr4c()->setChanged(article); };
    services.articleListChanged = [] { ClArtikel::adr4c()->setListChanged(true); };
    services.calcAllBundleBestand = [] { calcAllBundleBestand(); };
    return services;
}

} // namespace orv
