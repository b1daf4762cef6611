/*
 * Traces a copied reminder back to its invoice and answers from there which number and date it
 * takes, whether it is early and whether its revenue is already booked. The questions share one
 * walk, findSource, and differ in the test they hand to it. Links name documents across the store,
 * so each step looks up the position anew.
 */
#include "documents/ReminderSource.h"

#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

#include <functional>

namespace orv {

namespace {

qint64 indexOfLink(const ClFaktur &store, qint64 link)
{
    // A deleted document counts as missing, so a chain that runs through one ends there.
    for (qint64 i = 0; i < store.count(); ++i)
        if (store.fakt(i).f_link() == link && !store.fakt(i).deleted())
            return i;
    return -1;
}

// Walks "SourceLink" back from the reminder at index through the invoice
// and its reminders: the first document the test accepts, or -1 at the
// first source of another kind, a missing source or a loop.
qint64 findSource(const ClFaktur &store, qint64 index, const std::function<bool(const FaktStruct &)> &accept)
{
    if (index < 0 || index >= store.count() || !isReminderKind(store.fakt(index).fStatus()))
        return -1;
    qint64 current = index;
    // Each step goes to another document: more steps than documents is a loop.
    for (qint64 steps = 0; steps < store.count(); ++steps) {
        const qint64 link = FakturDicView(store.faktDic(current)).sourceLink();
        const qint64 source = link != 0 ? indexOfLink(store, link) : -1;
        // This catches a loop back to the start at once. A loop further on, such as 3 to 5 to 6 to
        // 5, ends only through the step limit.
        if (source < 0 || source == index)
            return -1;
        const FaktStruct &r = store.fakt(source);
        if (r.fStatus() != kRechnung && !isReminderKind(r.fStatus()))
            return -1;
        if (accept(r))
            return source;
        current = source;
    }
    return -1;
}

} // namespace

bool isReminderKind(qint64 kind) { return kind >= kErinnerung && kind <= kLetzteMahnung; }

qint64 reminderSourceInvoice(const ClFaktur &store, qint64 index)
{
    // An invoice that lacks its number or date is passed over, and the walk goes on from its own
    // source.
    return findSource(store, index, [](const FaktStruct &r) { return r.fRech_nr() != 0 && r.dateOld(kRechnung) != 0; });
}

bool reminderLacksInvoice(const ClFaktur &store, qint64 index)
{
    if (index < 0 || index >= store.count())
        return false;
    const FaktStruct &r = store.fakt(index);
    return isReminderKind(r.fStatus()) && r.dateOld(kRechnung) == 0 && reminderSourceInvoice(store, index) < 0;
}

QString reminderLacksInvoiceMessage(const ClFaktur &store, qint64 index)
{
    // The index must be valid: it reaches the store unchecked here.
    const QString kind = kindName(store.formArtArray(), store.fakt(index).fStatus());
    return fmt("|Die %@ nennt keine ausgegebene Rechnung: Rechnungsnummer und Rechnungsdatum fehlen.||Stellen Sie "
               "die Formularart im Fenster der ausgegebenen Rechnung um, kopieren Sie die Rechnung („Kopieren“ in der "
               "Fakturierung), oder tragen Sie Nummer und Datum der Rechnung in den Daten des Formulars ein.",
               kind);
}

std::optional<DayNumber> reminderBeforeDueDay(const ClFaktur &store, qint64 index)
{
    if (index < 0 || index >= store.count() || !isReminderKind(store.fakt(index).fStatus()))
        return std::nullopt;
    // A reminder with an invoice date is itself the invoice document, so its own terms count.
    const qint64 invoice = store.fakt(index).dateOld(kRechnung) != 0 ? index : reminderSourceInvoice(store, index);
    if (invoice < 0)
        return std::nullopt;
    const std::optional<DayNumber> due = store.interestStartDay(store.faktDic(invoice), store.fakt(invoice));
    // The due day itself still counts as early: with due day 100, day 100 returns it and day 101
    // returns nothing.
    if (!due || *due < todayDayNumber())
        return std::nullopt;
    return due;
}

void takeReminderInvoice(ClFaktur &store, qint64 index)
{
    if (index < 0 || index >= store.count() || store.fakt(index).dateOld(kRechnung) != 0)
        return;
    // This also keeps other kinds out: for them the result is -1, and an undated invoice stays
    // unchanged.
    const qint64 source = reminderSourceInvoice(store, index);
    if (source < 0)
        return;
    const FaktStruct invoice = store.fakt(source);
    FaktStruct &reminder = store.fakt(index);
    reminder.setFRech_nr(invoice.fRech_nr());
    reminder.setDateOld(kRechnung, invoice.dateOld(kRechnung));
    store.markFakturChanged(store.faktDic(index));
}

bool reminderCopiedFromInvoice(const ClFaktur &store, qint64 index)
{
    // The nearest kept invoice or reminder is enough, even without number or date, unlike in
    // reminderSourceInvoice.
    return findSource(store, index, [](const FaktStruct &) { return true; }) >= 0;
}

bool invoiceBookedElsewhere(const ClFaktur &store, qint64 index)
{
    if (index < 0 || index >= store.count())
        return false;
    if (findSource(store, index, [](const FaktStruct &r) { return r.flag(kGebucht); }) >= 0)
        return true;
    const FaktStruct &doc = store.fakt(index);
    if (doc.fStatus() != kRechnung && !isReminderKind(doc.fStatus()))
        return false;
    // The walk above looked towards the sources; this looks the other way, for a booked reminder
    // whose chain leads back here. With invoice 1, reminder 2 made from it and booked reminder 3
    // made from 2, asking about 1 finds 3.
    const qint32 link = doc.f_link();
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (i != index && !r.deleted() && r.flag(kGebucht) && isReminderKind(r.fStatus()) &&
            findSource(store, i, [link](const FaktStruct &s) { return s.f_link() == link; }) >= 0)
            return true;
    }
    return false;
}

} // namespace orv
