// The document provider: the values of the document being output and of
// its current line ("<F", "<A", "<YW").
#include "articles/ArtikelRecord.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/DateText.h"
#include "documents/ClFaktur.h"
#include "documents/DownPaymentShares.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/ReminderSource.h"
#include "framework/GroupFunctions.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/ProviderValues.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/VarOptions.h"

#include <QFile>

namespace orv {

namespace {

using provider::dicOptDate;
using provider::text;

using H = bool (*)(OutputState &, Placeholder &, qsizetype);

// The document at the context's index.
struct Doc {
    // A reference to the record the store holds, not a copy. The handlers fetch a Doc anew on each
    // call and do not keep it.
    FaktStruct &r;
    Dict d;
    int kind;
};

// Reads the record, its dictionary and its status under the one index of the output context, so
// the three belong to the same document. The index must name an existing document.
Doc doc(const OutputState &o)
{
    ClFaktur &s = *ClFaktur::adr4c();
    return {s.fakt(o.context.documentIndex), s.faktDic(o.context.documentIndex),
            s.fakt(o.context.documentIndex).fStatus()};
}

// The payment terms are looked up through the link in the record on every call, so the values
// printed are those the terms have now.
ZahlartView zahlart(const Doc &x) { return ZahlartView(getZahlartForLink(x.r.fZahlartLink())); }

// Day 0 stands for "no date", and the program's current day takes its place. A document not yet
// invoiced thus prints today as its invoice date and counts its payment term from today.
DayNumber orToday(DayNumber day) { return day != 0 ? day : g.date; }
DayNumber invoiceDate(const Doc &x) { return orToday(x.r.dateOld(kRechnung)); }

// A slot outside 0 to 6 gives rate 0 instead of a read past the table. Handlers may therefore ask
// for the rate before they test whether they are in a group row, where the slot can be negative.
VatRate slotRate(qint64 slot) { return slot >= 0 && slot < 7 ? firmState.vatTable[std::size_t(slot)] : 0; }

// The common end of the money handlers. It returns true even when a zero is suppressed: true means
// that the name was handled, not that something was printed. With suppressZero left out, a zero
// amount is printed.
bool documentMoney(OutputState &o, Placeholder &ph, qsizetype end, qint64 amount, bool suppressZero = false)
{
    putMoneyVar(o, ph, end, amount, o.euroMode, suppressZero && amount == 0);
    return true;
}
// Day 0 is suppressed rather than printed as a date, so callers can pass a missing date on without
// a test of their own.
bool date(OutputState &o, Placeholder &ph, qsizetype end, DayNumber day)
{
    putDateVar(o, ph, end, day, day == 0);
    return true;
}
// Like the money helper, but for plain whole numbers, and it too reports the name as handled when
// a zero is suppressed.
bool number(OutputState &o, Placeholder &ph, qsizetype end, qint64 value, bool suppressZero = false)
{
    putLongVar(o, ph, end, value, suppressZero && value == 0);
    return true;
}

// Prints a date held under a key of a document or line dictionary. A missing entry becomes day 0,
// which the date helper suppresses.
bool dateKey(OutputState &o, Placeholder &ph, qsizetype end, const Dict &d, const QString &key)
{
    const std::optional<Date> day = dicOptDate(d, key);
    return date(o, ph, end, day ? dayNumberOfDate(*day) : 0);
}

// The time of day from the same kind of entry as dateKey reads, so one stored moment can serve
// both a date and a time placeholder.
bool timeKey(OutputState &o, Placeholder &ph, qsizetype end, const Dict &d, const QString &key)
{
    return text(o, ph, end, timeText(dicOptDate(d, key), 0));
}

// The gross of the current group row. Callers test inVatRow first, since outside such a row the
// slot is negative and names no group.
qint64 groupGross(const Doc &x, const OutputState &o) { return ClFaktur::getMwstBrutto(x.d, int(o.context.vatSlot)); }

Amount downPaymentShare(const Doc &x, const OutputState &o)
{
    return downPaymentShareOfSlot(x.d, int(o.context.vatSlot));
}

// The names that need a VAT group are only this provider's in a group row.
bool inVatRow(const OutputState &o) { return o.context.vatSlot >= 0; }

// Outside a group row such a name is not recognised at all: the shorter
// name must not take it.
bool groupNameOutside(const Placeholder &ph, qsizetype end)
{
    // `end` is the position just behind the matched name. For "<FNETTOX" matched as "<FNETTO" it
    // points at the X, so the shorter name declines; without this the document's net total would
    // appear where a group's net was asked for.
    return end < ph.text.size() && (ph.text[end] == u'X' || ph.text[end] == u'x');
}

// Hundredths of a percent: 200 stands for 2 %. The discount handlers below subtract it from 10000
// on that footing.
qint64 skontoProz(const Doc &x) { return zahlart(x).skontoProz(); }

// Both 65535 and 0 count as "no date" here, and today is used for either. The year, month and day
// placeholders share this function, so the three parts always come from one day.
DayNumber earliest(const Doc &x)
{
    const DayNumber first = ClFaktur::earliestFormArtDate(x.r);
    return first != 65535 && first != 0 ? first : g.date;
}

// Whether a year placeholder in the number's own line prints `year`,
// before or after the number and whatever stands between them
// ("<FRECHNR>/<FRECHJAHR2>", "<FRECHNR>/20<FRECHJAHR2>",
// "<FRECHJAHR>-<FRECHNR>").
bool yearPrintedInLine(const Doc &x, const Placeholder &ph, int year)
{
    // The placeholder's text starts at its "<"; the format holds what
    // stands before it in the line.
    const bool whole = ph.format && ph.at >= 0 && ph.at < ph.format->text.size();
    // With the whole format at hand the search can also look to the left of the placeholder.
    // Without it only the text from the placeholder onwards is known, and a year printed before
    // the number goes unseen.
    const QStringView text = whole ? QStringView(ph.format->text) : ph.text;
    qsizetype from = whole ? ph.at : 0;
    // Steps back to the start of the line, then below forward to its end, so a year placeholder in
    // a neighbouring line does not count.
    while (from > 0 && !isLineEnd(text[from - 1]))
        --from;
    qsizetype to = from;
    while (to < text.size() && !isLineEnd(text[to]))
        ++to;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i] != u'<')
            continue;
        // Cut at the end of the line, so that a name cannot match across it.
        const QStringView rest = text.mid(i, to - i);
        // The short form "<FRECHJAHR2" begins with this name and is covered by it. The year it
        // would print must equal the number's own: for number 1 of 2025 beside a printed 2026, the
        // number keeps its year.
        if (nameMatches(rest, u"<FRECHJAHR") && yearOfDayNumber(invoiceDate(x)) == year)
            return true;
        // This placeholder prints the year of the earliest date, not of the invoice date, so it is
        // compared with that one.
        if (nameMatches(rest, u"<FJAHR") && yearOfDayNumber(earliest(x)) == year)
            return true;
    }
    return false;
}

