/*
 * Integer money arithmetic and its display text; floating point is used for the currency rate and
 * for formatting, while percentages stay in integers.
 */
#include "documents/FakturMoney.h"

#include "core/record/PrefAccessors.h"

#include <QLocale>
#include <cmath>

namespace orv::faktmoney {

qint64 convertCurrency(qint64 amount, bool amountIsEuro, bool wantEuro)
{
    if (amountIsEuro == wantEuro || amount == 0)
        return amount;
    const double rate = prefDouble(QStringLiteral("EuroFaktor"), 1.0);
    // A rate of zero or less cannot convert, so the amount comes back unchanged.
    if (rate <= 0.0)
        return amount;
    const double v = amountIsEuro ? double(amount) * rate : double(amount) / rate;
    return qint64(std::round(v)); // std::round rounds halves away from zero
}

qint64 amountTimesQuantity(qint64 amount, qint64 quantityHundredths)
{
    // The 128-bit product cannot overflow. Adding 4999 rather than 5000 sends halves toward zero:
    // 250 × 1900 = 475000, plus 4999, divided by 10000 gives 47, not 48.
    const __int128 p = __int128(amount) * quantityHundredths;
    const __int128 r = (p >= 0 ? p + 4999 : p - 4999) / 10000;
    return qint64(r);
}

} // namespace orv::faktmoney

namespace orv::faktmoney {

QString amountText(qint64 amount, bool euro)
{
    const QString symbol = euro ? prefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€"))).toString()
                                : prefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF"))).toString();
    return QLocale(QLocale::German).toString(double(amount) / 100.0, 'f', 2) + u' ' + symbol;
}

} // namespace orv::faktmoney
