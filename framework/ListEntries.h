#pragma once
// Lookups and cleaning of small lists (arrays of list entries: groups,
// payment methods, units, attachments ...), used by the stores after
// loading and by the list editors.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// The first entry whose "Name" equals the name and, with a set, whose Link
// is in it; entries flagged "Deleted" count too. *index is -1 when none.
Dict dic4Name(const Array &array, const QString &name, const IndexSet &set = IndexSet(), qsizetype *index = nullptr);

// After loading a list: "Changed" goes, and so do entries flagged
// "Deleted", except in a network while they still wait to be synchronised.
void cleanListArray(const Array &array);

} // namespace orv
