#pragma once
// Invoices, reminders, purchase orders and credit notes become journal
// entries: bookFaktur books a document, one booking per VAT rate it holds;
// bookZahlung books its payment by bringing those bookings to the amount
// paid (less the cash discount taken) or, in debtor mode, by a transfer
// from the account the document was booked to plus a discount booking.
// Called by the document output with the setting "SofortBuchen" 1 and when
// a document is marked done. Every booking made here carries the
// document's Link (`b_faktLink`); the bookings of bookFaktur also name
// their VAT slot ("FaktMwstIdx", slot + 1), by which bookZahlung finds them.

#include <QtGlobal>

namespace orv {

class ClFaktur;

// One unit: either every VAT slot is booked and the document is marked
// booked, or (no memory, no Link left) none is and the document stays
// unbooked: false after the box. A document already booked, of another
// kind, or without VAT sums books nothing and gives true. With ask the
// cash-discount question comes first.
bool bookFaktur(ClFaktur &faktur, qint64 fPos, bool ask);

// Brings the document's bookings to the amount paid; a slot whose booking
// is not found is left alone. Debtor mode ("DebitorBuchung" or the Option
// key) with ask books the payment as a transfer and the cash discount
// separately. False only when a booking could not be made.
bool bookZahlung(ClFaktur &faktur, qint64 fPos, bool ask);

} // namespace orv
