/*
 * Pins down how numbers and byte strings are converted to and from text. parseDecimal is lenient
 * and returns whatever number it can read at the start, while typedDecimal accepts a complete,
 * well-formed number or nothing. In the other direction, decimalTextOfHundredths has to give the
 * same text as decimalText does for the same value. These functions follow g.decimalSeparator, so
 * each number test sets it before converting. The byte string tests cover Mac Roman conversion and
 * a bounded comparison that ignores ASCII case.
 */
#include "core/text/DecimalText.h"
#include "core/text/TypedDecimal.h"
#include "core/Globals.h"
#include "core/text/ByteStrings.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace orv;

// The German number forms, in and out, in one table.
TEST(DecimalText, GermanNumbers)
{
    g.decimalSeparator = QStringLiteral(",");
    // A point groups thousands only when the grouping fits: 1.234,56 is 1234.56, but 1.234 without
    // a comma is read as a decimal point. Reading stops at the first character that no longer
    // fits, so 12.5,3 gives 12.5, 1,234.56 gives 1.234 and 2e gives 2. Text without a leading
    // number gives 0.
    const struct {
        const char *typed;
        double value;
    } in[] = {
        {"12,5", 12.5},       {"12.5", 12.5},   {"1.234,56", 1234.56}, {"-1.234.567,8", -1234567.8},
        {"  7,25 EUR", 7.25}, {"1.234", 1.234}, {"12.5,3", 12.5},      {"1,234.56", 1.234},
        {"abc", 0.0},         {"", 0.0},        {",5", 0.5},           {"+3", 3.0},
        {"2e3", 2000.0},      {"2e", 2.0},      {"1.23,4", 1.23},      {"-", 0.0},
    };
    for (const auto &c : in)
        EXPECT_DOUBLE_EQ(parseDecimal(QString::fromUtf8(c.typed)), c.value) << c.typed;
    EXPECT_EQ(parseDecimal(QString()), 0.0);

    // Output has at most twelve significant digits and drops trailing zeros. This hides binary
    // rounding: 0.1 + 0.2 is slightly more than 0.3 but shows as 0,3.
    const struct {
        double value;
        const char *shown;
    } out[] = {
        {1234.5, "1234,5"}, {0.1 + 0.2, "0,3"}, {-0.5, "-0,5"}, {100.0, "100"}, {1.0 / 3.0, "0,333333333333"},
        {0.0, "0"},
    };
    for (const auto &c : out)
        EXPECT_EQ(decimalText(c.value).toStdString(), c.shown);
    EXPECT_EQ(localizeDecimalPoint(QStringLiteral("19.00 %")), QStringLiteral("19,00 %"));

    g.decimalSeparator = QStringLiteral(".");
    EXPECT_EQ(decimalText(1234.5), QStringLiteral("1234.5"));
}

