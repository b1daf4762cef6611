/*
 * Does the rounding arithmetic for amounts, rates and quantities held as hundredths.
 * Floating-point results end in cutToInteger, which guards the cast, while exact products run in
 * 128 bits and end in narrow, which clamps to 64. The rounding direction differs between the
 * functions, so they are not interchangeable.
 */
#include "core/money/Money.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"

#include <QString>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// As a double this literal becomes 2^63, one above the largest qint64. cutToInteger therefore
// compares with >=, because casting 2^63 itself would be undefined.
constexpr double kInt64Max = 9223372036854775807.0;

// 128-bit intermediates keep the products of large amounts and quantities exact.
using Wide = __int128;

qint64 narrow(Wide v)
{
    if (v > Wide(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (v < Wide(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// (v + half) / d for v >= 0, (v - half) / d otherwise; C++ division cuts towards zero.
Wide divideWithHalf(Wide v, Wide half, Wide d, bool nonNegative) { return (nonNegative ? v + half : v - half) / d; }

} // namespace

qint64 cutToInteger(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= kInt64Max)
        return std::numeric_limits<qint64>::max();
    if (x <= -kInt64Max)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(x));
}

qint64 roundHalfAwaySigned(double x, double sign) { return cutToInteger(sign >= 0 ? x + 0.5 : x - 0.5); }

qint64 roundHalfAway(double x) { return roundHalfAwaySigned(x, x); }

qint64 hundredthsFromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    // Below 9.0e16 the hundredths stay below or at 9.0e18, which still fits into 64 bits.
    if (std::isinf(value) || std::fabs(value) >= 9.0e16)
        return value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    // 15 significant digits give back the decimal text the double was read
    // from: "d.dddddddddddddde±x" is digits × 10^(x - 14).
    const QString text = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf(u'e');
    // Joins the digit before the point with the 14 after it: 12.345 prints as
    // "1.23450000000000e+01" and gives 123450000000000, with a shift of 1 - 12 = -11.
    const qint64 digits = (text.left(1) + text.mid(2, e - 2)).toLongLong();
    const int shift = text.mid(e + 1).toInt() - 12; // the power of ten of the hundredths
    qint64 result = 0;
    if (shift >= 0) {
        result = digits;
        for (int i = 0; i < shift; ++i)
            result *= 10;
    } else if (shift > -16) {
        // The divisor stops one power short to keep a rounding digit: for 12.345 it is 10^10,
        // leaving 12345, and the final 5 raises 1234 to 1235. At a shift of -16 or less the value
        // is below 0.001 and stays 0.
        qint64 divisor = 1;
        for (int i = 1; i < -shift; ++i)
            divisor *= 10;
        const qint64 withRoundingDigit = digits / divisor;
        result = withRoundingDigit / 10 + (withRoundingDigit % 10 >= 5 ? 1 : 0);
    }
    return value < 0 ? -result : result;
}

Amount netFromGross(Amount gross, VatRate rate)
{
    if (rate == 0)
        return gross;
    const qint16 divisor = qint16(rate + 10000); // the 16-bit sum of the stored rates
    return roundHalfAwaySigned(double(gross) * 10000.0 / double(divisor), double(gross));
}

Amount vatOfGross(Amount gross, VatRate rate)
{
    if (rate == 0)
        return 0;
    return gross - netFromGross(gross, rate);
}

Amount grossFromNet(Amount net, VatRate rate)
{
    const Wide product = Wide(net) * rate;
    Wide vat;
    // At net 1000 and rate 770 the product is 770000: normally the VAT is 77, with Swiss rounding
    // 5 × 15 = 75. The flag comes from the firm state, while roundRappen asks the preference.
    if (rappenRundenActive())
        vat = 5 * divideWithHalf(product, 25000, 50000, net >= 0);
    else
        vat = divideWithHalf(product, 5000, 10000, net >= 0);
    return narrow(Wide(net) + vat);
}

Amount amountTimesQuantity(Amount amount, Quantity quantity)
{
    // With 4999 instead of 5000 a half stays down: a product of 15000 gives 1, 15001 gives 2.
    const Wide product = Wide(amount) * quantity;
    return narrow(divideWithHalf(product, 4999, 10000, product > 0));
}

Amount amountPlusPercentCut(Amount amount, double percent)
{
    const Wide factor = 10000 + Wide(hundredthsFromDouble(percent));
    return narrow(Wide(amount) * factor / 10000); // integer division cuts towards zero
}

Amount percentOfAmount(Amount amount, double percent)
{
    const double product = double(amount) * percent;
    return cutToInteger((product > 0 ? product + 49.99 : product - 49.99) / 100.0);
}

Amount roundToFive(Amount amount)
{
    // Adding 2 before the division takes 1232 to 1230 and 1233 to 1235; negative amounts mirror
    // this.
    if (amount >= 0)
        return (amount + 2) / 5 * 5;
    return -((-amount + 2) / 5 * 5);
}

Amount roundRappen(Amount amount)
{
    if (!prefBool(QStringLiteral("RappenRunden"), false))
        return amount;
    return roundToFive(amount);
}

bool rappenRundenActive() { return firmState.rappenRundenActive; }

void setRappenRundenActive(bool active) { firmState.rappenRundenActive = active; }

} // namespace orv
