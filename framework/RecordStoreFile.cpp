// The data-file part of the store base: set-up, loading, cleaning and the
// blocks to save of a store that owns a data file.

#include "framework/RecordStore.h"

#include "core/record/Accessors.h"

namespace orv {

// The index i counts places in this store's layout; the slot number found there picks the
// descriptor from the table. Only a store with a data file may call this.
StoreDesc &RecordStore::slotDesc(int i) const { return storeTable()[size_t(file_->slots.at(i).slot)]; }

// Only the pointer is kept, so the list must outlive its use here; it gets its array at the next
// adoptRoot.
void RecordStore::attachList(RecordStore *list, const QString &arrayKey) { attached_.append({list, arrayKey}); }

void RecordStore::adoptRoot(const Dict &root)
{
    for (const QString &key : file_->arrays)
        dicArray(root, key);
    setBaseDic(root);
    if (!file_->dataArray.isEmpty())
        setData(dicArray(root, file_->dataArray));
    for (const Attached &a : attached_)
        if (!a.arrayKey.isEmpty())
            a.list->setData(dicArray(root, a.arrayKey));
}

void RecordStore::setUp()
{
    for (int i = 0; i < file_->slots.size(); ++i) {
        const SlotLayout &s = file_->slots.at(i);
        // A slot without records gets no byte buffer, and version and kind tag 0.
        setUpStoreSlot(s.slot, s.records ? &records_[size_t(i)] : nullptr, s.structSize, s.growth,
                       s.records ? file_->version : 0, s.records ? file_->kindTag : 0);
    }
    adoptRoot(Dict::make());
    setFileChanged(false);
    fileData_ = FileData::None;
    sortTimer = 0;
    // Runs after the root is in place and the change flags are cleared, so a change the hook marks
    // stays marked.
    afterSetUp();
    // The lists kept in this file start afresh with it, their own state too.
    for (const Attached &a : attached_)
        a.list->afterSetUp();
}

int RecordStore::readFile(Dict *root, qint64 *version, const QStringList &undecodedKeys)
{
    QList<StoreDesc *> stores;
    for (int i = 0; i < file_->slots.size(); ++i)
        stores.append(&slotDesc(i));
    *root = baseDic();
    return loadStoreFile(path_, stores, root, version, undecodedKeys) < 0 ? -1 : 0;
}

int RecordStore::loadFile(qint64 *version)
{
    Dict root;
    if (readFile(&root, version) < 0)
        return -1;
    adoptRoot(root);
    return 0;
}

int RecordStore::load()
{
    // Dropped before reading: if a reload fails, saveBlocks gives nothing, even when an earlier
    // load had succeeded.
    fileData_ = FileData::None;
    const int result = loadData();
    if (result == 0)
        fileData_ = FileData::Loaded;
    return result;
}

int RecordStore::loadData()
{
    if (loadFile() < 0)
        return -1;
    // The hook needs the new root, which loadFile has adopted by now.
    afterLoad();
    return 0;
}

void RecordStore::clean(bool quit)
{
    // The working keys go at quit; within a run the lists keep their marks.
    if (!quit)
        return;
    for (const Value &v : data().items())
        cleanAllQuit(v.toDict());
    for (const Attached &a : attached_)
        for (const Value &v : a.list->data().items())
            cleanAllQuit(v.toDict());
}

std::optional<QList<StoreBlock>> RecordStore::saveBlocks(bool forCopy) const
{
    // No value means "do not write", unlike a list of blocks whose counts are 0.
    if (!holdsFileData())
        return std::nullopt;
    QList<StoreBlock> blocks;
    for (int i = 0; i < file_->slots.size(); ++i) {
        StoreDesc &w = slotDesc(i);
        qint64 count = 0;
        // Every slot yields a block, even with count 0, so block i belongs to slot i. With 40
        // records, CountUnlessCopy gives 40 for a save and 0 for a copy.
        switch (file_->slots.at(i).saved) {
        case SavedCount::None: break;
        case SavedCount::Count: count = w.count; break;
        case SavedCount::CountUnlessCopy: count = forCopy ? 0 : w.count; break;
        }
        blocks.append({&w, count});
    }
    return blocks;
}

bool RecordStore::fileChanged() const
{
    if (listChanged())
        return true;
    for (const Attached &a : attached_)
        if (a.list->listChanged())
            return true;
    return false;
}

void RecordStore::setFileChanged(bool flag)
{
    // Setting true also raises each list's change serial, so open windows rebuild their rows;
    // false leaves the serials alone.
    setListChanged(flag);
    for (const Attached &a : attached_)
        a.list->setListChanged(flag);
}

} // namespace orv
