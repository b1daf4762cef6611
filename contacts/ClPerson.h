#pragma once
// The contact store of the current firm as far as the firm start, the main
// timer and saving need it: the data file "Personen" with store slots 1
// (1024-byte legacy records, growth 100) and 9 (no records, 96 bytes,
// growth 1000), the root dictionary with "PersonenArray", "AnredeArray",
// "GroupArray" and "ZahlartArray", and the changed flag. The contact list
// window and its small lists build on it.

#include "framework/RecordStore.h"

namespace orv {

class ClPerson : public RecordStore {
public:
    ClPerson();
    static ClPerson *adr4c();
};

} // namespace orv
