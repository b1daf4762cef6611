#pragma once
// The prices taken from an article: the sale price of a document line for
// a customer and a quantity (`calcVkPreis`), the purchase price of a
// supplier row, the net and gross value of a price row, the supplier's
// unit factor and the rounding to end digits. Every division names its
// rounding. Used by the document lines, bundles, stock value, exports and
// the print placeholders. Nothing here changes a record.

#include "core/money/Money.h"
#include "core/record/Value.h"

namespace orv {

// Passed instead of a quantity: no quantity, the result is a unit price.
constexpr qint64 kNoQuantity = 0x76325410;
constexpr double kNoQuantityDouble = 1983009808.0;
// Added to a contact group's Link in "ArtklVkKundenID": a group price.
constexpr qint64 kPriceGroupOff = 0x800000;

// The sale amount of the article: customer row, group row, the customer's
// fixed level or the general scale, then VAT, quantity, price unit and
// currency. rate -1 means the article's own rate; customer 0 or -1 none.
// *outDiscount gets the chosen row's discount when it has one.
Amount calcVkPreis(const Dict &article, Quantity scaleQty, bool wantEuro, qint64 qty, VatRate rate, qint64 customerLink,
                   bool wantNet, double *outDiscount = nullptr);
// The same for a contact record already at hand (null: no customer).
Amount calcVkPreisForContact(const Dict &article, Quantity scaleQty, bool wantEuro, qint64 qty, VatRate rate,
                             const Dict &customer, qint64 customerLink, bool wantNet, double *outDiscount);

// The scale quantity of a single piece, in hundredths: the purchase price
// of one piece comes from the scale row for it, whether the scales start
// at 0 or at 1 piece (a scale quantity of 0 finds only a row for 0).
constexpr Quantity kOnePiece = 100;

// Purchase prices of supplier row liefRow (negative: the current row) for
// a scale quantity and a piece count (either may be kNoQuantity).
Amount calcEkNetto(const Dict &article, bool wantEuro, qsizetype liefRow, qint64 scaleQty, double pieces);
Amount calcEkBrutto(const Dict &article, bool wantEuro, qsizetype liefRow, qint64 scaleQty, double pieces);

// Row i of the sale prices as net or gross in the wanted currency.
Amount getVkNetto(const Dict &article, qsizetype row, bool wantEuro);
Amount getVkBrutto(const Dict &article, qsizetype row, bool wantEuro);

// The amount divided by the current supplier row's unit factor, cut.
Amount applyLiefFaktor(const Dict &article, Amount amount);

enum class EndRounding { Up = 0, Nearest = 1, Down = 2 };
// The price ending in `end` on its last `digits` digits (1234 up to 99 → 1299).
Amount roundEndziffern(EndRounding mode, Amount price, qint64 end, int digits);

// The article's own VAT rate (the firm's slot "MwstIdx").
VatRate articleVatRate(const Dict &article);

} // namespace orv
