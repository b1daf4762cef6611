#pragma once
// The article store of the current firm as far as the firm start, the main
// timer and saving need it: the data file "Artikel" with store slots 2
// (320-byte records, growth 10000) and 10 (no records), the root dictionary
// with "ArtikelArray", "EinheitArray" and "GroupArray", and the changed
// flag. The article list window builds on it.

#include "framework/RecordStore.h"

namespace orv {

class ClArtikel : public RecordStore {
public:
    ClArtikel();
    static ClArtikel *adr4c();
};

} // namespace orv
