/*
 * Computes what a document line costs from the values stored in the line itself, without looking
 * up the article. The four price functions take the stored unit price through VAT and currency
 * conversion and hand it to priceForQuantity, which applies the quantity and the price unit.
 * lineRowTotal and lineAmount choose among the four and send the result through
 * lineDiscountAndCommission. Nothing is written back to the line, so the functions can be called
 * in any order.
 */
#include "documents/LinePrices.h"

#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "documents/FakturDicView.h"
#include "documents/FormArtklDic.h"

namespace orv {

namespace {

bool lineIsEuro(const Dict &line) { return dicLong(line, line::kCurrency) == 0; }

// The steps after the unit amount u is in the document's currency.
Amount priceForQuantity(double u, qint64 pe, Quantity quantity, double *perPiece)
{
    // This test comes first because the marker would otherwise be multiplied as a real quantity.
    // perPiece is left untouched on this path.
    if (quantity == line::kWholeUnit)
        return cutToInteger(u);
    if (perPiece)
        *perPiece = pe != 0 ? u / double(pe * 100) : u / 100.0;
    const double t = u * double(quantity) / 100.0;
    if (pe == 0)
        return cutToInteger(t);
    // Adding half the price unit with the sign of t makes the cut round away from zero: a price of
    // 2500 per 100 pieces and quantity 350 give t = 8750, and (8750 + 50) / 100 is 88.
    const double half = double(t > 0 ? pe / 2 : -(pe / 2));
    return cutToInteger((t + half) / double(pe));
}

} // namespace

Amount lineVkBrutto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece)
{
    const Amount u = convertCurrency(dicLongLong(line, line::kBrutto), lineIsEuro(line), wantEuro);
    return priceForQuantity(double(u), dicLong(line, line::kPEVk), quantity, perPiece);
}

Amount lineVkNetto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece)
{
    const Amount gross = convertCurrency(dicLongLong(line, line::kBrutto), lineIsEuro(line), wantEuro);
    // The unit price is made net before it is multiplied, so any rounding happens on the unit and
    // not on the total.
    const Amount u = netFromGross(gross, dicLong(line, line::kMwst));
    return priceForQuantity(double(u), dicLong(line, line::kPEVk), quantity, perPiece);
}

Amount lineEkNetto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece)
{
    Amount unit = dicLongLong(line, line::kEkNetto);
    // With this flag set the field holds a gross purchase price despite its key, so VAT comes off
    // here and lineEkBrutto takes it as it is.
    if (dicBool(line, line::kSaveEkBrutto))
        unit = netFromGross(unit, dicLong(line, line::kMwst));
    const Amount u = convertCurrency(unit, lineIsEuro(line), wantEuro);
    return priceForQuantity(double(u), dicLong(line, line::kPEEk), quantity, perPiece);
}

Amount lineEkBrutto(const Dict &line, bool wantEuro, Quantity quantity, double *perPiece)
{
    Amount unit = dicLongLong(line, line::kEkNetto);
    if (!dicBool(line, line::kSaveEkBrutto))
        unit = grossFromNet(unit, dicLong(line, line::kMwst));
    const Amount u = convertCurrency(unit, lineIsEuro(line), wantEuro);
    return priceForQuantity(double(u), dicLong(line, line::kPEEk), quantity, perPiece);
}

bool lineCarriesAmount(const Dict &line)
{
    const qint64 kind = dicLong(line, line::kType);
    return kind != line::kTextRow && kind != line::kSubTotal;
}

double lineCommissionPercent(const Dict &line)
{
    const qint64 kind = dicLong(line, line::kType);
    // The range relies on the print-job kinds being consecutive, 2 to 4.
    const bool printJob = kind >= line::kPrintJob && kind <= line::kPrintJobOther;
    return printJob ? 0.0 : dicDouble(line, line::kProvProz);
}

Amount lineCommission(const Dict &line, Amount amount)
{
    const double commission = lineCommissionPercent(line);
    return commission != 0.0 ? amountPlusPercentCut(amount, commission) : amount;
}

Amount lineDiscountAndCommission(const Dict &line, Amount amount)
{
    // The discount comes first and the commission is added to what remains. A discount of 410
    // (4.10 %) leaves 9590 of 10000.
    return lineCommission(line, amountTimesQuantity(amount, 10000 - dicLong(line, line::kRabatt)));
}

Amount lineRowTotal(const Dict &line, bool purchase, bool euro, bool net, Quantity quantity, double *unit)
{
    Amount a = 0;
    if (purchase)
        a = net ? lineEkNetto(line, euro, quantity, unit) : lineEkBrutto(line, euro, quantity, unit);
    else
        a = net ? lineVkNetto(line, euro, quantity, unit) : lineVkBrutto(line, euro, quantity, unit);
    // Rappen rounding comes before discount and commission, so the final amount need not be a
    // rounded one.
    return lineDiscountAndCommission(line, roundRappen(a));
}

Amount lineAmount(const Dict &line, const FaktStruct &record, const Dict &faktDic, bool net)
{
    if (!lineCarriesAmount(line))
        return 0;
    const bool euro = record.flag(kEuro);
    const Quantity qty = dicLongLong(line, line::kAnzahl);
    Amount a = lineDiscountAndCommission(line, net ? lineVkNetto(line, euro, qty) : lineVkBrutto(line, euro, qty));
    // The exemption concerns the document discount alone; the line's own discount has already been
    // applied above.
    if (record.flag(kRabatt) && !dicBool(line, line::kNoRabatt))
        a -= percentOfAmount(a, FakturDicView(faktDic).rabProz());
    return a;
}

} // namespace orv
