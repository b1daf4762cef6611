/*
 * Turns hand-typed text into a calendar day or a German refusal sentence. partsOf matches the text
 * against two patterns and completes the year through fullYear; readTypedDate then checks that the
 * day exists and fits the day numbers. hasTypedDateForm stops after the pattern match, so it
 * accepts a day such as 31.2.
 */
#include "core/time/TypedDate.h"

#include "core/time/TimeBase.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QRegularExpression>

namespace orv {

namespace {

struct Parts {
    int day = 0, month = 0, year = 0;
    bool ok = false;
};

// Two digits first join this century, then shift by 100 years if outside the window. In 2025, "26"
// becomes 2026, while "50" becomes 2050, exceeds 2045 and ends as 1950.
int fullYear(const QString &digits, int defaultYear)
{
    if (digits.isEmpty())
        return defaultYear;
    const int y = digits.toInt();
    if (digits.size() == 4)
        return y;
    // The same window as a two-digit year of an imported text.
    const int thisYear = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).date().year();
    int year = thisYear / 100 * 100 + y;
    if (year > thisYear + 20)
        year -= 100;
    else if (year < thisYear - 80)
        year += 100;
    return year;
}

Parts partsOf(const QString &text, int defaultYear)
{
    // The year and its leading point are optional separately, so "15.10." and "15.10" both leave
    // the third capture empty and take the default year.
    static const QRegularExpression pointed(QStringLiteral("^(\\d{1,2})[.,](\\d{1,2})(?:[.,](\\d{2}|\\d{4})?)?$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = pointed.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), fullYear(m.captured(3), defaultYear), true};
}

} // namespace

QString typedDateForms()
{
    return QStringLiteral("Bitte als Tag.Monat.Jahr eingeben, z. B. 15.10.2026 oder 15.10.26, "
                          "oder ohne Punkte als TTMMJJ (151026) oder TTMMJJJJ (15102026).");
}

// The year 2000 is a mere filler; only `ok` is read.
bool hasTypedDateForm(const QString &text) { return partsOf(text, 2000).ok; }

TypedDate readTypedDate(const QString &text, int defaultYear)
{
    const QString shown = text.trimmed();
    const Parts p = partsOf(text, defaultYear);
    if (!p.ok)
        return {{}, QStringLiteral("„%1“ ist kein Datum.").arg(shown)};
    const QDate day(p.year, p.month, p.day);
    if (!day.isValid())
        return {{}, QStringLiteral("„%1“ ist kein Tag des Kalenders.").arg(shown)};
    // Reached only with a real day, so the clamping in dateOfDayMonthYear does not turn a mistyped
    // day into another one.
    if (!dayNumberFits(dateOfDayMonthYear(day.day(), day.month(), day.year())))
        return {{},
                QStringLiteral("„%1“ liegt außerhalb der Jahre 1904 bis %2.").arg(shown).arg(yearOfDayNumber(65535))};
    return {day, {}};
}

} // namespace orv
