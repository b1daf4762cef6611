#pragma once
// The firm's second currency: the preference "EuroFaktor" (units of the
// second currency per Euro) and the symbols "SymbolEuro" and "SymbolCHF".
// Articles and documents keep a flag "Euro"; amounts cross between the two
// only through these functions.

#include "core/money/Money.h"

#include <QString>

namespace orv {

// a × EuroFaktor, rounded half away from zero.
Amount euroToSecond(Amount euro);
// a / EuroFaktor, rounded half away from zero. Without a factor (0) the
// amount is kept as it is rather than divided by zero.
Amount secondToEuro(Amount second);
// a when both flags agree, else converted in the wanted direction.
Amount convertCurrency(Amount amount, bool amountIsEuro, bool wantEuro);
// value itself when isEuro, else value / EuroFaktor, not rounded.
double secondToEuroDouble(bool isEuro, double value);
// "SymbolEuro" or "SymbolCHF"; the empty text when the firm has none.
QString currencySymbol(bool isEuro);
// The firm's own currency (preference "Euro") is the Euro.
bool firmIsEuro();

} // namespace orv
