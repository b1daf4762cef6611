#pragma once
// A firm's data files written and read by the benches as the program's
// save and firm start do: every data file of the firm, through its store.

#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/recordfile/StoreFile.h"
#include "framework/FirmStores.h"

#include <QString>
#include <cstdio>

namespace orv::bench {

// A new, empty set of the firm's stores, with no preferences.
inline void freshFirm()
{
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    replaceFirmStores();
    setUpFirmStores();
}

// Writes every data file of the firm into `folder` (ending in '/').
inline int saveFirm(const QString &folder)
{
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        store->clean(false);
        const auto blocks = store->saveBlocks(false);
        if (!blocks || saveStoreFile(folder + f.fileName(), *blocks, store->baseDic(), false) != 0) {
            std::fprintf(stderr, "%s was not saved\n", qPrintable(folder + f.fileName()));
            return -1;
        }
    }
    return 0;
}

// Loads every data file of the firm in `folder` (ending in '/') into a new
// set of stores; the preferences stay as they are.
inline bool loadFirm(const QString &folder)
{
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    replaceFirmStores();
    setUpFirmStores();
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        store->setFilepath(folder + f.fileName());
        if (store->load() != 0) {
            std::fprintf(stderr, "%s did not load\n", qPrintable(folder + f.fileName()));
            return false;
        }
    }
    return true;
}

} // namespace orv::bench
