#include "bookkeeping/RegelBooking.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/Konten.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/Period.h"

#include <QDate>
#include <array>

namespace orv {

namespace {

const QString kLastBooked = QStringLiteral("RegelLastBuchDate");

// The periods in months of the intervals 0-5, and the month offsets of
// each within a year (99 never matches; the quarterly row repeats its
// first offset).
constexpr std::array<quint16, 6> kPeriods = {1, 2, 3, 6, 12, 99};
constexpr std::array<std::array<quint16, 12>, 6> kOffsets = {{
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 2, 4, 6, 8, 10, 99, 99, 99, 99, 99, 99},
    {0, 3, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 6, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99},
    {0, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99},
    {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99},
}};

DayNumber dayOf(int year, int month, int day) { return dayNumberOfDate(dateOfDayMonthYear(day, month, year)); }

// Whether the month has begun by the day. Compared as year and month: day
// numbers wrap after the last one, so a walk up to the open end would
// never stop.
bool monthBegunBy(int year, int month, DayNumber end)
{
    const int endYear = yearOfDayNumber(end);
    return year < endYear || (year == endYear && month <= monthOfDayNumber(end));
}

// Whether the booking day of a month of the year lies in the run's period
// (a day past the last day number has wrapped into another year).
bool inRun(DayNumber day, int year, DayNumber start, DayNumber end)
{
    return day >= start && day <= end && yearOfDayNumber(day) == year;
}

// What a run over the period would book without asking: the bookings of
// the months not yet booked, and the number of rules that make them.
struct PlannedRun {
    qint64 bookings = 0;
    qint64 rules = 0;
};

PlannedRun planRun(DayNumber start, DayNumber end)
{
    const ClBuchung &s = *ClBuchung::adr4c();
    PlannedRun plan;
    for (qint64 r = 0, n = s.count(BuchTable::Regeln); r < n; ++r) {
        const BuchStruct &rule = s.buch(r, BuchTable::Regeln);
        if (rule.deleted())
            continue;
        const qint64 lastBooked = dicLong(s.buchDic(r, BuchTable::Regeln), kLastBooked);
        qint64 mine = 0;
        for (int year = yearOfDayNumber(start), month = monthOfDayNumber(start); monthBegunBy(year, month, end);
             year += month / 12, month = month % 12 + 1) {
            const DayNumber day = isRegelDue(rule, month, year) ? regelBuchDay(rule, month, year) : 0;
            mine += inRun(day, year, start, end) && day > lastBooked ? 1 : 0;
        }
        plan.bookings += mine;
        plan.rules += mine > 0 ? 1 : 0;
    }
    return plan;
}

// A day of the run with its full year: the question names the period
// "all" too, whose first day (1 January 1904) the usual date text leaves
// empty and whose last it gives with two digits of its year.
QString runDayText(DayNumber day)
{
    return fmt("%02ld.%02ld.%ld", qint64(dayOfDayNumber(day)), qint64(monthOfDayNumber(day)),
               qint64(yearOfDayNumber(day)));
}

// More than ten years of monthly bookings per rule is asked for first (a
// period such as "all" would otherwise fill the journal for decades).
constexpr qint64 kSensibleBookingsPerRule = 120;

bool confirmLargeRun(DayNumber start, DayNumber end)
{
    const PlannedRun plan = planRun(start, end);
    if (plan.bookings <= kSensibleBookingsPerRule * plan.rules)
        return true;
    return askBox(fmt("|Die regelmäßigen Buchungen vom %@ bis %@||ergeben %@ von %@.||"
                      "Wirklich alle buchen?",
                      runDayText(start), runDayText(end), countText(plan.bookings, QStringLiteral("Buchung"), QStringLiteral("Buchungen")),
                      countText(plan.rules, QStringLiteral("Regel"), QStringLiteral("Regeln"))),
                  QStringLiteral("Abbrechen"), QString(), QStringLiteral("Buchen")) == 2 &&
           !boxesDismissed();
}

} // namespace

QString regelIntervalText(int interval)
{
    static const char *const texts[] = {"1M", "2M", "3M", "6M", "1J", "1x"};
    return interval >= 0 && interval < 6 ? QString::fromLatin1(texts[interval]) : QString();
}

bool isRegelDue(const BuchStruct &rule, int month, int year)
{
    const int interval = rule.interval();
    if (interval > 5 || rule.date() == 0)
        return false;
    if (interval == 5)
        return monthOfDayNumber(rule.date()) == month && yearOfDayNumber(rule.date()) == year;
    const int m0 = monthOfDayNumber(rule.date()) - 1;
    const int phase = m0 % kPeriods[size_t(interval)];
    for (const quint16 offset : kOffsets[size_t(interval)])
        if (phase + offset == month - 1)
            return true;
    return false;
}

DayNumber regelBuchDay(const BuchStruct &rule, int month, int year)
{
    const int length = QDate(year, month, 1).daysInMonth();
    return dayOf(year, month, qMin(dayOfDayNumber(rule.date()), length));
}

