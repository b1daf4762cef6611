#pragma once
// Invoices, reminders, purchase orders and credit notes become journal
// entries: bookFaktur books a document, one booking per VAT rate it holds;
// bookZahlung books its payment by bringing those bookings to the amount
// paid (less the cash discount taken). Called by the document output with
// the setting "SofortBuchen" 1. Until the booking editor exists the
// bookings are not shown for correction; they appear in the journal.

#include <QtGlobal>

namespace orv {

class ClFaktur;

// False when the user cancelled (ask: the cash-discount question is asked
// first); a document already booked, of another kind, or without VAT sums
// books nothing and gives true.
bool bookFaktur(ClFaktur &faktur, qint64 fPos, bool ask);

// False when the user cancelled; a slot whose booking is not found is
// left alone.
bool bookZahlung(ClFaktur &faktur, qint64 fPos, bool ask);

} // namespace orv
