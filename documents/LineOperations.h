#pragma once
// What the document window and the line editor do to a document's lines
// beyond the small operations of the store: quantities of day-based lines,
// the interest of a reminder line, moving and copying several lines at
// once, re-pricing from the articles, replacing a line's article, the
// employee's commission, the stock moves of the whole document and the
// sums of a bundle line. Every change marks the document changed, so the
// next save writes it as the window shows it; the window that called
// rebuilds its rows. No widgets here.

#include "core/money/Money.h"
#include "core/record/Value.h"

#include <QList>
#include <optional>

namespace orv {

class ClFaktur;

// A day-based line keeps quantity x days: the quantity an editor shows
// (truncated), and the stored one for a typed quantity. Days 0 leaves the
// quantity as it is.
Quantity shownLineQuantity(Quantity stored, Quantity days);
Quantity storedLineQuantity(Quantity shown, Quantity days);

// The interest of `days` days at `rate` (hundredths of a percent) on the
// amount, in integers and truncated toward zero: 73 days at 900 on
// 100000 give 1800.
Amount interestAmount(qint64 days, VatRate rate, Amount amount);

// Moves the lines (indexes in any order, each once) so that they stand in
// their present order before line `target`; a negative target, or one past
// the end, means after the last line. The lines stay the same records.
void moveLinesBefore(ClFaktur &store, qint64 fPos, const QList<qint64> &lines, qint64 target);
// Inserts deep copies of the lines, in the order given, before line
// `target` (negative: at the end); the number inserted.
qint64 insertLineCopies(ClFaktur &store, qint64 fPos, const QList<Dict> &lines, qint64 target);

// Re-prices every line whose article still exists: the article's VAT rate
// (none for a VAT-exempt contact), currency and price for the document's
// contact; the lock is cleared, the line discount kept.
void recalcLinePrices(ClFaktur &store, qint64 fPos);
// The line points to the article from now on; with the texts it also takes
// its description and first info text. Price and quantity stay.
void replaceLineArticle(const Dict &line, const Dict &article, bool withTexts);
// The document's employee: "Mitarbeiter" and, for an existing contact, its
// sign as "FaktUnsZeichen" and its commission on every line.
void setDocumentEmployee(ClFaktur &store, qint64 fPos, qint64 personLink);

// The window's stock moves: subtract the document's goods (asking again
// when they were subtracted before) or add them. False when the user
// cancelled; the document's flag is set and it is marked changed.
bool subtractDocumentStock(ClFaktur &store, qint64 fPos);
bool addDocumentStock(ClFaktur &store, qint64 fPos);

// A bundle line after its members changed: sale price, purchase price and
// weight from the members (the sale sum made gross at the article's rate
// in a gross document). With oldSale the price is instead scaled by new
// sale sum / old sale sum, unless the old sum is 0. False when the line's
// article is gone (nothing changed).
bool applyBundleSums(ClFaktur &store, qint64 fPos, const Dict &line, std::optional<Amount> oldSale);
// The sale sum of the bundle line's members before any VAT step (for the
// scaling above).
Amount bundleSaleSum(ClFaktur &store, qint64 fPos, const Dict &line);

} // namespace orv