bool isRegelPending(const BuchStruct &rule, const Dict &ruleDic, int month, int year)
{
    if (rule.deleted() || !isRegelDue(rule, month, year) || !dicHas(ruleDic, kLastBooked))
        return false;
    return dicLong(ruleDic, kLastBooked) < regelBuchDay(rule, month, year);
}

qint64 dueRegelCount(int month, int year)
{
    ClBuchung &s = *ClBuchung::adr4c();
    qint64 due = 0;
    for (qint64 i = 0, n = s.count(BuchTable::Regeln); i < n; ++i)
        due += isRegelPending(s.buch(i, BuchTable::Regeln), s.buchDic(i, BuchTable::Regeln), month, year) ? 1 : 0;
    return due;
}

qint64 bookRegel(qint64 ruleIndex, DayNumber day)
{
    ClBuchung &s = *ClBuchung::adr4c();
    if (ruleIndex < 0 || ruleIndex >= s.count(BuchTable::Regeln))
        return -1;
    const BuchStruct rule = s.buch(ruleIndex, BuchTable::Regeln);
    const Dict ruleDic = s.buchDic(ruleIndex, BuchTable::Regeln);
    const qint64 index = s.newBuchung(&rule, ruleDic, true, BuchTable::Buchungen);
    if (index < 0)
        return -1;
    BuchStruct &b = s.buch(index);
    b.setMark(false);
    b.setDate(day);
    b.setBuch_nr(s.nextFreeBuchNr(yearOfDayNumber(day)));
    const qint64 placed = s.resortBuchung(BuchTable::Buchungen, index);
    // A later day already remembered stays: its month must not look unbooked.
    if (dicLong(ruleDic, kLastBooked) < day)
        setDicLong(ruleDic, kLastBooked, day);
    s.setBuchungChanged(ruleIndex, BuchTable::Regeln);
    return placed;
}

int runRegeln(DayNumber start, DayNumber end)
{
    ClBuchung &s = *ClBuchung::adr4c();
    if (!confirmLargeRun(start, end))
        return -1;
    const int firstYear = yearOfDayNumber(start), firstMonth = monthOfDayNumber(start);
    int result = 0;
    for (qint64 r = 0; r < s.count(BuchTable::Regeln) && result == 0; ++r) {
        for (int year = firstYear, month = firstMonth; monthBegunBy(year, month, end);
             year += month / 12, month = month % 12 + 1) {
            const BuchStruct &rule = s.buch(r, BuchTable::Regeln);
            const Dict ruleDic = s.buchDic(r, BuchTable::Regeln);
            if (rule.deleted())
                break;
            if (!isRegelDue(rule, month, year))
                continue;
            const DayNumber day = regelBuchDay(rule, month, year);
            const QString name = dicString(ruleDic, QStringLiteral("Name"));
            bool skip = false;
            if (dicHas(ruleDic, kLastBooked) && dicLong(ruleDic, kLastBooked) >= day) {
                // Escape (and a stop of the program) answers "Abbrechen":
                // nothing is booked twice without the user asking for it.
                const int answer = askBox(fmt("|%@ (%@)||wurde schon bis zum %@ gebucht", name, dayNumberText(day, 1),
                                              dayNumberText(DayNumber(dicLong(ruleDic, kLastBooked)), 1)),
                                          QStringLiteral("Abbrechen"), QStringLiteral("Nochmal"),
                                          QStringLiteral("Überspringen"));
                if (answer == 1 || boxesDismissed()) {
                    result = -1;
                    break;
                }
                skip = answer == 3;
            }
            const int finalYear = yearOfDayNumber(rule.date()), finalMonth = monthOfDayNumber(rule.date());
            bool remove = false;
            if (finalYear < year || (finalYear == year && finalMonth <= month))
                remove = askBox(fmt("%@||ist im %@ %ld fertig abgeschrieben", name, periodKindName(finalMonth),
                                    qint64(finalYear)),
                                QStringLiteral("Nicht löschen"), QString(), QStringLiteral("Löschen")) == 2;
            if (boxesDismissed()) {
                result = -1;
                break;
            }
            if (!skip && inRun(day, year, start, end))
                bookRegel(r, day);
            if (remove) {
                s.deleteBuchung(r, true, BuchTable::Regeln);
                break;
            }
        }
    }
    s.calcDisp(1);
    ClRegel::adr4c()->calcDisp(1);
    recalcKonten(false);
    return result;
}

int runRegelnForChosenPeriod()
{
    qint64 start = prefLong(QStringLiteral("TimeStart"), 0);
    qint64 end = prefLong(QStringLiteral("TimeEnd"), kOpenEndDay);
    qint64 kind = prefLong(QStringLiteral("Zeitraum"), 0);
    qint64 year = prefLong(QStringLiteral("AktJahr"), 0);
    if (!choosePeriod(&start, &end, &kind, &year, false, false))
        return -1;
    return runRegeln(DayNumber(start), DayNumber(qMin<qint64>(end, kOpenEndDay)));
}

} // namespace orv
