#pragma once
// The list of the fixed assets: its dictionaries are "AfaArray" of the file
// "Buchungen", its 512-byte records slot 7, kept as read. Until the
// depreciation exists it holds only the one instance and its changed flag.

#include "framework/RecordStore.h"

namespace orv {

class ClAfa : public RecordStore {
public:
    ClAfa();
    static ClAfa *adr4c();
};

} // namespace orv
