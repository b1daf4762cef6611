#pragma once
// The texts of the article list's three exports, tab-separated, one line
// per marked article, with the user's number format: the yearly profit
// table, the publisher inventory and the bookshop inventory. They read
// the figures the caller computed into the articles ("Gewinn", the
// inventory's work keys); writing the file is the caller's (UTF-8 with
// byte-order mark).

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

// "Jahr" and the designation of every article, each followed by a tab.
QString profitTableHeader(const QList<Dict> &articles);
// The year and the plain "Gewinn" of every article, each followed by a tab.
QString profitTableLine(int year, const QList<Dict> &articles);

// The work keys of the publisher inventory (hundredths of pieces).
inline const QString kTempVerkauft = QStringLiteral("TempVerkauft");
inline const QString kBestelltTemp = QStringLiteral("BestelltTemp");
inline const QString kTempBestand = QStringLiteral("TempBestand");
inline const QString kTempBestandVorjahr = QStringLiteral("TempBestandVorjahr");

// Header and lines of the publisher inventory from the work keys.
QString publisherInventoryText(const QList<Dict> &articles);
// Header and lines of the bookshop inventory from the stock and VK1.
QString bookshopInventoryText(const QList<Dict> &articles);

} // namespace orv
