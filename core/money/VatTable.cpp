/*
 * Looks up rates and slots in the firm state's VAT table and builds menu titles from it. The
 * titles follow slot order, so a title's position is its slot number.
 */
#include "core/money/VatTable.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"

namespace orv {

VatRate vatRateOfSlot(qint64 slot)
{
    if (slot < 0 || slot >= kVatSlots)
        return 0;
    return firmState.vatTable[size_t(slot)];
}

int vatIndexOfRate(VatRate rate)
{
    // Only an exact match counts, and of two slots with the same rate the lower one wins.
    for (int i = 0; i < kVatSlots; ++i)
        if (firmState.vatTable[size_t(i)] == rate)
            return i;
    errorBox(fmt("Achtung||Mwstsatz %@%% ist nicht eingestellt||Bitte tragen Sie diesen Mwstsatz zusätzlich in eines "
                 "der 6 Mwst-Felder in den Einstellungen ein.|Sonst stimmt die Berechnung nicht!",
                 decimalText(double(rate) / 100.0)));
    return 0;
}

QStringList vatPopupTitles()
{
    QStringList titles;
    // A rate of 760 becomes "7,6 % MwSt" and 1900 "19 % MwSt", without trailing zeros.
    for (int i = 0; i < kVatSlots; ++i)
        // German figures: a decimal comma and a space before the percent sign.
        titles.append(QString::number(double(firmState.vatTable[size_t(i)]) / 100.0, 'g', 6).replace(u'.', u',') +
                      QStringLiteral(" % MwSt"));
    return titles;
}

} // namespace orv
