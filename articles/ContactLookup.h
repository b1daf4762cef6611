#pragma once
// What the articles read of the contacts: a contact by Link (without a
// warning) and its name as lists show it.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// The contact with that Link, or null.
Dict contactForLink(qint64 link);
// The billing name in display form ("Erika Muster" for "Muster<Erika").
QString contactDisplayName(const Dict &contact);

} // namespace orv
