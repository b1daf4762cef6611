// Document and invoice numbers: given out per year (or as one sequence),
// from a lowest number the user may set, and shown with their year.

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

#include <QSet>

namespace orv {

namespace {
// Year 0 stands for "no year": the day is missing or open-ended.
int numberYearOf(DayNumber day) { return day == 0 || day == kOpenEndDay ? 0 : ClFaktur::yearOfDay(day); }
int thisYear() { return ClFaktur::yearOfDay(g.date); }
bool perYear() { return prefBool(QStringLiteral("FaktNr1NewYear"), true); }

// The lowest free number from `lowest` on, or one more than the highest
// taken number when `lowest` is 0.
qint64 nextNumber(const QSet<qint64> &taken, qint64 lowest)
{
    // With 5, 6 and 8 taken, a lowest number of 5 gives 7, filling the gap; a lowest of 0 gives 9.
    // With nothing taken and 0, the first number is 1.
    if (lowest != 0) {
        qint64 n = lowest;
        while (taken.contains(n))
            ++n;
        return n;
    }
    qint64 highest = 0;
    for (const qint64 n : taken)
        highest = qMax(highest, n);
    return highest + 1;
}

// Credit notes draw from the invoice numbers only when the caller passes the preference for it.
bool takesInvoiceNumber(int kind, bool creditNotes)
{
    return isInvoiceOrReminder(kind) || kind == kVorabrechnung || (creditNotes && kind == kGutschrift);
}
} // namespace

void ClFaktur::assignFakturNumbers(qint64 index)
{
    if (index < 0 || index >= count())
        return;
    const bool f = perYear();
    const Dict dic = faktDic(index);
    FaktStruct &rec = fakt(index);
    if (rec.fFakt_nr() == 0) {
        // A document without any usable date is numbered in the current year. The same year
        // selects the competing numbers and is stored below, so the number keeps its year when
        // dates change.
        const int y = earliestFormArtDate(rec) == kOpenEndDay ? thisYear() : numberYearOf(earliestFormArtDate(rec));
        QSet<qint64> taken;
        for (qint64 i = 0; i < count(); ++i) {
            const FaktStruct &r = fakt(i);
            // Deleted documents are left out, so their document numbers can be given out again,
            // unlike the invoice numbers further down.
            if (!r.deleted() && r.fFakt_nr() != 0 && (!f || faktNumberYear(r, faktDic(i)) == y))
                taken.insert(r.fFakt_nr());
        }
        rec.setFFakt_nr(qint32(nextNumber(taken, prefLong(QStringLiteral("NextFaktNr"), 0))));
        setDicLong(dic, faktkey::kFaktNrJahr, y);
        markFakturChanged(dic);
    }
    const bool creditNotes = prefBool(QStringLiteral("GutschriftRechNr"), false);
    // An existing invoice number is never replaced.
    if (rec.fRech_nr() != 0 || !takesInvoiceNumber(rec.fStatus(), creditNotes))
        return;
    const QList<int> dateKinds =
        creditNotes ? QList<int>{kVorabrechnung, kRechnung, kGutschrift} : QList<int>{kRechnung, kVorabrechnung};
    int y = thisYear();
    if (creditNotes) {
        // The first date present in list order decides the year, so an advance invoice's date goes
        // before that of the invoice or credit note.
        for (const int k : dateKinds)
            if (rec.dateOld(k) != 0) {
                y = numberYearOf(rec.dateOld(k));
                break;
            }
    } else if (rec.dateOld(kRechnung) != 0) {
        y = numberYearOf(rec.dateOld(kRechnung));
    }
    // Invoice numbers of deleted documents stay taken: an issued invoice
    // number is never given out twice.
    QSet<qint64> taken;
    for (qint64 i = 0; i < count(); ++i) {
        const FaktStruct &r = fakt(i);
        if (r.fRech_nr() == 0)
            continue;
        bool inYear = !f;
        // One matching date is enough. A document with an advance invoice in December 2025 and an
        // invoice in January 2026 blocks its number in both years.
        for (const int k : dateKinds)
            inYear = inYear || (r.dateOld(k) != 0 && numberYearOf(r.dateOld(k)) == y);
        if (inYear)
            taken.insert(r.fRech_nr());
    }
    rec.setFRech_nr(qint32(nextNumber(taken, prefLong(QStringLiteral("NextRechNr"), 0))));
    markFakturChanged(dic);
}

QString ClFaktur::PrintedNumber::text() const
{
    // Number 12 of 2026 reads "12/26", number 3 of 2005 "3/05"; year 0 leaves the bare number.
    return year != 0 ? fmt("%ld/%02ld", number, qint64(year % 100)) : fmt("%ld", number);
}

int ClFaktur::faktNumberYear(const FaktStruct &r, const Dict &faktDic)
{
    // A year stored with the number outranks the dates; without a number the stored year is
    // ignored.
    const qint64 kept = r.fFakt_nr() != 0 ? dicLong(faktDic, faktkey::kFaktNrJahr) : 0;
    return kept > 0 ? int(kept) : numberYearOf(earliestFormArtDate(r));
}

void ClFaktur::keepFaktNumberYear(const FaktStruct &before, const FaktStruct &after, const Dict &faktDic)
{
    if (after.fFakt_nr() == 0) {
        faktDic.remove(faktkey::kFaktNrJahr);
        return;
    }
    const int edited = numberYearOf(earliestFormArtDate(after));
    // An unchanged number keeps the year it had before the edit. Number 7 of 2025 whose earliest
    // date moves to 2026 gets 2025 stored and still prints as 7/25. A changed number takes its
    // year from the edited dates, so the stored year is removed.
    const int year = after.fFakt_nr() == before.fFakt_nr() ? faktNumberYear(before, faktDic) : edited;
    // Only a year the dates no longer give is written, so an editor that
    // moved no date into another year changes nothing.
    if (year != 0 && year != edited)
        setDicLong(faktDic, faktkey::kFaktNrJahr, year);
    else if (after.fFakt_nr() != before.fFakt_nr())
        faktDic.remove(faktkey::kFaktNrJahr);
}

ClFaktur::PrintedNumber ClFaktur::faktNumber(const FaktStruct &r, const Dict &faktDic)
{
    // Year 0 tells PrintedNumber::text to leave the year off.
    const bool withYear = r.fFakt_nr() != 0 && perYear();
    return {r.fFakt_nr(), withYear ? faktNumberYear(r, faktDic) : 0};
}

ClFaktur::PrintedNumber ClFaktur::rechNumber(const FaktStruct &r)
{
    // A credit note shows the year of its own date, other kinds that of the invoice date; without
    // that date the number stands alone.
    const DayNumber day = r.dateOld(r.fStatus() == kGutschrift ? kGutschrift : kRechnung);
    const bool withYear = r.fRech_nr() != 0 && perYear() && day != 0;
    return {r.fRech_nr(), withYear ? numberYearOf(day) : 0};
}

QString ClFaktur::faktNrText(qint64 index) const
{
    const FaktStruct &r = fakt(index);
    return r.fFakt_nr() == 0 ? QStringLiteral("Entwurf") : faktNumber(r, faktDic(index)).text();
}

QString ClFaktur::rechNrText(qint64 index) const
{
    const FaktStruct &r = fakt(index);
    return r.fRech_nr() == 0 ? QString() : rechNumber(r).text();
}

} // namespace orv
