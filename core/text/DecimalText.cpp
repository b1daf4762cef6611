#include "core/text/DecimalText.h"

#include "core/Globals.h"
#include "core/text/Format.h"

#include <QLocale>
#include <QRegularExpression>

namespace orv {

namespace {

// Reads the leading number the way a plain decimal reader does: leading
// white space skipped, optional sign, digits with at most one point, an
// optional exponent; reading stops at the first character that does not fit.
double leadingNumber(const QString &text)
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

} // namespace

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
        return leadingNumber(head.left(head.size() - 1) + u'.' + text.mid(m.capturedLength()));
    }
    QString copy = text;
    copy.replace(u',', u'.');
    return leadingNumber(copy);
}

QString decimalText(double value)
{
    QString text = fmt("%.12g", value);
    text.replace(u'.', g.decimalSeparator.isEmpty() ? QStringLiteral(".") : g.decimalSeparator);
    return text;
}

QString localizeDecimalPoint(const QString &text)
{
    QString copy = text;
    copy.replace(u'.', g.decimalSeparator.isEmpty() ? QStringLiteral(".") : g.decimalSeparator);
    return copy;
}

} // namespace orv
