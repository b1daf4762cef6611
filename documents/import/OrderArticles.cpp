#include "documents/import/OrderDocuments.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/PriceLookup.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "documents/import/ImportAmount.h"

namespace orv {

namespace {

bool findsByOrderNumber(OrderSource source)
{
    return source == OrderSource::Strato || source == OrderSource::Marketplace || source == OrderSource::SalesReport;
}

// The first active article whose order number at its first supplier is the
// item's number (also with every "-" taken out) or its EAN.
Dict articleByOrderNumber(const QString &number, const QString &ean)
{
    const QString plain = QString(number).remove(u'-');
    const Array all = ClFaktur::adr4c()->articles.allArticles ? ClFaktur::adr4c()->articles.allArticles() : Array();
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        if (dicBool(a, artkey::kDeleted) || dicBool(a, artkey::kInaktiv))
            continue;
        const QString orderNr = getLiefString(a, 0, artkey::kBestellNr);
        if (orderNr.isEmpty())
            continue;
        if (orderNr.compare(number, Qt::CaseInsensitive) == 0 ||
            QString(orderNr).remove(u'-').compare(plain, Qt::CaseInsensitive) == 0 ||
            (!ean.isEmpty() && orderNr == ean))
            return a;
    }
    return {};
}

// A print-shop base article replaced by the article of the item's colour.
QString colourArticleNumber(const QString &number, const Dict &item)
{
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

void mapOrderArticles(const OrderImportState &state, qint64 fPos, const Dict &order)
{
    ClFaktur &store = *ClFaktur::adr4c();
    // A net price is raised to gross unless the order goes without VAT:
    // then the net price is the line's price.
    const bool netPrices = !state.orderVatFree && (!dicString(order, QStringLiteral("UmstId")).isEmpty() ||
                                                   state.source == OrderSource::Marketplace ||
                                                   state.source == OrderSource::SalesReport);
    for (const Value &v : dicArray(order, QStringLiteral("ArtikelArray")).items()) {
        const Dict item = v.toDict();
        QString number = dicString(item, QStringLiteral("ArtklNr"));
        const QString quantityText = dicString(item, QStringLiteral("ArtklAnzahl"));
        const std::optional<Quantity> readQuantity = importHundredths(quantityText, ImportRounding::HalfAway);
        const bool noQuantity = quantityText.trimmed().isEmpty();
        if (!noQuantity && readQuantity.value_or(0) == 0) {
            errorBox(fmt("Artikel %@ '%@' in Faktur %ld hat Menge 0\n", number,
                         dicString(item, QStringLiteral("ArtklBezeich")), qint64(store.fakt(fPos).fFakt_nr())));
            continue;
        }
        Dict article;
        if (findsByOrderNumber(state.source)) {
            const QString ean = dicString(item, QStringLiteral("ArtklEAN"));
            article = articleByOrderNumber(number, ean);
            if (!article)
                errorBox(fmt("Artikel mit Bestellnummer\n%@ / %@\nist nicht vorhanden", number, ean));
        } else {
            if (state.source == OrderSource::PrintShop)
                number = colourArticleNumber(number, item);
            article = number.isEmpty() ? Dict() : findArtklByNr(number, false);
        }
        Amount price = parseImportAmount(dicString(item, QStringLiteral("ArtklPreis")));
        ClFaktur::LineRequest request;
        request.quantity = noQuantity ? ClFaktur::kDefaultQuantity : *readQuantity;
        request.noVat = state.orderVatFree;
        qint64 lineIndex = -1;
        if (article) {
            if (netPrices && price >= 0)
                price = grossFromNet(price, articleVatRate(article));
            request.price = price;
            lineIndex = store.insertArticle(fPos, article, request);
            if (lineIndex >= 0 && state.source == OrderSource::PrintShop) {
                const Array pictures = dicObject(item, QStringLiteral("PicArray")).toArray();
                const Dict lineDic = dicArray(store.faktDic(fPos), line::kLines).at(lineIndex).toDict();
                if (pictures.count() > 0)
                    setDicObject(lineDic, QStringLiteral("PicArray"), Value(pictures));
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
            const QString missing = fmt("Artikel-Nr. \"%@\" (%@) ist nicht vorhanden!\n", number, itemLabel(item));
            if (state.source == OrderSource::PrintShop || state.source == OrderSource::ShopService)
                errorBox(missing);
            else
                protocolError("%@", missing);
            if (state.source == OrderSource::PrintShop)
                continue;
            const Dict dummy = findArtklByNr(QStringLiteral("Dummy"), false);
            if (!dummy)
                continue;
            const VatRate rate = state.source == OrderSource::SalesReport ? articleVatRate(dummy) : vatRateOfSlot(0);
            if (netPrices && price >= 0)
                price = grossFromNet(price, rate);
            request.price = price;
            request.rate = rate;
            const QString name = dicString(item, QStringLiteral("ArtklBezeich"));
            request.text = name.isEmpty() ? number : name;
            lineIndex = store.insertArticle(fPos, dummy, request);
        }
        const QString discount = dicString(item, line::kRabatt);
        if (lineIndex >= 0 && !discount.isEmpty()) {
            const Dict lineDic = dicArray(store.faktDic(fPos), line::kLines).at(lineIndex).toDict();
            setDicLong(lineDic, line::kRabatt, importHundredths(discount, ImportRounding::Cut).value_or(0));
        }
    }
}

} // namespace orv
