/*
 * Checks the conversion between amounts in hundredths and their text in German notation, in both
 * directions. The fixture sets the global formatter and decimal separator before each test, so the
 * expected strings do not depend on the locale of the machine. The tests then run tables of values
 * through the conversions.
 */
#include "core/money/AmountText.h"

#include "core/Globals.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
class AmountTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
        g.decimalSeparator = QStringLiteral(",");
    }
};
} // namespace

TEST_F(AmountTextTest, AmountsShown)
{
    // The sign has to survive a whole part of 0: -5 hundredths show as -0,05.
    const struct {
        Amount a;
        const char *prefix;
        bool grouped;
        const char *shown;
    } cases[] = {
        {1234, "", false, "12,34"},
        {-5, "", false, "-0,05"},
        {0, "", false, "0,00"},
        {123456789, "", false, "1234567,89"},
        {123456789, "", true, "1.234.567,89"},
        {-123456789, "", true, "-1.234.567,89"},
        {-50, "", true, "-0,50"},
        {-5, "", true, "-0,05"},
        {100001, "CHF", true, "CHF 1.000,01"},
        {0, "", true, "0,00"},
        {1999, "EUR", false, "EUR 19,99"},
        {1999, "€", true, "€ 19,99"},
        {100, "Fr.", false, "Fr, 1,00"}, // the plain form localises a point in the prefix too
    };
    for (const auto &c : cases)
        EXPECT_EQ(amountText(c.a, QString::fromUtf8(c.prefix), c.grouped).toStdString(), c.shown) << c.a;
}

TEST_F(AmountTextTest, TypedAmountsAndQuantities)
{
    // Halves go away from zero (12,345 gives 1235), the leading number counts in "7 Stk", and text
    // without a number gives 0.
    const struct {
        const char *typed;
        Amount expected;
    } cases[] = {
        {"12,345", 1235}, {"-0,005", -1}, {"19,99", 1999}, {"1.234,56", 123456}, {"4,1", 410},
        {"", 0},          {"abc", 0},     {"0,004", 0},    {"-12,5", -1250},     {"7 Stk", 700},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textAmount(QString::fromUtf8(c.typed)), c.expected) << c.typed;

    // Unlike amounts, quantities drop trailing zeros: 150 hundredths show as 1,5 and not as 1,50.
    EXPECT_EQ(quantityText(150), QStringLiteral("1,5"));
    EXPECT_EQ(quantityText(-1250), QStringLiteral("-12,5"));
    EXPECT_EQ(quantityText(0), QStringLiteral("0"));
    EXPECT_EQ(numberTextGrouped(1234567.5), QStringLiteral("1.234.567,5"));
}
