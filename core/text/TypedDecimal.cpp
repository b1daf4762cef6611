/*
 * Reads typed numbers in two steps: a pattern anchored at both ends splits the text into sign,
 * whole digits and decimals, and these are then put together again and converted. The decimal mark
 * is taken from g on every call, so a changed setting counts from the next call on.
 */
#include "core/text/TypedDecimal.h"

#include "core/Globals.h"

#include <QRegularExpression>

namespace orv {

std::optional<TypedDecimalParts> typedDecimalParts(const QString &text)
{
    const QChar mark = g.decimalSeparator == QLatin1String(".") ? u'.' : u',';
    const QChar group = mark == u'.' ? u',' : u'.';
    // With a decimal comma "1.234,5" passes as 1234 and 5, but "12.5" fails because a point must
    // be followed by three digits.
    const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)\\s*(\\d+|\\d{1,3}(?:%1\\d{3})+)?(?:%2(\\d*))?\\s*[%€]?\\s*$")
            .arg(QRegularExpression::escape(QString(group)), QRegularExpression::escape(QString(mark))));
    const QRegularExpressionMatch match = pattern.match(text);
    // Every part of the pattern is optional, so "", "-" and "%" match as well; digits on at least
    // one side of the mark are required here.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return std::nullopt;
    TypedDecimalParts parts;
    parts.negative = match.captured(1) == QLatin1String("-");
    parts.whole = match.captured(2);
    parts.whole.remove(group);
    parts.decimals = match.captured(3);
    return parts;
}

std::optional<double> typedDecimal(const QString &text)
{
    const std::optional<TypedDecimalParts> parts = typedDecimalParts(text);
    if (!parts)
        return std::nullopt;
    QString plain = parts->whole.isEmpty() ? QStringLiteral("0") : parts->whole;
    if (!parts->decimals.isEmpty())
        plain += u'.' + parts->decimals;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return parts->negative ? -v : v;
}

QString typedDecimalRefusal(const QString &text)
{
    const bool pointMark = g.decimalSeparator == QLatin1String(".");
    const QString grouped = pointMark ? QStringLiteral("1,234.56") : QStringLiteral("1.234,56");
    const QString plain = pointMark ? QStringLiteral("1234.56") : QStringLiteral("1234,56");
    return QStringLiteral("„%1“ ist keine Zahl und wurde nicht übernommen.|Bitte so eingeben: %2 oder %3 "
                          "(ein Prozentzeichen dahinter ist erlaubt).")
        .arg(text.trimmed(), grouped, plain);
}

} // namespace orv
