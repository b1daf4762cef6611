#pragma once
// Amount and quantity fields and the VAT and currency pop-ups of every
// editor that shows money. The numbers go through core/money, so a field
// reads back exactly what it shows.

#include "core/money/Money.h"

class QComboBox;
class QLineEdit;

namespace orv {

// The empty text for 0, else "12,34" (two decimals, no grouping).
void setFieldAmount(QLineEdit *field, Amount amount);
// Grouped with two decimals; 0 shows as "0,00".
void setFieldAmountGrouped(QLineEdit *field, Amount amount);
// The empty text for 0, else value / 100 with up to 12 significant digits.
void setFieldQuantity(QLineEdit *field, Quantity hundredths);
// The typed number in hundredths, half away from zero; 0 without a field.
Amount fieldAmount(const QLineEdit *field);
Quantity fieldQuantity(const QLineEdit *field);

// Seven items "19% Mwst" ..., the item data being the slot (the tag).
void fillVatPopup(QComboBox *popup);
// Item 0 the Euro symbol, item 1 the second currency's; the one in use selected.
void fillCurrencyPopup(QComboBox *popup, bool isEuro);

} // namespace orv
