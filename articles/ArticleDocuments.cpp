/*
 * Holds one process-wide pointer; installing another replaces it without deleting the old.
 */
#include "articles/ArticleDocuments.h"

namespace orv {

namespace {
ArticleDocuments *installed = nullptr;
}

ArticleDocuments *articleDocuments() { return installed; }

void setArticleDocuments(ArticleDocuments *documents) { installed = documents; }

} // namespace orv
