#include "core/money/AmountText.h"

#include "core/Globals.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"

#include <QLocale>

namespace orv {

namespace {

// The integer part grouped by the formatter and two decimals, computed
// from the integer so that no amount passes through a double.
QString groupedAmount(Amount amount)
{
    const QLocale &locale = g.numberFormatter;
    const quint64 magnitude = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    QString text = locale.toString(qulonglong(magnitude / 100));
    text += locale.decimalPoint();
    // The two decimals as plain digits, as "%1" with a field of two zeros
    // gives them (a list cell asks for an amount many times per repaint).
    const int cents = int(magnitude % 100);
    text += QChar(u'0' + cents / 10);
    text += QChar(u'0' + cents % 10);
    return amount < 0 ? locale.negativeSign() + text : text;
}

} // namespace

QString amountText(Amount amount, const QString &prefix, bool grouped)
{
    if (grouped) {
        const QString number = groupedAmount(amount);
        return prefix.isEmpty() ? number : prefix + u' ' + number;
    }
    const double units = double(amount) / 100.0;
    const QString text = prefix.isEmpty() ? fmt("%.2f", units) : fmt("%@ %.2f", prefix, units);
    return localizeDecimalPoint(text);
}

Amount textAmount(const QString &text) { return hundredthsFromDouble(parseDecimal(text)); }

QString quantityText(Quantity hundredths) { return decimalTextOfHundredths(hundredths); }

QString numberTextGrouped(double value)
{
    return g.numberFormatter.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace orv