// Hundredths made from the integer read as the decimal text of their
// value: at the edges (the sign, a tenth, a hundredth, the last exact
// digit and beyond) and over random ones, with either separator.
TEST(DecimalText, HundredthsReadAsTheDecimalTextOfTheirValue)
{
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(5);
    // 999'999'999'999 hundredths is 9999999999.99, which just fits twelve digits;
    // -1'000'000'000'001 needs thirteen, so there the text must round just as decimalText does.
    // The smallest value is min() + 1, whose magnitude still fits into qint64, unlike that of
    // min().
    std::vector<qint64> values = {0,
                                  1,
                                  -1,
                                  5,
                                  10,
                                  -50,
                                  99,
                                  100,
                                  -100,
                                  1900,
                                  123456,
                                  -123405,
                                  999'999'999'999,
                                  -999'999'999'999,
                                  1'000'000'000'000,
                                  -1'000'000'000'001,
                                  123'456'789'012'345,
                                  std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::min() + 1};
    for (int k = 0; k < 2000; ++k) {
        const qint64 v = qint64(random() % 2'000'000'000'000) - 1'000'000'000'000;
        // The shift by 0 to 39 bits spreads the values over all magnitudes. Without it nearly all
        // of them would have eleven or more digits, and small amounts would hardly be tried.
        values.push_back(v >> (k % 40));
    }
    for (const char *separator : {",", "."}) {
        g.decimalSeparator = QString::fromUtf8(separator);
        for (const qint64 v : values)
            ASSERT_EQ(decimalTextOfHundredths(v), decimalText(double(v) / 100.0)) << v << separator;
    }
    g.decimalSeparator = QStringLiteral(",");
    // A value below one needs its zeros filled in, while 123450 loses the final zero of its two
    // decimals.
    EXPECT_EQ(decimalTextOfHundredths(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(decimalTextOfHundredths(123450), QStringLiteral("1234,5"));
}

TEST(ByteStrings, MacRomanCStrings)
{
    // A limit of 0 means no limit; the call with 3 below cuts Kunde to Kun.
    const QByteArray bytes = macRomanCString(QStringLiteral("Größe €"), 0);
    // The literal is split because the e would otherwise be read as another hex digit of the \xa7
    // escape.
    EXPECT_EQ(bytes, QByteArray("Gr\x9a\xa7"
                                "e \xdb"));
    EXPECT_EQ(stringFromMacRoman(bytes), QStringLiteral("Größe €"));
    // Decoding stops at the first NUL even though the array goes on, as for a C string.
    EXPECT_EQ(stringFromMacRoman(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
    EXPECT_EQ(macRomanCString(QStringLiteral("Kunde"), 3), QByteArray("Kun"));
    EXPECT_EQ(macRomanCString(QString(), 0), QByteArray(""));

    // A character that Mac Roman lacks becomes a question mark and the user is told in a box. The
    // expected step must be queued before the conversion runs, and no pending step afterwards
    // proves that the box appeared.
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("kann nicht in C-String konvertiert werden"), QStringLiteral("OK"));
    EXPECT_EQ(macRomanCString(QStringLiteral("Preis ₿ 5"), 0), QByteArray("Preis ? 5"));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(ByteStrings, UpperCaseComparison)
{
    QByteArray b("abc-xyz\xe4");
    // Only ASCII letters change; the byte \xe4 stays, whatever letter it stands for in some
    // encoding.
    upperAsciiInPlace(b);
    EXPECT_EQ(b, QByteArray("ABC-XYZ\xe4"));
    EXPECT_EQ(compareUpperN("abc", "ABD", 2), 0);
    EXPECT_LT(compareUpperN("abc", "ABD", 3), 0);
    EXPECT_GT(compareUpperN("abd", "ABC", 3), 0);
    // The bytes after the NUL differ, yet the result is equal: comparison ends at a NUL that both
    // sides share. In the next case only one side has ended, and the shorter one sorts first.
    EXPECT_EQ(compareUpperN(QByteArray("ab\0x", 4), QByteArray("AB\0y", 4), 4), 0);
    EXPECT_LT(compareUpperN("ab", "abc", 10), 0);
    // The two differ at byte 256, an a against a b, which lies just past the cap, so a limit of
    // 300 still reports them equal.
    EXPECT_EQ(compareUpperN(QByteArray(300, 'a'), QByteArray(255, 'A') + "b", 300), 0); // at most 255
}

// What an amount, percentage or quantity field takes: German forms only;
// the rest is refused rather than read as part of a number.
TEST(DecimalText, TypedNumbersAreReadStrictly)
{
    g.decimalSeparator = QStringLiteral(",");
    // Compare with the lenient table above: 12.5, 1.23,4 and 2e3 give a number there but nullopt
    // here. Points must separate full groups of three digits, and a percent or euro sign may
    // follow a number but not stand alone. Empty input is nullopt too, not 0.
    const struct {
        const char *typed;
        std::optional<double> value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"119", 119.0},   {"119,5", 119.5},   {"-10,00", -10.0},
        {"19 %", 19.0},        {" 7,5% ", 7.5},      {"12,50 €", 12.5}, {",5", 0.5},       {"3,", 3.0},
        {"1.234.567", 1234567.0},
        {"12.5", std::nullopt}, {"1,2,3", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt},
        {"1.23,4", std::nullopt}, {"-", std::nullopt},   {"%", std::nullopt},   {"2e3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typedDecimal(QString::fromUtf8(c.typed)), c.value) << c.typed;
    EXPECT_TRUE(typedDecimalRefusal(QStringLiteral("12.5")).contains(QStringLiteral("1.234,56")));

    // A user who reads numbers with a decimal point types them so too.
    g.decimalSeparator = QStringLiteral(".");
    EXPECT_EQ(typedDecimal(QStringLiteral("1,234.56")), 1234.56);
    // With the point as decimal separator the comma only groups thousands, and 5 is not a group of
    // three digits.
    EXPECT_EQ(typedDecimal(QStringLiteral("12,5")), std::nullopt);
    g.decimalSeparator = QStringLiteral(",");
}
