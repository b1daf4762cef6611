/*
 * Works out what an article costs, in sale and in purchase, from its price rows. A sale price is
 * searched from the most specific rows to the general ones, then passes VAT, quantity, price unit
 * and currency in this order. Purchase prices start at a supplier row and its scale. Each step
 * rounds to whole amounts, so changing the order of the steps changes results.
 */
#include "articles/PriceLookup.h"

#include "articles/ArtikelRecord.h"
#include "articles/ContactLookup.h"
#include "contacts/PersonView.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"

#include <cmath>

namespace orv {

namespace {

// Halves away from zero when dividing by a price unit: (v ± trunc(pe / 2)) / pe.
qint64 divideByPriceUnit(qint64 value, qint64 priceUnit)
{
    // A unit of 0 means none is set, and the value stays as it is.
    if (priceUnit == 0)
        return value;
    // The half takes the sign of the value: 1250 by 100 becomes 1300 / 100 = 13, and -1250 becomes
    // -13.
    const qint64 half = priceUnit / (value > 0 ? 2 : -2);
    return (value + half) / priceUnit;
}

// Collects the best row over one pass. Row -1 means nothing found yet, and the search goes on to
// the next group of rows only in that case, so bestScale is still -1 there. Starting at -1 lets a
// row with minimum 0 qualify.
struct Choice {
    qsizetype row = -1;
    Quantity bestScale = -1;
    Amount price = 0;

