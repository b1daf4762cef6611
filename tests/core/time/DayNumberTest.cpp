/*
 * Day numbers, seconds since 1904, calendar fields and typed texts are converted back and forth
 * here and compared with Qt's own calendar. The parameterised tests run once per zone, one east
 * and one west of GMT, with the clock fixed where the offset in force matters. A zone guard comes
 * first in each of them, since local times built afterwards are read in that zone. The final test
 * covers the offset that is kept between calls.
 */
#include "core/Globals.h"
#include "core/time/ClDate.h"
#include "core/time/TimeBase.h"
#include "tests/core/time/LocalDate.h"
#include "tests/core/time/TimeZoneGuard.h"
#include "tests/support/FakeClock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Times given in UTC name the same moment in both zones, unlike the local times of localDate.
QDateTime utc(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc()); }

// The expected number comes from QDate alone, so the conversions under test are not checked
// against themselves.
int daysSince1904(const QDate &d) { return int(QDate(1904, 1, 1).daysTo(d)); }

// Every zone the date tests run in: the test default and one west of GMT.
class TimeZones : public ::testing::TestWithParam<const char *> {};

} // namespace

TEST_P(TimeZones, DayNumbersRoundTripAtTheEdgesOfTheRange)
{
    test::TimeZoneGuard zone(GetParam());
    test::FakeClock clock(utc(2026, 1, 15)); // winter: the offset of 1904 and 1970 as well
    EXPECT_EQ(localOffsetSeconds(), QByteArray(GetParam()) == "Europe/Berlin" ? 3600 : -18000);
    // The rest counts from this day, so a mismatch here ends the test at once.
    ASSERT_EQ(test::localDate(1904, 1, 1, 12).secs, dateOfDayNumber(0).secs);
    EXPECT_EQ(dayNumberOfDate(test::localDate(1904, 1, 1, 12)), 0);
    // 66 years of 365 days make 24090, and the 17 leap days from 1904 to 1968 bring it to 24107.
    EXPECT_EQ(dayNumberOfDate(test::localDate(1970, 1, 1, 12)), 24107);
    EXPECT_EQ(dateOfDayNumber(24107), test::localDate(1970, 1, 1, 12));
    EXPECT_EQ(secondsOfDate(test::localDate(1904, 1, 1, 0)), 0);
    EXPECT_EQ(dateOfSeconds(0), test::localDate(1904, 1, 1, 0));
    // No date and 1 January 1904 share the number 0, so the number alone cannot tell them apart.
    EXPECT_EQ(dayNumberOfDate(std::nullopt), 0);

    // 19 January 2038 is the last day signed 32-bit Unix seconds can reach, and the day after it
    // lies beyond. Day 65535 is 5 June 2083.
    const QDate days[] = {QDate(1904, 1, 2), QDate(1970, 1, 1), QDate(2038, 1, 19), QDate(2038, 1, 20),
                          QDate(1904, 1, 1).addDays(65535)};
    for (const QDate &day : days) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const auto n = DayNumber(daysSince1904(day));
        const Date date = dateOfDayNumber(n);
        EXPECT_EQ(dayNumberOfDate(date), n);
        EXPECT_EQ(ClDate(date).local().date(), day);
        EXPECT_EQ(dayNumberOfDate(dateOfDayMonthYear(day.day(), day.month(), day.year())), n);
        EXPECT_EQ(yearOfDayNumber(n), day.year());
        EXPECT_EQ(monthOfDayNumber(n), day.month());
        EXPECT_EQ(dayOfDayNumber(n), day.day());
        EXPECT_EQ(dateOfSeconds(secondsOfDate(date)), date);
    }
    EXPECT_EQ(daysSince1904(QDate(1904, 1, 1).addDays(65535)), 65535);
    EXPECT_EQ(QDate(1904, 1, 1).addDays(kFirstOpenEndDay), QDate(2040, 2, 6));
}

