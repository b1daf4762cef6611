/*
 * Dates, day numbers and seconds since 1904 are turned into text in each numbered style and
 * compared with fixed German or English wording. A fake clock and a time zone guard set the
 * surroundings, because the conversion from a day number depends on both. The last test guards the
 * text kept between calls by comparing it with a conversion through the date.
 */
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "tests/core/time/LocalDate.h"
#include "tests/core/time/TimeZoneGuard.h"
#include "tests/support/FakeClock.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace orv;

TEST(DateText, EveryStyleInGerman)
{
    test::FakeClock clock;
    const Date d = test::localDate(2024, 12, 31, 12);
    // Style 0 and numbers outside 1 to 6 give an empty text. Style 6 uses English month names and
    // puts Jx between the day and its ordinal ending.
    const struct {
        int style;
        const char *expected;
    } cases[] = {
        {0, ""},
        {1, "31.12.24"},
        {2, "31.12.2024"},
        {3, "31. Dezember 2024"},
        {4, "Dienstag, 31. Dezember 2024"},
        {5, "31.12."},
        {6, "31Jxst December 2024"},
        {7, ""},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dateText(d, c.style), QString::fromUtf8(c.expected)) << c.style;
    // Day and month are padded to two digits in style 5.
    EXPECT_EQ(dateText(test::localDate(2025, 4, 3, 12), 5), QStringLiteral("03.04."));
    EXPECT_EQ(dateText(test::localDate(2025, 3, 22, 12), 6), QStringLiteral("22Jxnd March 2025"));
}

TEST(DateText, EnglishOrdinals)
{
    // The days 11 to 13 take th although they end in 1, 2 and 3; 21 to 23 go by their last digit
    // again.
    const struct {
        int day;
        const char *expected;
    } cases[] = {{1, "1Jxst"},   {2, "2Jxnd"},   {3, "3Jxrd"},   {4, "4Jxth"},   {11, "11Jxth"}, {12, "12Jxth"},
                 {13, "13Jxth"}, {21, "21Jxst"}, {22, "22Jxnd"}, {23, "23Jxrd"}, {30, "30Jxth"}, {31, "31Jxst"}};
    for (const auto &c : cases)
        EXPECT_EQ(dateText(test::localDate(2025, 1, c.day, 12), 6),
                  QString::fromUtf8(c.expected) + QStringLiteral(" January 2025"));
}

TEST(DateText, NoDateAndDayZeroGiveNothing)
{
    for (const char *zone : {"Europe/Berlin", "America/New_York"}) {
        test::TimeZoneGuard guard(zone);
        // These times carry no zone and so mean local time, which is why the guard is set before
        // they are made. January and July give both offsets of each zone.
        for (const QDateTime &now :
             {QDateTime(QDate(2026, 1, 10), QTime(9, 0)), QDateTime(QDate(2026, 7, 10), QTime(9, 0))}) {
            test::FakeClock clock(now);
            for (int style = 0; style <= 6; ++style) {
                // Day number 0 converts to a date, yet it stands for no date and must give no
                // text, whatever the offset does to its time.
                EXPECT_EQ(dateText(dateOfDayNumber(0), style), QString()) << zone << style;
                EXPECT_EQ(dayNumberText(0, style), QString());
                EXPECT_EQ(dateText(std::nullopt, style), QString());
            }
            // Day 1 is 2 January 1904, the first day that has a text.
            EXPECT_EQ(dayNumberText(1, 5), QStringLiteral("02.01.")) << zone;
            EXPECT_EQ(timeText(std::nullopt, 0), QString());
        }
    }
}

TEST(DateText, TimesAndSeconds)
{
    test::FakeClock clock;
    const Date d = test::localDate(2025, 3, 4, 8, 5, 9);
    EXPECT_EQ(timeText(d, 0), QStringLiteral("08:05"));
    EXPECT_EQ(timeText(d, 1), QStringLiteral("08:05:09"));
    // Only the beginning is compared; what follows the space is left open.
    EXPECT_TRUE(timeText(d, 2).startsWith(QStringLiteral("08:05:09 ")));
    EXPECT_EQ(timeText(d, -1), QString());
    const Seconds1904 s = secondsOfDate(d);
    EXPECT_EQ(secondsDateText(s, 2), QStringLiteral("04.03.2025"));
    EXPECT_EQ(secondsTimeText(s, 0), QStringLiteral("08:05"));
}

// A day's text is kept between calls: asked again it is the text made anew,
// also after the zone, the clock's day or the locale changed in between.
TEST(DateText, ADayKeptGivesTheTextMadeAnew)
{
    // The default locale belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const QLocale before;
    // The days run from 3 January 1904 to 1 January 2028 and include days in both winter and
    // summer time.
    const DayNumber days[] = {2, 366, 44561, 44660, 44861, 45291};
    for (const char *zone : {"Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
        test::TimeZoneGuard guard(zone);
        for (const QDateTime &now :
             {QDateTime(QDate(2026, 1, 10), QTime(23, 59)), QDateTime(QDate(2026, 7, 10), QTime(0, 30))}) {
            test::FakeClock clock(now);
            for (const QLocale &locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English)}) {
                QLocale::setDefault(locale);
                // The second round asks for the same days under unchanged conditions, so a kept
                // text can be used, while the first round follows a change of zone, clock or
                // locale.
                for (int round = 0; round < 2; ++round)
                    for (const DayNumber n : days)
                        for (int style = 1; style <= 6; ++style)
                            EXPECT_EQ(dayNumberText(n, style), dateText(dateOfDayNumber(n), style))
                                << zone << " " << n << " " << style;
            }
        }
    }
    QLocale::setDefault(before);
}
