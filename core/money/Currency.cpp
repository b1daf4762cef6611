/*
 * Converts amounts between the Euro and the second currency by a factor read from the preferences
 * at each conversion, so a changed factor applies at once. With a factor of 1.08, 1000 hundredths
 * of a Euro become 1080, and dividing brings back 1000.
 */
#include "core/money/Currency.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"

namespace orv {

namespace {
double euroFaktor() { return prefDouble(QStringLiteral("EuroFaktor"), 0.0); }
} // namespace

Amount euroToSecond(Amount euro)
{
    const double product = double(euro) * euroFaktor();
    return roundHalfAwaySigned(product, product);
}

Amount secondToEuro(Amount second)
{
    if (second == 0)
        return 0;
    const double factor = euroFaktor();
    if (factor == 0.0)
        return second;
    const double quotient = double(second) / factor;
    return roundHalfAwaySigned(quotient, quotient);
}

Amount convertCurrency(Amount amount, bool amountIsEuro, bool wantEuro)
{
    // Equal flags return before the factor is read, so such an amount is not rounded.
    if (amountIsEuro == wantEuro)
        return amount;
    return amountIsEuro ? euroToSecond(amount) : secondToEuro(amount);
}

double secondToEuroDouble(bool isEuro, double value)
{
    if (isEuro)
        return value;
    const double factor = euroFaktor();
    return factor == 0.0 ? value : value / factor;
}

QString currencySymbol(bool isEuro)
{
    return prefObject(isEuro ? QStringLiteral("SymbolEuro") : QStringLiteral("SymbolCHF"), Value()).toString();
}

// Any nonzero value in the firm state counts as yes.
bool firmIsEuro() { return firmState.euroIsMain != 0; }

} // namespace orv
