#pragma once
// Loading one data file into its stores and its root dictionary, the step
// every record store's `load` shares. The stores are given in the order of
// the file's blocks; the dictionary block follows them.

#include "core/record/Value.h"
#include "core/recordfile/StoreDesc.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

class AtomicFileWriter;

// 0 when the file was read (root replaced when the file holds a dictionary),
// 0 too when there is no file at all (stores and root stay as set up),
// -1 after the reader's or the archive's message (nothing changed), also
// when something other than a regular file lies at the path. version,
// when given, gets the file's data version (0 without a file). The arrays
// under `undecodedKeys` in the root's dictionaries are built when first
// read (see UndecodedItems.h).
int loadStoreFile(const QString &path, const QList<StoreDesc *> &stores, Dict *root, qint64 *version = nullptr,
                  const QStringList &undecodedKeys = {});

// One block to write: the store and the record count written for it (the
// writer takes the third and later blocks, and the dictionary block
// wherever it stands, with their own counts).
struct StoreBlock {
    StoreDesc *store = nullptr;
    qint64 count = 0;
};

// Writes the blocks and the root dictionary, keeping "<path>.old" when
// asked. 0 or -1 (after the writer's message; the old file stays).
int saveStoreFile(const QString &path, const QList<StoreBlock> &blocks, const Dict &root, bool keepOld);
// The same with the dictionary block already made by archiveDictBlock.
int saveStoreBlocks(const QString &path, const QList<StoreBlock> &blocks, StoreDesc *dict, bool keepOld);
// The bytes saveStoreBlocks writes, into an opened writer as they are made
// (see writeRecordFile): 0, or -1 with `error` set when writing failed, empty
// when a block could not be made.
int writeStoreBlocks(AtomicFileWriter &writer, const QList<StoreBlock> &blocks, StoreDesc *dict, QString *error);

} // namespace orv

namespace orv {

// Sets up one slot of the store table for a firm start: no records in use,
// the record bytes emptied.
void setUpStoreSlot(int slot, QByteArray *records, qint64 structSize, qint64 growth, quint32 version, quint32 type);

} // namespace orv
