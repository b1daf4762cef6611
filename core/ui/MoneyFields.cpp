/*
 * Shows and reads money and quantities as whole hundredths and fills the VAT and currency pop-ups.
 */
#include "core/ui/MoneyFields.h"

#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"

#include <QComboBox>
#include <QLineEdit>

namespace orv {

void setFieldAmount(QLineEdit *field, Amount amount) { field->setText(amount == 0 ? QString() : amountText(amount)); }

void setFieldAmountGrouped(QLineEdit *field, Amount amount) { field->setText(amountText(amount, QString(), true)); }

void setFieldQuantity(QLineEdit *field, Quantity hundredths)
{
    field->setText(hundredths == 0 ? QString() : quantityText(hundredths));
}

Amount fieldAmount(const QLineEdit *field) { return field ? textAmount(field->text()) : 0; }

// Both kinds count hundredths, so one reader serves: "12,5" gives 1250 as amount or quantity.
Quantity fieldQuantity(const QLineEdit *field) { return fieldAmount(field); }

void fillVatPopup(QComboBox *popup)
{
    // Emptied first so that a second call doubles nothing; the selection goes with the items and
    // must be set afterwards.
    popup->clear();
    const QStringList titles = vatPopupTitles();
    for (int i = 0; i < titles.size(); ++i)
        popup->addItem(titles.at(i), qint64(i));
}

void fillCurrencyPopup(QComboBox *popup, bool isEuro)
{
    // Adds missing items only, so a repeated call just renews the two texts; a new item's tag is
    // its position, 0 or 1.
    while (popup->count() < 2)
        popup->addItem(QString(), qint64(popup->count()));
    popup->setItemText(0, currencySymbol(true));
    popup->setItemText(1, currencySymbol(false));
    popup->setCurrentIndex(isEuro ? 0 : 1);
}

} // namespace orv
