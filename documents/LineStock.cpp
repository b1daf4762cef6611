// Stock, open orders and sales figures of the articles from document
// lines. Articles are found by Link only: a line whose article is gone
// changes nothing and says so in the protocol.

#include "documents/LineStock.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/StockChain.h"

namespace orv {

namespace {

const QString kBestand = artkey::kBestand;
const QString kSollMan = artkey::kSollMan;
const QString kSollAuto = artkey::kSollAuto;
const QString kAuftragKey = artkey::kAuftrag;
const QString kBestellt = artkey::kBestellt;
// Scratch sums on the article: recalcOrderedQuantities zeroes them, lets the kStockOpenOrders mode
// fill them, and clears them again after comparing.
const QString kAuftragTemp = QStringLiteral("AuftragTemp");
const QString kBestelltTemp = QStringLiteral("BestelltTemp");
const QString kTempVerkauft = QStringLiteral("TempVerkauft");
const QString kVerkauft = artkey::kVerkauft;
const QString kArticleKind = artkey::kType;
const QString kArtklVK = artkey::kBundleVK;
constexpr qint64 kTimeBasedArticle = 6;

// The target stock decides how an article is treated: negative means its stock is not booked, 0
// means it is booked without the checks made here, and above 0 it is also checked for shortages.
bool isStockArticle(const Dict &article)
{
    return dicLongLong(article, kSollMan) > 0 && dicLong(article, kArticleKind) != kTimeBasedArticle;
}

bool keepsStock(const Dict &article) { return dicLongLong(article, kSollMan) >= 0; }

QString pieces(Quantity q) { return quantityText(q); }

// The supplier row of the document's contact gives the purchase factor
// (0 counts as 1).
qint64 liefFaktor(const Dict &article, qint64 contactLink)
{
    // The first row with the contact's link decides; a contact without a row gets factor 1.
    for (const Value &row : dicObject(article, artkey::kLiefArray).toArray().items()) {
        const Dict r = row.toDict();
        if (dicLong(r, artkey::kLiefLink) == contactLink) {
            const qint64 f = dicLong(r, artkey::kLiefFaktor);
            return f == 0 ? 1 : f;
        }
    }
    return 1;
}

// The element of the fuel categories an article number counts in; -1 for
// numbers that are no fuel.
int oilCategory(const QString &number)
{
    static const QList<std::pair<QString, int>> exact = {
        {QStringLiteral("224"), 0}, {QStringLiteral("222"), 2}, {QStringLiteral("284"), 3}, {QStringLiteral("120"), 4}};
    for (const auto &[nr, category] : exact)
        if (number == nr)
            return category;
    // The exact numbers were tried first, so what arrives here falls into element 1 unless its
    // prefix excludes it: "224" gives 0, "285,1" gives -1 and "100" gives 1.
    return number.startsWith(QStringLiteral("285,")) || number.startsWith(QStringLiteral("999")) ? -1 : 1;
}

} // namespace

// The factor is in hundredths: 100 takes the line as it stands, and a member of 200 in a bundle of
// 300 gives 600. A day-based line stores quantity times days, so the days are divided out again:
// 600 over 300 days moves 200.
Quantity stockQuantity(const Dict &line, Quantity factor)
{
    Quantity q = dicLongLong(line, line::kAnzahl) * factor / 100;
    const Quantity days = dicLongLong(line, line::kTage);
    if (days != 0)
        q = q * 100 / days;
    return q;
}

// One pass over a line for every kind of stock work: the mode picks what happens to the article,
// then the bundle members go through the same mode. The result depends on the mode: mostly 1 for a
// line that meets the condition, for kStockMarkedArticles a quantity, and 0 where the mode only
// books. A line without an article still has its members processed.
qint64 ClFaktur::updateLineStock(qint64 fPos, const Dict &line, Quantity factor, int mode, int depth)
{
    // Read the record once: a purchase order made below may move the records.
    const FaktStruct r = fakt(fPos);
    const qint64 kind = r.fStatus();
    const bool purchase = kind == kBestellung;
    const Quantity q = stockQuantity(line, factor);
    const qint64 link = dicLong(line, line::kArtklLink);
    const Dict article = articles.article(link, dicString(line, line::kBezeich));
    // Link 0 means the line points to no article, so only a link that leads nowhere is reported.
    if (article.isNull() && link != 0)
        protocolInfo("Lager: Artikel zu \"%@\" nicht gefunden, Zeile übergangen", dicString(line, line::kBezeich));
    const bool nichtDa = dicBool(line, line::kNichtDa);
    // Purchase quantities may count supplier units: with a factor of 10, an ordered 500 is booked
    // as 5000. Other kinds of document use factor 1.
    const qint64 supplierFactor =
        purchase && prefBool(QStringLiteral("PramselModul"), false) ? liefFaktor(article, r.fPersLink()) : 1;
    auto changed = [&] {
        if (articles.articleChanged)
            articles.articleChanged(article);
    };
    auto listChanged = [&] {
        if (articles.articleListChanged)
            articles.articleListChanged();
    };
    // The members come from the line's own copy, so a later change of the article's bundle does
    // not alter what this document moves.
    const Array members = dicObject(line, line::kBundle).toArray();

    qint64 result = 0;
    if (!article.isNull()) {
        switch (mode) {
        case kStockSubtract:
            // A line marked as not available moves no goods and counts no sale.
            if (!nichtDa) {
                if (keepsStock(article))
                    addDicLongLong(article, kBestand, -q * supplierFactor);
                addDicLongLong(article, kVerkauft, q);
                changed();
            }
            break;
        case kStockAdd:
            // The mark does not hold back a purchase order, whose goods are coming in.
            if (!nichtDa || purchase) {
                if (keepsStock(article))
                    addDicLongLong(article, kBestand, q * supplierFactor);
                changed();
            }
            break;
        case kStockTest: result = isStockArticle(article) ? 1 : 0; break;
        case kStockOpenOrders:
            if (purchase) {
                // Goods already added to stock are no longer on order; counting them here would
                // show them twice.
                if (!r.flag2(kLagerAdd))
                    addDicLongLong(article, kBestelltTemp, q * supplierFactor);
            } else {
                addDicLongLong(article, kAuftragTemp, q);
                // 1 means this line cannot be served from stock. recalcOrderedQuantities takes an
                // order whose lines sum to 0 as completable.
                result = dicLongLong(article, kSollMan) > 0 && dicLongLong(article, kBestand) < q ? 1 : 0;
            }
            listChanged();
            break;
        case kStockUndeliverable: result = nichtDa ? 1 : 0; break;
        case kStockDeliverability: {
            const bool shortage = dicLongLong(article, kSollMan) > 0 && dicLongLong(article, kBestand) < q;
            // The mark is written either way, so one left from an earlier shortage is cleared when
            // the stock suffices.
            setDicBool(line, line::kNichtDa, shortage);
            result = shortage ? 1 : 0;
            break;
        }
        case kStockCheckAfterEdit:
            if (isStockArticle(article)) {
                // The old mark goes first, so that only the checks below decide whether the line
                // is marked again.
                setDicBool(line, line::kNichtDa, false);
                const Quantity bestand = dicLongLong(article, kBestand);
                const QString name = dicString(line, line::kBezeich);
                if (bestand < q) {
                    errorBox(fmt("|%@||ist nicht ausreichend vorhanden|(%@ zu wenig)", name, pieces(q - bestand)));
                    setDicBool(line, line::kNichtDa, true);
                } else if (bestand - dicLongLong(article, kAuftragKey) < q) {
                    const int answer = askBox(fmt("|%@||Aufträge (%@) überschreiten Lagerbestand (%@)", name,
                                                  pieces(dicLongLong(article, kAuftragKey)), pieces(bestand)),
                                              QStringLiteral("Markieren"), QString(), QStringLiteral("Macht nichts"));
                    if (answer == 1)
                        setDicBool(line, line::kNichtDa, true);
                }
            }
            break;
        case kStockMarkedArticles:
            if (dicBool(article, QStringLiteral("Mark")) && !dicBool(article, reckey::kDeleted)) {
                // The document is flagged as well as the quantity returned, so the caller's sum is
                // a quantity here and not a number of lines.
                setDicBool(faktDic(fPos), QStringLiteral("Aktiv"), true);
                result = q;
            }
            break;
        case kStockSoldCount:
            if (!nichtDa || purchase) {
                // A credit note takes its quantity back out of the sales figure.
                addDicLongLong(article, kVerkauft, kind == kGutschrift ? -q : q);
                listChanged();
            }
            break;
        case kStockScratchSums:
            if (purchase)
                addDicLongLong(article, kBestelltTemp, q);
            else
                addDicLongLong(article, kTempVerkauft, kind == kGutschrift ? -q : q);
            break;
        case kStockTargetStock:
            if (keepsStock(article)) {
                const qint64 lineKind = dicLong(line, line::kType);
                const bool printJob = lineKind >= line::kPrintJob && lineKind <= line::kPrintJobOther;
                const qint64 auflage = dicLongLong(line, QStringLiteral("PramselAuflage"));
                // A print job multiplies by its run: quantity 200 with a run of 500 adds 100000 to
                // the target, that is 1000.00.
                addDicLongLong(article, kSollAuto,
                               prefBool(QStringLiteral("PramselModul"), false) && printJob ? q * auflage : q);
                listChanged();
            }
            break;
        case kStockCheckBeforeOutput:
            if (isStockArticle(article) && !nichtDa && dicLongLong(article, kBestand) < q) {
                const int answer = askBox(fmt("%@||ist nicht ausreichend vorhanden", dicString(line, line::kBezeich)),
                                          QStringLiteral("Abbruch"), QString(), QStringLiteral("Weiter"));
                // 1 means the user chose to stop, so a sum above 0 over all lines tells the caller
                // to abandon the output.
                result = answer == 1 ? 1 : 0;
            }
            break;
        case kStockPurchaseOrders: orderFromSupplier(article, line, q); break;
        case kStockServiceSums: addServiceSums(fPos, article, line, q); break;
        case kStockCategorySums:
            // A line with members is skipped itself, because its members are counted one by one in
            // the recursion below.
            if (const int category = oilCategory(dicString(article, artkey::kNr));
                members.count() == 0 && category >= 0)
                oilQuantities[size_t(category)] += q;
            break;
        default: break;
        }
    }

    if (!members.isNull()) {
        // The bundle's quantity becomes the members' factor, which also carries through bundles
        // nested in bundles.
        const qint64 memberResults = updateLinesStock(fPos, members, q, mode, depth + 1);
        // One short member makes the whole bundle undeliverable. The member results are still
        // added, so a bundle with two short members returns 3; test such sums against 0 and do not
        // read them as a count of lines.
        if (mode == kStockDeliverability && memberResults > 0) {
            setDicBool(line, line::kNichtDa, true);
            result = 1;
        }
        result += memberResults;
    }
    return result;
}

// Collects the lines of one run into one purchase order per supplier: purchaseOrders_ remembers
// which document was made for which supplier link. The supplier comes from the article's row that
// the line points to; without one the line is passed over silently.
void ClFaktur::orderFromSupplier(const Dict &article, const Dict &line, Quantity q)
{
    const qint64 supplierLink = getLiefLong(article, dicLong(line, line::kLiefPos), artkey::kLiefLink);
    const Dict supplier = faktcontacts::persDicForLink(supplierLink);
    if (supplierLink == 0 || !supplier)
        return;
    qint64 order = -1;
    for (const auto &[link, index] : purchaseOrders_)
        if (link == supplierLink)
            order = index;
    if (order < 0) {
        order = newFaktur(nullptr, Dict(), true);
        if (order < 0)
            return;
        fillFakturFromPerson(order, supplier, kBestellung, false);
        purchaseOrders_.append({supplierLink, order});
    }
    LineRequest request;
    // Passing the quantity explicitly keeps insertArticleLine from replacing a default quantity
    // with the supplier's minimum order.
    request.quantity = q;
    insertArticle(order, article, request);
}

QList<qint64> ClFaktur::purchaseOrdersFromLines(qint64 fPos, const Array &lines)
{
    // The list holds document positions and is valid for a single run. Left over, it would send
    // new lines into orders made earlier.
    purchaseOrders_.clear();
    updateLinesStock(fPos, lines, 100, kStockPurchaseOrders, 0);
    QList<qint64> made;
    for (const auto &entry : purchaseOrders_)
        made.append(entry.second);
    purchaseOrders_.clear();
    return made;
}

// Adds to the two sums in the document's dictionary and does not reset them, so they have to be
// cleared before a new count.
void ClFaktur::addServiceSums(qint64 fPos, const Dict &article, const Dict &line, Quantity q)
{
    if (dicLong(article, artkey::kType) != kKindService)
        return;
    const FaktStruct &r = fakt(fPos);
    const bool net = r.flag(kNetto);
    // A bundle member's fixed price counts per piece, cut like its quantity.
    const Amount value = dicHas(line, kArtklVK) ? dicLongLong(line, kArtklVK) * q / 100
                                                : calcVkPreis(article, q, r.flag(kEuro), q, -1, r.fPersLink(), net);
    const VatRate rate = articleVatRate(article);
    const Dict d = faktDic(fPos);
    // The value is net or gross as the document is, and the other figure is derived from it: 10000
    // net at 19 % adds 11900 to the gross sum and 10000 to the net sum.
    addDicLongLong(d, QStringLiteral("DLBrutto"), net ? grossFromNet(value, rate) : value);
    addDicLongLong(d, QStringLiteral("DLNetto"), net ? value : netFromGross(value, rate));
}

qint64 ClFaktur::updateLinesStock(qint64 fPos, const Array &lines, Quantity factor, int mode, int depth)
{
    qint64 sum = 0;
    for (const Value &v : lines.items())
        sum += updateLineStock(fPos, v.toDict(), factor, mode, depth);
    return sum;
}

void ClFaktur::askSubtractStock(qint64 fPos, const Array &lines)
{
    FaktStruct &r = fakt(fPos);
    const qint64 kind = r.fStatus();
    // A set flag ends the matter, so calling this again for the same document books nothing twice.
    if ((kind != kLieferschein && kind != kRechnung) || r.flag(kLagerSub))
        return;
    // A copy whose delivery note (or invoice) already took the goods off
    // stock, or a document merged of delivery notes that did, moves only
    // what it holds beyond them; nothing to ask otherwise.
    const QList<qint64> sources = stockTakenBySources(*this, fPos);
    const Array moving = sources.isEmpty() ? lines : linesBeyondSources(*this, lines, sources);
    if (!sources.isEmpty() && moving.count() == 0) {
        // The sources moved everything already; setting the flag records that nothing is left to
        // book.
        r.setFlag(kLagerSub, true);
        markFakturChanged(faktDic(fPos));
        return;
    }
    bool subtract = true;
    // Without a stock article, or during a serial letter, no question is asked and the booking
    // goes ahead, since subtract stays true.
    if (updateLinesStock(fPos, moving, 100, kStockTest, 0) > 0 && !serialLetterActive) {
        const int answer = askBox(QStringLiteral("Ware vom Lagerbestand abziehen?"), QStringLiteral("Nein"),
                                  QStringLiteral("Später"), QStringLiteral("Ja"));
        // "Später" leaves the flag unset, so the question comes up again on the next call.
        if (answer == 2)
            return;
        subtract = answer == 3;
    }
    // The flag is also set after "Nein": it records that the question is settled, not that goods
    // were moved.
    r.setFlag(kLagerSub, true);
    markFakturChanged(faktDic(fPos));
    if (!subtract)
        return;
    updateLinesStock(fPos, moving, 100, kStockSubtract, 0);
    if (articles.redrawArticleList)
        articles.redrawArticleList();
}

void ClFaktur::askAddStock(qint64 fPos, const Array &lines)
{
    FaktStruct &r = fakt(fPos);
    const qint64 kind = r.fStatus();
    if ((kind != kBestellung && kind != kGutschrift) || r.flag2(kLagerAdd))
        return;
    // The orders completable before the goods come in: only those the
    // goods make completable are told of.
    recalcOrderedQuantities(false);
    bool add = true;
    if (updateLinesStock(fPos, lines, 100, kStockTest, 0) > 0 && !serialLetterActive) {
        const int answer = askBox(QStringLiteral("Ware zum Lagerbestand hinzufügen?"), QStringLiteral("Nein"),
                                  QStringLiteral("Später"), QStringLiteral("Ja"));
        if (answer == 2) {
            // Even when the booking is postponed the figures are brought up to date, and newly
            // completable orders are reported.
            recalcOrderedQuantities(true);
            return;
        }
        add = answer == 3;
    }
    // This has to precede the final recalculation, which would otherwise still count these goods
    // as on order.
    r.setFlag2(kLagerAdd, true);
    markFakturChanged(faktDic(fPos));
    if (add) {
        updateLinesStock(fPos, lines, 100, kStockAdd, 0);
        if (articles.redrawArticleList)
            articles.redrawArticleList();
    }
    // Runs after the booking so that it sees the new stock; what it finds beyond the silent run
    // above is due to the goods just added.
    recalcOrderedQuantities(true);
}

// Rebuilds the ordered and on-order figures of the articles from the open documents instead of
// adjusting them step by step. Without an article list it returns false and keeps the remembered
// set of completable orders.
bool ClFaktur::recalcOrderedQuantities(bool report)
{
    const Array all = articles.allArticles ? articles.allArticles() : Array();
    if (all.isNull())
        return false;
    for (const Value &v : all.items()) {
        setDicLong(v.toDict(), kAuftragTemp, 0);
        setDicLong(v.toDict(), kBestelltTemp, 0);
    }
    QSet<qint64> completable;
    for (qint64 i = 0; i < count(); ++i) {
        const FaktStruct &r = fakt(i);
        const qint64 kind = r.fStatus();
        if (r.flag(kErledigt) || r.deleted() || (kind != kAuftrag && kind != kBestaetigung && kind != kBestellung))
            continue;
        const qint64 shortages =
            updateLinesStock(i, dicObject(faktDic(i), line::kLines).toArray(), 100, kStockOpenOrders, 0);
        // Each line is compared with the full stock, not with what other orders leave: two orders
        // of 500 against a stock of 500 both count as completable. The set holds links, which can
        // be compared between runs even if positions have shifted.
        if (kind != kBestellung && shortages == 0)
            completable.insert(r.f_link());
    }
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        const Quantity auftrag = dicLongLong(a, kAuftragTemp), bestellt = dicLongLong(a, kBestelltTemp);
        setDicLong(a, kAuftragTemp, 0);
        setDicLong(a, kBestelltTemp, 0);
        // Articles whose figures did not change are skipped, so the list is told only about real
        // changes.
        if (auftrag == dicLongLong(a, kAuftragKey) && bestellt == dicLongLong(a, kBestellt))
            continue;
        setDicLong(a, kAuftragKey, auftrag);
        setDicLong(a, kBestellt, bestellt);
        if (articles.articleListChanged)
            articles.articleListChanged();
    }
    // Only orders that were not completable in the previous run are news: after {12}, a result of
    // {12, 15} is reported and {12} alone is not.
    const bool tell = report && !(completable - completableOrders_).isEmpty();
    // The set is replaced on silent runs as well, which is how a call with report false sets the
    // baseline for the next one.
    completableOrders_ = std::move(completable);
    if (tell)
        errorBox(QStringLiteral("||Aufträge können erledigt werden"));
    if (articles.calcAllBundleBestand)
        articles.calcAllBundleBestand();
    return tell;
}

} // namespace orv
