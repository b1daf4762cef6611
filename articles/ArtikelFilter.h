#pragma once
// The tests of the article list that need no window: which articles show
// (deleted, inactive, supplier filter), the search of one word, the stock
// filters and the condition of an article group. The list window's
// calcDisp runs them; the benchmarks and tests call them directly.

#include "core/record/Value.h"
#include "framework/SearchTextSink.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

// Deleted articles never show, inactive ones only with showInaktive; with
// a supplier filter an article shows when a supplier row names that
// supplier or when no row names any supplier.
bool artikelShown(const Dict &article, qint64 liefFilterLink, bool showInaktive);
// One search word: designation and number (all while quickSearch), the
// suppliers' order numbers also without hyphens, the publisher fields,
// then (unless onlyBezeich) EAN, remark, info texts and the extra text.
bool artikelMatchesWord(const Dict &article, const QString &word, bool quickSearch, bool onlyBezeich);
// Calls `test` with every text that search looks at and that is not null,
// in the same order, until one answers true; true when one did.
bool anyArtikelSearchText(const Dict &article, bool quickSearch, bool onlyBezeich,
                          const std::function<bool(const QString &)> &test);
// Adds every one of them to `texts`, in the same order (the search texts a
// list keeps of each article).
void forEachArtikelSearchText(const Dict &article, bool quickSearch, bool onlyBezeich, SearchTextSink &texts);
// The keys of the arrays that search reads texts from (the suppliers' and
// the info texts' rows).
const QStringList &artikelSearchContainerKeys();
// The scanner's test of a scanned code: the article's EAN contains it
// (case-insensitive); with isbn (book traders) an active article whose
// supplier rows hold it in an order number, as stored or without hyphens.
// An empty code matches nothing.
bool scannerCodeMatches(const Dict &article, const QString &code, bool isbn);
// Filter 1: keeps stock and stock plus purchases lie below the target.
bool artikelBelowTarget(const Dict &article);
// Filter 2: open customer orders exceed stock plus purchases.
bool artikelOrdersUncovered(const Dict &article);
// The article's value for condition field 0..7 (amounts and quantities / 100,
// field 7 the day number of "RemindTime"); false for an unknown field.
bool artikelConditionValue(const Dict &article, qint64 field, double *value);

} // namespace orv
