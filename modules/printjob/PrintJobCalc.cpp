/*
 * Turns one print-job line into the articles it uses up and prices the line from them. run() puts
 * an empty member array into the line and then takes one of two paths: inkjet() and later
 * inksAndTime(), or digital(). Both book through insertArtikel(), which appends to that array;
 * finishing() adds its entries, and price() comes last because it sums the members. Quantities and
 * amounts are whole hundredths, so 100 is one piece. The line is a shared handle, so keys written
 * here show up in the caller's line.
 */
#include "modules/printjob/PrintJobCalc.h"

#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "documents/FormArtklDic.h"
#include "modules/printjob/PrintJobKeys.h"

#include <array>
#include <cmath>

namespace orv {

namespace {

// Click articles per special-colour slot: small print, large print.
const std::array<std::array<const char *, 2>, 6> kClickArticles = {{
    {"FK-X770", "FK-B-C7100x"},
    {"SWK-X770", "SWK-B-C7100x"},
    {"SFKW-C7100x", "SFKBW-C7100x"},
    {"SFKC-C7100x", "SFKBC-C7100x"},
    {"SFKNG-C7100x", "SFKBNG-C7100x"},
    {"SFKNM-C7100x", "SFKBNM-C7100x"},
}};

const QString kBreite = QStringLiteral("Breite");
const QString kHoehe = QStringLiteral("Hoehe");

// a / b rounded up, for b > 0 (a may be negative).
qint64 ceilDiv(qint64 a, qint64 b)
{
    // Integer division cuts toward zero, which already rounds a negative quotient up: -7 / 2 gives
    // -3. A positive remainder needs the extra one: 7 / 2 is 3 and becomes 4.
    const qint64 q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

qint64 atLeastOne(qint64 v) { return v < 1 ? 1 : v; }

class PrintJobCalc {
public:
    PrintJobCalc(const Dict &line, const PrintJobDocument &doc) : line_(line), doc_(doc) {}

    PrintJobResult run();

private:
    qint64 n(const QString &key) const { return dicLong(line_, key); }
    // Meant for jobs that are not inkjet: an inkjet line recognised by its kind may hold 0 here
    // too.
    bool brochure() const { return n(pj::kTyp) == 0; }
    Dict insertArtikel(const QString &number, Quantity quantity, qint64 link = 0, const QString &name = QString());
    bool inkjet(double &inkBase);
    void digital();
    Quantity insertPapier(QChar part);
    void insertSonderfarben(QChar part, QChar side, qint64 colour, qint64 clicks);
    void insertTrennPapier(const QString &paperKey, const QString &perSheetKey);
    void inksAndTime(double inkBase);
    void finishing(const QString &key, const char *fixedArticle, const char *heading);
    void price();
    void row(const QString &text, PrintJobRow::Look look = PrintJobRow::Look::Plain) { r_.rows.append({text, look}); }

    Dict line_;
    PrintJobDocument doc_;
    Array members_;
    PrintJobResult r_;
};

// Adds `quantity` hundredths of an article as a member. A link of 1 or more picks the article,
// otherwise the number does. A quantity below 1 or an article that is not found adds nothing and
// gives an empty Dict. The return value is the article, not the member, so that insertPapier() can
// read the sheet size from it.
Dict PrintJobCalc::insertArtikel(const QString &number, Quantity quantity, qint64 link, const QString &name)
{
    if (quantity < 1)
        return Dict();
    const Dict article = link >= 1 ? artklDicForLink(link, name.isEmpty() ? number : name)
                                   : (number.isEmpty() ? Dict() : findArtklByNr(number, true));
    if (!article)
        return Dict();
    const Dict member = Dict::make();
    setDicLong(member, line::kArtklLink, dicLong(article, artkey::kLink));
    setDicStr(member, line::kBezeich, dicString(article, artkey::kBezeich));
    setDicLong(member, line::kAnzahl, quantity);
    setDicLong(member, line::kType, dicLong(article, artkey::kType));
    // Deep-copied so that the member's bundle can change without touching the article.
    if (const Array own = dicObject(article, artkey::kBundleArray).toArray(); own && own.count() > 0)
        member.insert(line::kBundle, Value(deepCopyArray(own)));
    members_.append(Value(member));
    return article;
}

// Lays the copies out in rows and charges the full roll width. Roll 1000 mm, gap 10, copy 320 x
// 200, 10 copies: 990 / 330 = 3 across, 4 rows, length 210 * 4 + 10 = 850 mm, area 0.85 m². Here
// the rest is 1000 - 3 * 320 = 40 mm, gaps included.
double rollArea(const Dict &line, const Dict &roll, qint64 w, qint64 h, qint64 *copiesAcross, qint64 *rest)
{
    *copiesAcross = 0;
    *rest = 0;
    if (w == 0 || h == 0)
        return 0.0;
    const qint64 width = dicLong(roll, kBreite);
    const qint64 gap = dicLong(line, pj::kAbstand);
    // n copies need n * w + (n + 1) * gap, hence one gap comes off the width first. The test
    // avoids a division by zero when a negative gap cancels w.
    const qint64 across = gap + w != 0 ? (width - gap) / (gap + w) : 0;
    if (across <= 0)
        return kRollTooNarrow;
    *copiesAcross = across;
    *rest = width - w * across;
    const qint64 copies =
        dicLong(line, pj::partKey(u'U', "Umfang")) * (dicLong(line, pj::kAuflage) + dicLong(line, pj::kMehrdrucke));
    const qint64 rows = ceilDiv(copies, across);
    const qint64 length = (h + gap) * rows + gap;
    return double(width) * double(length) / 1000000.0;
}

// Inkjet: paper or roll area, the medium; false when the roll is too narrow.
bool PrintJobCalc::inkjet(double &inkBase)
{
    const bool sheet = n(pj::kRolleBogen) == 1;
    const QString paperNr = dicString(line_, sheet ? pj::kPapierBogen : pj::partKey(u'U', "Papiersorte"));
    const Dict paper = paperNr.isEmpty() ? Dict() : findArtklByNr(paperNr, false);
    qint64 w = n(pj::partKey(u'U', "Breite"));
    qint64 h = n(pj::partKey(u'U', "Hoehe"));
    const qint64 copies = n(pj::partKey(u'U', "Umfang")) * (n(pj::kAuflage) + n(pj::kMehrdrucke));
    double area = 0.0;
    qint64 sheets = 0;
    if (sheet) {
        sheets = ceilDiv(copies, atLeastOne(n(pj::partKey(u'U', "Nutzen"))));
        area = double(w) * double(h) * double(sheets) / 1000000.0;
        r_.copiesAcross = n(pj::partKey(u'U', "Nutzen"));
    } else {
        if (n(pj::kOrientation) == 1)
            std::swap(w, h);
        area = rollArea(line_, paper, w, h, &r_.copiesAcross, &r_.rest);
        if (area == kRollTooNarrow) {
            errorBox(QString::fromUtf8(kRollTooNarrowText));
            r_ = PrintJobResult();
            r_.tooNarrow = true;
            return false;
        }
        // On a roll the copies across are a result and replace the count kept in the line.
        setDicLong(line_, pj::partKey(u'U', "Nutzen"), r_.copiesAcross);
    }
    double withWaste = area;
    if (!sheet && n(pj::kAufroll)) {
        // Roll-up waste is 2 m of roll for each full roll plus 2 m more. With a roll of 1000 mm x
        // 50 m and 120 m² to print, rolls is 2 and the waste (2 * 2 + 2) * 1 = 6 m², which makes
        // 126 m².
        const double rollWidth = dicDouble(paper, kBreite);
        const double oneRoll = rollWidth * dicDouble(paper, kHoehe) / 1000000.0;
        const double rolls = oneRoll > 0.0 ? std::trunc(area / oneRoll) : 0.0;
        withWaste = area + (2.0 * rolls + 2.0) * rollWidth / 1000.0;
    }
    r_.area = withWaste;
    r_.paperQuantity = cutToInteger(withWaste * 100.0 + 0.5);
    r_.paperShort = paper && dicLong(paper, artkey::kBestand) < r_.paperQuantity;
    insertArtikel(paperNr, sheet ? sheets * 100 : r_.paperQuantity);
    insertArtikel(dicString(line_, pj::kSubMed), n(pj::kAuflage) * 100);
    r_.finishingArea = n(pj::partKey(u'U', "WVeredeln")) ? 2 * r_.paperQuantity : r_.paperQuantity;
    // Taken from the area before roll-up waste, so the waste adds no ink.
    inkBase = area * 100.0;
    return true;
}

// Books the click charges of one printed side. `colour` is the popup's tag: 0 books nothing, 1
// black-and-white, 2 colour, 3 the passes stored per slot. Row 0 of kClickArticles is colour and
// row 1 black-and-white, so tags 1 and 2 map crosswise.
void PrintJobCalc::insertSonderfarben(QChar part, QChar side, qint64 colour, qint64 clicks)
{
    const bool large =
        n(pj::partKey(part, "Hoehe")) >= kLargePrintMm || n(pj::partKey(part, "Breite")) >= kLargePrintMm;
    const int size = large ? 1 : 0;
    if (colour == 1) {
        insertArtikel(QString::fromLatin1(kClickArticles[1][size]), clicks * 100);
    } else if (colour == 2) {
        insertArtikel(QString::fromLatin1(kClickArticles[0][size]), clicks * 100);
    } else if (colour == 3) {
        const Array slots = dicObject(line_, pj::sfArrayKey(part, side)).toArray();
        // Slot i uses row i of kClickArticles, so the table must keep the order in which
        // ClEditSonderfarben stores its slots. Two white passes on 110 sheets book 220 pieces.
        for (qsizetype i = 0; slots && i < slots.count() && i < qsizetype(kClickArticles.size()); ++i) {
            if (const qint64 count = dicLong(slots.at(i).toDict(), pj::kSFAnzahl); count != 0)
                insertArtikel(QString::fromLatin1(kClickArticles[size_t(i)][size]), count * clicks * 100);
        }
    }
}

// One part of a digital or laser job; the finishing area in hundredths of m².
Quantity PrintJobCalc::insertPapier(QChar part)
{
    const qint64 perSheet = atLeastOne(n(pj::partKey(part, "Nutzen")));
    const qint64 sheets = ceilDiv((n(pj::kAuflage) + n(pj::kMehrdrucke)) * n(pj::partKey(part, "Umfang")), perSheet);
    const qint64 back = n(pj::partKey(part, "WFarbe"));
    const qint64 waste = n(pj::partKey(part, "Makulatur"));
    // Printed on both sides, a sheet takes two clicks for the two pages.
    const qint64 clicks = back != 0 ? cutToInteger(double(waste) + double(sheets) * 0.5 + 0.5) : sheets + waste;
    const qint64 setUp = n(pj::partKey(part, "Einrichtung"));
    const QString paperNr = dicString(line_, pj::partKey(part, "Papiersorte"));
    const Dict paper = insertArtikel(paperNr, (setUp + clicks) * 100);
    insertSonderfarben(part, u'S', n(pj::partKey(part, "SFarbe")), clicks);
    insertSonderfarben(part, u'W', back, clicks);
    // Sheet size in mm times the sheets, plus a tenth, rounded up to whole m²: 320 x 450 mm and
    // 110 sheets give 17.424, so 18 m² or 1800 hundredths.
    const double m2 = dicDouble(paper, kBreite) * dicDouble(paper, kHoehe) * 1.1 * double(setUp + clicks) / 1000000.0;
    const Quantity area = cutToInteger(m2 + 0.999999999) * 100;
    Quantity result = n(pj::partKey(part, "SVeredeln")) ? area : 0;
    if (n(pj::partKey(part, "WVeredeln")) && back != 0)
        result += area;
    return result;
}

// Serves two bookings. Without a paper key it books the copies article, with the run divided by
// the number of versions; with one it books the paper named under that key for the full run. 1000
// copies in 4 versions at 2 per sheet give 250 / 2 = 125 pieces. A brochure takes its count per
// sheet from kBroBogen, not from the key passed in.
void PrintJobCalc::insertTrennPapier(const QString &paperKey, const QString &perSheetKey)
{
    const qint64 perSheet = atLeastOne(n(brochure() ? pj::kBroBogen : perSheetKey));
    qint64 copies = n(pj::kAuflage) + n(pj::kMehrdrucke);
    QString number = QStringLiteral("Kopien-Wert");
    if (!paperKey.isEmpty())
        number = dicString(line_, paperKey);
    else if (const qint64 versions = n(pj::kVersionen); versions != 0)
        copies /= versions;
    insertArtikel(number, ceilDiv(copies, perSheet) * 100);
}

// Members keep the order of these calls, so the planning articles stand before the entries that
// belong to them. Their quantity of 1 is a hundredth of a piece, the least insertArtikel()
// accepts; waste or set-up counts of 0 drop out there.
void PrintJobCalc::digital()
{
    const bool bro = brochure();
    const QString single = pj::partKey(u'U', "Nutzen");
    insertArtikel(QStringLiteral("Mehrdrucke-Wert"), n(pj::kMehrdrucke) * 100);
    insertTrennPapier(QString(), single);
    insertArtikel(QStringLiteral("JX-Prod-Plan-01"), 1);
    insertArtikel(QStringLiteral("Makulatur-Wert"), n(pj::partKey(u'U', "Makulatur")) * 100);
    insertArtikel(QStringLiteral("Einrichtung-Wert"), n(pj::partKey(u'U', "Einrichtung")) * 100);
    if (bro) {
        insertArtikel(QStringLiteral("JX-Prod-Plan-02"), 1);
        insertArtikel(QStringLiteral("Makulatur-Wert"), n(pj::partKey(u'I', "Makulatur")) * 100);
        insertArtikel(QStringLiteral("Einrichtung-Wert"), n(pj::partKey(u'I', "Einrichtung")) * 100);
    }
    insertArtikel(bro ? QStringLiteral("JX-Materialbedarf-01") : QStringLiteral("JX-Materialbedarf-03"), 1);
    r_.finishingArea = insertPapier(u'U');
    if (bro) {
        insertArtikel(QStringLiteral("JX-Materialbedarf-02"), 1);
        r_.finishingArea += insertPapier(u'I');
    }
    if (n(pj::kTrennen)) {
        insertArtikel(QStringLiteral("JX-Materialbedarf-04"), 1);
        insertTrennPapier(pj::kTPapiersorte, single);
    }
}

// inkBase is in hundredths of m², so a rate per m² yields hundredths of its unit: 8 ml on 120 m²
// is 8 * 12000 = 96000, shown as 960 ml. A job that is only cut books no ink but still books the
// printer time.
void PrintJobCalc::inksAndTime(double inkBase)
{
    row(QStringLiteral("Farben:"), PrintJobRow::Look::Heading);
    const bool cutOnly = n(pj::kNurSchneiden);
    for (const Value &v : dicObject(line_, pj::kTintenArray).toArray().items()) {
        const Dict ink = v.toDict();
        const double amount = dicDouble(ink, pj::kTintenMl) * inkBase;
        if (amount > 0.0 && !cutOnly) {
            insertArtikel(QString(), cutToInteger(amount), dicLong(ink, artkey::kLink),
                          dicString(ink, QStringLiteral("Name")));
            row(fmt("%@ (%@ ml)", dicString(ink, QStringLiteral("Name")), decimalText(amount / 100.0)));
        }
    }
    row(QString());
    row(QStringLiteral("Zeit:"), PrintJobRow::Look::Heading);
    const QString timeArticle = dicString(line_, pj::kDruckerArtklNr);
    const double amount = parseDecimal(dicString(line_, pj::kDruckerZeit)) * inkBase;
    insertArtikel(timeArticle, cutToInteger(amount));
    row(fmt("%@ (%@)", timeArticle, decimalText(amount / 100.0)));
}

void PrintJobCalc::finishing(const QString &key, const char *fixedArticle, const char *heading)
{
    const Array entries = dicObject(line_, key).toArray();
    if (!entries || entries.count() == 0)
        return;
    insertArtikel(QString::fromLatin1(fixedArticle), 1);
    row(QString());
    row(QString::fromUtf8(heading), PrintJobRow::Look::Heading);
    for (const Value &v : entries.items()) {
        const Dict e = v.toDict();
        const QString number = dicString(e, artkey::kNr);
        const double count = dicDouble(e, QStringLiteral("Count"));
        insertArtikel(number, cutToInteger(count * 100.0));
        row(fmt("%@ (%@ %@)", number, decimalText(count), dicString(e, QStringLiteral("Einheit"))));
    }
}

void PrintJobCalc::price()
{
    const qint64 run = atLeastOne(n(pj::kAuflage));
    const double discount = dicDouble(line_, pj::kRabatt);
    const double commission = dicDouble(line_, line::kProvProz);
    const BundleSums sums = calcBundleSumme(line_, doc_.euro, doc_.netPrices, discount, doc_.customerLink, false);
    const Amount withCommission = amountPlusPercentCut(sums.sale, commission);
    const VatRate rate = dicLong(line_, line::kMwst);
    // A document kept in net prices sums its members net already: taking
    // VAT out once more would undercharge the job by the VAT.
    const Amount net = doc_.netPrices ? withCommission : netFromGross(withCommission, rate);
    // Rounded up per copy and multiplied back, so that unit price times run equals the total:
    // 10001 for 100 copies becomes 101 each and 10100 in all.
    r_.unitNet = ceilDiv(net, run);
    r_.netTotal = r_.unitNet * run;
    r_.grossTotal = grossFromNet(r_.netTotal, rate);
    r_.unitGross = r_.grossTotal / run;
    r_.purchase = sums.purchase;
    r_.profit = r_.netTotal - r_.purchase;
    // A profit of 5000 on a purchase of 10000 and a sale of 15000 is 50 % of the purchase or 33 %
    // of the sale. Without a purchase amount the percentage stays unset.
    const Amount divisor = doc_.profitOnPurchase ? r_.purchase : r_.netTotal;
    if (r_.purchase != 0 && divisor != 0)
        r_.profitPercent = r_.profit * 100 / divisor;
    // The line counts as one piece that carries the price of the whole job.
    setDicLong(line_, line::kAnzahl, 100);
    setDicLong(line_, line::kBrutto, r_.grossTotal);
    setDicLong(line_, line::kEkNetto, r_.purchase);
    setDicLong(line_, line::kManuell, 1);
    setDicDouble(line_, line::kGewicht, sums.weight);
    setDicDouble(line_, line::kProvProz, commission);
    for (const QString &key : {line::kPEVk, line::kPEEk, line::kSaveEkBrutto})
        line_.remove(key);
}

PrintJobResult PrintJobCalc::run()
{
    // A fresh array, so that a recalculation does not add to the members of the last one. It
    // enters the line while still empty; later appends through members_ reach the same array.
    members_ = Array::make();
    line_.insert(line::kBundle, Value(members_));
    double inkBase = 0.0;
    const bool ink = isInkjetJob(line_);
    if (ink) {
        if (!inkjet(inkBase)) {
            // On a roll that is too narrow the line loses its members, while its price keys keep
            // their former values.
            line_.remove(line::kBundle);
            return r_;
        }
    } else {
        digital();
    }
    if (ink)
        inksAndTime(inkBase);
    finishing(pj::kIntEV, "JX EV-Intern", "Interne Nachverarbeitung:");
    finishing(pj::kExtEV, "JX EV-Extern", "Externe Nachverarbeitung:");
    insertArtikel(QStringLiteral("JX-Prod-Plan-03"), 1);
    price();
    return r_;
}

} // namespace

bool isInkjetJob(const Dict &line)
{
    return dicLong(line, line::kType) == line::kPrintJobInkjet || dicLong(line, pj::kTyp) == 2;
}

bool isInkjetRoll(const Dict &line) { return isInkjetJob(line) && dicLong(line, pj::kRolleBogen) != 1; }

double calcOrientation(const Dict &line, const Dict &roll, qint64 w, qint64 h, qint64 *copiesAcross, qint64 *rest)
{
    qint64 across = 0, left = 0;
    const double area = rollArea(line, roll, w, h, &across, &left);
    if (copiesAcross)
        *copiesAcross = across;
    if (rest)
        *rest = left;
    return area;
}

PrintJobResult berechnen(const Dict &line, const PrintJobDocument &doc) { return PrintJobCalc(line, doc).run(); }

PrintJobResult calcVLF(const Dict &line, const PrintJobDocument &doc)
{
    if (!isInkjetRoll(line))
        return berechnen(line, doc);
    const QString rollNr = dicString(line, pj::partKey(u'U', "Papiersorte"));
    const Dict roll = rollNr.isEmpty() ? Dict() : findArtklByNr(rollNr, false);
    const qint64 w = dicLong(line, pj::partKey(u'U', "Breite"));
    const qint64 h = dicLong(line, pj::partKey(u'U', "Hoehe"));
    const double asEntered = calcOrientation(line, roll, w, h, nullptr, nullptr);
    const double turned = calcOrientation(line, roll, h, w, nullptr, nullptr);
    // Returns before the line is written to, so members, price and orientation stay as they were.
    if (asEntered == kRollTooNarrow && turned == kRollTooNarrow) {
        errorBox(QString::fromUtf8(kRollTooNarrowText));
        PrintJobResult r;
        r.tooNarrow = true;
        return r;
    }
    // The too-narrow value lies far above ordinary areas, so an orientation that fits beats one
    // that does not; a tie keeps the sizes as entered. Roll 1000 mm, no gap, copy 600 x 400, 10
    // copies: 4 m² as entered, 3 m² turned, so 1 is stored.
    setDicLong(line, pj::kOrientation, turned < asEntered ? 1 : 0);
    return berechnen(line, doc);
}

} // namespace orv
