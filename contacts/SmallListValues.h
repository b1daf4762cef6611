#pragma once
// The values the contact small lists show: payment-method menu titles,
// the delete guard of payment methods, and the name of a contact person.

#include "core/record/Value.h"

#include <QString>
#include <functional>
#include <optional>

namespace orv {

// "Name/N or B/Zahlfrist/Skontofrist/Skonto%" of the payment-method menus.
QString zahlartMenuTitle(const Dict &zahlart);

// A document that uses a payment method: its number as the document
// list shows it ("12/26", "Entwurf").
struct ZahlartDocumentUse {
    QString number;
};
using ZahlartDocumentFinder = std::function<std::optional<ZahlartDocumentUse>(qint64 zahlartLink)>;

// Why the payment method must stay (a contact or a document not deleted
// uses it), or an empty text when it may be deleted.
QString zahlartDeleteRefusal(const Dict &zahlart, const Array &persons, const ZahlartDocumentFinder &documents);

// The contact-person list's "Name": the entry's own "Name", else for a
// firm "Name2" (or "Name1" when that is empty), for a person "Name1",
// shown first name first.
QString ansprechpartnerName(const Dict &entry);

} // namespace orv