    // The scale rule: a larger minimum quantity that the scale quantity reaches.
    void consider(const Dict &vkRow, qsizetype i, Quantity q)
    {
        const Quantity scale = dicLongLong(vkRow, artkey::kAnzahl);
        // With minimums 0, 100 and 1000 a quantity of 500 picks the row with 100. Among equal
        // minimums the row offered first stays, so the loop direction of the caller decides ties.
        if (scale > bestScale && scale <= q) {
            row = i;
            bestScale = scale;
            price = dicLongLong(vkRow, artkey::kPreis);
        }
    }
};

qsizetype liefRowIndex(const Dict &article, qsizetype row)
{
    // A negative row stands for the article's current supplier.
    return row < 0 ? qsizetype(dicLong(article, artkey::kAktLiefPos)) : row;
}

// Steps shared by both purchase prices: the supplier row and the scale.
bool ekScalePrice(const Dict &article, qsizetype row, qint64 scaleQty, Amount *price)
{
    // Without a quantity there is no scale to search, and the first scale price counts.
    if (scaleQty == kNoQuantity) {
        *price = getEkPreis(article, row, 0);
        return true;
    }
    const Dict lief = dicObject(article, artkey::kLiefArray).toArray().at(row).toDict();
    // A missing supplier row is reported as false and the callers return 0. A row whose scales are
    // all out of reach is a success with price 0.
    if (!lief)
        return false;
    *price = 0;
    qint64 best = -1;
    for (const Value &v : dicObject(lief, artkey::kEkArray).toArray().items()) {
        const Dict ek = v.toDict();
        // Minimums are stored in whole pieces, quantities in hundredths: a minimum of 10 becomes
        // 1000 and is not reached by 999.
        const qint64 minimum = dicLongLong(ek, artkey::kEkAnzahl) * 100;
        if (minimum <= scaleQty && minimum > best) {
            best = minimum;
            *price = dicLongLong(ek, artkey::kEkPreis);
        }
    }
    return true;
}

Amount timesPieces(const Dict &article, qsizetype row, Amount price, double pieces)
{
    // Without a piece count the price remains the one for a whole price unit. Otherwise 250 pieces
    // at 500 per 100 give 125000 / 100 = 1250.
    if (pieces == kNoQuantityDouble)
        return price;
    const Amount total = cutToInteger(double(price) * pieces);
    return divideByPriceUnit(total, getLiefLong(article, row, artkey::kLiefPE));
}

} // namespace

VatRate articleVatRate(const Dict &article) { return vatRateOfSlot(dicLong(article, artkey::kMwstIdx)); }

Amount calcVkPreis(const Dict &article, Quantity scaleQty, bool wantEuro, qint64 qty, VatRate rate, qint64 customerLink,
                   bool wantNet, double *outDiscount)
{
    // Links of 0 or less, and Links without a contact, leave the customer null, which leads to the
    // general prices.
    const Dict customer = customerLink > 0 ? contactForLink(customerLink) : Dict();
    return calcVkPreisForContact(article, scaleQty, wantEuro, qty, rate, customer, customerLink, wantNet, outDiscount);
}

Amount calcVkPreisForContact(const Dict &article, Quantity scaleQty, bool wantEuro, qint64 qty, VatRate rate,
                             const Dict &customer, qint64 customerLink, bool wantNet, double *outDiscount)
{
    // Negative quantities, as for goods taken back, reach the same scale as positive ones.
    const Quantity q = scaleQty < 0 ? -scaleQty : scaleQty;
    const QList<Value> &rows = dicObject(article, artkey::kVkArray).toArray().items();
    Choice choice;

    // 1. The customer's own rows.
    if (customer && customerLink > 0)
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Dict row = rows.at(i).toDict();
            if (dicLongLong(row, artkey::kKundenId) == customerLink)
                choice.consider(row, i, q);
        }
    // 2. Rows of the customer's groups, from the last down to row 5: the later row wins a tie.
    if (choice.row < 0 && customer && rows.size() > 5) {
        const IndexSet groups = PersonView(customer).groups();
        for (qsizetype i = rows.size() - 1; i >= 5; --i) {
            const Dict row = rows.at(i).toDict();
            const qint64 id = dicLongLong(row, artkey::kKundenId);
            // The flag bit tells group rows from customer rows, and without it the id is the
            // group's Link. The test for id > 0 is needed because negative numbers can have that
            // bit set as well.
            if ((id & kPriceGroupOff) && id > 0 && groups && groups.contains(quint64(id & ~kPriceGroupOff)))
                choice.consider(row, i, q);
        }
    }
    // Reached with no row chosen also when the customer has own rows but the quantity is below
    // their minimums.
    const qint64 fixLevel = customer ? dicLong(customer, QStringLiteral("Fixpreis")) : 0;
    if (choice.row < 0 && fixLevel > 0) {
        // 3. The customer's fixed price level, without scales.
        choice.row = fixLevel - 1;
        choice.price = getVkPreis(article, choice.row);
    } else if (choice.row < 0) {
        // 4. The general scale; a row without a price does not count.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Dict row = rows.at(i).toDict();
            // Rows of customers and groups are left out. If several general rows have minimum 0,
            // the first one with a price wins, which is normally VK1.
            if (dicLongLong(row, artkey::kKundenId) == 0 && dicLongLong(row, artkey::kPreis) != 0)
                choice.consider(row, i, q);
        }
    }

    // 5. The discount proposed with the chosen row.
    if (choice.row >= 0 && !rows.isEmpty() && outDiscount) {
        // A fixed level can point past the rows the article has, so the index is held to the last
        // row.
        const qsizetype r = qMin(choice.row, rows.size() - 1);
        const double discount = dicDouble(rows.at(r).toDict(), artkey::kVkRabatt);
        // Written only for a discount other than 0, so the caller has to set a start value.
        if (discount != 0.0)
            *outDiscount = discount;
    }

    // 6. VAT.
    Amount price = choice.price;
    const bool articleNet = dicBool(article, artkey::kNetto);
    const VatRate ownRate = articleVatRate(article);
    const VatRate r = rate == -1 ? ownRate : rate;
    // Must come before the general net case: taking off a rate of 0 would leave the article's own
    // VAT in the price. At 19 %, 1190 gross has to become 1000.
    if (rate == 0 && wantNet && !articleNet)
        price = netFromGross(price, ownRate); // a VAT-exempt customer pays the net price
    else if (articleNet && !wantNet)
        price = grossFromNet(price, r);
    else if (!articleNet && wantNet)
        price = netFromGross(price, r);

    // 7. Quantity and price unit; the unit price's sign decides the half.
    Amount total = price;
    if (qty != kNoQuantity) {
        // The quantity is in hundredths, and 50 rounds the division by 100: 250 at 399 is 99750,
        // plus 50 and divided 998. A price unit of 100 then makes it 10.
        const double c = price > 0 ? 50.0 : -50.0;
        total = cutToInteger((double(qty) * double(price) + c) / 100.0);
        total = divideByPriceUnit(total, dicLong(article, artkey::kPreiseinheit));
    }
    // 8. Currency.
    return convertCurrency(total, dicBool(article, artkey::kEuro), wantEuro);
}

