/*
 * Recomputes profit, turnover and sold pieces from the documents and writes them into the
 * dictionaries of documents, articles and contacts. calcFakturProfit handles one document and only
 * adds to article and contact figures, so calcSalesStatistics and calcArticleSales remove the old
 * ones before they pass it documents. askPeriodSalesStatistics puts the period dialog in front of
 * a run. The preference "CalcBestell" steers both which documents count in a period and which
 * price values them.
 */
#include "documents/SalesStatistics.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/Period.h"
#include "documents/ClFaktur.h"
#include "documents/DocumentDiscount.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/LineStock.h"

#include <QMap>

namespace orv {

namespace {

const QString kGewinn = QStringLiteral("Gewinn");
const QString kUmsatz = QStringLiteral("Umsatz");
const QString &kKaeufe = perskey::kKaeufe;

// Day 0 means there is no such date; without the first test, a period starting at 0 would take in
// undated documents.
bool inPeriod(DayNumber day, DayNumber first, DayNumber last) { return day != 0 && day >= first && day <= last; }

} // namespace

// The loop books rounded figures line by line for articles and contact; the sums per VAT rate then
// give the document's own profit. The articles' profits therefore need not add up to it to the
// cent.
Amount calcFakturProfit(ClFaktur &store, qint64 fPos, bool withContact, bool addToArticles, bool creditNote)
{
    const Dict faktDic = store.faktDic(fPos);
    const FaktStruct &record = store.fakt(fPos);
    const bool euro = firmIsEuro();
    const bool byPurchase = prefLong(QStringLiteral("CalcBestell"), 0) == 1;
    const int sign = creditNote ? -1 : 1;
    const Dict person = withContact ? faktcontacts::persDicForLink(record.fPersLink()) : Dict();
    if (person)
        addDicLongLong(person, kKaeufe, sign);
    // The document's net is taken as its totals take it: the amounts its
    // rows print (net in a net document, gross otherwise) added up per
    // rate, the document discount split off the rates' sums, the net of
    // each rate's gross. Each line's own net could lie a cent beside it.
    const bool netDocument = record.flag(kNetto);
    const double percent = FakturDicView(faktDic).rabProz();
    QMap<VatRate, Amount> discountable, exempt;
    Amount purchase = 0;
    for (const Value &v : dicArray(faktDic, line::kLines).items()) {
        const Dict l = v.toDict();
        if (!lineCarriesAmount(l))
            continue;
        // A line whose article is not found is left out altogether, sale and cost, for the
        // document's profit as for the contact's.
        const Dict article = store.articles.article(dicLong(l, line::kArtklLink));
        if (!article)
            continue;
        const Quantity q = dicLongLong(l, line::kAnzahl);
        const VatRate rate = dicLong(l, line::kMwst);
        const Amount ek = lineEkNetto(l, euro, q);
        const Amount vk = byPurchase ? ek : lineVkBrutto(l, euro, q);
        Amount b = amountTimesQuantity(vk, 10000 - dicLong(l, line::kRabatt));
        Amount row = byPurchase ? b : lineRowTotal(l, false, euro, netDocument, q);
        const bool discounted = record.flag(kRabatt) && !dicBool(l, line::kNoRabatt);
        (discounted ? discountable : exempt)[rate] += row;
        if (record.flag(kRabatt) && !dicBool(article, QStringLiteral("NoRabatt"))) {
            b -= percentOfAmount(b, percent);
            row -= percentOfAmount(row, percent);
        }
        // In a net document the row amount is already net; otherwise the VAT is taken out of the
        // discounted gross amount.
        const Amount n = netDocument ? row : netFromGross(b, rate);
        const Amount p = sign * (n - ek);
        purchase += ek;
        if (addToArticles) {
            addDicLongLong(article, kUmsatz, sign * b);
            addDicLongLong(article, kGewinn, p);
            store.updateLineStock(fPos, l, 100, kStockSoldCount, 0);
        }
        if (person) {
            addDicLongLong(person, kUmsatz, sign * b);
            addDicLongLong(person, kGewinn, sign * (n - ek));
        }
    }
    // values() and the loop below both follow the map's key order, so share i belongs to the i-th
    // rate. What is left of each rate joins the undiscounted amounts: 100.00 discountable with a
    // share of 10.00 and 50.00 exempt at the same rate make 140.00.
    const QList<Amount> shares = documentDiscountShares(discountable.values(), percent);
    qsizetype i = 0;
    for (auto it = discountable.cbegin(); it != discountable.cend(); ++it)
        exempt[it.key()] += it.value() - shares.at(i++);
    Amount net = 0;
    for (auto it = exempt.cbegin(); it != exempt.cend(); ++it)
        net += netDocument ? it.value() : netFromGross(it.value(), it.key());
    const Amount profit = sign * (net - purchase);
    setDicLong(faktDic, kGewinn, profit);
    return profit;
}

void calcSalesStatistics(ClFaktur &store, bool withContacts, DayNumber first, DayNumber last, bool withDeliveryNotes)
{
    // The old figures have to go first, because the documents below only add to them; a second run
    // would otherwise double them.
    const Array articles = store.articles.allArticles ? store.articles.allArticles() : Array();
    for (const Value &v : articles.items())
        for (const QString &key : {kUmsatz, kGewinn, QStringLiteral("Verkauft")})
            v.toDict().remove(key);
    if (withContacts)
        if (ClPerson *persons = ClPerson::adr4c())
            for (const Value &v : persons->data().items())
                for (const QString &key : {kUmsatz, kGewinn, kKaeufe})
                    v.toDict().remove(key);
    const bool byPurchase = prefLong(QStringLiteral("CalcBestell"), 0) == 1;
    for (qint64 i = 0; i < store.count(); ++i) {
        if (store.isDeleted(i))
            continue;
        const auto dated = [&](int kind) { return inPeriod(store.dateOld(i, kind), first, last); };
        // A document counts once even when its invoice and credit note dates both lie in the
        // period. The delivery note option has no effect when purchase orders are counted.
        const bool counts = byPurchase
                                ? dated(kBestellung)
                                : dated(kRechnung) || dated(kGutschrift) || (withDeliveryNotes && dated(kLieferschein));
        if (counts)
            calcFakturProfit(store, i, withContacts, true, store.dateOld(i, kGutschrift) != 0);
    }
    if (store.articles.articleListChanged)
        store.articles.articleListChanged();
}

bool askPeriodSalesStatistics(ClFaktur &store, bool contacts)
{
    // The period chosen last in this run.
    static qint64 start = 0, end = 0, kind = 0, year = 0;
    // A start of 0 marks the first call: the period is then the whole year of g.date, or of today
    // when g.date is not set.
    if (start == 0) {
        year = yearOfDayNumber(g.date ? g.date : todayDayNumber());
        start = dayNumberOfDate(dateOfDayMonthYear(1, 1, int(year)));
        end = dayNumberOfDate(dateOfDayMonthYear(31, 12, int(year)));
    }
    // With the revenue popup: invoices or purchase orders ("CalcBestell").
    if (!choosePeriod(&start, &end, &kind, &year, false, true))
        return false;
    calcSalesStatistics(store, contacts, DayNumber(start), DayNumber(end), g.optionKey);
    return true;
}

void calcArticleSales(ClFaktur &store, bool customerOnly, qint64 customerLink)
{
    const Array all = store.articles.allArticles ? store.articles.allArticles() : Array();
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        a.remove(QStringLiteral("Verkauft"));
        // Turnover and profit are recomputed only for a customer, so counting the marked documents
        // leaves the figures of an earlier run standing.
        if (customerOnly)
            for (const QString &key : {kUmsatz, kGewinn})
                a.remove(key);
    }
    for (qint64 i = store.count() - 1; i >= 0; --i) {
        const FaktStruct &r = store.fakt(i);
        if (r.deleted())
            continue;
        if (!customerOnly) {
            if (r.mark())
                store.updateLinesStock(i, dicObject(store.faktDic(i), line::kLines).toArray(), 100, kStockSoldCount, 0);
            continue;
        }
        const bool creditNote = r.dateOld(kGutschrift) != 0;
        // A customerLink of 0 matches no document, and the figures then stay cleared. The
        // contact's own figures are not touched, but the "Gewinn" of each document taken is
        // written anew.
        if (customerLink != 0 && r.fPersLink() == customerLink && (creditNote || r.dateOld(kRechnung) != 0))
            calcFakturProfit(store, i, false, true, creditNote);
    }
}

} // namespace orv
