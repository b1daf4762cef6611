#pragma once
// The short description a store gives of the data file it owns: the file's
// name and kind tag, its fixed-record slots in the order of the file's
// blocks, and the arrays of its root dictionary. The store base does the
// rest (set-up, loading, cleaning, the blocks to save).

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

// How many records a block is written with (the writer takes the third
// and later blocks with their store's own count in any case).
enum class SavedCount {
    None,           // 0: the slot's bytes are not written as records
    Count,          // the slot's count
    CountUnlessCopy // the slot's count, 0 in a copy into another folder
};

// One slot of the process-wide store table that the file's block fills.
struct SlotLayout {
    int slot = 0;
    qint64 structSize = 0; // bytes per record, a multiple of 4
    qint64 growth = 0;     // records added beyond the need when growing
    // True: the store owns record bytes for the slot and the block carries
    // the file's data version and kind tag. False: a slot without records
    // (its descriptor holds version and kind 0).
    bool records = true;
    SavedCount saved = SavedCount::None;
};

struct DataFileLayout {
    QString fileName; // in the data folder: "Personen"
    quint32 kindTag = 0;
    quint32 version = 0;   // data version of the record blocks
    QList<SlotLayout> slots; // in block order, at most five
    QStringList arrays;    // made in the root at set-up and after loading
    QString dataArray;     // the array the owning store lists (`data`)
};

} // namespace orv
