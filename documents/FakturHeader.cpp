/*
 * Checks a document's numbers against the store's other live records before saving, and passes its
 * reminder on to the calendar. Both number checks scan the whole store once, skip the record at
 * `index` because the edited copy will replace it, and return a message only on a clash. The
 * reminder update takes kind and numbers from the stored record but texts and times from the
 * dictionary passed in, so both must belong to the same document.
 */
#include "documents/FakturHeader.h"

#include "desktop/calendar/CalendarEvents.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/ReminderSource.h"

#include <algorithm>

namespace orv {

namespace {

// The day that numbers an invoice number: the credit-note date of a
// credit note, else the invoice date.
DayNumber invoiceNumberDay(const FaktStruct &r)
{
    return r.dateOld(r.fStatus() == kGutschrift ? kGutschrift : kRechnung);
}

// A reminder carries the number and date of the invoice it reminds of:
// the invoice and its reminders share them.
bool sameInvoice(const FaktStruct &a, const FaktStruct &b)
{
    // At least one side must be a reminder: two plain invoices of the same day with the same
    // number still clash. The test against 0 keeps two undated records from passing as one
    // invoice.
    return (isReminderKind(a.fStatus()) || isReminderKind(b.fStatus())) && a.dateOld(kRechnung) != 0 &&
           a.dateOld(kRechnung) == b.dateOld(kRechnung);
}

// The numbering year of a day; 0 for no date.
int numberingYear(DayNumber day) { return day == 0 || day == kOpenEndDay ? 0 : ClFaktur::yearOfDay(day); }

} // namespace

std::optional<QString> duplicateFaktNrMessage(const ClFaktur &store, qint64 index, const FaktStruct &edited,
                                              const Dict &editedDic)
{
    const qint64 number = edited.fFakt_nr();
    if (number == 0)
        return std::nullopt;
    const int year = ClFaktur::faktNumberYear(edited, editedDic);
    qint64 highest = 0;
    bool taken = false;
    // The scan runs on after a clash is found, because the message also names the highest number
    // of the year.
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (i == index || r.deleted() || ClFaktur::faktNumberYear(r, store.faktDic(i)) != year)
            continue;
        highest = std::max<qint64>(highest, r.fFakt_nr());
        taken = taken || r.fFakt_nr() == number;
    }
    if (!taken)
        return std::nullopt;
    return fmt("|Fakturierungsnummer %ld existiert schon!||Höchste vergebene Nr. im Jahr %ld = %ld", number,
               qint64(year), highest);
}

std::optional<QString> duplicateRechNrMessage(const ClFaktur &store, qint64 index, const FaktStruct &edited)
{
    const qint64 number = edited.fRech_nr();
    const bool creditNotesCount = prefBool(QStringLiteral("GutschriftRechNr"), false);
    if (number == 0 || (edited.fStatus() == kGutschrift && !creditNotesCount))
        return std::nullopt;
    const int year = numberingYear(invoiceNumberDay(edited));
    qint64 highest = 0;
    bool taken = false;
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (i == index || r.deleted())
            continue;
        // A record belongs to the year by its invoice date whatever its kind; its credit-note date
        // counts as well once credit notes share the numbering.
        const bool inYear = numberingYear(r.dateOld(kRechnung)) == year ||
                            (creditNotesCount && numberingYear(r.dateOld(kGutschrift)) == year);
        if (!inYear)
            continue;
        highest = std::max<qint64>(highest, r.fRech_nr());
        // The number is taken only by a dated record of another invoice. A reminder with number 57
        // and the invoice date of invoice 57 is no clash, yet it still counts towards the highest
        // number above.
        taken = taken || (r.fRech_nr() == number && invoiceNumberDay(r) != 0 && !sameInvoice(r, edited));
    }
    if (!taken)
        return std::nullopt;
    return fmt("|Rechnungsnummer %ld existiert schon!||Höchste vergebene Nr. im Jahr %ld = %ld", number, qint64(year),
               highest);
}

void updateFakturReminder(ClFaktur &store, const Dict &faktDic, qint64 index)
{
    if (index < 0 || index >= store.count())
        return;
    const FaktStruct &r = store.fakt(index);
    // The invoice number goes first; a document without one, such as a quote, falls back on its
    // document number.
    const qint64 number = r.fRech_nr() != 0 ? r.fRech_nr() : r.fFakt_nr();
    const QString title = fmt("%@-%ld-%@", kindCalendarCode(r.fStatus()), number, dicString(faktDic, faktkey::kName));
    // Stays empty when the key is missing, which tells the calendar call that there is no reminder
    // time.
    std::optional<Date> start;
    if (dicHas(faktDic, faktkey::kRemindTime))
        start = dicDate(faktDic, faktkey::kRemindTime);
    QString calendar = dicString(faktDic, faktkey::kCalendarName);
    if (calendar.isEmpty() || calendar == QLatin1String("Standard"))
        calendar = prefObject(QString::fromLatin1(kReminderCalendarPref), Value()).toString();
    if (saveCalendarEvent(faktDic, title, start, std::nullopt, calendar, dicString(faktDic, faktkey::kRemark)) == 1)
        store.markFakturChanged(faktDic);
}

} // namespace orv
