#pragma once
// Invoices, reminders, purchase orders and credit notes become journal
// entries: bookFaktur books a document, one booking per VAT rate it holds;
// bookZahlung books its payment by bringing those bookings to the amount
// paid (less the cash discount taken) or, in debtor mode, by a transfer
// from the account the document was booked to into another money account
// plus a discount booking on the slot's own account that takes the
// discount back from it (revenue and output VAT, or purchase and input VAT).
// Called by the document output with the setting "SofortBuchen" 1 and when
// a document is marked done. Every booking made here carries the
// document's Link (`b_faktLink`); the bookings of bookFaktur also name
// their VAT slot ("FaktMwstIdx", slot + 1), by which bookZahlung finds them.
//
// Each booking is shown in the booking editor (through the hook below) so
// that the user sees and corrects what is proposed: the money account of
// the booking made last (else the first visible one), the revenue account
// of the slot's VAT rate for invoices, reminders and credit notes (a credit
// note with the amount the other way: it takes revenue and VAT back), a
// counter account at that rate for purchase orders, and a day of the
// document's own year. The bookings of one payment add up to the amount
// the document asks for: per slot the discounted share less the slot's
// share of the down payments, the last slot taking the cent the rounding
// of the single slots leaves over. A reminder copied from a booked invoice
// is not booked again, nor an invoice whose copied reminder was booked.

#include "core/money/Money.h"
#include "documents/DownPaymentShares.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace orv {

class ClFaktur;

struct FakturBookingHooks {
    // Shows the booking (journal index) in the booking editor, as a new
    // entry or not, under the title (empty: the usual one). False when the
    // user cancelled; a new booking is gone then. Unset: every booking
    // stands as proposed.
    std::function<bool(qint64 index, bool isNew, const QString &title)> editBooking;
};
FakturBookingHooks &fakturBookingHooks();

// One unit: either every VAT slot is booked (and kept in the editor) and
// the document is marked booked, or none is and the document stays
// unbooked. False after a failure box, or when the user cancelled an
// editor while ask was set (the caller stops marking the document done).
// A document already booked, of another kind, or without VAT sums books
// nothing and gives true. With ask the cash-discount question comes first.
bool bookFaktur(ClFaktur &faktur, qint64 fPos, bool ask);

// Brings the document's bookings to the amount paid; a slot whose booking
// is not found is left alone. Debtor mode ("DebitorBuchung" or the Option
// key) with ask books the payment as a transfer and the cash discount
// separately. False when a booking could not be made, or when the user
// cancelled the first booking's editor while ask was set (its amount and
// rate are back as they were).
bool bookZahlung(ClFaktur &faktur, qint64 fPos, bool ask);

// The down payments of a booked document changed from `before` to what
// they are now: each slot's booking gives up the change of its share of
// them, and the change is booked on its own ("Anzahlung Re. #12 …") on the
// slot's accounts and rate, shown in the editor as a new booking; in debtor
// mode its money account is the one the payment's transfer goes to, as
// money received leaves the debtor account. So the
// journal holds every euro of the document once: the document's bookings
// the rest, the down payment's its money. Cancelling that editor leaves the
// down payment to be booked by hand. Nothing for an unbooked document.
// False when a booking could not be made.
bool bookDownPaymentChange(ClFaktur &faktur, qint64 fPos, Amount before);

// The cash discount of the slots' gross amounts (a percentage in
// hundredths): each slot's share rounded by amountTimesQuantity, the last
// slot taking the remainder, so that the shares add up to the discount of
// the whole sum.
QList<Amount> discountShares(const QList<Amount> &grosses, qint64 skontoProz);

} // namespace orv
