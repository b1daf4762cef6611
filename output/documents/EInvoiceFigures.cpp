/*
 * Builds the sums of an e-invoice from a document and then checks them. A recursive walk turns
 * charged lines and bundle members into entries and adds their amounts to the slot of their VAT
 * rate. With a document discount the walk runs twice: discountable lines first, so that the slots
 * then hold just the base of the discount, and exempt lines once the shares are worked out. The
 * gross per slot comes from the document's own totals, and the tax is what it holds above the net.
 */
#include "output/documents/EInvoiceFigures.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/DecimalText.h"
#include "core/text/XmlText.h"
#include "documents/ClFaktur.h"
#include "documents/DocumentDiscount.h"
#include "documents/FakturDicView.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"

namespace orv {

namespace {

enum class FigurePass { Discounted, Exempt, All };

// The first slot whose rate equals the line's, or -1 when the firm's table has none; test for -1
// before using it as an index.
int figureSlotOfRate(VatRate rate)
{
    for (int i = 0; i < kVatSlots; ++i)
        if (firmState.vatTable[std::size_t(i)] == rate)
            return i;
    return -1;
}

// Walks the lines as the document totals do: charged lines and their
// bundle members, text rows and sub-totals left out.
class FigureWalk {
public:
    FigureWalk(EInvoiceFigures &figures, bool euro, bool withMembers)
        : figures_(figures), euro_(euro), withMembers_(withMembers)
    {}

    // `factor` is how often the lines count, in hundredths: 100 means once. An empty prefix marks
    // the document's own lines, any other one the members of the line with that id.
    void addLines(const Array &lines, Quantity factor, const QString &prefix, FigurePass pass)
    {
        for (qsizetype i = 0; i < lines.count(); ++i) {
            const Dict l = lines.at(i).toDict();
            if (!l)
                continue;
            const bool exempt = dicBool(l, line::kNoRabatt);
            if ((pass == FigurePass::Discounted && exempt) || (pass == FigurePass::Exempt && !exempt))
                continue;
            const QString id = prefix.isEmpty() ? QString::number(i) : prefix + u'.' + QString::number(i + 1);
            addLine(l, factor, id, !prefix.isEmpty());
        }
    }

private:
    void addLine(const Dict &l, Quantity factor, const QString &id, bool member)
    {
        if (!lineCarriesAmount(l))
            return;
        // Both values are in hundredths, hence the division: 250 in a bundle taken 300 times a
        // hundredth gives 750, that is 7.5.
        const Quantity q = dicLongLong(l, line::kAnzahl) * factor / 100;
        // Lines not delivered ("nicht da") carry no amount in the totals.
        if (!dicBool(l, line::kNichtDa)) {
            EInvoiceLine entry{id, l, q, lineRowTotal(l, false, euro_, true, q), 0};
            const VatRate rate = VatRate(dicLong(l, line::kMwst));
            const int slot = figureSlotOfRate(rate);
            // A line with an unknown rate is reported and adds to no slot, so the sums then lack
            // its amount.
            if (slot < 0) {
                figures_.unknownRates << QStringLiteral("Position %1: %2 %").arg(id, decimalText(rate / 100.0));
            } else if (!member || entry.amount != 0) {
                // A bundle member priced at nothing is a part, not a line.
                entry.slot = slot;
                figures_.slots[std::size_t(slot)].used = true;
                figures_.slots[std::size_t(slot)].lines += entry.amount;
                figures_.lines << entry;
            }
        }
        const Array members = dicArray(l, line::kBundle);
        if (members.count() > 0 && withMembers_) {
            // The quantity of a line with days already contains them, so they are divided out for
            // the members: 600 over 200 (two days) gives 300, three bundles.
            const qint64 days = dicLong(l, line::kTage);
            Quantity whole = dicLongLong(l, line::kAnzahl);
            if (days != 0)
                whole = whole * 100 / days;
            // Members follow their bundle whatever their own discount flag says, so the pass is
            // All; otherwise a member could be lost or counted apart from its bundle.
            addLines(members, whole * factor / 100, id, FigurePass::All);
        }
    }