Amount calcEkNetto(const Dict &article, bool wantEuro, qsizetype liefRow, qint64 scaleQty, double pieces)
{
    const qsizetype row = liefRowIndex(article, liefRow);
    Amount price = 0;
    if (!ekScalePrice(article, row, scaleQty, &price))
        return 0;
    // Pieces are multiplied before VAT is taken off, so a price stored gross is rounded once, on
    // the total.
    price = timesPieces(article, row, price, pieces);
    if (getLiefLong(article, row, artkey::kSaveEkBrutto))
        price = netFromGross(price, articleVatRate(article));
    return convertCurrency(price, dicBool(article, artkey::kEuro), wantEuro);
}

Amount calcEkBrutto(const Dict &article, bool wantEuro, qsizetype liefRow, qint64 scaleQty, double pieces)
{
    const qsizetype row = liefRowIndex(article, liefRow);
    Amount price = 0;
    if (!ekScalePrice(article, row, scaleQty, &price))
        return 0;
    if (!getLiefLong(article, row, artkey::kSaveEkBrutto))
        price = grossFromNet(price, articleVatRate(article));
    // VAT and currency apply to the single price before the pieces, unlike in calcEkNetto. At 19
    // %, 33 net becomes 39 and three pieces 117, whereas 99 taxed as a total would be 117.81. The
    // two results therefore need not match to the last digit.
    price = convertCurrency(price, dicBool(article, artkey::kEuro), wantEuro);
    return timesPieces(article, row, price, pieces);
}

// The price of one given row, without scale, quantity or price unit; getVkBrutto is its
// counterpart with VAT.
Amount getVkNetto(const Dict &article, qsizetype row, bool wantEuro)
{
    Amount v = getVkPreis(article, row);
    if (!dicBool(article, artkey::kNetto))
        v = netFromGross(v, articleVatRate(article));
    return convertCurrency(v, dicBool(article, artkey::kEuro), wantEuro);
}

Amount getVkBrutto(const Dict &article, qsizetype row, bool wantEuro)
{
    Amount v = getVkPreis(article, row);
    if (dicBool(article, artkey::kNetto))
        v = grossFromNet(v, articleVatRate(article));
    return convertCurrency(v, dicBool(article, artkey::kEuro), wantEuro);
}

Amount applyLiefFaktor(const Dict &article, Amount amount)
{
    // The factor is that of the current supplier, so the amount passed in should come from the
    // same supplier row. A factor of 0 means none is set and also avoids the division.
    const double factor = dicDouble(currentLiefRow(article), artkey::kLiefFaktor);
    if (factor == 0.0)
        return amount;
    return cutToInteger(double(amount) / factor);
}

Amount roundEndziffern(EndRounding mode, Amount price, qint64 end, int digits)
{
    // At most 17 digits keep the power of ten and the cut-off tail within 64 bits.
    digits = qBound(0, digits, 17);
    const QString text = QString::number(price);
    const bool allTail = text.size() <= digits;
    // Splits the price at the end digits: 1234 with two digits gives head 12 and tail 34. A price
    // no longer than the end digits is all tail with head 0.
    const qint64 tail = (allTail ? text : text.right(digits)).toLongLong();
    qint64 head = allTail ? 0 : text.left(text.size() - digits).toLongLong();
    qint64 step = 1;
    for (int i = 0; i < digits; ++i)
        step *= 10;
    const qint64 halfStep = step / 2;
    switch (mode) {
    case EndRounding::Up:
        if (tail > end)
            head += 1;
        break;
    case EndRounding::Down:
        if (tail < end)
            head -= 1;
        break;
    case EndRounding::Nearest:
        if (tail == end)
            return price;
        // Picks the closer neighbour by moving the head. For end 99, 1260 is 39 short and becomes
        // 1299, while 1234 is 65 short and drops to 1199. For end 9 in two digits, 1270 lies 61
        // above and becomes 1309.
        if (tail > end)
            head += tail - end >= halfStep ? 1 : 0;
        else
            head -= end - tail < halfStep ? 0 : 1;
        break;
    }
    // Leading zeros matter, because head and end are joined as text: 13 and 9 must give 1309, not
    // 139.
    const QString endText = QString::number(end).rightJustified(digits, u'0');
    bool ok = false;
    const qint64 result = (QString::number(head) + endText).toLongLong(&ok);
    // The old price stays if the result would not be positive or does not fit: 5 with end 99 going
    // down gets head -1, reads as -199, and 5 is returned.
    return ok && result > 0 ? result : price;
}

} // namespace orv
