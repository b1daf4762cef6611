#pragma once
// The descriptor of one record store: where its fixed records live, how
// many are in use, their size and kind, and its sort state. The data-file
// reader and writer work on it. Twelve of them form the process-wide
// table, one per store.

#include <QByteArray>
#include <array>
#include <optional>

namespace orv {

class DesCbcBatch;

struct StoreDesc {
    // The variable that holds the store's record bytes (capacity ×
    // struct_size); growStore replaces its content. Null for a store
    // without fixed records.
    QByteArray *records = nullptr;
    qint64 count = 0;       // records in use
    qint64 struct_size = 0; // bytes per record, a multiple of 4
    bool ciphered = false;  // the block is enciphered instead of packed
    quint32 version = 0;    // data version, written as the file's version
    quint32 type = 0;       // kind tag, written as the file's kind
    qint16 sortKey = 0;
    bool sortDescending = false;
    qint64 capacity = 0; // records the array can hold
    qint64 growth = 0;   // records added beyond the need when growing
    qint64 count2 = 0;
    quint16 slot = 0;
    // Set by archiveDictBlock when the archive could not be made: every
    // save refuses such a descriptor instead of writing an empty block.
    bool broken = false;
    // Set for a ciphered block that goes through the cipher together with
    // the blocks of other files saved at the same time: its sequence in
    // that batch and the IV it was given.
    DesCbcBatch *batch = nullptr;
    qsizetype batchJob = -1;
    quint64 batchIv = 0;
};

enum StoreSlot : int {
    kSlotBuchungen = 0,
    kSlotPersonen = 1,
    kSlotArtikel = 2,
    kSlotRegel = 3,
    kSlotFaktur = 4,
    kSlotKonten = 5,
    kSlotKontengruppen = 6,
    kSlotAfa = 7,
    kSlotPexo = 8,
    kSlotPersonen2 = 9,
    kSlotArtikel2 = 10,
    kSlotFaktur2 = 11,
    kStoreSlots = 12,
};

std::array<StoreDesc, kStoreSlots> &storeTable();
// Zero-fills the table and numbers the slots 0 to 11.
void resetStoreTable();

// Makes room for n more records after `count` and zero-fills them; the
// array grows by n + growth records (or n + a quarter of count, when that
// is more) when count + n + 1 reaches capacity.
// `count` is not changed. 0, or -2 when the memory cannot be had.
int growStore(StoreDesc *w, qint64 n);

// A zero-filled buffer of size bytes, or nothing: a size below 1 is
// reported ("0 Byte Malloc"), a failing allocation goes to the protocol.
std::optional<QByteArray> allocChecked(qint64 size);

// Largest single allocation the store code makes (4 GiB).
inline constexpr qint64 kMaxStoreBytes = qint64(1) << 32;

} // namespace orv
