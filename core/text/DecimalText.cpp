#include "core/text/DecimalText.h"

#include "core/Globals.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"

#include <QLocale>
#include <QRegularExpression>

namespace orv {

double parseDecimal(const QString &text)
{
    if (text.isNull())
        return 0.0;
    // "1.234,56": points that group thousands before a decimal comma. Read
    // as a decimal point they would turn the amount into 1.234.
    static const QRegularExpression grouped(QStringLiteral("^\\s*[+-]?\\d{1,3}(\\.\\d{3})+,"));
    const QRegularExpressionMatch m = grouped.match(text);
    if (m.hasMatch()) {
        const QString head = text.left(m.capturedLength()).remove(u'.');
        return textDoubleValue(head.left(head.size() - 1) + u'.' + text.mid(m.capturedLength()));
    }
    QString copy = text;
    copy.replace(u',', u'.');
    return textDoubleValue(copy);
}

QString decimalText(double value)
{
    QString text = fmt("%.12g", value);
    text.replace(u'.', g.decimalSeparator.isEmpty() ? QStringLiteral(".") : g.decimalSeparator);
    return text;
}

QString decimalTextOfHundredths(qint64 hundredths)
{
    // Up to 12 digits the text is exact; beyond, decimalText rounds to 12
    // significant digits and writes large ones with an exponent.
    constexpr qint64 kExact = 1'000'000'000'000;
    if (hundredths <= -kExact || hundredths >= kExact)
        return decimalText(double(hundredths) / 100.0);
    const quint64 magnitude = hundredths < 0 ? quint64(-hundredths) : quint64(hundredths);
    QString text = QString::number(magnitude / 100);
    if (hundredths < 0)
        text.prepend(u'-');
    const int part = int(magnitude % 100);
    if (part != 0) {
        text += g.decimalSeparator.isEmpty() ? QStringLiteral(".") : g.decimalSeparator;
        text += QChar(u'0' + part / 10);
        if (part % 10 != 0)
            text += QChar(u'0' + part % 10);
    }
    return text;
}

QString localizeDecimalPoint(const QString &text)
{
    QString copy = text;
    copy.replace(u'.', g.decimalSeparator.isEmpty() ? QStringLiteral(".") : g.decimalSeparator);
    return copy;
}

} // namespace orv