// A number as the document list shows it: with numbers restarting each
// year it carries its year ("1/26"), so two invoices never print the same
// number. A format that prints the same year beside it in its line (as
// formats made before the numbers carried their year do) gets the bare
// number, so the year is printed once.
QString numberAsPrinted(ClFaktur::PrintedNumber number, const Doc &x, const Placeholder &ph)
{
    // Year 0 means that the number carries no year. The number came by value, so clearing the year
    // changes this output only and leaves the document as it is.
    if (number.year != 0 && yearPrintedInLine(x, ph, number.year))
        number.year = 0;
    return number.text();
}

// Tries the invoice number first, then for old documents the document number, and prints "***"
// when neither applies, so a missing number is visible on paper.
QString invoiceNumberText(const Doc &x, const Placeholder &ph)
{
    if (x.r.fRech_nr() != 0)
        return numberAsPrinted(ClFaktur::rechNumber(x.r), x, ph);
    // 65535 means that the document has no date at all; today's year then decides, which rules out
    // the old-document case below.
    const DayNumber first = ClFaktur::earliestFormArtDate(x.r);
    const int year = first != 65535 ? ClFaktur::yearOfDay(first) : yearOfDayNumber(g.date);
    // Only documents whose earliest date lies before 2006 may show their document number as the
    // invoice number. With number 12 and a first date in 2005 it is printed, with one in 2006 the
    // result is "***".
    if (x.r.fFakt_nr() != 0 && year < 2006)
        return numberAsPrinted(ClFaktur::faktNumber(x.r, x.d), x, ph);
    return QStringLiteral("***");
}

// Prints the quantity or the net amount of the line that carries a given article number. It
// searches the whole document, so it does not depend on the current line.
bool lineNumberKey(OutputState &o, Placeholder &ph, qsizetype end, const QString &artNr, bool amount)
{
    ClFaktur &s = *ClFaktur::adr4c();
    const qint64 i = s.findLineByArtklNr(o.context.documentIndex, artNr);
    // Without such a line an empty dictionary stands in, and both branches below end in a
    // suppressed zero rather than an error.
    const Dict l = i >= 0 ? dicArray(s.faktDic(o.context.documentIndex), line::kLines).at(i).toDict() : Dict();
    if (!amount) {
        const qint64 q = dicLongLong(l, line::kAnzahl);
        putDoubleVar(o, ph, end, q, q == 0);
        return true;
    }
    // The price is asked for the line's full quantity, so this is the amount of the line and not
    // of one unit.
    const Amount a = l ? lineVkNetto(l, o.euroMode, dicLongLong(l, line::kAnzahl)) : 0;
    return documentMoney(o, ph, end, a, true);
}

