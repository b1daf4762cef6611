/*
 * Changes sale and purchase prices of many articles in one go, sets discounted customer rows and
 * sums up the worth of the stock. The first two write straight into the price rows of each
 * article, while the stock sum only reads, taking its prices from the price lookup. Rows 0 to 4
 * are the general prices and customer rows come after them, an order the price lookup relies on.
 */
#include "articles/MassPrices.h"

#include "articles/ArtikelRecord.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"

namespace orv {

namespace {
constexpr qsizetype kGeneralRows = 5;
} // namespace

// The 5000 is half the divisor and rounds the share: 1999 with 500 (5 %) gives 999500 + 5000 =
// 1004500, divided 100, so the new price is 2099.
Amount changedByPercent(Amount base, qint64 percent) { return base + (base * percent + 5000) / 10000; }

void changePrices(const QList<Dict> &articles, const PriceChange &c)
{
    const bool euro = firmIsEuro();
    const qint64 end = c.endDigits.toLongLong();
    for (const Dict &a : articles) {
        // The bases are taken before any row changes, so that VK1 changed
        // first does not raise the rows computed from it a second time.
        const Amount vk1 = getVkPreis(a, 0);
        const Amount vk1Net = getVkNetto(a, 0, euro);
        // Without a piece count the result stays the price as stored for its price unit and is not
        // divided down to one piece.
        const Amount purchase =
            c.basis == PriceChange::PurchasePrice ? calcEkNetto(a, euro, -1, kOnePiece, kNoQuantityDouble) : 0;
        for (qsizetype row = 0; row < kGeneralRows; ++row) {
            if (!c.vkRows[size_t(row)])
                continue;
            Amount price;
            if (c.add) {
                // An amount is added to the row's own price; the basis matters for percentages
                // only.
                price = getVkPreis(a, row) + c.amount;
            } else {
                const Amount base = c.basis == PriceChange::OwnPrice ? getVkPreis(a, row)
                                    : c.basis == PriceChange::Vk1    ? vk1
                                                                     : purchase;
                price = changedByPercent(base, c.percent);
            }
            // A row without a price is not given one by the rounding.
            if (c.round && price != 0)
                price = roundEndziffern(c.direction, price, end, int(c.endDigits.size()));
            setVkPreis(a, row, price);
        }
        if (!c.ek)
            continue;
        const Array suppliers = dicArray(a, artkey::kLiefArray);
        for (qsizetype s = 0; s < suppliers.count(); ++s) {
            const Amount own = getEkPreis(a, s, 0);
            // Only the first scale price of each supplier changes. With VK1 as basis the
            // percentage applies to its net value, with either other basis to the supplier's own
            // price.
            setEkPreis(a, s, 0,
                       c.add ? own + c.amount
                             : changedByPercent(c.basis == PriceChange::Vk1 ? vk1Net : own, c.percent));
        }
    }
}

void applyZusatzRabatt(const QList<Dict> &articles, qint64 target, int vkRow, double percent)
{
    for (const Dict &a : articles) {
        const Array rows = dicArray(a, artkey::kVkArray);
        // Fills up the general rows first. A customer row placed below index 5 would stand where a
        // general price is read, and the search for group prices would not reach it.
        while (rows.count() < kGeneralRows)
            rows.append(Value(Dict::make()));
        Dict row;
        // Stops at the last row of this target, which is then overwritten, so a repeated call adds
        // no second row.
        for (qsizetype i = rows.count() - 1; i >= kGeneralRows && !row; --i)
            if (dicLong(rows.at(i).toDict(), artkey::kKundenId) == target)
                row = rows.at(i).toDict();
        if (!row) {
            row = Dict::make();
            rows.append(Value(row));
        }
        setDicLong(row, artkey::kKundenId, target);
        // The discount starts from the general price and not from the customer row, so repeating
        // it does not add up. 1999 less 10 % is 1799.1 and is stored as 1799.
        setDicLong(row, artkey::kPreis, cutToInteger(double(getVkPreis(a, vkRow)) * (100.0 - percent) / 100.0));
        setDicText(row, QStringLiteral("Name"), fmt("%@%% Rabatt auf VK%ld", decimalText(percent), qint64(vkRow + 1)), false);
    }
}

StockValue stockValue(const Array &articles)
{
    const bool euro = firmIsEuro();
    StockValue v;
    for (const Value &item : articles.items()) {
        const Dict a = item.toDict();
        if (dicBool(a, artkey::kDeleted) || !dicBool(a, QStringLiteral("Mark")))
            continue;
        const Quantity s = dicLongLong(a, artkey::kBestand);
        // Negative stock only sets the flag; it adds nothing and does not lower the worth of the
        // other articles.
        if (s < 0)
            v.negative = true;
        if (s <= 0)
            continue;
        // Stock is kept in hundredths of a piece: 250 is 2.5 pieces. The scale takes the
        // hundredths, the multiplication the pieces.
        const double pieces = double(s) / 100.0;
        v.ekNetto += applyLiefFaktor(a, calcEkNetto(a, euro, -1, s, pieces));
        v.ekBrutto += applyLiefFaktor(a, calcEkBrutto(a, euro, -1, s, pieces));
        const VatRate rate = articleVatRate(a);
        // The scale quantity 0 reaches only rows without a minimum, so a large stock is not valued
        // at a bulk sale price, while the purchase price does follow the stock's scale.
        const Amount gross = calcVkPreis(a, 0, euro, s, rate, 0, false);
        v.vkBrutto += gross;
        v.vkNetto += netFromGross(gross, rate);
    }
    return v;
}

} // namespace orv
