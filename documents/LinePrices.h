#pragma once
// What a document line costs: the four price functions that turn a line and
// a quantity into an amount, and the one line amount (discounts and
// commission applied) that the window's selection sum, the statistics, the
// totals and the exports all use, so that lines and totals never differ.

#include "core/money/Money.h"
#include "core/record/Value.h"
#include "documents/FaktStruct.h"

namespace orv {

// Each takes the line, whether the document is in Euro, a quantity in
// hundredths (or line::kWholeUnit for the amount of one price unit) and an
// optional out price of one piece in currency units. The unit price is
// converted into the document's currency first; the quantity step is then
// truncated without a price unit and rounded half away from zero when
// divided by one.
Amount lineVkBrutto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece = nullptr);
Amount lineVkNetto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece = nullptr);
Amount lineEkNetto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece = nullptr);
Amount lineEkBrutto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece = nullptr);

// Whether the line's kind carries an amount (text rows and sub-totals do not).
bool lineCarriesAmount(const Dict &line);

// The line's commission percent ("FormArtklProvProz"; none on print-job
// lines), and an amount of the line with it added (truncated to the cent).
double lineCommissionPercent(const Dict &line);
Amount lineCommission(const Dict &line, Amount amount);

// The line discount ("FormArtklRabatt") and the commission (not on
// print-job lines) applied to an amount of the line: the step the line
// amount and the printed line totals share.
Amount lineDiscountAndCommission(const Dict &line, Amount amount);

// The amount of one printed line row for a quantity: the sale price (a
// purchase order's: the purchase price), net or gross, rounded to Rappen
// where the firm rounds so, then the line discount and the commission. The
// document totals add these up and the e-invoice writes them as its line
// amounts, so both always agree. unit receives the unrounded price of one
// piece in currency units.
Amount lineRowTotal(const Dict &line, bool purchase, bool euro, bool net, Quantity quantity, double *unit = nullptr);

// The line's amount in the document's currency, net or gross, for its
// "ArtklAnzahl": line discount, commission (not on print-job lines) and
// the document discount unless the line is exempt. 0 for text rows and
// sub-totals. The line keeps its own copy of the article's prices, so the
// amount does not depend on the article still being there.
Amount lineAmount(const Dict &line, const FaktStruct &record, const Dict &faktDic, bool net);

} // namespace orv