// The stored number is the position in the list of texts. A number outside the list, as a negative
// one, gives empty text.
QString voucherText(const Dict &l, const QString &key, const QStringList &texts)
{
    const qint64 i = dicLong(l, key);
    return i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

// Takes the picture from the data folder, PNG before JPEG, and prints the first file that can be
// opened. If there are both, the JPEG is not looked at.
bool qrCode(OutputState &o, Placeholder &ph, qsizetype end)
{
    for (const char *type : {"png", "jpeg"}) {
        // The image type and the file ending differ for JPEG: the type is "jpeg", the file is
        // named ".jpg".
        const QString path =
            g.dataFolder + QStringLiteral("QR-CODE.") +
            (QLatin1String(type) == QLatin1String("png") ? QStringLiteral("png") : QStringLiteral("jpg"));
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            putImageVar(o, ph, end, f.readAll(), QString::fromLatin1(type));
            return true;
        }
    }
    // The user is told once per placeholder, and the place is then left empty. Returning true
    // keeps the name handled, so the output goes on without the picture.
    errorBox(
        QStringLiteral("Datei %1 oder .png ist nicht vorhanden").arg(g.dataFolder + QStringLiteral("QR-CODE.jpg")));
    putStringVar(o, ph, end, QString(), true);
    return true;
}

