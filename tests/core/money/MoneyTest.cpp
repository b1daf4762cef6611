/*
 * Checks the integer arithmetic on amounts in hundredths: VAT, quantities, percentages, rounding
 * to five hundredths, conversion from doubles and a second currency. The rounding rule differs
 * between the functions, so the tables concentrate on exact halves and on both signs. The fixture
 * gives each test empty prefs and a fixed VAT table; the functions read the rounding preference,
 * the currency factor and the symbols from there. The switch for rounding VAT and the decimal
 * separator lie outside the fixture, and the tests that change them set them back themselves.
 */
#include "core/money/Money.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orv;

namespace {

class MoneyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        // Rates are hundredths of a percent, so 1900 is 19 %, and the position in the table is the
        // slot that the lookups below return.
        firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    }
};

struct Case {
    qint64 a;
    qint64 b;
    qint64 expected;
};

} // namespace

TEST_F(MoneyTest, GrossAndNet)
{
    // Net is gross / (1 + rate), rounded with halves away from zero. 100 at 19 % is 84.03 and
    // gives 84; 21 at 100 % is 10.5 and gives 11.
    const Case net[] = {
        {11900, 1900, 10000},
        {-11900, 1900, -10000},
        {100, 1900, 84},
        {-100, 1900, -84},
        {5, 0, 5},
        // 107 / 1.07 = 100 exactly; 0,5 hundredths away from zero on both signs.
        {10700, 700, 10000},
        {1, 1900, 1},
        {-1, 1900, -1},
        {0, 1900, 0},
        // 10.5 hundredths of net: the exact half goes away from zero.
        {21, 10000, 11},
        {-21, 10000, -11},
    };
    for (const Case &c : net) {
        EXPECT_EQ(netFromGross(c.a, c.b), c.expected) << c.a << " " << c.b;
        // VAT has to be the remainder of gross minus net and not be rounded on its own, so that
        // both parts add up to the gross again: 84 + 16 = 100. At rate 0 the VAT is 0 and the net
        // alone is the sum.
        EXPECT_EQ(vatOfGross(c.a, c.b) + netFromGross(c.a, c.b), c.b == 0 ? c.expected : c.a);
    }
    EXPECT_EQ(vatOfGross(11900, 1900), 1900);
    EXPECT_EQ(vatOfGross(100, 1900), 16);
    EXPECT_EQ(vatOfGross(500, 0), 0);

    // The VAT is rounded first and then added to the net: -3 at 19 % has -0.57 VAT, which becomes
    // -1 and gives -4.
    const Case gross[] = {
        {10000, 1900, 11900},
        {1, 1900, 1},
        {-3, 1900, -4},
        {3, 1900, 4},
        {0, 1900, 0},
        {1234, 0, 1234},
        // VAT of exactly half a hundredth goes away from zero.
        {5, 1000, 6},
        {-5, 1000, -6},
        {25, 1900, 30},
        {-25, 1900, -30},
    };
    for (const Case &c : gross)
        EXPECT_EQ(grossFromNet(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST_F(MoneyTest, SwissRoundingOfVatWhileTotalsCompute)
{
    setRappenRundenActive(true);
    // With the switch on, the VAT itself goes to the nearest multiple of 5 before it is added.
    // 1000 at 7.7 % has 77 VAT, which becomes 75; at 7.8 % the 78 become 80.
    const Case cases[] = {
        {1000, 770, 1075},
        {1000, 780, 1080},
        {-1000, 770, -1075},
        {-1000, 780, -1080},
        {0, 770, 0},
        // VAT 2.5 hundredths lies exactly between 0 and 5: away from zero.
        {100, 250, 105},
        {-100, 250, -105},
        {100, 240, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grossFromNet(c.a, c.b), c.expected) << c.a << " " << c.b;
    // The switch is global and would change the gross amounts of later tests. Without it the same
    // input keeps its 77 VAT.
    setRappenRundenActive(false);
    EXPECT_EQ(grossFromNet(1000, 770), 1077);
}

TEST_F(MoneyTest, AmountTimesQuantityHalvesGoTowardsZero)
{
    // The product is divided by 10000, so a factor of 10000 leaves the amount as it is. 100 x 50
    // is exactly 0.5 and gives 0, while 101 x 50 is 0.505 and gives 1. The VAT functions treat the
    // same half the other way.
    const Case cases[] = {
        {150, 50, 1},
        {100, 50, 0},
        {101, 50, 1},
        {-101, 50, -1},
        {-100, 50, 0},
        {100, -50, 0},
        {-150, 50, -1},
        {3, 5000, 1},
        {-3, 5000, -1},
        {7, 5001, 4},
        {1999, 10000, 1999},
        {333, 30000, 999},
        {0, 100, 0},
        // Large amounts and factors stay exact.
        {9000000000000, 1000000, 900000000000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(amountTimesQuantity(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

TEST_F(MoneyTest, PercentOfAmount)
{
    // The percentage is a plain double, 10.0 for 10 %, not hundredths like the VAT rates. Exact
    // halves go towards zero here as well: 50 % of 3 is 1.5 and gives 1.
    const struct {
        Amount a;
        double p;
        Amount expected;
    } cases[] = {
        {999, 10.0, 100},   {1, 50.0, 0},      {-1, 50.0, 0}, {3, 50.0, 1},    {-3, 50.0, -1},   {1000, 4.1, 41},
        {-999, 10.0, -100}, {1000, -3.0, -30}, {0, 19.0, 0},  {10000, 0.0, 0}, {150, 33.33, 50}, // 49,995 → 50
    };
    for (const auto &c : cases)
        EXPECT_EQ(percentOfAmount(c.a, c.p), c.expected) << c.a << " " << c.p;
}

TEST_F(MoneyTest, RoundRappenFollowsThePreference)
{
    // The second number of each case is not used. Results are the nearest multiples of 5: 12 gives
    // 10, 13 gives 15.
    const Case cases[] = {{12, 0, 10}, {13, 0, 15}, {-12, 0, -10}, {-13, 0, -15}, {0, 0, 0},
                          {11, 0, 10}, {14, 0, 15}, {15, 0, 15},   {-14, 0, -15}, {1997, 0, 1995}};
    // The preference is absent from the fresh prefs, which has to count as off.
    for (const Case &c : cases)
        EXPECT_EQ(roundRappen(c.a), c.a) << "off: " << c.a;
    setPrefBool(QStringLiteral("RappenRunden"), true);
    for (const Case &c : cases)
        EXPECT_EQ(roundRappen(c.a), c.expected) << c.a;
}

TEST_F(MoneyTest, DoublesBecomeHundredthsWithoutLosingACent)
{
    // Many decimals have no exact double: 19.99 * 100 comes out just below 1999 and cutting it off
    // would lose a cent. 2.675 is stored slightly too low and still has to give 268, whereas
    // 0.004999 must not be lifted to 1.
    const struct {
        double value;
        qint64 expected;
    } cases[] = {
        {19.99, 1999},
        {4.1, 410},
        {0.29, 29},
        {1.15, 115},
        {12.345, 1235},
        {-0.005, -1},
        {-19.99, -1999},
        {0.0, 0},
        {1e-9, 0},
        {0.004999, 0},
        {1234567.89, 123456789},
        {0.1 + 0.2, 30},
        {2.675, 268},
        {-2.675, -268},
        {100.0, 10000},
        {1e15, 100000000000000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hundredthsFromDouble(c.value), c.expected) << c.value;
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these inputs
    // need fixed results: 0 for NaN, otherwise the nearest limit of qint64.
    EXPECT_EQ(hundredthsFromDouble(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(hundredthsFromDouble(std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(hundredthsFromDouble(-1e300), std::numeric_limits<qint64>::min());
    EXPECT_EQ(roundHalfAway(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
}

TEST_F(MoneyTest, SecondCurrency)
{
    // One euro is 1.08 of the second currency: from euro the amount is multiplied, towards euro it
    // is divided, and equal flags leave it alone. 1 / 1.08 is 0.93 and rounds to 1.
    setPrefDouble(QStringLiteral("EuroFaktor"), 1.08);
    const struct {
        Amount a;
        bool isEuro, wantEuro;
        Amount expected;
    } cases[] = {
        {1000, true, true, 1000},  {1000, false, false, 1000},  {1000, true, false, 1080}, {-1000, true, false, -1080},
        {1080, false, true, 1000}, {-1080, false, true, -1000}, {0, false, true, 0},       {1, false, true, 1},
        {50, true, false, 54},     {-50, true, false, -54},     {25, true, false, 27}, // 27.0 exactly
        {1, true, false, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convertCurrency(c.a, c.isEuro, c.wantEuro), c.expected) << c.a << c.isEuro << c.wantEuro;
    EXPECT_EQ(euroToSecond(1000), 1080);
    EXPECT_EQ(secondToEuro(1000), 926); // 925.93
    EXPECT_DOUBLE_EQ(secondToEuroDouble(false, 10.8), 10.0);
    EXPECT_DOUBLE_EQ(secondToEuroDouble(true, 10.8), 10.8);

    // Without a factor nothing is divided by zero and no amount is lost.
    setPrefDouble(QStringLiteral("EuroFaktor"), 0.0);
    EXPECT_EQ(secondToEuro(1234), 1234);
    // This direction multiplies, so a factor of 0 gives 0; the dividing direction passes the
    // amount through.
    EXPECT_EQ(euroToSecond(1234), 0);
    EXPECT_DOUBLE_EQ(secondToEuroDouble(false, 3.5), 3.5);
}

TEST_F(MoneyTest, CurrencySymbolsHaveNoDefault)
{
    EXPECT_EQ(currencySymbol(true), QString());
    // Asking for a symbol must not store a default in the preferences either.
    EXPECT_FALSE(prefHas(QStringLiteral("SymbolEuro")));
    setPrefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    setPrefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
    EXPECT_EQ(currencySymbol(true), QStringLiteral("€"));
    EXPECT_EQ(currencySymbol(false), QStringLiteral("CHF"));
}

TEST_F(MoneyTest, VatSlots)
{
    EXPECT_EQ(vatIndexOfRate(1900), 2);
    EXPECT_EQ(vatIndexOfRate(0), 0);
    EXPECT_EQ(vatRateOfSlot(1), 700);
    // The slots run from 0 to 6; an index outside them gives rate 0 instead of reading past the
    // table.
    EXPECT_EQ(vatRateOfSlot(7), 0);
    EXPECT_EQ(vatRateOfSlot(-1), 0);
    EXPECT_EQ(vatPopupTitles(),
              QStringList({QStringLiteral("0 % MwSt"), QStringLiteral("7 % MwSt"), QStringLiteral("19 % MwSt"),
                           QStringLiteral("2,4 % MwSt"), QStringLiteral("7,6 % MwSt"), QStringLiteral("10 % MwSt"),
                           QStringLiteral("20 % MwSt")}));

    test::TestPrompter prompter;
    // A rate missing from the table brings up a box and falls back to slot 0. The expected text
    // and the answer have to be queued before the call that shows the box.
    prompter.expect(QStringLiteral("Mwstsatz 16% ist nicht eingestellt"), QStringLiteral("OK"));
    EXPECT_EQ(vatIndexOfRate(1600), 0);
    // A rate with decimals in the user's figures.
    const QString separator = g.decimalSeparator;
    g.decimalSeparator = QStringLiteral(",");
    prompter.expect(QStringLiteral("Mwstsatz 16,5% ist nicht eingestellt"), QStringLiteral("OK"));
    EXPECT_EQ(vatIndexOfRate(1650), 0);
    g.decimalSeparator = separator;
    // No step left over means that both boxes really appeared.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
