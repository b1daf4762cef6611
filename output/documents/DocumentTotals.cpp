// The line rows and total rows of a document and the totals they leave in
// the document: VAT slots, discount levels, net and gross sums, weight and
// volume, the services share.
#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "contacts/PersonStore.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "documents/ClFaktur.h"
#include "documents/DocumentDiscount.h"
#include "documents/DownPaymentShares.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/LineStock.h"
#include "documents/SalesStatistics.h"
#include "output/documents/DocumentRows.h"
#include "output/engine/OutputEngine.h"

namespace orv {

namespace {

const QString kRabProz = faktkey::kRabProz;
const QString kWeightKey = QStringLiteral("Gewicht");
const QString kVolumen = QStringLiteral("Volumen");
const QString kDLBrutto = QStringLiteral("DLBrutto");
const QString kDLNetto = QStringLiteral("DLNetto");
const QString kMwstIdx = artkey::kMwstIdx;
constexpr int kSlots = 7;

qint64 slotSum(const Dict &faktDic)
{
    qint64 sum = 0;
    for (int i = 0; i < kSlots; ++i)
        sum += ClFaktur::getMwstBrutto(faktDic, i);
    return sum;
}

bool isPrintJob(qint64 type) { return type >= line::kPrintJob && type <= line::kPrintJobOther; }

// Raises the document discount by the discount levels: level 2 when the sum
// reaches it and it gives more, otherwise level 1 the same way.
void applyDiscountLevels(const Dict &faktDic, qint64 sum)
{
    for (const char *level : {"2", "1"}) {
        const qint64 from = prefLongLong(QStringLiteral("Rabatt%1Sum").arg(QLatin1String(level)), 0);
        if (from == 0 || sum < from)
            continue;
        const double percent = double(prefLong(QStringLiteral("Rabatt%1Proz").arg(QLatin1String(level)), 0)) / 100.0;
        if (percent > dicDouble(faktDic, kRabProz)) {
            setDicDouble(faktDic, kRabProz, percent);
            return;
        }
    }
}

// "DLBrutto" and "DLNetto": the share of the service articles, less the
// document discount.
void calcServiceSums(ClFaktur &store, qint64 documentIndex, const Dict &faktDic, bool discount)
{
    store.updateLinesStock(documentIndex, dicArray(faktDic, line::kLines), 100, kStockServiceSums, 0);
    if (!discount)
        return;
    const double keep = 100.0 - dicDouble(faktDic, kRabProz);
    for (const QString &key : {kDLBrutto, kDLNetto})
        if (dicHas(faktDic, key))
            setDicLong(faktDic, key, percentOfAmount(dicLongLong(faktDic, key), keep));
}

// The rows of the VAT groups of a gross (#B) or net (#N) document.
void placeVatRows(OutputState &o, const Dict &faktDic, bool net)
{
    auto perSlot = [&](const QString &code) {
        for (int i = 1; i < kSlots; ++i) {
            if (ClFaktur::getMwstBrutto(faktDic, i) == 0)
                continue;
            o.context.vatSlot = i;
            place_row(o, code, RowMode::Required, docrow::kPlain, -1);
        }
        o.context.vatSlot = -1;
    };
    if (!net) {
        place_row(o, QStringLiteral("#B1"), RowMode::Required, docrow::kPlain, -1);
        place_row(o, QStringLiteral("#B2"), RowMode::Required, docrow::kPlain, -1);
        bool any = false;
        for (int i = 1; i < kSlots; ++i)
            any = any || ClFaktur::getMwstBrutto(faktDic, i) != 0;
        if (any)
            place_row(o, QStringLiteral("#B3"), RowMode::Required, docrow::kPlain, -1);
        perSlot(QStringLiteral("#B4"));
        return;
    }
    if (place_row(o, QStringLiteral("#N1"), RowMode::OptionalReportMissing, docrow::kPlain, -1) < 0) {
        place_row(o, QStringLiteral("#N"), RowMode::OptionalReportMissing, docrow::kPlain, -1);
        return;
    }
    place_row(o, QStringLiteral("#N2"), RowMode::OptionalReportMissing, docrow::kPlain, -1);
    perSlot(QStringLiteral("#N3"));
    place_row(o, QStringLiteral("#N4"), RowMode::Required, docrow::kPlain, -1);
}

// The down payments deducted: the "#AZ1" rows, a "#AZ2" row per VAT rate
// with the rate's share (its net and VAT, as the booking spreads it), then
// the "#AZ3" rows. A format without "#AZ1" rows prints its "#AZ" rows.
void placeDownPaymentRows(OutputState &o, const Dict &faktDic)
{
    if (place_row(o, QStringLiteral("#AZ1"), RowMode::OptionalReportMissing, docrow::kPlain, -1) < 0) {
        place_row(o, QStringLiteral("#AZ"), RowMode::Required, docrow::kPlain, -1);
        return;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (downPaymentShareOfSlot(faktDic, i) == 0)
            continue;
        o.context.vatSlot = i;
        place_row(o, QStringLiteral("#AZ2"), RowMode::Required, docrow::kPlain, -1);
    }
    o.context.vatSlot = -1;
    place_row(o, QStringLiteral("#AZ3"), RowMode::Required, docrow::kPlain, -1);
}

// The name a line's row shows: a line given away free says so.
QString lineRowName(const Dict &l)
{
    const QString name = dicString(l, line::kBezeich);
    if (dicHas(l, artkey::kBundleVK) && dicLongLong(l, artkey::kBundleVK) == 0)
        return QStringLiteral("%1 (Ohne Berechnung)").arg(name);
    return name;
}

// The article as the line's row shows it through the article placeholders:
// with the line's name and, on a line with a price, the line's VAT slot.
// That is the article record itself where it holds them already (the
// placeholders only read); otherwise a new record with the article's
// entries, which takes them. The record in the store is never changed.
Dict articleForRow(const Dict &article, const Dict &l)
{
    const QString name = lineRowName(l);
    const qint64 type = dicLong(l, line::kType);
    const bool priced = type != line::kTextRow && type != line::kSubTotal;
    const qint64 slot = priced ? vatIndexOfRate(dicLong(l, line::kMwst)) : 0;
    if (article && dicHas(article, line::kBezeich) && dicString(article, line::kBezeich) == name &&
        (!priced || (dicHas(article, kMwstIdx) && dicLong(article, kMwstIdx) == slot)))
        return article;
    const Dict row = Dict::make();
    if (article) {
        const DictEntries &entries = article.entries();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            row.insert(it.key(), it.value());
    }
    setDicStr(row, line::kBezeich, name);
    if (priced)
        setDicLong(row, kMwstIdx, slot);
    return row;
}

} // namespace

int addArticleRow(OutputState &o, qint64 documentIndex, const Dict &l, qint64 position, bool member, Quantity factor)
{
    ClFaktur &store = *ClFaktur::adr4c();
    const FaktStruct &r = store.fakt(documentIndex);
    const Dict faktDic = store.faktDic(documentIndex);
    const int kind = r.fStatus();
    DocumentValues &v = o.doc;
    const RowMode mode = prefBool(QStringLiteral("MahnungZeilenOptional"), false) && kind >= kErinnerung
                             ? RowMode::Optional
                             : RowMode::Required;
    const bool charged = !dicBool(l, line::kNichtDa) || kind == kBestellung;
    const Dict article = o.context.article;

    const qint64 type = dicLong(l, line::kType);
    if (type == line::kTextRow) {
        v.docText = lineRowName(l);
        const int result = place_row(o, QStringLiteral("#T"), mode, docrow::kLine, position);
        v.docText.reset();
        return result < 0 ? -1 : 0;
    }
    if (type == line::kSubTotal) {
        const int result = place_row(o, QStringLiteral("#A5"), mode, docrow::kLine, position);
        v.subTotal = 0;
        return result < 0 ? -1 : 0;
    }

    const Quantity q = dicLongLong(l, line::kAnzahl) * factor / 100;
    if (dicLong(article, line::kType) == line::kService)
        v.serviceQuantity += q;
    const qint64 days = dicLong(l, line::kTage);
    v.lineDays = days;
    o.lineQuantity = days != 0 ? q * 100 / days : q;
    const bool printJob = prefBool(QStringLiteral("PramselModul"), false) && isPrintJob(type);
    const qint64 auflage = dicLongLong(l, QStringLiteral("PramselAuflage"));
    if (printJob)
        o.lineQuantity *= auflage;

    const bool euro = r.flag(kEuro);
    const bool net = r.flag(kNetto);
    const bool purchase = kind == kBestellung;
    const VatRate rate = dicLong(l, line::kMwst);
    double unit = 0.0;
    v.lineTotal = lineRowTotal(l, purchase, euro, net, q, &unit);
    // The printed unit price carries the commission the line total carries,
    // so that quantity times unit price gives the total.
    const double commission = 1.0 + lineCommissionPercent(l) / 100.0;
    const Amount unitCents = qint64(unit * 100.0 + (unit < 0 ? -0.99 : 0.99));
    v.unitPriceUndiscountedExact = unit * commission;
    v.unitPriceUndiscounted = lineCommission(l, unitCents);
    v.pricePerUnit = kind == kBestellung
                         ? (net ? lineEkNetto(l, euro, line::kWholeUnit) : lineEkBrutto(l, euro, line::kWholeUnit))
                         : (net ? lineVkNetto(l, euro, line::kWholeUnit) : lineVkBrutto(l, euro, line::kWholeUnit));

    const qint64 discount = dicLong(l, line::kRabatt);
    v.unitPrice = lineDiscountAndCommission(l, unitCents);
    v.unitPriceExact = (1.0 - double(discount) / 10000.0) * unit * commission;
    if (printJob)
        v.unitPrice = auflage != 0 ? v.unitPrice / auflage : 0;

    const int slot = vatIndexOfRate(rate);
    if (charged) {
        ClFaktur::setMwstBrutto(faktDic, slot, ClFaktur::getMwstBrutto(faktDic, slot) + v.lineTotal);
    } else {
        v.unitPriceUndiscounted = v.unitPrice = v.lineTotal = 0;
        v.unitPriceUndiscountedExact = v.unitPriceExact = 0.0;
    }
    v.subTotal += v.lineTotal;
    if (!dicBool(l, line::kNoRabatt))
        v.discountBase += net ? grossFromNet(v.lineTotal, rate) : v.lineTotal;

    int result = 0;
    // A line name broken into several lines may reach the next page: the
    // carry-over there counts the line whose amount is already printed.
    o.carryAfterFirstLine = slotSum(faktDic);
    if (charged && !member)
        result = place_row(o, QStringLiteral("#A1"), mode, docrow::kLine, position);
    else if (charged)
        result = place_row(o, QStringLiteral("#A2"), mode, docrow::kMember, position);
    else
        result = place_row(o, QStringLiteral("#A3"), mode, member ? docrow::kMember : docrow::kLine, position);
    o.carryAfterFirstLine.reset();
    o.carrySum = slotSum(faktDic);
    return result < 0 ? -1 : 0;
}

void addArticleRows(OutputState &o, qint64 documentIndex, const Array &lines, bool member, qint64 parentPosition,
                    Quantity factor, LinePass pass)
{
    ClFaktur &store = *ClFaktur::adr4c();
    const FaktStruct &r = store.fakt(documentIndex);
    const Dict faktDic = store.faktDic(documentIndex);
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const Dict l = lines.at(i).toDict();
        if (!l)
            continue;
        const bool exempt = dicBool(l, line::kNoRabatt);
        if ((pass == LinePass::Discounted && exempt) || (pass == LinePass::Exempt && !exempt))
            continue;
        const qint64 position = member ? parentPosition : i;
        if (dicBool(l, line::kNewPage)) {
            const double rest = o.pageHeight * o.formZoom - o.footerReserve - o.usedHeight;
            if (rest > 0.0 && !o.placeRowOff)
                addRowRecord(o, docrow::kFiller, -1, rest);
        }
        const Dict article = store.articles.article(dicLong(l, line::kArtklLink));
        o.doc.lineWeight = o.doc.lineVolume = 0.0;
        if (article) {
            if (dicString(l, line::kBezeich).isEmpty())
                setDicStr(l, line::kBezeich, dicString(article, line::kBezeich));
            if (!member) {
                const double q = double(dicLongLong(l, line::kAnzahl));
                o.doc.lineWeight = dicDouble(article, kWeightKey) * q / 100.0;
                o.doc.lineVolume = dicDouble(article, QStringLiteral("Hoehe")) *
                                   dicDouble(article, QStringLiteral("Breite")) *
                                   dicDouble(article, QStringLiteral("Tiefe")) * q / 100.0;
                setDicDouble(faktDic, kWeightKey, dicDouble(faktDic, kWeightKey) + o.doc.lineWeight);
                setDicDouble(faktDic, kVolumen, dicDouble(faktDic, kVolumen) + o.doc.lineVolume);
            }
            if (dicHas(l, line::kMwst) && dicLong(l, line::kMwst) != articleVatRate(article))
                o.doc.vatDiffers = true;
        }
        o.context.article = articleForRow(article, l);
        o.context.line = l;
        addArticleRow(o, documentIndex, l, position, member, factor);
        o.context.article = Dict();

        const Array members = dicArray(l, line::kBundle);
        if (members.count() > 0 && !r.flag(kNoChilds)) {
            const qint64 days = dicLong(l, line::kTage);
            Quantity q = dicLongLong(l, line::kAnzahl);
            if (days != 0)
                q = q * 100 / days;
            addArticleRows(o, documentIndex, members, true, position, q * factor / 100, LinePass::All);
        }
        o.context.article = Dict::make();
        o.context.line = l;
        // An empty line text is no row of its own.
        if (const AttrString text = dicAttrString(l, line::kText); !text.text.isEmpty())
            placeObjectRow(o, text, QStringLiteral("#A4"), docrow::kLineText, position);
    }
    o.context.article = Dict();
    o.context.line = Dict();
}