// The names for the document as a whole. A handler gets the position behind its name, writes the
// value there and returns true, or returns false to decline the name. Where one name in this list
// begins with another, the longer stands first, as "<FRECHJAHR2" does before "<FRECHJAHR"; keep
// that order when adding names.
const QList<ProviderName> &documentNames()
{
    static const QList<ProviderName> names{
        {QStringLiteral("<FART"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // A letter prints no kind, so the same format can serve letters and the other
             // documents.
             return text(o, ph, e, x.kind == kBrief ? QString() : kindName(ClFaktur::adr4c()->formArtArray(), x.kind));
         }},
        {QStringLiteral("<FDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // The date of the kind the document has at present: as a delivery note it prints the
             // delivery note's date, as an invoice the invoice's.
             return date(o, ph, e, orToday(x.r.dateOld(x.kind)));
         }},
        {QStringLiteral("<FAUFTRAGDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return date(o, ph, e, doc(o).r.dateOld(kAuftrag)); }},
        {QStringLiteral("<FLIEFERDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return date(o, ph, e, doc(o).r.dateOld(kLieferschein)); }},
        {QStringLiteral("<FLIEFRECHDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return date(o, ph, e, ClFaktur::deliveryDay(doc(o).r)); }},
        {QStringLiteral("<FSKONTODATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             return date(o, ph, e, dayNumberOfDate(ClFaktur::adr4c()->fakturDueDate(x.d, x.r, true)));
         }},
        {QStringLiteral("<FRECHDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return date(o, ph, e, doc(o).r.dateOld(kRechnung)); }},
        {QStringLiteral("<FZAHLDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // A reminder names one date to pay by: its own, the dunning
             // term from its day, by which the due list looks at it again;
             // the invoice's term is over by then.
             if (isReminderKind(x.kind) && zahlart(x).mahnfrist() != 0)
                 return date(o, ph, e,
                             DayNumber(std::clamp<qint64>(orToday(x.r.dateOld(x.kind)) + zahlart(x).mahnfrist(), 0,
                                                          65535)));
             // A value date agreed for the document goes before the general term. It is printed as
             // it stands, with no days added.
             if (FakturDicView(x.d).hasValutaDate())
                 return dateKey(o, ph, e, x.d, faktkey::kValutaDate);
             const qint64 days = zahlart(x).zahlfrist();
             // The sum is limited before the conversion, as a long term could otherwise run out of
             // the range of a day number and wrap round. Invoice day 9000 with a term of 30 gives
             // 9030.
             return date(o, ph, e, DayNumber(std::clamp<qint64>(invoiceDate(x) + days, 0, 65535)));
         }},
        // The day the payment came in, as the header's payment date holds
        // it; empty while the document is unpaid.
        {QStringLiteral("<FGEZAHLTDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return dateKey(o, ph, e, doc(o).d, QStringLiteral("ZahlungDate"));
         }},
        {QStringLiteral("<FERINNERUNG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return dateKey(o, ph, e, doc(o).d, QStringLiteral("RemindTime"));
         }},
        {QStringLiteral("<FUNSZEICH"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, FakturDicView(doc(o).d).unsZeichen());
         }},
        {QStringLiteral("<FIHRZEICH"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, FakturDicView(doc(o).d).ihrZeichen());
         }},
        {QStringLiteral("<FNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // Unlike "<FRECHNR" this prints the document number whatever the year, and "***"
             // while none has been given.
             return text(o, ph, e,
                         x.r.fFakt_nr() != 0 ? numberAsPrinted(ClFaktur::faktNumber(x.r, x.d), x, ph)
                                             : QStringLiteral("***"));
         }},
        {QStringLiteral("<FJAHR"), [](OutputState &o, Placeholder &ph,
                                      qsizetype e) { return number(o, ph, e, yearOfDayNumber(earliest(doc(o)))); }},
        {QStringLiteral("<FMONAT"), [](OutputState &o, Placeholder &ph,
                                       qsizetype e) { return number(o, ph, e, monthOfDayNumber(earliest(doc(o)))); }},
        {QStringLiteral("<FTAG"), [](OutputState &o, Placeholder &ph,
                                     qsizetype e) { return number(o, ph, e, dayOfDayNumber(earliest(doc(o)))); }},
        {QStringLiteral("<FRECHNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, invoiceNumberText(doc(o), ph)); }},
        {QStringLiteral("<FRECHJAHR2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The last two digits only: 2026 gives 26. yearPrintedInLine counts this name as a
             // printed year as well.
             return number(o, ph, e, yearOfDayNumber(invoiceDate(doc(o))) % 100);
         }},
        {QStringLiteral("<FRECHJAHR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return number(o, ph, e, yearOfDayNumber(invoiceDate(doc(o))));
         }},
        {QStringLiteral("<FNETTOX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Worked back from the group's gross, as the document holds its totals per rate in
             // gross. The test for a group row must come first, because it keeps a negative slot
             // from reaching the gross lookup.
             return inVatRow(o) &&
                    documentMoney(o, ph, e, netFromGross(groupGross(doc(o), o), slotRate(o.context.vatSlot)));
         }},
        {QStringLiteral("<FNETTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Declines "<FNETTOX", which reaches this shorter name when it stands outside a group
             // row.
             return !groupNameOutside(ph, e) && documentMoney(o, ph, e, doc(o).r.fSum_netto());
         }},
        {QStringLiteral("<FBRUTTOX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return inVatRow(o) && documentMoney(o, ph, e, groupGross(doc(o), o));
         }},
        {QStringLiteral("<FBRUTTO+"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Hundredths to add to the gross total, truncated; the options
             // (",R83" ...) follow the number.
             qsizetype length = 0;
             // `add` is in the same unit as the total: with a gross of 10000 and "250.7" the
             // result is 10250.
             const double add = parseNumberOption(ph.text, e, &length);
             // Passes over the characters of the number so that the money output starts reading at
             // the options; starting at `e` it would meet the number instead.
             qsizetype options = e;
             while (options < ph.text.size() &&
                    (ph.text[options].isDigit() || ph.text[options] == u'.' || ph.text[options] == u'-'))
                 ++options;
             return documentMoney(o, ph, options, doc(o).r.fSum_brutto() + qint64(add));
         }},
        {QStringLiteral("<FBRUTTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return !groupNameOutside(ph, e) && documentMoney(o, ph, e, doc(o).r.fSum_brutto());
         }},
        {QStringLiteral("<FGewinn"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return documentMoney(o, ph, e, FakturDicView(doc(o).d).gewinn());
         }},
        {QStringLiteral("<FANZAHLUNG-"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Negated, so that the format can list the down payments as a deduction below the
             // total.
             return documentMoney(o, ph, e, -ClFaktur::sumAnzahlung(doc(o).d));
         }},
        // A rate's share of the down payments, as its booking is lowered
        // by it: net and VAT, in the "#AZ2" row of the rate.
        {QStringLiteral("<FANZNETTOX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The rate is read before the group row is tested; slotRate answers 0 for a negative
             // slot, so this order does no harm.
             const VatRate rate = slotRate(o.context.vatSlot);
             return inVatRow(o) && documentMoney(o, ph, e, netFromGross(downPaymentShare(doc(o), o), rate));
         }},
        {QStringLiteral("<FANZMWSTX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const VatRate rate = slotRate(o.context.vatSlot);
             return inVatRow(o) && documentMoney(o, ph, e, vatOfGross(downPaymentShare(doc(o), o), rate));
         }},
        {QStringLiteral("<FREST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             return documentMoney(o, ph, e, ClFaktur::amountDue(x.r, x.d));
         }},
        {QStringLiteral("<FDLNETTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return documentMoney(o, ph, e, dicLongLong(doc(o).d, QStringLiteral("DLNetto")));
         }},
        {QStringLiteral("<FDLBRUTTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return documentMoney(o, ph, e, dicLongLong(doc(o).d, QStringLiteral("DLBrutto")));
         }},
        {QStringLiteral("<FDLMWST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Dict d = doc(o).d;
             // The difference of the two stored sums, so that net and VAT printed side by side add
             // up to the gross.
             return documentMoney(
                 o, ph, e, dicLongLong(d, QStringLiteral("DLBrutto")) - dicLongLong(d, QStringLiteral("DLNetto")));
         }},
        {QStringLiteral("<FSUMME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.carrySum, true); }},
        {QStringLiteral("<FMWSTX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // VAT contained in the group's gross, at the rate the firm's table holds for that
             // slot. "<FNETTOX" starts from the same gross and rate.
             return inVatRow(o) &&
                    documentMoney(o, ph, e, vatOfGross(groupGross(doc(o), o), slotRate(o.context.vatSlot)));
         }},
        {QStringLiteral("<FMWST1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The numbered names read a fixed slot and so work outside a group row too, where
             // "<FMWSTX" declines. The rate comes from the firm's table at the time of output.
             return documentMoney(o, ph, e, vatOfGross(ClFaktur::getMwstBrutto(doc(o).d, 1), slotRate(1)));
         }},
        {QStringLiteral("<FMWST2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return documentMoney(o, ph, e, vatOfGross(ClFaktur::getMwstBrutto(doc(o).d, 2), slotRate(2)));
         }},
        {QStringLiteral("<FMWST3"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return documentMoney(o, ph, e, vatOfGross(ClFaktur::getMwstBrutto(doc(o).d, 3), slotRate(3)));
         }},
        {QStringLiteral("<FMWST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Declines the group name "<FMWSTX" outside a group row, which would otherwise print
             // the VAT of the whole document.
             if (groupNameOutside(ph, e))
                 return false;
             const Doc x = doc(o);
             // Taken as gross less net instead of being summed over the rates, so the three totals
             // on the paper always agree.
             return documentMoney(o, ph, e, x.r.fSum_brutto() - x.r.fSum_netto());
         }},
        {QStringLiteral("<FRAB_PROZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putNumberVar(o, ph, e, FakturDicView(doc(o).d).rabProz());
             return true;
         }},
        {QStringLiteral("<FRABATT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A discount already worked out for this output goes first, even if it is zero. Only
             // without one is it computed here from the percentage.
             if (o.doc.documentDiscount)
                 return documentMoney(o, ph, e, -*o.doc.documentDiscount);
             const Doc x = doc(o);
             // The base is the gross over all seven slots, not the record's gross total. A sum of
             // 20000 at 10 % gives 2000, which is then rounded and printed as a negative amount.
             qint64 sum = 0;
             for (int i = 0; i < 7; ++i)
                 sum += ClFaktur::getMwstBrutto(x.d, i);
             return documentMoney(o, ph, e, -roundRappen(percentOfAmount(sum, FakturDicView(x.d).rabProz())));
         }},
        {QStringLiteral("<FGEWICHTDPD"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Rounds up to whole thousands: 1000 gives 1, 1200 gives 2, and 0 stays 0.
             return number(o, ph, e, qint64((dicDouble(doc(o).d, QStringLiteral("Gewicht")) + 999.0) / 1000.0));
         }},
        {QStringLiteral("<FGEWICHT/1000"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The exact thousandth part, without the rounding of "<FGEWICHTDPD": 1250 gives 1.25.
             putNumberVar(o, ph, e, dicDouble(doc(o).d, QStringLiteral("Gewicht")) / 1000.0);
             return true;
         }},
        {QStringLiteral("<FGEWICHT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const double weight = dicDouble(doc(o).d, QStringLiteral("Gewicht"));
             // Only with this preference set, which is off by default, does a document without a
             // weight print a remark of the contact instead. In all other cases the number is
             // printed, a zero included.
             if (weight == 0.0 && prefBool(QStringLiteral("VersandExportFelder"), false))
                 return text(o, ph, e, PersonView(o.context.person).bemerk2());
             putNumberVar(o, ph, e, weight);
             return true;
         }},
        {QStringLiteral("<FVOLUMEN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putNumberVar(o, ph, e, dicDouble(doc(o).d, QStringLiteral("Volumen")));
             return true;
         }},
        {QStringLiteral("<FBEMERK"), [](OutputState &o, Placeholder &ph,
                                        qsizetype e) { return text(o, ph, e, dicString(doc(o).d, faktkey::kRemark)); }},
        {QStringLiteral("<FTEXT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Declines the name when the output has no document text; a text that is present but
             // empty is still handled.
             return o.doc.docText.has_value() && text(o, ph, e, *o.doc.docText);
         }},
        {QStringLiteral("<FINFOFIX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putAttriText(o, ph, e, true, o.textWidth);
             return true;
         }},
        {QStringLiteral("<FINFO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putAttriText(o, ph, e, false, o.textWidth);
             return true;
         }},
        {QStringLiteral("<FPOS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return number(o, ph, e, ++o.posCounter); }},
        {QStringLiteral("<FSKONTOSATZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Passed on in hundredths of a percent, as skontoProz gives it.
             putDoubleVar(o, ph, e, skontoProz(doc(o)));
             return true;
         }},
        {QStringLiteral("<FSKONTOSUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // The cash discount is taken from the full gross and the down payments come off
             // afterwards, so they do not lessen the discount. At 200 the factor is 9800. Rounding
             // comes last, on the amount to be paid.
             const Amount pay =
                 amountTimesQuantity(x.r.fSum_brutto(), 10000 - skontoProz(x)) - ClFaktur::sumAnzahlung(x.d);
             return documentMoney(o, ph, e, roundRappen(pay));
         }},
        {QStringLiteral("<FSKONTODIFF"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // The discount itself, from the same full gross and the same percentage as
             // "<FSKONTOSUM". It is rounded on its own, so the two can differ from the gross by a
             // rounding step.
             return documentMoney(o, ph, e, roundRappen(amountTimesQuantity(x.r.fSum_brutto(), skontoProz(x))));
         }},
        {QStringLiteral("<FSKONTOFRIST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return number(o, ph, e, zahlart(doc(o)).skontofrist()); }},
        {QStringLiteral("<FZAHLFRIST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return number(o, ph, e, zahlart(doc(o)).zahlfrist()); }},
        {QStringLiteral("<FZAHLART"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, zahlart(doc(o)).name()); }},
        {QStringLiteral("<FLIEFERZEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, dicString(doc(o).d, QStringLiteral("FaktLieferzeit")));
         }},
        {QStringLiteral("<FERLEDIGT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // An open document prints one space, not an empty text.
             return text(o, ph, e, doc(o).r.flag(kErledigt) ? QStringLiteral("E") : QStringLiteral(" "));
         }},
        {QStringLiteral("<FBEGINZEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return timeKey(o, ph, e, doc(o).d, faktkey::kBeginDate); }},
        {QStringLiteral("<FENDEZEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return timeKey(o, ph, e, doc(o).d, faktkey::kEndeDate); }},
        {QStringLiteral("<FBEGINDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return dateKey(o, ph, e, doc(o).d, faktkey::kBeginDate); }},
        {QStringLiteral("<FENDEDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return dateKey(o, ph, e, doc(o).d, faktkey::kEndeDate); }},
    };
    return names;
}

// The names for the current line. Prices, totals, weights and volumes come from `o.doc` and must
// have been worked out for this line before the format is filled in; discount, dates and times are
// read from the line itself, and those names decline when there is no line.
const QList<ProviderName> &lineNames()
{
    static const QList<ProviderName> names{
        {QStringLiteral("<AEINZELOHNEFL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The exact names go out as plain numbers, whereas "<AEINZELOHNE" and "<AEINZEL" take
             // the separate money values. Use the exact ones where a price has more places than a
             // money amount shows.
             putNumberVar(o, ph, e, o.doc.unitPriceUndiscountedExact);
             return true;
         }},
        {QStringLiteral("<AEINZELFL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putNumberVar(o, ph, e, o.doc.unitPriceExact);
             return true;
         }},
        {QStringLiteral("<AEINZELOHNE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return documentMoney(o, ph, e, o.doc.unitPriceUndiscounted);
         }},
        {QStringLiteral("<AEINZEL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.unitPrice); }},
        {QStringLiteral("<APREISPE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.pricePerUnit); }},
        {QStringLiteral("<AGESAMT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.lineTotal); }},
        {QStringLiteral("<ARABATTEURO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The discount on one unit, not on the line: 1000 before and 900 after discount print
             // 100, whatever the quantity.
             return documentMoney(o, ph, e, o.doc.unitPriceUndiscounted - o.doc.unitPrice);
         }},
        {QStringLiteral("<ARABATT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Without a line the name is declined rather than printed as a discount of zero. With
             // a line, a discount of 0 is printed.
             if (!o.context.line)
                 return false;
             putDoubleVar(o, ph, e, dicLong(o.context.line, line::kRabatt));
             return true;
         }},
        {QStringLiteral("<ATAGE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A line without days prints nothing here, so formats can keep the column for all
             // lines.
             putDoubleVar(o, ph, e, o.doc.lineDays, o.doc.lineDays == 0);
             return true;
         }},
        {QStringLiteral("<AGESGEWICHT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putNumberVar(o, ph, e, o.doc.lineWeight);
             return true;
         }},
        {QStringLiteral("<AGESVOLUMEN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putNumberVar(o, ph, e, o.doc.lineVolume);
             return true;
         }},
        {QStringLiteral("<ABEGINZEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The line is tested first: without one the name is declined, and the dictionary is
             // not read. The other date and time names of the line follow the same pattern.
             return bool(o.context.line) && timeKey(o, ph, e, o.context.line, line::kBeginDate);
         }},
        {QStringLiteral("<AENDEZEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && timeKey(o, ph, e, o.context.line, line::kEndeDate);
         }},
        {QStringLiteral("<ABEGINDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && dateKey(o, ph, e, o.context.line, line::kBeginDate);
         }},
        {QStringLiteral("<AENDEDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && dateKey(o, ph, e, o.context.line, line::kEndeDate);
         }},
        {QStringLiteral("<ABEGIN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Prints the same as "<ABEGINDATUM". It stands behind the longer names that begin
             // with it, and must stay there.
             return bool(o.context.line) && dateKey(o, ph, e, o.context.line, line::kBeginDate);
         }},
    };
    return names;
}

// Names for special trades and vouchers, and a few more for the document. Many read totals in
// `o.doc` that gather up during output, so what they print depends on how far the output has come.
const QList<ProviderName> &furtherNames()
{
    static const QList<ProviderName> names{
        {QStringLiteral("<FTEILSUMME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.subTotal); }},
        {QStringLiteral("<FSHOPID"), [](OutputState &o, Placeholder &ph,
                                        qsizetype e) { return text(o, ph, e, FakturDicView(doc(o).d).orderId()); }},
        {QStringLiteral("<FORDERID"), [](OutputState &o, Placeholder &ph,
                                         qsizetype e) { return text(o, ph, e, FakturDicView(doc(o).d).orderId()); }},
        {QStringLiteral("<FSKONTOBASIS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.discountBase); }},
        {QStringLiteral("<FFertigBisDatum"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return dateKey(o, ph, e, doc(o).d, faktkey::kFertigBisDate);
         }},
        {QStringLiteral("<ADATENUPLOAD"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Joins the names of the line's pictures in their stored order: "a.jpg" and "b.jpg"
             // print as "a.jpg, b.jpg". No pictures give an empty text, and the name counts as
             // handled.
             QStringList pictures;
             for (const Value &v : dicArray(o.context.line, QStringLiteral("PicArray")).items())
                 pictures << dicString(v.toDict(), QStringLiteral("Name"));
             return text(o, ph, e, pictures.join(QStringLiteral(", ")));
         }},
        {QStringLiteral("<FBESTANDREST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Printed even when it is 0, unlike the quantities further down, which suppress a
             // zero.
             putDoubleVar(o, ph, e, o.doc.stockRest);
             return true;
         }},
        {QStringLiteral("<FLITERS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // "<FLITERS" and "<FENERGIESTS" look up the same article line; the last argument
             // decides between its quantity (false) and its net amount (true). The names without
             // the final S do the same with the other article number.
             return lineNumberKey(o, ph, e, QStringLiteral("999ES"), false);
         }},
        {QStringLiteral("<FLITER"), [](OutputState &o, Placeholder &ph,
                                       qsizetype e) { return lineNumberKey(o, ph, e, QStringLiteral("999S"), false); }},
        {QStringLiteral("<FSUMLITERS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A running sum kept in the output state, where "<FLITERS" reads a single line of the
             // document. Zero is suppressed.
             putDoubleVar(o, ph, e, o.doc.sumLiters, o.doc.sumLiters == 0);
             return true;
         }},
        {QStringLiteral("<FSUMLITER"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDoubleVar(o, ph, e, o.doc.sumLiter, o.doc.sumLiter == 0);
             return true;
         }},
        {QStringLiteral("<FENERGIESTS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return lineNumberKey(o, ph, e, QStringLiteral("999ES"), true);
         }},
        {QStringLiteral("<FENERGIEST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return lineNumberKey(o, ph, e, QStringLiteral("999S"), true);
         }},
        {QStringLiteral("<FSUMENERGIESTS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.sumEnergies, true); }},
        {QStringLiteral("<FSUMENERGIEST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return documentMoney(o, ph, e, o.doc.sumEnergy, true); }},
        {QStringLiteral("<FLSCHWEROEL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The five oil names differ only in the index into `oilQuantities`, 0 to 4 in the
             // order they stand here. Whatever fills that array must keep to this order, or
             // quantities appear under the wrong name.
             putDoubleVar(o, ph, e, o.doc.oilQuantities[0], o.doc.oilQuantities[0] == 0);
             return true;
         }},
        {QStringLiteral("<FLLEICHTOEL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDoubleVar(o, ph, e, o.doc.oilQuantities[1], o.doc.oilQuantities[1] == 0);
             return true;
         }},
        {QStringLiteral("<FLNITRO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDoubleVar(o, ph, e, o.doc.oilQuantities[2], o.doc.oilQuantities[2] == 0);
             return true;
         }},
        {QStringLiteral("<FLMETHANOL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDoubleVar(o, ph, e, o.doc.oilQuantities[3], o.doc.oilQuantities[3] == 0);
             return true;
         }},
        {QStringLiteral("<FLPETROLEUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDoubleVar(o, ph, e, o.doc.oilQuantities[4], o.doc.oilQuantities[4] == 0);
             return true;
         }},
        {QStringLiteral("<YWATEXT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // From here on the voucher names read the current line directly and decline without
             // one. A missing entry is not the same as a missing line: the name is then still
             // handled.
             return bool(o.context.line) && text(o, ph, e, dicString(o.context.line, line::kBezeich));
         }},
        {QStringLiteral("<YWGRUPPE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && text(o, ph, e, dicString(o.context.line, QStringLiteral("VostekGruppe")));
         }},
        {QStringLiteral("<YWGUIDE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && text(o, ph, e, dicString(o.context.line, QStringLiteral("VostekGuide")));
         }},
        {QStringLiteral("<YWABFAHRT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && text(o, ph, e, dicString(o.context.line, QStringLiteral("VostekAbfahrt")));
         }},
        {QStringLiteral("<YWANKUNFT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && text(o, ph, e, dicString(o.context.line, QStringLiteral("VostekAnkunft")));
         }},
        {QStringLiteral("<YWDIVERSES"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.line) && text(o, ph, e, dicString(o.context.line, QStringLiteral("VostekDiverses")));
         }},
        {QStringLiteral("<YWBEZAHLUNG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The line stores the position in this list: 0 is payment by invoice, 1 is cash on
             // the spot. New texts belong at the end, since stored numbers would otherwise change
             // their meaning.
             return bool(o.context.line) && text(o, ph, e,
                                                 voucherText(o.context.line, QStringLiteral("VostekBezahlung"),
                                                             {QStringLiteral("über Rechnung an o.g. Adresse"),
                                                              QStringLiteral("Barzahlung vor Ort")}));
         }},
        {QStringLiteral("<YWEXTRAS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Again the stored number is the position, from 0 to 6: 3 prints the text with 15
             // minutes. A number beyond 6 prints nothing.
             return bool(o.context.line) &&
                    text(o, ph, e,
                         voucherText(o.context.line, QStringLiteral("VostekExtras"),
                                     {QStringLiteral("Extra \u0301s und Getränke werden vor Ort bar bezahlt"),
                                      QStringLiteral("inklusive Kaffee /Tee"), QStringLiteral("inklusive Wasser"),
                                      QStringLiteral("bitte 15 min vor Beginn vor Ort sein"),
                                      QStringLiteral("bitte 20 min vor Beginn vor Ort sein"),
                                      QStringLiteral("bitte 25 min vor Beginn vor Ort sein"),
                                      QStringLiteral("bitte 30 min vor Beginn vor Ort sein Bestätigung der Schule / "
                                                     "Institution vorlegen")}));
         }},
        {QStringLiteral("<YWRL_F"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Position 0 is an empty text, so 0 prints nothing. The numbers act like two
             // switches, 1 for RL and 2 for F, and 3 is both.
             return bool(o.context.line) && text(o, ph, e,
                                                 voucherText(o.context.line, QStringLiteral("VostekRL_F"),
                                                             {QString(), QStringLiteral("+ RL"), QStringLiteral("+ F"),
                                                              QStringLiteral("+ RL+F")}));
         }},
        {QStringLiteral("<YWZEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             if (!o.context.line)
                 return false;
             const QString begin = timeText(dicOptDate(o.context.line, line::kBeginDate), 0);
             // Begin and end are compared as texts, so two moments that print alike give one time
             // and not a span: "10:00" twice prints "10:00", while 10:00 and 11:30 print "10:00 -
             // 11:30".
             const QString end = timeText(dicOptDate(o.context.line, line::kEndeDate), 0);
             return text(o, ph, e, begin == end ? begin : QStringLiteral("%1 - %2").arg(begin, end));
         }},
        {QStringLiteral("<YWRECHDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const DayNumber d = invoiceDate(doc(o));
             // Day, month and year with two digits each and no separators: 5 March 2026 gives
             // "050326". An invoice without a date uses today, through invoiceDate.
             return text(o, ph, e,
                         QStringLiteral("%1%2%3")
                             .arg(dayOfDayNumber(d), 2, 10, QLatin1Char('0'))
                             .arg(monthOfDayNumber(d), 2, 10, QLatin1Char('0'))
                             .arg(yearOfDayNumber(d) % 100, 2, 10, QLatin1Char('0')));
         }},
        {QStringLiteral("<YWLIEFERANTGRUPPE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             if (!o.context.article)
                 return false;
             // Goes from the article to its current supplier row and from there by link to the
             // supplier's contact record, whose groups are printed. Without an article the name is
             // declined; without a supplier an empty text is printed.
             const Dict supplier = persDicForLink(dicLong(currentLiefRow(o.context.article), artkey::kLiefLink));
             const IndexSet groups = dicIndexSet(supplier, perskey::kGroupIdxSet);
             return text(o, ph, e,
                         supplier ? groupNamesText(ClPerson::adr4c()->groupArray(), groups, 0, 40).text : QString());
         }},
        {QStringLiteral("<YWANZAHLWORTE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Quantities are in hundredths and only the whole part is put into words: 350 is
             // spelled out as 3.
             return bool(o.context.line) &&
                    text(o, ph, e, numberInWords(dicLongLong(o.context.line, line::kAnzahl) / 100));
         }},
        {QStringLiteral("<FTEXTAUFTRAG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Doc x = doc(o);
             // Either an order date or a delivery note date is enough. With neither the text is
             // empty, but the name is still handled.
             const bool order = x.r.dateOld(kAuftrag) != 0 || x.r.dateOld(kLieferschein) != 0;
             return text(o, ph, e, order ? QStringLiteral("Auftrag") : QString());
         }},
        {QStringLiteral("<FQRCODE"), &qrCode},
    };
    return names;
}

} // namespace

// The whole list of this provider: document names first, then line names, then the further ones,
// each part in its own order. It is joined once on first use and the same list is returned from
// then on, so its entries must not depend on a particular document.
const QList<ProviderName> &fakturNames()
{
    static const QList<ProviderName> all = documentNames() + lineNames() + furtherNames();
    return all;
}

} // namespace orv
