#pragma once
// The small lists a contact file starts with when it holds none: the nine
// salutations, the nine payment methods and the five contact groups.

#include "core/record/Value.h"

namespace orv {

void fillDefaultAnreden(const Array &anreden);
void fillDefaultZahlarten(const Array &zahlarten);
void fillDefaultGroups(const Array &groups);

// Group Links of the default groups.
enum PersonGroupLink : qint64 { kGroupKunde = 1, kGroupLieferant = 2, kGroupMitarbeiter = 5 };

} // namespace orv
