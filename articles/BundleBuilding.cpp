/*
 * Makes a bundle out of chosen articles and refreshes the prices of existing bundles. Making one
 * takes two passes over the articles: the first settles VAT slot and net mode, because the second
 * needs the net mode to sum the sale prices. The sums then go into a new article of the store as
 * its first sale and purchase price. Recomputing takes its sums from calcBundleSumme and marks
 * each bundle it touched as changed in the store.
 */
#include "articles/BundleBuilding.h"

#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/PriceLookup.h"
#include "core/boxes/Boxes.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"

namespace orv {

namespace {

const QString kBundleGewicht = QStringLiteral("Gewicht");

void appendText(AttrString &to, const AttrString &text)
{
    if (text.text.isEmpty())
        return;
    if (!to.text.isEmpty())
        to.text += QLatin1Char('\n');
    // Taken after the line break is added, so that the runs land on their own characters: "ab"
    // joined with "cd" gives an offset of 3, and a run that began at 0 begins at 3.
    const qsizetype offset = to.text.size();
    to.text += text.text;
    for (AttrRun run : text.runs) {
        run.start += offset;
        to.runs.append(run);
    }
}

} // namespace

Dict bundleMemberRow(const Dict &article)
{
    const Dict row = Dict::make();
    setDicLong(row, artkey::kArtklLink, dicLong(article, artkey::kLink));
    setDicStr(row, artkey::kBezeich, dicString(article, artkey::kBezeich));
    setDicLong(row, artkey::kAnzahl, 100);
    if (const qint64 kind = dicLong(article, artkey::kType); kind != 0)
        setDicLong(row, artkey::kType, kind);
    const Array nested = dicObject(article, artkey::kBundleArray).toArray();
    // A deep copy, so that later changes to the members in the bundle do not reach the source
    // article.
    if (nested.count() > 0)
        setDicObject(row, artkey::kBundleArray, Value(deepCopyArray(nested)));
    return row;
}

Dict buildBundleFrom(const QList<Dict> &articles)
{
    qint64 vatSlot = 0;
    bool net = false;
    for (const Dict &a : articles) {
        if (getVkPreis(a, 0) == 0)
            continue;
        const qint64 slot = dicLong(a, artkey::kMwstIdx);
        // Slot 0 counts as not settled yet: after a priced article with slot 0 the next priced one
        // still sets slot and net mode.
        if (vatSlot == 0) {
            vatSlot = slot;
            net = dicBool(a, artkey::kNetto);
        } else if (slot != vatSlot) {
            errorBox(QStringLiteral("Die Artikel haben mehr als einen Mwstsatz!||Bitte den richtigen Mwstsatz für das "
                                    "Bundle überprüfen."));
        }
    }
    const bool euro = firmIsEuro();
    const Array members = Array::make();
    Amount sale = 0;
    Amount purchase = 0;
    double weight = 0.0;
    AttrString text;
    for (const Dict &a : articles) {
        members.append(Value(bundleMemberRow(a)));
        // One piece is 100 hundredths, both for the scale and for the quantity. The first -1 takes
        // the article's own VAT rate, the second names no customer, so general prices apply.
        sale += calcVkPreis(a, 100, euro, 100, -1, -1, net);
        purchase += applyLiefFaktor(a, calcEkNetto(a, euro, -1, kOnePiece, 1.0));
        weight += dicDouble(a, kBundleGewicht);
        appendText(text, getArtklInfotext(a, 0));
    }
    const Dict bundle = newArtikelDic(Dict(), true, true);
    if (weight != 0.0)
        setDicDouble(bundle, kBundleGewicht, weight);
    setDicObject(bundle, artkey::kBundleArray, Value(members));
    if (!text.text.isEmpty())
        setArtklInfotext(bundle, 0, text);
    setDicBool(bundle, artkey::kNetto, net);
    setVkPreis(bundle, 0, sale);
    setEkPreis(bundle, 0, 0, purchase);
    setDicBool(bundle, artkey::kEuro, euro);
    setDicLong(bundle, artkey::kMwstIdx, vatSlot);
    return bundle;
}

void recalcBundlePrices(const QList<Dict> &articles)
{
    ClArtikel &store = *ClArtikel::adr4c();
    const bool keepVk = prefBool(QStringLiteral("BundleVkBehalten"), false);
    for (const Dict &a : articles) {
        if (dicObject(a, artkey::kBundleArray).toArray().count() == 0)
            continue;
        const BundleSums sums =
            calcBundleSumme(a, dicBool(a, artkey::kEuro), dicBool(a, artkey::kNetto), 0.0, -1, false);
        if (!keepVk)
            setVkPreis(a, 0, sums.sale);
        if (sums.weight == 0.0)
            a.remove(kBundleGewicht);
        else
            setDicDouble(a, kBundleGewicht, sums.weight);
        // The sum goes to the supplier row in use, because the purchase price functions read that
        // row when no supplier is named.
        setEkPreis(a, dicLong(a, artkey::kAktLiefPos), 0, sums.purchase);
        store.setChanged(a);
    }
}

} // namespace orv
