/*
 * Prices a fuel mixture in several bundle sizes and turns the chosen sizes into articles. All
 * steps share one MixtureState: fillBundleArray adds up the sale and purchase price of one size in
 * it, calcVk does so for each size, and calcGewinn derives the profit texts. createMixtureBundles
 * comes last, since it takes sale prices and article numbers from that state as they stand.
 * Amounts, quantities and margins count in hundredths, component percentages are plain numbers.
 */
#include "modules/bundles/MixtureBundles.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"

#include <cmath>

namespace orv {

namespace {

// Article numbers of the extras by size; empty: none for that size.
using ExtrasTable = std::array<const char *, kMixtureSizes>;
const ExtrasTable kContainers = {"285,1", "285,3", "285,5", "285,10", "285,20", "285,30", ""};
const ExtrasTable kTaps = {"", "285,H10", "285,H10", "285,H10", "285,H30", "285,H30", ""};
const ExtrasTable kPostage = {"999,5", "999,5", "999,5", "999,10", "999,20", "999,30", ""};

// Without the net-price box the prices are gross at the firm's default rate.
Amount shownPrice(const MixtureState &m, Amount net)
{
    return m.netPrices ? net : grossFromNet(net, vatRateOfSlot(kDefaultVatSlot));
}

// The margin is a share of the sale price, not a surcharge on the purchase: 600 at 4000 (40 %)
// gives 600 * 10000 / 6000 = 1000. A margin of 10000 would divide by zero, so callers rule it out
// first.
Amount marginPrice(Amount purchase, qint64 margin) { return purchase * 10000 / (10000 - margin); }

bool marginUsable(qint64 margin) { return margin > 0 && margin < 10000; }

QString firstInfoText(const Dict &article) { return getArtklInfotext(article, 0).text; }

void insertExtra(MixtureState &m, const ExtrasTable &table, const Array &members, int s)
{
    // Takes the entry of the first size before kFreeSize that holds at least as many litres. When
    // none does, the size keeps its own entry, and an empty number there adds nothing.
    int j = s;
    for (int i = 0; i < kFreeSize; ++i) {
        if (m.litres[size_t(i)] >= m.litres[size_t(s)]) {
            j = i;
            break;
        }
    }
    const QString number = QString::fromLatin1(table[size_t(j)]);
    const Dict article = number.isEmpty() ? Dict() : findArtklByNr(number, false);
    if (!article)
        return;
    const Dict member = Dict::make();
    setDicLong(member, artkey::kArtklLink, dicLong(article, artkey::kLink));
    setDicStr(member, artkey::kBezeich, dicString(article, artkey::kBezeich));
    setDicLong(member, artkey::kAnzahl, 100);
    members.append(Value(member));
    const bool euro = firmIsEuro();
    m.vkx += calcVkPreis(article, 100, euro, kNoQuantity, -1, -1, m.netPrices);
    m.ekLiter[size_t(s)] += mixturePurchase(article);
}

} // namespace

Amount mixturePurchase(const Dict &article)
{
    return applyLiefFaktor(article, calcEkNetto(article, firmIsEuro(), -1, kOnePiece, kNoQuantityDouble));
}

// The second value of a pair is the price itself, net or gross as asked. kNoQuantity stands for a
// price still to be worked out from the margin, which keeps it apart from 0, the member given
// free.
QList<QPair<QString, qint64>> mixturePriceChoices(const Dict &article, bool netPrices)
{
    QList<QPair<QString, qint64>> items{{QStringLiteral("VK = EK + Marge"), kNoQuantity}};
    const bool euro = firmIsEuro();
    const qsizetype rows = dicObject(article, artkey::kVkArray).toArray().count();
    for (qsizetype r = 0; r < qMin<qsizetype>(rows, 5); ++r) {
        const Amount price = netPrices ? getVkNetto(article, r, euro) : getVkBrutto(article, r, euro);
        items.append({fmt("VK%ld (€ %@)", qint64(r + 1), amountText(price, QString(), true)), price});
    }
    const Array suppliers = dicObject(article, artkey::kLiefArray).toArray();
    for (qsizetype l = 0; suppliers && l < suppliers.count(); ++l) {
        const Array scales = dicObject(suppliers.at(l).toDict(), artkey::kEkArray).toArray();
        for (qsizetype r = 0; scales && r < scales.count(); ++r) {
            const Amount net = getEkPreis(article, l, r);
            const Amount price = netPrices ? net : grossFromNet(net, vatRateOfSlot(kDefaultVatSlot));
            items.append(
                {fmt("EK%ld%ld (€ %@)", qint64(l + 1), qint64(r + 1), amountText(price, QString(), true)), price});
        }
    }
    items.append({QStringLiteral("Ohne Berechnung"), 0});
    return items;
}

// Adds to m.vkx and m.ekLiter[s] without clearing them, so callers set both to 0 first. The
// members go into the caller's array, and the result is the info texts joined.
QString fillBundleArray(MixtureState &m, const Array &members, int s, bool setArtklNr)
{
    const double litres = m.litres[size_t(s)];
    m.name = QStringLiteral(" l Kraftstoff");
    double others = 0.0;
    for (int i : {0, 1, 3, 4})
        others += m.components[size_t(i)].percent;
    // The third component fills up to 100: beside 40, 10, 0 and 0 it gets 50, whatever it held
    // before.
    m.components[2].percent = 100.0 - others;
    QString info;
    for (const MixtureComponent &c : m.components) {
        if (!c.article)
            continue;
        // Percent times litres is already hundredths of a litre: 50 % of 5 litres is 250, that is
        // 2,5 litres.
        const Quantity q = cutToInteger(c.percent * litres);
        const Dict member = Dict::make();
        setDicLong(member, artkey::kArtklLink, dicLong(c.article, artkey::kLink));
        setDicStr(member, artkey::kBezeich, dicString(c.article, artkey::kBezeich));
        setDicLong(member, artkey::kAnzahl, q);
        if (const Array own = dicObject(c.article, artkey::kBundleArray).toArray(); own && own.count() > 0)
            member.insert(artkey::kBundleArray, Value(deepCopyArray(own)));
        // A fixed price counts as it is, 0 included. Otherwise the margin decides, and without a
        // usable one the article's first sale price.
        Amount price = c.priceTag;
        if (c.priceTag == kNoQuantity)
            price = marginUsable(m.margin) ? shownPrice(m, marginPrice(c.purchase, m.margin))
                                           : (m.netPrices ? getVkNetto(c.article, 0, firmIsEuro())
                                                          : getVkBrutto(c.article, 0, firmIsEuro()));
        setDicLong(member, artkey::kBundleVK, price);
        members.append(Value(member));
        // Hundredths times hundredths, so divided by 100 and rounded half away from zero: 250 *
        // 199 = 49750 becomes 498.
        const qint64 value = q * price;
        m.vkx += (value + (value >= 0 ? 50 : -50)) / 100;
        m.ekLiter[size_t(s)] += c.purchase * q / 100;
        const QString text = firstInfoText(c.article);
        info += text;
        if (dicString(c.article, artkey::kNr) != QLatin1String("284"))
            m.name = fmt("%@, %@%% %@", m.name, decimalText(c.percent), text);
    }
    if (m.container)
        insertExtra(m, kContainers, members, s);
    if (m.tap)
        insertExtra(m, kTaps, members, s);
    if (m.postage)
        insertExtra(m, kPostage, members, s);
    // Up to whole ten cents.
    m.vkx = m.vkx >= 0 ? (m.vkx + 9) / 10 * 10 : m.vkx / 10 * 10;
    // Prefix "M", first article "100", 5 litres and 40, 10 and 50 percent give "M100,05401050".
    // Components at 0 are skipped and leave no gap.
    if (setArtklNr) {
        const Dict first = m.components[0].article;
        QString number = fmt("%@%@,%02ld", m.prefix, first ? dicString(first, artkey::kNr) : QStringLiteral("xxx"),
                             roundHalfAway(litres));
        int last = -1;
        for (int i = 0; i < kMixtureComponents; ++i)
            if (m.components[size_t(i)].percent != 0.0)
                last = i;
        for (int i = 0; i <= last; ++i)
            if (const double p = m.components[size_t(i)].percent; p != 0.0)
                number += fmt("%02ld", cutToInteger(p));
        m.articleNr[size_t(s)] = number;
    }
    return info;
}

// Purchase sums are net, so a gross sale price is brought to net before the two are compared. The
// percentage refers to the sale price, as the margin does: 1000 against 600 shows 40 %.
void calcGewinn(MixtureState &m)
{
    const VatRate rate = vatRateOfSlot(kDefaultVatSlot);
    for (int s = 0; s < kMixtureSizes; ++s) {
        const Amount sale = m.netPrices ? m.salePrice[size_t(s)] : netFromGross(m.salePrice[size_t(s)], rate);
        const Amount profit = sale - m.ekLiter[size_t(s)];
        // Without a sale price the percentage has nothing to refer to.
        m.profitText[size_t(s)] = localizeDecimalPoint(
            sale == 0 ? fmt("€ %.2f", double(profit) / 100.0)
                      : fmt("€ %.2f = %.0f %%", double(profit) / 100.0, double(profit) * 100.0 / double(sale)));
    }
}

void calcVk(MixtureState &m)
{
    for (int s = 0; s < kMixtureSizes; ++s) {
        m.vkx = 0;
        m.ekLiter[size_t(s)] = 0;
        // The array is thrown away; only the sums, the name and the article number left in m are
        // wanted.
        fillBundleArray(m, Array::make(), s, true);
        m.salePrice[size_t(s)] = m.vkx;
    }
    calcGewinn(m);
}

// Works on the purchase sums of an earlier calcVk, extras included, and does not round to ten
// cents. A margin that cannot be used falls back to the prices calcVk adds up.
void setGewinnProz(MixtureState &m)
{
    if (m.margin == 0 || m.margin >= 10000) {
        calcVk(m);
        return;
    }
    for (int s = 0; s < kMixtureSizes; ++s)
        m.salePrice[size_t(s)] = shownPrice(m, marginPrice(m.ekLiter[size_t(s)], m.margin));
    calcGewinn(m);
}

Dict createOneBundle(MixtureState &m, int s)
{
    const Array members = Array::make();
    m.vkx = 0;
    m.ekLiter[size_t(s)] = 0;
    // Run again for the members, the name and the purchase sum. Passing false keeps the article
    // number as it stands in m, and the sale price below comes from m.salePrice, not from the new
    // sum.
    const QString info = fillBundleArray(m, members, s, false);
    const Dict article = newArtikelDic(Dict(), true, true);
    setDicStr(article, artkey::kBezeich,
              fmt("%@%@", decimalText(m.litres[size_t(s)]), m.ownName.isEmpty() ? m.name : m.ownName));
    const QString number = m.articleNr[size_t(s)];
    setDicStr(article, artkey::kNr, number);
    if (!number.isEmpty() && findArtklByNr(number, false, article))
        errorBox(fmt("Artikelnummer %@ existiert schon! Bitte ändern", number));
    article.insert(artkey::kBundleArray, Value(members));
    if (!info.isEmpty())
        setArtklInfotext(article, 0, AttrString{info, {}});
    setVkPreis(article, 0, m.salePrice[size_t(s)]);
    setEkPreis(article, 0, 0, m.ekLiter[size_t(s)]);
    setDicBool(article, artkey::kEuro, firmIsEuro());
    setDicLong(article, artkey::kMwstIdx, kDefaultVatSlot);
    if (m.groupLink > 0)
        dicIndexSet(article, QStringLiteral("GroupIdxSet")).add(quint64(m.groupLink));
    setDicBool(article, artkey::kNetto, m.netPrices);
    ClArtikel::adr4c()->setChanged(article);
    return article;
}

QList<Dict> createMixtureBundles(MixtureState &m)
{
    QList<Dict> made;
    for (int s = 0; s < kMixtureSizes; ++s)
        if (m.create[size_t(s)])
            made << createOneBundle(m, s);
    // Purchase prices go back to the component articles whether or not a size was chosen; 0 leaves
    // the stored price alone.
    for (const MixtureComponent &c : m.components) {
        if (!c.article || c.purchase == 0)
            continue;
        setEkPreis(c.article, dicLong(c.article, artkey::kAktLiefPos), 0, c.purchase);
        ClArtikel::adr4c()->setChanged(c.article);
    }
    return made;
}

} // namespace orv
