#pragma once
// What the documents need of the article store: an article by Link, every
// article, marking an article changed, redrawing the article list and
// recomputing the stock of bundle articles. The program start wires these
// to the article store; a test sets its own; a service left empty finds no
// article and does nothing.

#include "core/record/Value.h"

#include <QString>
#include <functional>

namespace orv {

struct FakturArticles {
    // The article with the Link; a text names the line that misses it.
    std::function<Dict(qint64 link, const QString &lineText)> articleForLink;
    std::function<Array()> allArticles;
    // Marks the article and the article list changed (saved and sent).
    std::function<void(const Dict &article)> articleChanged;
    // Marks the article list unsaved (figures computed locally, not sent).
    std::function<void()> articleListChanged;
    std::function<void()> redrawArticleList;
    // The article list's supplier filter (0 none), set by taking a contact
    // into a document; the list recalculates when it changed.
    std::function<void(qint64 supplierLink)> setSupplierFilter;
    std::function<void()> calcAllBundleBestand;

    Dict article(qint64 link, const QString &lineText = QString()) const
    {
        return articleForLink && link != 0 ? articleForLink(link, lineText) : Dict();
    }
};

} // namespace orv
