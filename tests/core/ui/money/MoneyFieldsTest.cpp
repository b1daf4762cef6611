/*
 * Checks that amounts held as whole hundredths survive the way through a line edit as German text,
 * plain and grouped, and that the VAT and currency combo boxes get the right items. Each test
 * first sets the globals it depends on: number format and decimal separator for the fields,
 * preferences and VAT table for the combo boxes.
 */
#include "core/ui/MoneyFields.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace orv;

TEST(MoneyFields, FieldsShowAndReadBackHundredths)
{
    g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
    g.decimalSeparator = QStringLiteral(",");
    QLineEdit field;
    const struct {
        Amount amount;
        const char *plain;
        const char *grouped;
    } cases[] = {
        {0, "", "0,00"},
        {1234, "12,34", "12,34"},
        {-1, "-0,01", "-0,01"},
        {123456789, "1234567,89", "1.234.567,89"},
    };
    for (const auto &c : cases) {
        // Zero gives an empty field in the plain form but 0,00 in the grouped one, and both read
        // back as 0.
        setFieldAmount(&field, c.amount);
        EXPECT_EQ(field.text().toStdString(), c.plain);
        EXPECT_EQ(fieldAmount(&field), c.amount);
        setFieldAmountGrouped(&field, c.amount);
        EXPECT_EQ(field.text().toStdString(), c.grouped);
        EXPECT_EQ(fieldAmount(&field), c.amount);
    }
    // A third decimal is rounded half away from zero: 12,345 gives 1235, and -0,005 gives -1.
    field.setText(QStringLiteral("12,345"));
    EXPECT_EQ(fieldAmount(&field), 1235);
    field.setText(QStringLiteral("-0,005"));
    EXPECT_EQ(fieldAmount(&field), -1);
    EXPECT_EQ(fieldAmount(nullptr), 0);

    // Quantities are hundredths too but drop trailing zeros, so 150 shows as 1,5.
    setFieldQuantity(&field, 150);
    EXPECT_EQ(field.text(), QStringLiteral("1,5"));
    EXPECT_EQ(fieldQuantity(&field), 150);
    setFieldQuantity(&field, 0);
    EXPECT_EQ(field.text(), QString());
}

TEST(MoneyFields, VatAndCurrencyPopups)
{
    prefs = Dict::make();
    // Rates are hundredths of a percent: 1900 at index 2 becomes "19 % MwSt". The item data holds
    // the table index, not the rate.
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    QComboBox popup;
    popup.addItem(QStringLiteral("alt"));
    fillVatPopup(&popup);
    ASSERT_EQ(popup.count(), 7);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("0 % MwSt"));
    EXPECT_EQ(popup.itemText(2), QStringLiteral("19 % MwSt"));
    EXPECT_EQ(popup.itemData(5).toLongLong(), 5);

    setPrefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    setPrefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
    QComboBox currency;
    fillCurrencyPopup(&currency, false);
    ASSERT_EQ(currency.count(), 2);
    EXPECT_EQ(currency.currentText(), QStringLiteral("CHF"));
    // The flag decides only which currency is current; filling again replaces the two items.
    fillCurrencyPopup(&currency, true);
    EXPECT_EQ(currency.count(), 2);
    EXPECT_EQ(currency.currentText(), QStringLiteral("€"));
}
