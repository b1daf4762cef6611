#pragma once
// "Erledigen": a document is closed as done. It is booked first (unless the
// setting "SofortBuchen" is 2): a document not yet booked is booked, a
// booked one has its payment booked ("SofortBuchen" 1) or is booked again;
// then the stock questions of its lines run, and it is marked done and
// changed; the store keeps its order meanwhile. The document window and the
// document list call it.

#include <QtGlobal>

namespace orv {

class ClFaktur;

// False when the booking was cancelled: the document stays open.
bool closeFaktur(ClFaktur &store, qint64 fPos);

} // namespace orv