// The offset in force now is used for every date, so a day number converts
// to noon only when now and then share the offset; the day stays right all
// the same, also on the days the clocks change.
TEST_P(TimeZones, DaysOfTheClockChangesKeepTheirNumbers)
{
    test::TimeZoneGuard zone(GetParam());
    const bool berlin = QByteArray(GetParam()) == "Europe/Berlin";
    const QDate spring = berlin ? QDate(2026, 3, 29) : QDate(2026, 3, 8);
    const QDate autumn = berlin ? QDate(2026, 10, 25) : QDate(2026, 11, 1);
    // Two moments lie in midwinter and midsummer; the other two fall two hours after Berlin's
    // clocks changed at 01:00 UTC.
    for (const QDateTime &now : {utc(2026, 1, 15), utc(2026, 7, 15), utc(2026, 3, 29, 3), utc(2026, 10, 25, 3)}) {
        test::FakeClock clock(now);
        for (const QDate &change : {spring, autumn}) {
            SCOPED_TRACE((now.toString(Qt::ISODate) + QLatin1Char(' ') + change.toString(Qt::ISODate)).toStdString());
            for (int delta = -1; delta <= 1; ++delta) {
                const QDate day = change.addDays(delta);
                const auto n = DayNumber(daysSince1904(day));
                // This is noon by the wall clock of that day. Reading it with the present offset
                // moves it by an hour at most, which cannot reach midnight.
                const Date noon = dateOfDayMonthYear(day.day(), day.month(), day.year());
                EXPECT_EQ(dayNumberOfDate(noon), n);
                EXPECT_EQ(ClDate(dateOfDayNumber(n)).local().date(), day);
                EXPECT_EQ(dayNumberOfDate(dateOfDayNumber(n)), n);
                // Example for Berlin: with the clock in January, noon is taken as 11:00 UTC, which
                // shows as 13:00 on a summer day. With the clock in July a winter day shows 11:00.
                const int hour = ClDate(dateOfDayNumber(n)).hour();
                EXPECT_TRUE(hour >= 11 && hour <= 13) << hour;
            }
            // Seconds keep their distance across the change.
            const Date before = test::localDate(change.year(), change.month(), change.day(), 0);
            // Six hours are added as elapsed time. In Berlin the wall clock reads 7:00 after them
            // in spring and 5:00 in autumn, but the difference stays 21600 because both ends use
            // one offset.
            const Date after{before.secs + 6 * 3600};
            EXPECT_EQ(secondsOfDate(after) - secondsOfDate(before), 6 * 3600);
        }
    }
}

TEST_P(TimeZones, TodayAndNowFollowTheClock)
{
    test::TimeZoneGuard zone(GetParam());
    // 15:00 UTC is 16:00 in Berlin and 10:00 in New York, so both zones are on the same day.
    test::FakeClock clock(utc(2026, 3, 2, 15));
    EXPECT_EQ(todayDayNumber(), daysSince1904(QDate(2026, 3, 2)));
    const Seconds1904 before = nowSeconds();
    const quint64 ms = msTimer(), us = usTimer();
    clock.advanceMs(1500);
    // The date counts whole seconds, so 1500 ms move it by 1, while the timers below keep the
    // fraction.
    EXPECT_EQ(nowSeconds() - before, 1);
    EXPECT_EQ(msTimer() - ms, 1500u);
    EXPECT_EQ(usTimer() - us, 1500000u);
    sleepMs(250);
    // sleepMs moves the fake clock too: 1500 + 250 = 1750.
    EXPECT_EQ(msTimer() - ms, 1750u);
    EXPECT_EQ(nowSeconds(), secondsOfDate(nowDate()));
}

TEST_P(TimeZones, CalendarDayMonthYearLowersTheDayToTheMonth)
{
    test::TimeZoneGuard zone(GetParam());
    // A day past the month's end falls back to its last day: 29 February in 2024 and 2000, but 28
    // in 2100, which is no leap year. Day 0 is raised to 1.
    const struct {
        int day, month, year;
        QDate expected;
    } cases[] = {
        {31, 2, 2024, QDate(2024, 2, 29)}, {31, 2, 2100, QDate(2100, 2, 28)}, {31, 2, 2000, QDate(2000, 2, 29)},
        {31, 4, 2025, QDate(2025, 4, 30)}, {15, 6, 2025, QDate(2025, 6, 15)}, {0, 1, 2025, QDate(2025, 1, 1)},
    };
    for (const auto &c : cases) {
        const ClDate d(dateOfDayMonthYear(c.day, c.month, c.year));
        EXPECT_EQ(d.local().date(), c.expected);
        // Dates built from day, month and year are set to noon, which leaves room on both sides
        // for a shifted offset.
        EXPECT_EQ(d.hour(), 12);
        EXPECT_EQ(d.minute(), 0);
    }
}