int addTotalRows(OutputState &o, qint64 documentIndex)
{
    ClFaktur &store = *ClFaktur::adr4c();
    FaktStruct &r = store.fakt(documentIndex);
    const Dict faktDic = store.faktDic(documentIndex);
    const Array lines = dicArray(faktDic, line::kLines);
    const int kind = r.fStatus();
    DocumentValues &v = o.doc;

    for (int i = 0; i < kSlots; ++i)
        ClFaktur::setMwstBrutto(faktDic, i, 0);
    for (const QString &key : {kDLBrutto, kDLNetto, kWeightKey, kVolumen})
        faktDic.remove(key);
    o.carrySum = 0;
    v.discountBase = v.subTotal = v.serviceQuantity = 0;
    v.vatDiffers = false;

    const bool discount = r.flag(kRabatt);
    const bool allInFirstPass = !discount || (prefBool(QStringLiteral("PramselModul"), false) && kind == kBestellung);
    addArticleRows(o, documentIndex, lines, false, 0, 100, allInFirstPass ? LinePass::All : LinePass::Discounted);
    if (discount)
        applyDiscountLevels(faktDic, o.carrySum);
    o.carrySum = v.totalBeforeDiscount = slotSum(faktDic);
    if (discount && dicHas(faktDic, kRabProz) && o.carrySum != 0) {
        // The row shows the percentage of the rows above it; each rate
        // gives its share of that.
        QList<Amount> sums;
        for (int i = 0; i < kSlots; ++i)
            sums.append(ClFaktur::getMwstBrutto(faktDic, i));
        const QList<Amount> shares = documentDiscountShares(sums, dicDouble(faktDic, kRabProz));
        Amount shown = 0;
        for (const Amount share : shares)
            shown += share;
        v.documentDiscount = shown;
        place_row(o, QStringLiteral("#R"), RowMode::Required, docrow::kPlain, -1);
        v.documentDiscount.reset();
        for (int i = 0; i < kSlots; ++i)
            ClFaktur::setMwstBrutto(faktDic, i, sums.at(i) - shares.at(i));
        o.carrySum = slotSum(faktDic);
    }
    if (!allInFirstPass)
        addArticleRows(o, documentIndex, lines, false, 0, 100, LinePass::Exempt);

    setRappenRundenActive(prefBool(QStringLiteral("RappenRunden"), false));
    o.carrySum = 0;
    const bool net = r.flag(kNetto);
    qint64 sumNet = 0, sumGross = 0;
    for (int i = 0; i < kSlots; ++i) {
        const VatRate rate = firmState.vatTable[std::size_t(i)];
        qint64 slot = ClFaktur::getMwstBrutto(faktDic, i);
        if (net) {
            sumNet += slot;
            slot = grossFromNet(slot, rate);
            ClFaktur::setMwstBrutto(faktDic, i, slot);
        } else {
            sumNet += netFromGross(slot, rate);
        }
        sumGross += slot;
    }
    r.setFSum_netto(sumNet);
    r.setFSum_brutto(sumGross);
    placeVatRows(o, faktDic, net);
    if (kind >= kBestaetigung && ClFaktur::sumAnzahlung(faktDic) != 0)
        placeDownPaymentRows(o, faktDic);
    setRappenRundenActive(false);

    // The payment term: only where the customer is asked to pay (a credit
    // note is paid out by the firm, a quote or an order confirmation asks
    // for nothing yet, and has no invoice date to count a term from); the
    // cash discount only on an invoice.
    if (asksForPayment(kind)) {
        if (kind == kRechnung && r.flag(kSkonto) && ZahlartView(getZahlartForLink(r.fZahlartLink())).skontoProz() != 0)
            place_row(o, QStringLiteral("#S"), RowMode::Required, docrow::kPlain, -1);
        else
            place_row(o, QStringLiteral("#OS"), RowMode::Optional, docrow::kPlain, -1);
    }
    if (r.flag(FBit::kGewicht))
        place_row(o, QStringLiteral("#G"), RowMode::Required, docrow::kPlain, -1);

    calcServiceSums(store, documentIndex, faktDic, discount);
    calcFakturProfit(store, documentIndex, false, false, r.dateOld(kGutschrift) != 0);
    return 0;
}

} // namespace orv
