/*
 * Turns document lines into a flat list of rows, either for one customer or for a set of articles,
 * and supplies the tests, totals and export text for it. buildSalesHistory does the reading of
 * documents; the later functions work on its finished rows alone and find the values by key.
 * Prices in a row are for one piece with discounts taken off, so a total has to multiply them by
 * the row's quantity.
 */
#include "documents/SalesHistory.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/LineStock.h"
#include "framework/ListSearch.h"

#include <QSet>

namespace orv {

namespace {

// Keys shared by the builder and the readers below. "FaktArt" and "RechNr" are read back too but
// are spelled out in both places, so a rename must reach both.
const QString kHistArtikel = QStringLiteral("Artikel");
const QString kHistPersName = QStringLiteral("PersName");
const QString kHistDate = QStringLiteral("Date");
const QString kHistAnzahl = QStringLiteral("Anzahl");
const QString kHistBrutto = QStringLiteral("Brutto");
const QString kHistNetto = QStringLiteral("Netto");

bool historyKindPasses(qint64 filter, int kind)
{
    // A negative filter lets all kinds through. The filter for invoices takes reminders as well,
    // since an invoice can become a reminder in its own window.
    if (filter < 0)
        return true;
    return kind == filter || (filter == kRechnung && isInvoiceOrReminder(kind));
}

// One piece of the line, gross, after the line's and the document's
// discounts; purchase side negative.
Amount historyUnitPrice(const FaktStruct &record, const Dict &faktDic, const Dict &line, const Dict &article)
{
    const bool euro = firmIsEuro();
    Amount price = 0;
    // An order date, not the present kind, selects the purchase price. That price starts net, so
    // tax is added before the supplier factor; the sign is decided separately at the end.
    if (record.dateOld(kBestellung) != 0) {
        const Amount net = lineEkNetto(line, euro, 100);
        price = grossFromNet(net, dicLong(line, line::kMwst));
        if (article)
            price = applyLiefFaktor(article, price);
    } else {
        price = lineVkBrutto(line, euro, 100);
    }
    // 10000 stands for the whole price, so a line discount of 500 is 5 %: 2000 becomes 2000 * 9500
    // / 10000 = 1900.
    price = amountTimesQuantity(price, 10000 - dicLong(line, line::kRabatt));
    // The document discount is taken from the price already reduced by the line: 10 % and 10 % on
    // 1000 give 900, then 810, not 800. A line without an article gets it too.
    if (record.flag(kRabatt) && !(article && dicBool(article, QStringLiteral("NoRabatt"))))
        price -= percentOfAmount(price, FakturDicView(faktDic).rabProz());
    if (isPurchaseSide(record.fStatus()))
        price = -price;
    return price;
}

} // namespace

Array buildSalesHistory(ClFaktur &store, const SalesHistoryQuery &query)
{
    Array rows = Array::make();
    // A customer link takes precedence: the chosen articles and addBundleMembers then play no
    // part, and lines with quantity 0 get a row as well.
    const bool customerMode = query.customerLink != 0;
    const QSet<qint64> chosen(query.articleLinks.cbegin(), query.articleLinks.cend());
    for (qint64 i = 0; i < store.count(); ++i) {
        const Dict faktDic = store.faktDic(i);
        if (store.isDeleted(i) || !fakturVisibleForStaff(faktDic))
            continue;
        const FaktStruct &record = store.fakt(i);
        const int kind = record.fStatus();
        if (!historyKindPasses(query.kindFilter, kind))
            continue;
        if (customerMode && record.fPersLink() != query.customerLink)
            continue;
        // A document without an invoice number is listed under its own document number.
        const qint64 rechNr = record.fRech_nr() != 0 ? record.fRech_nr() : record.fFakt_nr();
        for (const Value &v : dicObject(faktDic, line::kLines).toArray().items()) {
            const Dict line = v.toDict();
            const qint64 artLink = dicLong(line, line::kArtklLink);
            Quantity q = 0;
            bool inBundle = false;
            if (customerMode) {
                q = dicLongLong(line, line::kAnzahl);
            } else if (chosen.contains(artLink)) {
                q = dicLongLong(line, line::kAnzahl);
                if (q == 0)
                    continue;
            } else {
                if (!query.addBundleMembers)
                    continue;
                // The line's own article was not chosen, so the stock routine looks for a marked
                // one and supplies the quantity. 0 means no hit, and the line gives no row.
                q = store.updateLineStock(i, line, 100, kStockMarkedArticles, 0);
                if (q == 0)
                    continue;
                inBundle = true;
            }
            const QString name = dicString(line, line::kBezeich);
            // Without an article link the Dict stays empty, and historyUnitPrice then applies
            // neither the supplier factor nor the "NoRabatt" exemption.
            const Dict article =
                artLink ? store.articles.article(artLink, fmt("%@ (Beleg %@)", name, store.faktNrText(i))) : Dict();
            const Amount brutto = historyUnitPrice(record, faktDic, line, article);
            const Dict row = Dict::make();
            setDicLong(row, QStringLiteral("FaktLink"), record.f_link());
            setDicLong(row, QStringLiteral("PersLink"), record.fPersLink());
            setDicLong(row, QStringLiteral("ArtklLink"), artLink);
            setDicLong(row, QStringLiteral("FaktArt"), kind);
            setDicStr(row, kHistArtikel, inBundle ? fmt("(in Bundle %@)", name) : name);
            setDicStr(row, QStringLiteral("ArtklNr"), dicString(article, artkey::kNr));
            setDicStr(row, kHistPersName, dicString(faktDic, faktkey::kName));
            // The date belongs to the document's present kind. While it is 0, the row drops out of
            // a period that starts after day 0.
            setDicLong(row, kHistDate, record.dateOld(kind));
            setDicLong(row, QStringLiteral("RechNr"), rechNr);
            setDicLong(row, kHistAnzahl, q);
            setDicLong(row, kHistBrutto, brutto);
            // Net is derived from the finished gross price, so it carries the same discounts and
            // the same sign.
            setDicLong(row, kHistNetto, netFromGross(brutto, dicLong(line, line::kMwst)));
            for (const QString &key : {line::kBeginDate, line::kEndeDate})
                if (dicHas(line, key))
                    setDicObject(row,
                                 key == line::kBeginDate ? QStringLiteral("BeginDate") : QStringLiteral("EndeDate"),
                                 dicObject(line, key));
            rows.append(Value(row));
        }
    }
    return rows;
}

bool salesHistoryInPeriod(const Dict &row, DayNumber first, DayNumber last)
{
    const qint64 day = dicLong(row, kHistDate);
    // Both ends belong to the period, so equal days select a single day.
    return day >= first && day <= last;
}

bool salesHistoryWordMatch(const Dict &row, const QString &word)
{
    return containsSearchWord(word, dicString(row, kHistArtikel)) ||
           containsSearchWord(word, dicString(row, kHistPersName));
}

SalesHistorySums salesHistorySums(const QList<Dict> &rows)
{
    SalesHistorySums sums;
    for (const Dict &row : rows) {
        const Quantity q = dicLongLong(row, kHistAnzahl);
        sums.anzahl += q;
        // Quantities are in hundredths and amountTimesQuantity counts in ten-thousandths, hence
        // the factor 100: 2.5 pieces (250) at 1000 give 1000 * 25000 / 10000 = 2500. Purchase rows
        // have negative prices and lower the sums.
        sums.netto += amountTimesQuantity(dicLongLong(row, kHistNetto), q * 100);
        sums.brutto += amountTimesQuantity(dicLongLong(row, kHistBrutto), q * 100);
    }
    return sums;
}

QString salesHistoryExportText(const QList<Dict> &rows, const Array &formArtArray)
{
    // The headings must keep the order of the values below. Brutto and Netto are prices per piece
    // here, not line totals.
    QString text = QStringLiteral("Datum\tArt\tNr.\tAnzahl\tBrutto\tNetto\tArtikel\tKunde\n");
    for (const Dict &row : rows)
        text += fmt("%@\t%@\t%ld\t%@\t%@\t%@\t%@\t%@\n", dayNumberText(DayNumber(dicLong(row, kHistDate)), 1),
                    kindName(formArtArray, int(dicLong(row, QStringLiteral("FaktArt")))),
                    dicLong(row, QStringLiteral("RechNr")), quantityText(dicLongLong(row, kHistAnzahl)),
                    amountText(dicLongLong(row, kHistBrutto), QString(), true),
                    amountText(dicLongLong(row, kHistNetto), QString(), true), dicString(row, kHistArtikel),
                    dicString(row, kHistPersName));
    return text;
}

} // namespace orv
