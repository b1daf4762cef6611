#pragma once
// The list of the fixed assets. Until the bookkeeping windows exist it holds
// only what the firm start, the main timer and saving use: the one
// instance, its records (an array of the bookings file) and its changed flag.

#include "framework/RecordStore.h"

namespace orv {

class ClAfa : public RecordStore {
public:
    ClAfa();
    static ClAfa *adr4c();
};

} // namespace orv