    EInvoiceFigures &figures_;
    bool euro_;
    bool withMembers_;
};

QString figureAmount(Amount a) { return decimalText(a, 2, 2); }

} // namespace

EInvoiceFigures eInvoiceFigures(ClFaktur &store, qint64 fPos)
{
    EInvoiceFigures f;
    const FaktStruct &r = store.fakt(fPos);
    const Dict faktDic = store.faktDic(fPos);
    const Array lines = dicArray(faktDic, line::kLines);
    for (int i = 0; i < kVatSlots; ++i)
        f.slots[std::size_t(i)].rate = VatRate(firmState.vatTable[std::size_t(i)]);
    FigureWalk walk(f, r.flag(kEuro), !r.flag(kNoChilds));
    const bool discount = r.flag(kRabatt);
    walk.addLines(lines, 100, QString(), discount ? FigurePass::Discounted : FigurePass::All);
    Amount discounted = 0;
    for (const EInvoiceSlot &s : f.slots)
        discounted += s.lines;
    // With a base of zero there is nothing to share out, and the percentage stays 0 too.
    if (discount && FakturDicView(faktDic).hasRabProz() && discounted != 0) {
        f.discountPercent = FakturDicView(faktDic).rabProz();
        QList<Amount> sums;
        for (const EInvoiceSlot &s : f.slots)
            sums.append(s.lines);
        const QList<Amount> shares = documentDiscountShares(sums, f.discountPercent);
        for (int i = 0; i < kVatSlots; ++i)
            f.slots[std::size_t(i)].allowance = shares.at(i);
    }
    // Must come after the shares, or exempt lines would enter the discount base. Their entries
    // therefore follow the discounted ones in the list.
    if (discount)
        walk.addLines(lines, 100, QString(), FigurePass::Exempt);
    for (int i = 0; i < kVatSlots; ++i) {
        EInvoiceSlot &s = f.slots[std::size_t(i)];
        s.net = s.lines - s.allowance;
        s.gross = ClFaktur::getMwstBrutto(faktDic, i);
        s.tax = s.gross - s.net;
        s.used = s.used || s.gross != 0;
        f.lineSum += s.lines;
        f.allowanceSum += s.allowance;
        f.tax += s.tax;
        f.taxInclusive += s.gross;
    }
    f.taxExclusive = f.lineSum - f.allowanceSum;
    f.prepaid = ClFaktur::sumAnzahlung(faktDic);
    f.payable = f.taxInclusive - f.prepaid;
    return f;
}

QStringList eInvoiceSumProblems(const EInvoiceFigures &f, ClFaktur &store, qint64 fPos)
{
    QStringList problems;
    const FaktStruct &r = store.fakt(fPos);
    const auto differs = [&](const char *rule, Amount written, Amount expected) {
        if (written != expected)
            problems << QStringLiteral("%1: %2 statt %3")
                            .arg(QLatin1String(rule), figureAmount(written), figureAmount(expected));
    };
    // The document's own totals, as its PDF shows them.
    differs("Nettosumme des Formulars", f.taxExclusive, r.fSum_netto());
    differs("Bruttosumme des Formulars", f.taxInclusive, r.fSum_brutto());
    Amount lineSum = 0;
    for (const EInvoiceLine &l : f.lines)
        lineSum += l.amount;
    differs("BR-CO-10", f.lineSum, lineSum);
    differs("BR-CO-13", f.taxExclusive, f.lineSum - f.allowanceSum);
    Amount taxSum = 0;
    for (const EInvoiceSlot &s : f.slots) {
        if (!s.used)
            continue;
        taxSum += s.tax;
        differs("BR-S-08", s.net, s.lines - s.allowance);
        // The receiving side allows the VAT of a rate to be off by less than
        // one unit from its own rounding.
        const Amount expected = (s.net * s.rate + (s.net < 0 ? -5000 : 5000)) / 10000;
        // The expected tax is rounded half away from zero: net 1999 at rate 1900 gives 3798100,
        // plus 5000, divided by 10000 is 380. A gap of 99 passes, one of 100 is reported.
        if (s.tax - expected >= 100 || expected - s.tax >= 100)
            differs("BR-S-09", s.tax, expected);
    }
    differs("BR-CO-14", f.tax, taxSum);
    differs("BR-CO-15", f.taxInclusive, f.taxExclusive + f.tax);
    differs("BR-CO-16", f.payable, f.taxInclusive - f.prepaid);
    return problems;
}

} // namespace orv
