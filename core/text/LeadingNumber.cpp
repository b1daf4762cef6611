/*
 * Scans a number off the front of a text and ignores whatever follows it. The double reader only
 * measures how far the number reaches and leaves the conversion to Qt's C locale, while the
 * integer reader adds up the digits itself. Both give 0 for a text without a number, so a caller
 * can't tell that from a real zero.
 */
#include "core/text/LeadingNumber.h"

#include <QLocale>

#include <limits>

namespace orv {

// Reads the leading number the way a plain decimal reader does: leading
// white space skipped, optional sign, digits with at most one point, an
// optional exponent; reading stops at the first character that does not fit.
double textDoubleValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text.at(i).unicode() < 128 && text.at(i).isDigit())
        ++i, ++digits;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i).unicode() < 128 && text.at(i).isDigit())
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    // The end moves past the exponent only when a digit follows the e: "1e3" reads as 1000, but
    // "2em" as 2.
    qsizetype end = i;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < text.size() && text.at(j).unicode() < 128 && text.at(j).isDigit())
            ++j, ++expDigits;
        if (expDigits)
            end = j;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(QStringView(text).mid(start, end - start), &ok);
    return ok ? value : 0.0;
}

qint64 textIntegerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before the multiplication, which would otherwise overflow. With
        // 922337203685477580 read so far, a 7 still fits and an 8 gives the limit.
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace orv
