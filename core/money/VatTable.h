#pragma once
// The firm's seven VAT slots (`MwstIdx` 0 to 6, filled at the firm start
// from the preference "UmstArray"). Records keep the slot, never the rate.

#include "core/money/Money.h"

#include <QString>
#include <QStringList>
#include <array>

namespace orv {

constexpr int kVatSlots = 7;
constexpr int kDefaultVatSlot = 2;
// The rates of a firm whose preferences hold no "UmstArray".
inline constexpr std::array<VatRate, kVatSlots> kDefaultVatRates{0, 700, 1900, 240, 760, 1000, 2000};

// The rate of a slot; 0 for a slot outside 0..6.
VatRate vatRateOfSlot(qint64 slot);
// The first slot holding the rate. A rate the firm has not set up is
// reported in the error box and gives slot 0.
int vatIndexOfRate(VatRate rate);
// The titles of the VAT pop-up: " 0% Mwst", " 7% Mwst", "19% Mwst" ...
QStringList vatPopupTitles();

} // namespace orv
