#pragma once
// A firm's data files written and read by the benches as the program's
// save and firm start do: every data file of the firm, through its store.

#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/DesCbcBatch.h"
#include "core/recordfile/DictBlock.h"
#include "core/recordfile/RecordFile.h"
#include "core/recordfile/StoreFile.h"
#include "framework/FirmStores.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <vector>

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

// Writes every data file of the firm into `folder` (ending in '/'), as
// the program's save: every file packed first, then each file written
// while its dictionary is enciphered beside the largest one still waiting.
inline int saveFirm(const QString &folder)
{
    struct Packed {
        const DataFile *file;
        QList<StoreBlock> blocks;
        std::unique_ptr<OwnDictBlock> dict;
    };
    std::vector<Packed> packed;
    QList<StoreDesc *> dicts;
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        store->clean(false);
        auto blocks = store->saveBlocks(false);
        if (!blocks) {
            std::fprintf(stderr, "%s was not saved\n", qPrintable(folder + f.fileName()));
            return -1;
        }
        packed.push_back({&f, std::move(*blocks), std::make_unique<OwnDictBlock>(store->baseDic())});
        dicts.append(packed.back().dict->desc());
    }
    DesCbcBatch cipher(dataFileKey());
    if (joinCipherBatch(dicts, cipher) != 0) {
        std::fprintf(stderr, "the dictionaries could not be enciphered\n");
        return -1;
    }
    for (Packed &p : packed) {
        if (saveStoreBlocks(folder + p.file->fileName(), p.blocks, p.dict->desc(), false) != 0) {
            std::fprintf(stderr, "%s was not saved\n", qPrintable(folder + p.file->fileName()));
            return -1;
        }
        p.dict.reset();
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
