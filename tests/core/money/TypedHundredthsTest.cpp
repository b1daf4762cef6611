/*
 * Checks how text becomes hundredths under the limits of a kind of number, once for input fields
 * and once for columns of import files. Both parsers return an empty optional for refused text and
 * write the reason to a string, of which the tables hold a characteristic part. They differ in how
 * they read a point: in typed text it groups thousands, in a file it may also be the decimal sign.
 * The fixture sets German notation in the globals before each test.
 */
#include "core/money/TypedHundredths.h"

#include "core/Globals.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

using K = HundredthsKind;

class TypedHundredthsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this the typed points and commas, and the limits printed in the messages, would
        // follow the state left by other tests.
        g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
        g.decimalSeparator = QStringLiteral(",");
    }
};

} // namespace

// What an amount, quantity or percentage field takes, as hundredths: the
// limits of each kind, no more than two decimals, nothing wrapped or
// rounded (a thirty-digit quantity once became -0,01, "150" a 150 % cash
// discount).
TEST_F(TypedHundredthsTest, TypedNumbersKeepToTheLimitsOfTheirKind)
{
    const struct {
        const char *typed;
        K kind;
        // Empty when the text has to be refused; a real 0 stays distinct from that, as the
        // percentage "0" shows.
        std::optional<qint64> value;
        const char *refusal; // a part of the message when refused
    } cases[] = {
        {"1.234,56", K::MoneyAmount, 123456, nullptr},
        {"999.999.999,99", K::MoneyAmount, 99999999999, nullptr},
        {"-999999999,99", K::MoneyAmount, -99999999999, nullptr},
        {"1.000.000.000", K::MoneyAmount, std::nullopt, "-999.999.999,99 bis 999.999.999,99"},
        {"12345678901234567890", K::MoneyAmount, std::nullopt, "außerhalb des erlaubten Bereichs"},
        {"12,345", K::MoneyAmount, std::nullopt, "mehr als zwei Nachkommastellen"},
        {"12,3400", K::MoneyAmount, 1234, nullptr},
        {"0,005", K::MoneyAmount, std::nullopt, "mehr als zwei Nachkommastellen"},
        {"abc", K::MoneyAmount, std::nullopt, "ist keine Zahl"},
        {"9.999.999,99", K::PieceQuantity, 999999999, nullptr},
        {"-9999999,99", K::PieceQuantity, -999999999, nullptr},
        {"10.000.000", K::PieceQuantity, std::nullopt, "Mengen sind von -9.999.999,99 bis 9.999.999,99"},
        {"123456789012345678901234567890", K::PieceQuantity, std::nullopt, "außerhalb"},
        {"0,5", K::PieceQuantity, 50, nullptr},
        {"2,5 %", K::Percent, 250, nullptr},
        {"100", K::Percent, 10000, nullptr},
        {"0", K::Percent, 0, nullptr},
        {"150", K::Percent, std::nullopt, "Prozentsätze sind von 0,00 % bis 100,00 %"},
        {"100,01", K::Percent, std::nullopt, "außerhalb"},
        {"-5", K::Percent, std::nullopt, "außerhalb"},
        {"1000000000000000", K::Percent, std::nullopt, "außerhalb"},
        {"2,555", K::Percent, std::nullopt, "mehr als zwei Nachkommastellen"},
    };
    for (const auto &c : cases) {
        QString refusal;
        EXPECT_EQ(typedHundredths(QString::fromUtf8(c.typed), c.kind, &refusal), c.value) << c.typed;
        // Accepted text has no expected message, so the content of the string is left unchecked in
        // that case.
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.typed << ": " << refusal.toStdString();
        }
    }
}

// A number column of an import file: a decimal comma with points grouping
// the thousands, or a decimal point without grouping; "1.000" alone could
// be either and is named rather than guessed.
TEST_F(TypedHundredthsTest, FileNumbersAreReadAlikeInEveryColumn)
{
    // The comma settles what a point means: 1.000,00 is a thousand, and 1299.5 can only be a
    // decimal point, as one digit follows it. Three digits after the point leave both readings
    // open, and 1.000.000 is refused in the same way. An empty field counts as 0 and not as an
    // error. Exponents such as 1e3 are no numbers here, although common number parsers take them.
    const struct {
        const char *field;
        K kind;
        std::optional<qint64> value;
        const char *refusal;
    } cases[] = {
        {"1.299,00", K::MoneyAmount, 129900, nullptr},
        {"1299,00", K::MoneyAmount, 129900, nullptr},
        {"1299.5", K::MoneyAmount, 129950, nullptr},
        {"", K::MoneyAmount, 0, nullptr},
        {"-3,5", K::PieceQuantity, -350, nullptr},
        {"1.000", K::PieceQuantity, std::nullopt, "„1.000“ ist mehrdeutig"},
        {"1.000.000", K::MoneyAmount, std::nullopt, "mehrdeutig"},
        {"1.000,00", K::PieceQuantity, 100000, nullptr},
        {"12,345", K::MoneyAmount, std::nullopt, "„12,345“ hat mehr als zwei Nachkommastellen"},
        {"19,999", K::Percent, std::nullopt, "mehr als zwei Nachkommastellen"},
        {"7,005", K::Percent, std::nullopt, "mehr als zwei Nachkommastellen"},
        {"19", K::Percent, 1900, nullptr},
        {"150", K::Percent, std::nullopt, "„150“ liegt außerhalb von 0,00 % bis 100,00 %"},
        {"70000", K::Percent, std::nullopt, "außerhalb"},
        {"1e3", K::MoneyAmount, std::nullopt, "„1e3“ ist keine Zahl"},
        {"1,2,3", K::MoneyAmount, std::nullopt, "ist keine Zahl"},
    };
    for (const auto &c : cases) {
        QString refusal;
        // The value and the message are compared separately, so a refusal for the wrong reason
        // fails as well.
        EXPECT_EQ(fileHundredths(QString::fromUtf8(c.field), c.kind, &refusal), c.value) << c.field;
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.field << ": " << refusal.toStdString();
        }
    }
}
