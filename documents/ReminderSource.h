#pragma once
// A reminder names the invoice it reminds of: its number and date print as
// "unsere Rechnung Nr. … vom …". Made in the invoice's own window it is
// that document and carries both; made with "Kopieren" it is a new document
// whose "SourceLink" names the invoice (or an earlier reminder of it). Used
// by the document output, which gives such a copy the invoice's number and
// date instead of a number of its own, and by the bookings, which do not
// book the copy as revenue a second time.

#include "core/time/TimeBase.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orv {

class ClFaktur;

// Kinds 5 to 7.
bool isReminderKind(qint64 kind);

// The document the reminder at index was copied from that carries an
// invoice number and an invoice date, following "SourceLink" back through
// earlier reminders; -1 when there is none (or index is no reminder).
qint64 reminderSourceInvoice(const ClFaktur &store, qint64 index);

// True for a reminder without invoice date that has no invoice to take it
// from: output, it would print an invoice reference without its date.
bool reminderLacksInvoice(const ClFaktur &store, qint64 index);

// The message that refuses the output of such a reminder.
QString reminderLacksInvoiceMessage(const ClFaktur &store, qint64 index);

// The day the invoice the reminder at index reminds of falls due (its value
// date, else its date plus its payment term), while that day has not yet
// passed: a reminder then asks before it goes out. Nothing for any other
// document, or once the invoice is overdue.
std::optional<DayNumber> reminderBeforeDueDay(const ClFaktur &store, qint64 index);

// A reminder without invoice date of its own takes the number and date of
// the invoice it was copied from, instead of a number of its own; marks
// the document changed when it did.
void takeReminderInvoice(ClFaktur &store, qint64 index);

// True for a reminder copied from an invoice: its "SourceLink" names the
// invoice, or an earlier reminder of it, that is still kept. What it asks
// for is that invoice's open amount, which the invoice counts already: it
// is no receivable of its own.
bool reminderCopiedFromInvoice(const ClFaktur &store, qint64 index);

// True when the revenue of the document at index stands in the journal on
// another document of the same invoice: a reminder copied from a booked
// invoice (or from a reminder of one), or an invoice one of whose copied
// reminders was booked in its place. Such a document is not booked again.
bool invoiceBookedElsewhere(const ClFaktur &store, qint64 index);

} // namespace orv
