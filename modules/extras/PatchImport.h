#pragma once
// A supplier's list of embroidered patches ("Aufnäher") as comma-separated
// text: number, motif, count, unit price and total price, the prices
// behind a three-character currency mark ("US$1.25"). Headings (a number
// "Marks & No." or one containing "Nummer") and empty lines are skipped.
// The document list's patch filter compares the entries with the order
// lines.

#include "core/record/Value.h"

#include <QString>
#include <QStringList>

namespace orv {

// The entries {"Nummer", "Motiv", "Anzahl", "Einzelpreis", "Gesatpreis"}
// (prices in hundredths, read digit by digit) appended to list. A line
// with a field beyond the limits of core/text/TextLimits.h, or with a
// price of more than two decimals (never cut), is left out and named
// ("Zeile <n>: …") in the list returned. Uses "," as field separator and
// leaves it so.
QStringList readPatchList(const QString &text, Array &list);

} // namespace orv
