/*
 * Turns number text into hundredths by working on its digits, with one reader for typed input and
 * one for import fields. Each splits the text into sign, whole digits and decimals in its own way,
 * then hands them to hundredthsOfDigits, which applies the shared checks on decimals and range.
 * The resulting verdict decides between a value and a refusal text worded for that reader.
 */
#include "core/money/TypedHundredths.h"

#include "core/money/AmountText.h"
#include "core/money/InputLimits.h"
#include "core/text/TypedDecimal.h"

#include <QRegularExpression>

namespace orv {

namespace {

// Ambiguous arises only in fileHundredths; the other verdicts are shared by both readers.
enum class Verdict { Taken, NoNumber, TooManyDecimals, BeyondLimit, Ambiguous };

qint64 lowest(HundredthsKind kind)
{
    switch (kind) {
    case HundredthsKind::MoneyAmount: return -kMaxInputAmount;
    case HundredthsKind::PieceQuantity: return -kMaxInputQuantity;
    case HundredthsKind::Percent: return 0;
    }
    return 0;
}

qint64 highest(HundredthsKind kind)
{
    switch (kind) {
    case HundredthsKind::MoneyAmount: return kMaxInputAmount;
    case HundredthsKind::PieceQuantity: return kMaxInputQuantity;
    case HundredthsKind::Percent: return kMaxInputPercent;
    }
    return 0;
}

// The whole digits and decimals as hundredths, from the digits themselves
// (no double in between, so nothing rounds and nothing wraps).
Verdict hundredthsOfDigits(bool negative, QString whole, QString decimals, HundredthsKind kind, qint64 *value)
{
    // Zeros after the second decimal carry no value, so "1,500" is read as 1,50, while "1,505" is
    // refused.
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (decimals.size() > 2)
        return Verdict::TooManyDecimals;
    // Leading zeros go before the length check, so a long run of them does not count as a large
    // number. One digit is kept for a plain zero.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Every limit lies below 10^10 whole units.
    if (whole.size() > 12)
        return Verdict::BeyondLimit;
    // At most 12 digits remain, so the conversion and the multiplication by 100 fit easily into 64
    // bits. The whole part may be empty, as in ",5".
    const qint64 units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Padding makes a single decimal count as tenths: "5" becomes "500", cut to "50", so 50
    // hundredths; no decimals give 0.
    const qint64 cents = (decimals + QStringLiteral("00")).left(2).toLongLong();
    const qint64 magnitude = units * 100 + cents;
    const qint64 v = negative ? -magnitude : magnitude;
    // The sign is applied before this check, so a negative percentage falls below the lower limit
    // of 0.
    if (v < lowest(kind) || v > highest(kind))
        return Verdict::BeyondLimit;
    *value = v;
    return Verdict::Taken;
}

QString kindPlural(HundredthsKind kind)
{
    switch (kind) {
    case HundredthsKind::MoneyAmount: return QStringLiteral("Beträge");
    case HundredthsKind::PieceQuantity: return QStringLiteral("Mengen");
    case HundredthsKind::Percent: return QStringLiteral("Prozentsätze");
    }
    return QString();
}

} // namespace

QString hundredthsRangeText(HundredthsKind kind)
{
    const QString suffix = kind == HundredthsKind::Percent ? QStringLiteral(" %") : QString();
    return amountText(lowest(kind), QString(), true) + suffix + QStringLiteral(" bis ") +
           amountText(highest(kind), QString(), true) + suffix;
}

std::optional<qint64> typedHundredths(const QString &text, HundredthsKind kind, QString *refusal)
{
    const std::optional<TypedDecimalParts> parts = typedDecimalParts(text);
    qint64 value = 0;
    const Verdict verdict =
        parts ? hundredthsOfDigits(parts->negative, parts->whole, parts->decimals, kind, &value) : Verdict::NoNumber;
    if (verdict == Verdict::Taken)
        return value;
    // The caller's text is written only on refusal; after a success it keeps whatever it held
    // before.
    if (refusal) {
        const QString shown = text.trimmed();
        if (verdict == Verdict::NoNumber)
            *refusal = typedDecimalRefusal(text);
        else if (verdict == Verdict::TooManyDecimals)
            *refusal = QStringLiteral("„%1“ hat mehr als zwei Nachkommastellen und wurde nicht übernommen.|"
                                      "Bitte auf Hundertstel gerundet eingeben.")
                           .arg(shown);
        else
            *refusal = QStringLiteral("„%1“ liegt außerhalb des erlaubten Bereichs und wurde nicht übernommen.|"
                                      "%2 sind von %3 erlaubt.")
                           .arg(shown, kindPlural(kind), hundredthsRangeText(kind));
    }
    return std::nullopt;
}

std::optional<qint64> fileHundredths(const QString &text, HundredthsKind kind, QString *refusal)
{
    const QString field = text.trimmed();
    // An empty field is a value, not a refusal, so callers cannot tell it from a written 0.
    if (field.isEmpty())
        return 0;
    static const QRegularExpression commaForm(
        QStringLiteral("^([+-]?)\\s*(\\d+|\\d{1,3}(?:\\.\\d{3})+)?(?:,(\\d*))?\\s*[%€]?$"));
    static const QRegularExpression pointForm(QStringLiteral("^([+-]?)\\s*(\\d*)\\.(\\d*)\\s*[%€]?$"));
    static const QRegularExpression groupedOnly(QStringLiteral("^[+-]?\\s*[1-9]\\d{0,2}(?:\\.\\d{3})+\\s*[%€]?$"));
    Verdict verdict = Verdict::NoNumber;
    qint64 value = 0;
    // This test has to come first, because commaForm would also accept "1.000" and silently read
    // it as one thousand.
    if (groupedOnly.match(field).hasMatch()) {
        verdict = Verdict::Ambiguous;
    } else {
        QRegularExpressionMatch m = commaForm.match(field);
        if (!m.hasMatch())
            m = pointForm.match(field);
        // Both patterns also match text without digits, such as a lone sign or comma; that stays
        // NoNumber.
        if (m.hasMatch() && !(m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
            QString whole = m.captured(2);
            // Drops the grouping points that commaForm captured along with the digits: "1.299"
            // becomes "1299".
            whole.remove(u'.');
            verdict = hundredthsOfDigits(m.captured(1) == QLatin1String("-"), whole, m.captured(3), kind, &value);
        }
    }
    if (verdict == Verdict::Taken)
        return value;
    if (refusal) {
        switch (verdict) {
        case Verdict::NoNumber: *refusal = QStringLiteral("„%1“ ist keine Zahl").arg(field); break;
        case Verdict::TooManyDecimals:
            *refusal = QStringLiteral("„%1“ hat mehr als zwei Nachkommastellen").arg(field);
            break;
        case Verdict::BeyondLimit:
            *refusal = QStringLiteral("„%1“ liegt außerhalb von %2").arg(field, hundredthsRangeText(kind));
            break;
        case Verdict::Ambiguous:
            *refusal = QStringLiteral("„%1“ ist mehrdeutig (Tausenderpunkt oder Dezimalpunkt): bitte ohne Punkt "
                                      "oder mit Komma schreiben (1000 oder 1.000,00)")
                           .arg(field);
            break;
        case Verdict::Taken: break;
        }
    }
    return std::nullopt;
}

} // namespace orv
