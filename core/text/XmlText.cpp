#include "core/text/XmlText.h"

#include "core/text/TextHelpers.h"

namespace orv {

namespace {

// The characters of the basic plane XML 1.0 allows: tab, line feed,
// carriage return and everything from the blank on but U+FFFE and U+FFFF
// (the surrogate halves are taken care of in pairs).
bool xmlCharAllowed(char16_t c) { return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xFFFD); }

} // namespace

QString xmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c).append(text.at(++i));
            continue;
        }
        // A lone surrogate half is no character at all.
        if (!c.isSurrogate() && xmlCharAllowed(c.unicode()))
            kept.append(c);
    }
    return xmlEscape(kept);
}

QString decimalText(qint64 value, int scale, int minDecimals)
{
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    quint64 unit = 1;
    for (int i = 0; i < scale; ++i)
        unit *= 10;
    QString digits = QString::number(magnitude % unit).rightJustified(scale, u'0');
    while (digits.size() > minDecimals && digits.endsWith(u'0'))
        digits.chop(1);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / unit);
    if (!digits.isEmpty())
        text += u'.' + digits;
    return text;
}

QString isoDateText(DayNumber day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(yearOfDayNumber(day), 4, 10, QLatin1Char('0'))
        .arg(monthOfDayNumber(day), 2, 10, QLatin1Char('0'))
        .arg(dayOfDayNumber(day), 2, 10, QLatin1Char('0'));
}

qint64 dividedRounded(qint64 a, qint64 b)
{
    if (b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    const quint64 n = a < 0 ? quint64(0) - quint64(a) : quint64(a);
    const quint64 d = b < 0 ? quint64(0) - quint64(b) : quint64(b);
    const qint64 q = qint64((n + d / 2) / d);
    return negative ? -q : q;
}

} // namespace orv
