#pragma once
// The list of recurring bookings: its dictionaries are "RegelArray" of the
// file "Buchungen", its `BuchStruct` records slot 3, reached through
// ClBuchung with BuchTable::Regeln. Here: the one instance, its changed
// flag and the recalculation of its rows for the current period (by the
// rules window once it exists).

#include "framework/RecordStore.h"

#include <functional>

namespace orv {

class ClRegel : public RecordStore {
public:
    ClRegel();
    static ClRegel *adr4c();

    // With 1 the rows are recalculated for the current period and redrawn
    // (by the rules window, through redrawList).
    void calcDisp(int full);
    std::function<void()> redrawList;

    int calcDispCount() const { return calcDispCount_; }
    void resetCounts() { calcDispCount_ = 0; }

private:
    int calcDispCount_ = 0;
};

} // namespace orv
