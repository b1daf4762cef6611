#pragma once
// Small article fixtures shared by the article tests: a fresh store of
// the current firm with the default VAT table and preferences.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"

#include <initializer_list>
#include <utility>

namespace orv::test {

inline void freshArticleFirm()
{
    initGlobals();
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    firmState.euroIsMain = 1;
    resetStoreTable();
    iniArtikelStore();
}

// A record with the given keys; numbers and texts only.
inline Dict article(std::initializer_list<std::pair<const char *, Value>> keys)
{
    const Dict d = Dict::make();
    for (const auto &[key, value] : keys)
        d.insert(QString::fromLatin1(key), value);
    return d;
}

// Appends the record to the store's array and returns it.
inline Dict stored(const Dict &record)
{
    ClArtikel::adr4c()->data().append(Value(record));
    return record;
}

} // namespace orv::test
