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
#include <optional>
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
// the program's save: the file whose archive was the largest last time is
// packed first, every other one just before it is written; while a file
// is written, its dictionary is enciphered beside the largest one.
inline int saveFirm(const QString &folder)
{
    const QList<DataFile> &files = dataFiles();
    qsizetype longest = -1;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (lastDictArchiveSize(files[i].store()->baseDic()) >
            (longest < 0 ? 0 : lastDictArchiveSize(files[longest].store()->baseDic())))
            longest = i;
    struct Packed {
        QList<StoreBlock> blocks;
        std::unique_ptr<OwnDictBlock> dict;
    };
    DesCbcBatch cipher(dataFileKey());
    std::vector<std::optional<Packed>> packed(size_t(files.size()));
    auto pack = [&](qsizetype i) {
        RecordStore *store = files[i].store();
        store->clean(false);
        auto blocks = store->saveBlocks(false);
        if (!blocks)
            return false;
        packed[size_t(i)] = Packed{std::move(*blocks), std::make_unique<OwnDictBlock>(store->baseDic())};
        return joinCipherBatch({packed[size_t(i)]->dict->desc()}, cipher) == 0;
    };
    if (longest >= 0 && !pack(longest)) {
        std::fprintf(stderr, "%s was not saved\n", qPrintable(folder + files[longest].fileName()));
        return -1;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        std::optional<Packed> &p = packed[size_t(i)];
        if ((!p && !pack(i)) || saveStoreBlocks(folder + files[i].fileName(), p->blocks, p->dict->desc(), false) != 0) {
            std::fprintf(stderr, "%s was not saved\n", qPrintable(folder + files[i].fileName()));
            return -1;
        }
        p.reset();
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
