#pragma once
// Prices of many articles at once: the mass change of the sale-price rows
// (and purchase prices) by a percentage or an amount with rounding to end
// digits, an individual price for one customer or customer group as a
// discount on a general sale price, and the worth of the stock. Each
// function works on the articles it is given (the marked ones of the
// article list) and leaves marking them changed to the caller.

#include "articles/PriceLookup.h"
#include "core/money/Money.h"
#include "core/record/Value.h"

#include <QList>
#include <QString>
#include <array>

namespace orv {

struct PriceChange {
    enum Basis { OwnPrice = 0, PurchasePrice = 1, Vk1 = 2 };
    int basis = OwnPrice;
    std::array<bool, 5> vkRows{}; // VK1 .. VK5
    bool ek = false;              // the purchase prices too
    bool add = false;             // add the amount instead of multiplying
    qint64 percent = 0;           // hundredths of a percent (5 % is 500)
    Amount amount = 0;
    bool round = false;
    EndRounding direction = EndRounding::Nearest;
    QString endDigits; // "99", "09" ...
};

// The multiplied price: b + (b × p + 5000) / 10000, cut towards zero.
Amount changedByPercent(Amount base, qint64 percent);

// Changes the chosen rows of every article as the change says.
void changePrices(const QList<Dict> &articles, const PriceChange &change);

// The target of an extra discount: a contact Link, or kPriceGroupOff plus a
// contact group's Link. Gives every article a customer row (a second call
// for the same target replaces it) priced at VK vkRow (0..4) less percent.
void applyZusatzRabatt(const QList<Dict> &articles, qint64 target, int vkRow, double percent);

struct StockValue {
    Amount ekNetto = 0, ekBrutto = 0, vkNetto = 0, vkBrutto = 0;
    bool negative = false; // some article had negative stock
};
// The worth of the stock of the articles that are marked and not deleted,
// in the firm's currency: purchase (current supplier) and sale (VK1).
StockValue stockValue(const Array &articles);

} // namespace orv
