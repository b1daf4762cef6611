#pragma once
// The payment the journal holds for a document, named for a question that
// must not let it be collected or paid out a second time: in debtor mode
// the transfers out of the account the document was booked to, otherwise
// the document's own bookings, which marking it done brought to the amount
// paid.

#include <QString>
#include <QtGlobal>

namespace orv {

// "Zahlung vom 18.12.26 über 595,00 (Buchung Nr. 7)"; empty when the
// journal holds no live booking of the document.
QString documentPaymentText(qint32 faktLink);

} // namespace orv
