/*
 * Turns the items of an imported order into lines of the document at a given position. For each
 * item the quantity and price are read as hundredths, the article is looked up by order number or
 * article number depending on the source, and the line is inserted through the document store. An
 * item that cannot be taken is skipped with a message, so it does not stop the ones after it.
 * Pictures and discount are written only after the insert, because they go into the line record
 * found by the index it returns. The order-number index is kept in the import state and reused by
 * later items.
 */
#include "documents/import/OrderDocuments.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/PriceLookup.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/InputLimits.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "documents/import/ImportAmount.h"

namespace orv {

namespace {

// For these sources the item's number is compared with the suppliers' order numbers; for the
// others it is taken as an article number.
bool findsByOrderNumber(OrderSource source)
{
    return source == OrderSource::Strato || source == OrderSource::Marketplace || source == OrderSource::SalesReport;
}

} // namespace

// The active articles by the order number at their first supplier, read
// once a run: as it stands (case folded), without its "-" (case folded),
// and exactly (an EAN); each key names the first article that has it.
class OrderArticleIndex {
public:
    explicit OrderArticleIndex(const Array &all)
    {
        for (const Value &v : all.items()) {
            const Dict a = v.toDict();
            if (dicBool(a, artkey::kDeleted) || dicBool(a, artkey::kInaktiv))
                continue;
            // Articles without an order number are left out, so a position in articles_ can be
            // smaller than the article's place in the store, but the order is the same.
            const QString orderNr = getLiefString(a, 0, artkey::kBestellNr);
            if (orderNr.isEmpty())
                continue;
            // Taken before the append, so it is exactly the index the article gets in articles_.
            const qsizetype i = articles_.size();
            articles_ << a;
            byFolded_.insert(orderNr.toCaseFolded(), i); // keeps the first
            // An order number "AB-12" is filed as "ab-12", "ab12" and "AB-12", so that "ab-12" and
            // "AB12" in an order both find it.
            byPlain_.insert(QString(orderNr).remove(u'-').toCaseFolded(), i);
            byExact_.insert(orderNr, i);
        }
    }
    // The first article (in store order) that any of the three finds.
    Dict find(const QString &number, const QString &ean) const
    {
        // -1 means nothing found yet. A hit counts only when its position is smaller than the one
        // held, so the sequence of the three lookups does not matter: hits at 7 and 3 give 3.
        qsizetype first = -1;
        const auto consider = [&first](const Index &index, const QString &key) {
            const qsizetype i = index.value(key, -1);
            if (i >= 0 && (first < 0 || i < first))
                first = i;
        };
        consider(byFolded_, number.toCaseFolded());
        consider(byPlain_, QString(number).remove(u'-').toCaseFolded());
        // The EAN is looked up among the order numbers, in their exact spelling.
        if (!ean.isEmpty())
            consider(byExact_, ean);
        return first < 0 ? Dict() : articles_.at(first);
    }

private:
    // The first position under each key.
    struct Index {
        QHash<QString, qsizetype> positions;
        void insert(const QString &key, qsizetype i)
        {
            // QHash::insert replaces the value of a key that is already there; the test keeps the
            // position of the earlier article.
            if (!positions.contains(key))
                positions.insert(key, i);
        }
        qsizetype value(const QString &key, qsizetype none) const { return positions.value(key, none); }
    };
    QList<Dict> articles_; // the articles with an order number, in store order
    Index byFolded_, byPlain_, byExact_;
};

namespace {

// A print-shop base article replaced by the article of the item's colour.
QString colourArticleNumber(const QString &number, const Dict &item)
{
    // The preference is read in two steps: by the base article's number, then by the colour.
    // Without a colour or a replacement the base number is kept.
    const Dict colours = dicDic(prefDic(QStringLiteral("ImportColourArticles")), number);
    const QString colour = dicString(item, QStringLiteral("Attri10022"));
    const QString replaced = colour.isEmpty() ? QString() : dicString(colours, colour);
    return replaced.isEmpty() ? number : replaced;
}

QString itemLabel(const Dict &item)
{
    const QString name = dicString(item, QStringLiteral("ArtklBezeich"));
    return name.isEmpty() ? QStringLiteral("Keine Bezeichnung") : name;
}

} // namespace

// Adds a line for each item that passes the checks, and a packaging line where a print-shop item
// calls for one. Prices and quantities stay in hundredths throughout.
void mapOrderArticles(OrderImportState &state, qint64 fPos, const Dict &order)
{
    ClFaktur &store = *ClFaktur::adr4c();
    const QString documentNr = store.faktNrText(fPos);
    // A net price is raised to gross unless the order goes without VAT:
    // then the net price is the line's price.
    const bool netPrices = !state.orderVatFree && (!dicString(order, QStringLiteral("UmstId")).isEmpty() ||
                                                   state.source == OrderSource::Marketplace ||
                                                   state.source == OrderSource::SalesReport);
    for (const Value &v : dicArray(order, QStringLiteral("ArtikelArray")).items()) {
        // Asked before each item: when the run stops, the lines already inserted stay in the
        // document.
        if (!state.stillGoing())
            return;
        const Dict item = v.toDict();
        QString number = dicString(item, QStringLiteral("ArtklNr"));
        const QString quantityText = dicString(item, QStringLiteral("ArtklAnzahl"));
        const std::optional<Quantity> readQuantity = importHundredths(quantityText, ImportRounding::HalfAway);
        // readQuantity is empty both for an empty text and for one without a number, and this flag
        // tells them apart: an empty text takes the default quantity, while "abc" counts as 0
        // below and the item is left out.
        const bool noQuantity = quantityText.trimmed().isEmpty();
        // Comes before the test for 0, so that "0,001" is reported for its decimals. "2,500"
        // passes as 250, because the digit dropped is a 0.
        if (importDropsDecimals(quantityText)) {
            state.problems << fmt("Faktur %@: Artikel %@ „%@“: Menge „%@“ hat mehr als zwei Nachkommastellen – "
                                  "nicht übernommen",
                                  documentNr, number, itemLabel(item), quantityText);
            continue;
        }
        // After this test either noQuantity holds or readQuantity has a value other than 0; the
        // dereferences below rely on that.
        if (!noQuantity && readQuantity.value_or(0) == 0) {
            state.problems << fmt("Faktur %@: Artikel %@ „%@“ hat Menge 0 und wurde nicht übernommen", documentNr,
                                  number, dicString(item, QStringLiteral("ArtklBezeich")));
            continue;
        }
        Dict article;
        if (findsByOrderNumber(state.source)) {
            const QString ean = dicString(item, QStringLiteral("ArtklEAN"));
            // Built by the first item that needs it. Without an allArticles callback the index is
            // empty and each lookup misses.
            if (!state.articleIndex)
                state.articleIndex = std::make_shared<OrderArticleIndex>(
                    store.articles.allArticles ? store.articles.allArticles() : Array());
            article = state.articleIndex->find(number, ean);
            if (!article)
                state.problems << fmt("Faktur %@: Artikel mit Bestellnummer %@ / %@ ist nicht vorhanden", documentNr,
                                      number, ean);
        } else {
            // Replaced before the lookup, so the messages below name the colour's article and not
            // the base article.
            if (state.source == OrderSource::PrintShop)
                number = colourArticleNumber(number, item);
            article = number.isEmpty() ? Dict() : findArtklByNr(number, false);
        }
        const QString priceText = dicString(item, QStringLiteral("ArtklPreis"));
        // -1 marks an item without a readable price. "19,995" is rounded to 2000, unlike a
        // quantity with a third decimal, which is refused.
        Amount price = parseImportAmount(priceText);
        const QString label = fmt("Faktur %@: Artikel %@ „%@“", documentNr, number, itemLabel(item));
        // A value beyond what a line holds would overflow the document's
        // sums: such an item is left out and listed.
        if (!noQuantity && !quantityFits(*readQuantity)) {
            state.problems << fmt("%@: Menge „%@“ liegt über 9.999.999,99 – nicht übernommen", label, quantityText);
            continue;
        }
        if (!amountFits(price)) {
            state.problems << fmt("%@: Preis „%@“ liegt über 999.999.999,99 – nicht übernommen", label, priceText);
            continue;
        }
        // Negative values are taken, but said.
        if (!noQuantity && *readQuantity < 0)
            state.problems << fmt("%@: negative Menge „%@“", label, quantityText);
        // The bound is -1 and not 0, because -1 itself is the marker for a missing price.
        if (price < -1)
            state.problems << fmt("%@: negativer Preis „%@“", label, priceText);
        ClFaktur::LineRequest request;
        request.quantity = noQuantity ? ClFaktur::kDefaultQuantity : *readQuantity;
        // Reads request.quantity by reference, so the quantity must be set before the first call.
        // Where the item brings no price, the callers pass the article's sales price instead.
        const auto lineFits = [&](Amount linePrice) {
            if (linePrice < 0 || lineAmountFits(request.quantity, linePrice))
                return true;
            state.problems << fmt("%@: Menge × Preis liegt über 999.999.999,99 – nicht übernommen", label);
            return false;
        };
        request.noVat = state.orderVatFree;
        qint64 lineIndex = -1;
        if (article) {
            // Only a price of 0 or more is raised, which keeps the marker -1 intact. It happens
            // before lineFits, so that the gross amount is what gets checked.
            if (netPrices && price >= 0)
                price = grossFromNet(price, articleVatRate(article));
            if (!lineFits(price >= 0 ? price : getVkPreis(article, 0)))
                continue;
            request.price = price;
            lineIndex = store.insertArticle(fPos, article, request);
            if (lineIndex >= 0 && state.source == OrderSource::PrintShop) {
                const Array pictures = dicObject(item, QStringLiteral("PicArray")).toArray();
                const Dict lineDic = dicArray(store.faktDic(fPos), line::kLines).at(lineIndex).toDict();
                if (pictures.count() > 0)
                    setDicObject(lineDic, QStringLiteral("PicArray"), Value(pictures));
                // The preference leads from the item's attribute to the number of a packaging
                // article. Its line takes the quantity of the item, and its index is not kept, so
                // the discount below still goes to the article's line.
                const QString packaging = dicString(prefDic(QStringLiteral("ImportPackagingArticles")),
                                                    dicString(item, QStringLiteral("Attri10027")));
                if (const Dict pack = packaging.isEmpty() ? Dict() : findArtklByNr(packaging, false)) {
                    ClFaktur::LineRequest packRequest;
                    packRequest.quantity = request.quantity;
                    packRequest.noVat = state.orderVatFree;
                    store.insertArticle(fPos, pack, packRequest);
                }
            }
        } else {
            const QString missing =
                fmt("Faktur %@: Artikel-Nr. „%@“ (%@) ist nicht vorhanden", documentNr, number, itemLabel(item));
            // For the sources that search by order number the lookup above has already listed the
            // miss, so here it goes to the protocol.
            if (state.source == OrderSource::PrintShop || state.source == OrderSource::ShopService)
                state.problems << missing;
            else
                protocolError("%@", missing);
            if (state.source == OrderSource::PrintShop)
                continue;
            // The article "Dummy" stands in for the missing one, and its line carries the item's
            // name, or the number when there is no name. Without a "Dummy" the item is left out.
            const Dict dummy = findArtklByNr(QStringLiteral("Dummy"), false);
            if (!dummy)
                continue;
            // One rate serves both the step from net to gross and the line itself, so that the two
            // agree.
            const VatRate rate = state.source == OrderSource::SalesReport ? articleVatRate(dummy) : vatRateOfSlot(0);
            if (netPrices && price >= 0)
                price = grossFromNet(price, rate);
            if (!lineFits(price >= 0 ? price : getVkPreis(dummy, 0)))
                continue;
            request.price = price;
            request.rate = rate;
            const QString name = dicString(item, QStringLiteral("ArtklBezeich"));
            request.text = name.isEmpty() ? number : name;
            lineIndex = store.insertArticle(fPos, dummy, request);
        }
        const QString discount = dicString(item, line::kRabatt);
        if (lineIndex >= 0 && !discount.isEmpty()) {
            const Dict lineDic = dicArray(store.faktDic(fPos), line::kLines).at(lineIndex).toDict();
            // The percentage is in hundredths as well: "12,5" gives 1250. A refused discount
            // leaves the line in place, whereas a refused quantity or price drops the whole item.
            const qint64 percent = importHundredths(discount, ImportRounding::Cut).value_or(0);
            if (importDropsDecimals(discount))
                state.problems << fmt("%@: Rabatt „%@“ hat mehr als zwei Nachkommastellen – ohne Rabatt übernommen",
                                      label, discount);
            else if (percent < 0 || percent > kMaxInputPercent)
                state.problems << fmt("%@: Rabatt „%@“ liegt nicht zwischen 0 und 100 %% – ohne Rabatt übernommen",
                                      label, discount);
            else
                setDicLong(lineDic, line::kRabatt, percent);
        }
    }
}

} // namespace orv
