#pragma once
// Orders become customers and documents: each order of an import run is
// one document of kind Auftrag for the customer found or made from its
// billing and delivery address, with the order's date, payment method,
// discount, shipping and a line for every ordered item. The rules differ
// by the run's source (OrderImportState).
//
// Orders come from outside, so what they may change is limited: the bank
// data and mandate of a known customer change only when the user says so,
// a VAT number frees an order from VAT only when it is a well-formed number
// of another EU state (and the document is marked for review), a customer
// is made VAT-exempt only after asking, and an order number already among
// the documents makes no second document.

#include "core/record/Value.h"
#include "documents/import/OrderDic.h"
#include "documents/import/OrderImportState.h"

#include <QString>
#include <optional>

namespace orv {

// The new document's record index, or none when the order made none.
std::optional<qint64> createDocumentFromOrder(OrderImportState &state, const Dict &order);

// The contact of the order: an existing one (an inactive one only when the
// user activates it) or a new one, with the order's addresses, bank data
// and groups taken in.
Dict findOrCreateCustomer(OrderImportState &state, const Dict &order, bool *isNew = nullptr);

// Writes one address of the order into the contact's entry (0 billing, 1
// delivery).
void parseImportAddress(const OrderImportState &state, const Dict &contact, qsizetype entryIndex, const Dict &address);

// Stores the value unless it only repeats what is stored: without force an
// empty value changes nothing and a value equal apart from case (names:
// in display form, umlauts folded) stays, unless only the new one is in
// the stored "last<first" form. With force the value is stored as it is.
void updateImportedField(const Dict &entry, const QString &key, const QString &value, bool force, bool nameMode);

// The contact group of that name (any case, not deleted), or none.
Dict contactGroupNamed(const QString &name);

// The document's lines for the order's items.
void mapOrderArticles(OrderImportState &state, qint64 fPos, const Dict &order);

} // namespace orv
