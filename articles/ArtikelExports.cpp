/*
 * Builds tab-separated tables in memory from articles whose figures are already in place. The
 * profit table comes in pieces, a header and then one line per year, while the two inventories
 * return header and lines together. Quantities are hundredths of a piece, so a price times a
 * quantity is divided by 100, and a count already reduced to whole pieces is not.
 */
#include "articles/ArtikelExports.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"

#include <cmath>

namespace orv {

namespace {

// The order number of the current supplier row.
QString currentOrderNumber(const Dict &article)
{
    const Array rows = dicArray(article, artkey::kLiefArray);
    const qint64 pos = dicLong(article, artkey::kAktLiefPos);
    return dicString(rows.at(pos).toDict(), artkey::kBestellNr);
}

QString grouped(Amount amount) { return amountText(amount, QString(), true); }

} // namespace

// Columns follow the order of the list, so the header and the year lines need the same articles in
// the same order to stay aligned.
QString profitTableHeader(const QList<Dict> &articles)
{
    QString text = QStringLiteral("Jahr\t");
    for (const Dict &a : articles)
        text += dicString(a, artkey::kBezeich) + u'\t';
    return text + u'\n';
}

QString profitTableLine(int year, const QList<Dict> &articles)
{
    QString text = QString::number(year) + u'\t';
    for (const Dict &a : articles)
        text += amountText(dicLongLong(a, artkey::kGewinn)) + u'\t';
    return text + u'\n';
}

QString publisherInventoryText(const QList<Dict> &articles)
{
    QString text = QStringLiteral("ISBN/Verlagsnummer\tTitel\tHerstellungskosten/Stück\tAuflage Stück\t"
                                  "Herstellungskosten Gesamt\tBestand Vorjahr\tVerkauft\tEinkauf\tBestand\t"
                                  "Lagerwert vor Abschreibung\tRestlaufabverkauf\tAbschr.satz in %\t"
                                  "Abschreibung Betrag\tBilanzwert\tAuflage\n");
    for (const Dict &a : articles) {
        const Amount e = calcEkNetto(a, dicBool(a, artkey::kEuro), -1, kOnePiece, kNoQuantityDouble);
        const qint64 bestellt = dicLongLong(a, kBestelltTemp);
        const qint64 vorjahr = dicLongLong(a, kTempBestandVorjahr);
        const qint64 bestand = dicLongLong(a, kTempBestand);
        // Added before the division, so that parts of a piece are not lost twice: 150 and 150 give
        // 3, where dividing each first would give 2.
        const qint64 auflage = (bestellt + vorjahr) / 100;
        // The fields must keep the order of the header's fifteen columns; the four empty ones hold
        // the places from "Restlaufabverkauf" to "Bilanzwert". The stock value multiplies before
        // it divides, so a price of 333 and a stock of 150 give 499, although the stock column
        // shows 1 piece.
        const QStringList fields = {currentOrderNumber(a),
                                    dicString(a, artkey::kBezeich),
                                    grouped(e),
                                    QString::number(auflage),
                                    grouped(auflage * e),
                                    QString::number(vorjahr / 100),
                                    QString::number(dicLongLong(a, kTempVerkauft) / 100),
                                    QString::number(bestellt / 100),
                                    QString::number(bestand / 100),
                                    grouped(e * bestand / 100),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    dicString(a, QStringLiteral("AuflageTxt"))};
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

QString bookshopInventoryText(const QList<Dict> &articles)
{
    QString text = QStringLiteral("Titel\tVerfasser\tISBN/Bestellnummer\tLadennetto-Verkaufspreis\tMenge\t"
                                  "Gesamtpreis\tPauschalabschlag 60%\tInventurwert\n");
    for (const Dict &a : articles) {
        const Amount p = getVkNetto(a, 0, firmIsEuro());
        const qint64 stock = dicLongLong(a, artkey::kBestand);
        // Kept unrounded for the three amounts below. A price of 1999 and a stock of 150 give
        // 2998.5: the total is cut to 2998, while the added 0.5 rounds the 60 percent share of
        // 1799.1 to 1799 and the remaining 1199.4 to 1199.
        const double total = double(p) * double(stock) / 100.0;
        const QStringList fields = {dicString(a, artkey::kBezeich),
                                    dicString(a, QStringLiteral("Autor")),
                                    currentOrderNumber(a),
                                    grouped(p),
                                    quantityText(stock),
                                    grouped(Amount(std::trunc(total))),
                                    grouped(Amount(std::trunc(total * 0.6 + 0.5))),
                                    grouped(Amount(std::trunc(total * 0.4 + 0.5)))};
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace orv
