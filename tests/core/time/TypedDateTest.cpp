/*
 * A table of typed texts goes through readTypedDate, and each result is compared as a pair: a
 * valid day with an empty refusal, or an invalid day with the message for the user.
 */
#include "core/time/TypedDate.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace orv;

// Every form an office types, and what is not a date, each refusal quoting
// the text as typed; a text without a year takes the given one.
TEST(TypedDate, TheFormsOfficesTypeAndTheRefusals)
{
    test::FakeClock clock; // 2 March 2026
    // Digits without separators need six or eight places, so seven are refused. With this clock
    // the year 46 means 2046 and 47 means 1947. Refusals differ by cause: not a date at all, a day
    // the calendar lacks, or a year out of range.
    const struct {
        const char *typed;
        QDate day; // invalid: refused
        const char *refusal;
    } cases[] = {
        {"15.10.2026", QDate(2026, 10, 15), ""},
        {"15.10.26", QDate(2026, 10, 15), ""},
        {"1.3.27", QDate(2027, 3, 1), ""},
        {"15,10,2026", QDate(2026, 10, 15), ""},
        {"15.10.", QDate(2025, 10, 15), ""},
        {" 15.10 ", QDate(2025, 10, 15), ""},
        {"010226", QDate(2026, 2, 1), ""},
        {"01022026", QDate(2026, 2, 1), ""},
        {"311299", QDate(1999, 12, 31), ""},
        {"010146", QDate(2046, 1, 1), ""},
        {"010147", QDate(1947, 1, 1), ""},
        {"+3", {}, "„+3“ ist kein Datum."},
        {"3", {}, "„3“ ist kein Datum."},
        {"-1", {}, "„-1“ ist kein Datum."},
        {"heute", {}, "„heute“ ist kein Datum."},
        {"0102026", {}, "„0102026“ ist kein Datum."},
        {"15.10.202", {}, "„15.10.202“ ist kein Datum."},
        {"31.02.2026", {}, "„31.02.2026“ ist kein Tag des Kalenders."},
        {"310226", {}, "„310226“ ist kein Tag des Kalenders."},
        {"15.13.2026", {}, "„15.13.2026“ ist kein Tag des Kalenders."},
        {"01.01.1900", {}, "„01.01.1900“ liegt außerhalb der Jahre 1904 bis 2083."},
    };
    for (const auto &c : cases) {
        // The year passed differs from the clock's 2026, so "15.10." shows that the argument fills
        // the gap.
        const TypedDate read = readTypedDate(QString::fromUtf8(c.typed), 2025);
        EXPECT_EQ(read.day, c.day) << c.typed;
        EXPECT_EQ(read.refusal, QString::fromUtf8(c.refusal)) << c.typed;
    }
}
