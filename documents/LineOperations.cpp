/*
 * Changes the lines of a document in place: it moves, copies and re-prices them, passes the
 * employee's commission on to them, books their stock and recomputes bundle lines. The functions
 * that take a store fetch the document's dictionary by position and work directly on its line
 * array, so a change shows at once to everyone holding the same records. Those that change
 * something end with markFakturChanged, while early exits leave the document unmarked.
 * bundleSaleSum and applyBundleSums belong together: the first is read before the members are
 * edited, and its result goes to the second afterwards as oldSale.
 */
#include "documents/LineOperations.h"

#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/Utilities.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"

#include <algorithm>

namespace orv {

// Both quantities are hundredths, and so are the days: 600 stored over 300 days (3.00) shows as
// 200, and storedLineQuantity turns 200 back into 600.
Quantity shownLineQuantity(Quantity stored, Quantity days) { return days != 0 ? stored * 100 / days : stored; }

Quantity storedLineQuantity(Quantity shown, Quantity days) { return days != 0 ? days * shown / 100 : shown; }

Amount interestAmount(qint64 days, VatRate rate, Amount amount)
{
    // Integers throughout: the same figures in doubles come out a cent short.
    return days * rate * amount / (365 * 10000);
}

// Indexes out of range and repeated ones are dropped. With lines A B C D, moving 0 and 2 before
// target 2 first shifts the target to D, then takes out A and C, and ends as B A C D.
void moveLinesBefore(ClFaktur &store, qint64 fPos, const QList<qint64> &lines, qint64 target)
{
    const Dict d = store.faktDic(fPos);
    const Array all = dicArray(d, line::kLines);
    QList<qint64> moving;
    for (const qint64 i : lines)
        if (i >= 0 && i < all.count() && !moving.contains(i))
            moving.append(i);
    if (moving.isEmpty())
        return;
    std::sort(moving.begin(), moving.end());
    // A target among the moved lines means the first line after it that stays.
    if (target < 0 || target > all.count())
        target = all.count();
    while (target < all.count() && moving.contains(target))
        ++target;
    // The removals below shift the indexes, so the target is remembered as the record itself and
    // looked up again afterwards. A null anchor stands for the end of the list.
    const Value anchor = target < all.count() ? all.at(target) : Value();
    QList<Value> moved;
    // Removing from the back keeps the smaller indexes valid, and prepending restores the document
    // order.
    for (auto it = moving.crbegin(); it != moving.crend(); ++it) {
        moved.prepend(all.at(*it));
        all.removeAt(*it);
    }
    qint64 at = anchor.isNull() ? all.count() : all.indexOfIdentical(anchor);
    for (const Value &v : moved)
        all.insert(at++, v);
    store.markFakturChanged(d);
}

qint64 insertLineCopies(ClFaktur &store, qint64 fPos, const QList<Dict> &lines, qint64 target)
{
    const Dict d = store.faktDic(fPos);
    const Array all = dicArray(d, line::kLines);
    // Copies first: a source may be a line of this very document.
    QList<Dict> copies;
    for (const Dict &l : lines)
        if (l)
            copies.append(deepCopyDictionary(l));
    if (target < 0 || target > all.count())
        target = all.count();
    for (const Dict &copy : copies) {
        copy.remove(line::kMove);
        all.insert(target++, Value(copy));
        ClFaktur::widenFakturPeriod(d, copy);
    }
    if (!copies.isEmpty())
        store.markFakturChanged(d);
    return copies.size();
}

// Prices set by hand are replaced too, as the lock is not consulted. A line whose article is not
// found keeps its price, rate and lock.
void recalcLinePrices(ClFaktur &store, qint64 fPos)
{
    const Dict d = store.faktDic(fPos);
    const qint64 contactLink = store.fakt(fPos).fPersLink();
    const bool noMwst = PersonView(faktcontacts::persDicForLink(contactLink)).noMwst();
    for (const Value &v : dicArray(d, line::kLines).items()) {
        const Dict l = v.toDict();
        const Dict article = store.articles.article(dicLong(l, line::kArtklLink), dicString(l, line::kBezeich));
        if (!article)
            continue;
        const VatRate rate = noMwst ? 0 : articleVatRate(article);
        const bool articleEuro = dicBool(article, artkey::kEuro);
        setDicLong(l, line::kMwst, rate);
        // The price below is asked for in the article's own currency, so the line's currency has
        // to be set to match it.
        setDicLong(l, line::kCurrency, articleEuro ? 0 : 1);
        setDicLong(
            l, line::kBrutto,
            calcVkPreis(article, dicLongLong(l, line::kAnzahl), articleEuro, kNoQuantity, rate, contactLink, noMwst));
        setDicBool(l, line::kManuell, false);
    }
    store.markFakturChanged(d);
}

void replaceLineArticle(const Dict &line, const Dict &article, bool withTexts)
{
    setDicLong(line, line::kArtklLink, dicLong(article, artkey::kLink));
    setDicLong(line, line::kType, dicLong(article, artkey::kType));
    if (!withTexts)
        return;
    setDicStr(line, line::kBezeich, dicString(article, artkey::kBezeich));
    const AttrString info = getArtklInfotext(article, 0);
    // Without an info text a null value is passed instead of an empty text.
    setDicObject(line, line::kText, info.text.isEmpty() ? Value() : Value(info));
}

void setDocumentEmployee(ClFaktur &store, qint64 fPos, qint64 personLink)
{
    const Dict d = store.faktDic(fPos);
    FakturDicView(d).setMitarbeiter(personLink);
    // An unknown or zero link is still stored as the employee, but the sign and the commissions on
    // the lines then stay as they were.
    const Dict employee = personLink > 0 ? faktcontacts::persDicForLink(personLink) : Dict();
    if (employee) {
        setDicStr(d, faktkey::kUnsZeichen, faktcontacts::getPersIhrZeichen(employee, 0));
        const double commission = PersonView(employee).provisionProz();
        for (const Value &v : dicArray(d, line::kLines).items())
            setDicDouble(v.toDict(), line::kProvProz, commission);
    }
    store.markFakturChanged(d);
}

bool subtractDocumentStock(ClFaktur &store, qint64 fPos)
{
    FaktStruct &r = store.fakt(fPos);
    // The answer counts only the buttons shown: with the middle one left empty, 2 is the
    // right-hand button, here the one that goes ahead.
    if (r.flag(kLagerSub) && askBox(QStringLiteral("Diese Artikel wurden schon vom Lagerbestand abgezogen"),
                                    QStringLiteral("Abbrechen"), QString(), QStringLiteral("Abziehen")) != 2)
        return false;
    const Dict d = store.faktDic(fPos);
    store.updateLinesStock(fPos, dicArray(d, line::kLines), 100, kStockSubtract, 0);
    if (store.articles.redrawArticleList)
        store.articles.redrawArticleList();
    // The flag is what brings up the question on a second call and what keeps askSubtractStock
    // from booking the same goods again.
    r.setFlag(kLagerSub, true);
    store.markFakturChanged(d);
    return true;
}

bool addDocumentStock(ClFaktur &store, qint64 fPos)
{
    FaktStruct &r = store.fakt(fPos);
    if (r.flag2(kLagerAdd) && askBox(QStringLiteral("Diese Artikel wurden schon zum Lagerbestand hinzugefügt"),
                                     QStringLiteral("Abbrechen"), QString(), QStringLiteral("Hinzufügen")) != 2)
        return false;
    // The orders completable before the goods come in (the caller tells
    // of those the goods make completable).
    store.recalcOrderedQuantities(false);
    const Dict d = store.faktDic(fPos);
    store.updateLinesStock(fPos, dicArray(d, line::kLines), 100, kStockAdd, 0);
    if (store.articles.redrawArticleList)
        store.articles.redrawArticleList();
    // Once this flag is set, recalcOrderedQuantities no longer counts a purchase order's lines as
    // on order.
    r.setFlag2(kLagerAdd, true);
    store.markFakturChanged(d);
    return true;
}

Amount bundleSaleSum(ClFaktur &store, qint64 fPos, const Dict &line)
{
    const FaktStruct &r = store.fakt(fPos);
    return calcBundleSumme(line, r.flag(kEuro), r.flag(kNetto), 0.0, -1, false).sale;
}

bool applyBundleSums(ClFaktur &store, qint64 fPos, const Dict &line, std::optional<Amount> oldSale)
{
    const FaktStruct &r = store.fakt(fPos);
    const BundleSums sums = calcBundleSumme(line, r.flag(kEuro), r.flag(kNetto), 0.0, -1, false);
    Amount sale = sums.sale;
    if (oldSale && *oldSale != 0) {
        // Scaling keeps a price that differs from the plain member sum in proportion: a line at
        // 1190 whose members go from 1000 to 1500 becomes 1785.
        sale = cutToInteger(double(dicLongLong(line, line::kBrutto)) * (double(sums.sale) / double(*oldSale)));
    } else if (r.flag(kNetto)) {
        // The article is needed only here, for its VAT rate. Leaving now is harmless to the line,
        // because its fields are written only after this point.
        const Dict article = store.articles.article(dicLong(line, line::kArtklLink), dicString(line, line::kBezeich));
        if (!article)
            return false;
        sale = grossFromNet(sale, articleVatRate(article));
    }
    setDicLong(line, line::kBrutto, sale);
    setDicLong(line, line::kEkNetto, sums.purchase);
    setDicDouble(line, line::kGewicht, sums.weight);
    store.markFakturChanged(store.faktDic(fPos));
    return true;
}

} // namespace orv
