#pragma once
// The list of recurring bookings. Until the bookkeeping windows exist it
// holds only what the rest of the program calls: the one instance and the
// recalculation of its rows for the current period, and its changed flag
// (the records live in the bookings file).

#include "framework/RecordStore.h"

namespace orv {

class ClRegel : public RecordStore {
public:
    ClRegel();
    static ClRegel *adr4c();

    // With 1 the rows are recalculated for the current period and redrawn.
    void calcDisp(int full);

    int calcDispCount() const { return calcDispCount_; }
    void resetCounts() { calcDispCount_ = 0; }

private:
    int calcDispCount_ = 0;
};

} // namespace orv
