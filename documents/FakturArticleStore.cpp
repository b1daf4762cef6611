#include "documents/FakturArticleStore.h"

#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"

namespace orv {

FakturArticles articleStoreServices()
{
    FakturArticles services;
    // A line that names a missing article tells the user once a run.
    services.articleForLink = [](qint64 link, const QString &lineText) { return artklDicForLink(link, lineText); };
    services.allArticles = [] { return ClArtikel::adr4c()->data(); };
    services.articleChanged = [](const Dict &article) { ClArtikel::adr4c()->setChanged(article); };
    services.articleListChanged = [] { ClArtikel::adr4c()->setListChanged(true); };
    return services;
}

} // namespace orv
