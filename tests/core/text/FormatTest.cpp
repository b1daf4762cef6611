/*
 * Checks fmt, which fills printf-style placeholders plus %@ for strings and values, covering
 * widths, signs, hex digits and the limits of 64-bit integers.
 */
#include "core/text/Format.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace orv;

TEST(Format, PlaceholdersOfTheProgramTexts)
{
    // A German default locale would write a decimal comma; the points expected below show that fmt
    // does not follow it.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(fmt("Load Nib: %@ %lld ms", "Main", qint64(12)), QStringLiteral("Load Nib: Main 12 ms"));
    EXPECT_EQ(fmt("%ld.%ld%@", 15, 5, QStringLiteral(".0")), QStringLiteral("15.5.0"));
    EXPECT_EQ(fmt("Faktur %lX geändert", 0xAB12), QStringLiteral("Faktur AB12 geändert"));
    EXPECT_EQ(fmt("%08lX|%-4d|%4d|%+d", 0x1F, 7, 7, 7), QStringLiteral("0000001F|7   |   7|+7"));
    // 2.25 is exact in binary, so the tie rounds to the even digit, 2.2, and is then padded to
    // five characters.
    EXPECT_EQ(fmt("%.2f %5.1f %g", 1234.5, 2.25, 0.5), QStringLiteral("1234.50   2.2 0.5"));
    EXPECT_EQ(fmt("100%% %d", -3), QStringLiteral("100% -3"));
    EXPECT_EQ(fmt("%@ und %@", "a"), QStringLiteral("a und ")); // a missing argument is empty
    EXPECT_EQ(fmt("%@", Value(qint64(5))), QStringLiteral("5"));
    EXPECT_EQ(fmt("%lu", quint64(18446744073709551615ULL)), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(fmt("%ld", std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}
