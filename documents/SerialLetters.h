#pragma once
// Serial letters and invoices: the open draft takes the first contact, and
// for each further contact a copy of the document before it takes that
// one; then the documents are sorted again by the current key (open
// document windows follow their documents). No widgets: the contact list
// asks and chooses the contacts.

#include "core/record/Value.h"

#include <QList>

namespace orv {

class ClFaktur;

// Returns the Links of the documents written, in the contacts' order.
QList<qint64> writeSerialLetters(ClFaktur &store, qint64 draft, const QList<Dict> &persons);

} // namespace orv