TEST_P(TimeZones, CalendarComponentsWeekdaysAndArithmetic)
{
    test::TimeZoneGuard zone(GetParam());
    const ClDate sunday(*dateOfComponents(2025, 3, 23, 9, 30, 15));
    // Weekdays count from Monday as 0, so Sunday is 6.
    EXPECT_EQ(sunday.weekday(), 6);
    EXPECT_EQ(sunday.year(), 2025);
    EXPECT_EQ(sunday.month(), 3);
    EXPECT_EQ(sunday.day(), 23);
    EXPECT_EQ(sunday.hour(), 9);
    EXPECT_EQ(sunday.minute(), 30);
    EXPECT_EQ(sunday.second(), 15);
    EXPECT_EQ(sunday.weekOfYear(), 12);
    EXPECT_EQ(sunday.weekdayShort(), QStringLiteral("So."));
    EXPECT_EQ(sunday.weekdayLong(), QStringLiteral("Sonntag"));
    EXPECT_EQ(sunday.monthText(), QStringLiteral("März"));
    EXPECT_EQ(ClDate(dateOfDayMonthYear(24, 3, 2025)).weekday(), 0);
    // Weeks follow ISO 8601: 1 January 2021 is a Friday and still belongs to week 53 of 2020.
    EXPECT_EQ(ClDate(dateOfDayMonthYear(1, 1, 2021)).weekOfYear(), 53);

    // Components out of range roll over.
    EXPECT_EQ(ClDate(*dateOfComponents(2025, 13, 1, 0, 0, 0)).local().date(), QDate(2026, 1, 1));
    // 32 March becomes 1 April here, whereas dateOfDayMonthYear would lower the day to the 31st.
    EXPECT_EQ(ClDate(*dateOfComponents(2025, 3, 32, 0, 0, 0)).local().date(), QDate(2025, 4, 1));

    // Adding a day over the spring change keeps the wall-clock time.
    const ClDate saturday(*dateOfComponents(2026, 3, 28, 10, 0, 0));
    const ClDate next(saturday.dateByAddingYears(0, 0, 1, 0, 0, 0));
    EXPECT_EQ(next.local().date(), QDate(2026, 3, 29));
    EXPECT_EQ(next.hour(), 10);
    // Years and months are added first, with the day lowered to fit: 31 January 2024 plus a year
    // and a month is 28 February 2025. Then 2 hours 30 take noon to 14:30.
    const ClDate endOfMonth(ClDate(*dateOfComponents(2024, 1, 31, 12, 0, 0)).dateByAddingYears(1, 1, 0, 2, 30, 0));
    EXPECT_EQ(endOfMonth.local().date(), QDate(2025, 2, 28));
    EXPECT_EQ(endOfMonth.hour(), 14);
    EXPECT_EQ(endOfMonth.minute(), 30);
}

TEST_P(TimeZones, CalendarDatesFromText)
{
    test::TimeZoneGuard zone(GetParam());
    test::FakeClock clock;
    // Without keepTime the result is set to noon; with it the time read is kept, which is midnight
    // when the format has none. 31.02.2024 is refused and not lowered to the 29th.
    const struct {
        const char *text, *format;
        bool keepTime;
        QDateTime expected; // invalid: no date
    } cases[] = {
        {"31.12.2024", "d.M.yyyy", false, QDateTime(QDate(2024, 12, 31), QTime(12, 0))},
        {"31.12.2024", "d.M.yyyy", true, QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
        {"1.2.2025", "d.M.yyyy", false, QDateTime(QDate(2025, 2, 1), QTime(12, 0))},
        {"2025-03-04T08:15:30", "yyyy-MM-dd'T'HH:mm:ss", true, QDateTime(QDate(2025, 3, 4), QTime(8, 15, 30))},
        {"04.03.25", "dd.MM.yy", false, QDateTime(QDate(2025, 3, 4), QTime(12, 0))},
        {"04.03.60", "dd.MM.yy", false, QDateTime(QDate(1960, 3, 4), QTime(12, 0))},
        {"Mar 4, 2025", "MMM d, yyyy", false, QDateTime(QDate(2025, 3, 4), QTime(12, 0))},
        {"keine Zeit", "d.M.yyyy", false, QDateTime()},
        {"31.02.2024", "d.M.yyyy", false, QDateTime()},
        {"", "d.M.yyyy", false, QDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Date> d = dateFromText(QString::fromUtf8(c.text), QString::fromUtf8(c.format), c.keepTime);
        if (!c.expected.isValid()) {
            EXPECT_FALSE(d.has_value());
            continue;
        }
        // The value is read next, so an empty result has to end the test here.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toDateTime(), c.expected);
    }
}

// Both zones observe summer time, which the tests on clock changes rely on.
INSTANTIATE_TEST_SUITE_P(Zones, TimeZones, ::testing::Values("Europe/Berlin", "America/New_York"));

// The offset is kept between calls: it must still follow the clock across a
// transition and a change of the zone within the same minute.
TEST(LocalOffset, FollowsTheTransitionAndTheZone)
{
    test::TimeZoneGuard berlin("Europe/Berlin");
    // The clock starts 30 seconds before the change, so the next step crosses it within a minute.
    test::FakeClock clock(QDateTime(QDate(2026, 3, 29), QTime(0, 59, 30), QTimeZone::utc()));
    EXPECT_EQ(localOffsetSeconds(), 3600);
    clock.advanceSeconds(30); // 01:00 UTC: summer time begins
    EXPECT_EQ(localOffsetSeconds(), 7200);
    {
        test::TimeZoneGuard newYork("America/New_York");
        // The moment is unchanged, but New York has been on summer time since 8 March. When the
        // block ends the guard brings Berlin back.
        EXPECT_EQ(localOffsetSeconds(), -14400);
    }
    EXPECT_EQ(localOffsetSeconds(), 7200);
}
