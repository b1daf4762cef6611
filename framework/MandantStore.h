#pragma once
// The firm list as a store: its records are the entries of `g.mandantList`
// ({"Path", "Name", "Link"}), kept in that very array so that the firm
// menu and the machine-wide settings see every change.

#include "framework/RecordStore.h"

namespace orv {

class MandantStore : public RecordStore {
public:
    MandantStore();
    // Adopts `g.mandantList` again (after a firm start rebuilt it).
    void reload();
};

} // namespace orv
