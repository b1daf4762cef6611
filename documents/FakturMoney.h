#pragma once
// The two money operations the documents need: an amount between the main
// and the second currency, and an amount times a quantity or percentage in
// hundredths. Amounts are integers of hundredths.

#include <QString>
#include <QtGlobal>

namespace orv::faktmoney {

// Unchanged when both flags agree; else times or divided by the firm's
// "EuroFaktor", rounded half away from zero.
qint64 convertCurrency(qint64 amount, bool amountIsEuro, bool wantEuro);
// a × q / 10000 to the nearest hundredth, exact halves toward zero.
qint64 amountTimesQuantity(qint64 amount, qint64 quantityHundredths);

} // namespace orv::faktmoney

namespace orv::faktmoney {

// "1.234,56 €": the German form with the currency's symbol (preferences
// "SymbolEuro" and "SymbolCHF").
QString amountText(qint64 amount, bool euro);

} // namespace orv::faktmoney
