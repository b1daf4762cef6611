#include "documents/ClFaktur.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"

namespace orv {

namespace {
const QString kArrays[] = {QStringLiteral("FakturArray"),         QStringLiteral("FormArtArray"),
                           QStringLiteral("FormularFormatArray"), QStringLiteral("SubStatusArray"),
                           QStringLiteral("ZusatztextArray"),     QStringLiteral("LieferzeitArray")};

StoreDesc &slot() { return storeTable()[kSlotFaktur]; }
} // namespace

ClFaktur::ClFaktur() : RecordStore(QStringLiteral("Fakturierung")) {}

ClFaktur *ClFaktur::adr4c()
{
    static ClFaktur instance;
    return &instance;
}

void iniFakturStore()
{
    ClFaktur &f = *ClFaktur::adr4c();
    setUpStoreSlot(kSlotFaktur, &f.records_, faktstruct::kSize, 100, quint32(kDataVersion), recordformat::kTagFaktur);
    setUpStoreSlot(kSlotFaktur2, nullptr, 96, 1000, 0, 0);
    const Dict root = Dict::make();
    for (const QString &key : kArrays)
        dicArray(root, key);
    f.setBaseDic(root);
    f.setData(dicArray(root, QStringLiteral("FakturArray")));
    f.setListChanged(false);
}

int ClFaktur::load()
{
    Dict root = baseDic();
    if (loadStoreFile(path_, {&storeTable()[kSlotFaktur], &storeTable()[kSlotFaktur2]}, &root) < 0)
        return -1;
    for (const QString &key : kArrays)
        dicArray(root, key);
    setBaseDic(root);
    setData(dicArray(root, QStringLiteral("FakturArray")));
    return 0;
}

void ClFaktur::clean(bool quit)
{
    // The working keys go at quit; within a run the list keeps its marks.
    if (!quit)
        return;
    for (const Value &v : data().items())
        cleanAllQuit(v.toDict());
}

qint64 ClFaktur::count() const
{
    // Only records that lie wholly inside the bytes count.
    return qMin(slot().count, qint64(records_.size() / faktstruct::kSize));
}

const char *ClFaktur::record(qint64 index) const { return records_.constData() + index * faktstruct::kSize; }
char *ClFaktur::record(qint64 index) { return records_.data() + index * faktstruct::kSize; }

Dict ClFaktur::faktDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return Dict();
    const qint32 idx = qint32(le::u32(record(index) + faktstruct::kDicIdx));
    return data().at(idx).toDict();
}

bool ClFaktur::isDeleted(qint64 index) const
{
    return index >= 0 && index < count() && (le::u16(record(index) + faktstruct::kBit) & faktstruct::kDeletedBit);
}

DayNumber ClFaktur::dateOld(qint64 index, int kind) const
{
    if (index < 0 || index >= count() || kind < 0 || kind >= faktstruct::kKinds)
        return 0;
    return le::u16(record(index) + faktstruct::kDateOld + 2 * kind);
}

qint64 ClFaktur::link(qint64 index) const
{
    return index >= 0 && index < count() ? qint32(le::u32(record(index) + faktstruct::kLink)) : 0;
}

void ClFaktur::setDateOld(qint64 index, int kind, DayNumber day)
{
    if (index >= 0 && index < count() && kind >= 0 && kind < faktstruct::kKinds)
        le::put16(record(index) + faktstruct::kDateOld + 2 * kind, day);
}

qint64 ClFaktur::appendDocument(const Dict &dic)
{
    StoreDesc &w = slot();
    if (growStore(&w, 1) < 0)
        return -1;
    const qint64 index = w.count;
    char *r = record(index);
    memset(r, 0, faktstruct::kSize);
    qint64 highest = 0;
    for (qint64 i = 0; i < index; ++i)
        highest = qMax(highest, link(i) & 0xFFFFFF);
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0) & 0xFF;
    const qint64 newLink = (station << 24) | (highest + 1);
    le::put32(r + faktstruct::kLink, quint32(newLink));
    le::put32(r + 0, quint32(index));
    setDicLong(dic, QStringLiteral("Link"), newLink);
    const Array docs = data();
    le::put32(r + faktstruct::kDicIdx, quint32(docs.count()));
    docs.append(Value(dic));
    w.count = index + 1;
    return index;
}

qint64 ClFaktur::duplicateFaktur(qint64 index, int)
{
    const Dict old = faktDic(index);
    if (old.isNull())
        return -1;
    const Dict copy = deepCopyDictionary(old);
    for (const char *key : {"ValutaDate", "AnzahlungArray", "AnhangArray", "RemindTime", "OpenDialog", "Mark"})
        copy.remove(QString::fromUtf8(key));
    clearSyncData(copy);
    setDicLong(copy, QStringLiteral("SourceLink"), link(index));
    const QByteArray oldRecord(record(index), faktstruct::kSize);
    const qint64 n = appendDocument(copy);
    if (n < 0)
        return -1;
    // The copy keeps the record's fields but is a new draft: its own Link,
    // dictionary and display index, no dates, no document or invoice number.
    char *r = record(n);
    const quint32 newLink = le::u32(r + faktstruct::kLink), dicIdx = le::u32(r + faktstruct::kDicIdx);
    memcpy(r, oldRecord.constData(), faktstruct::kSize);
    le::put32(r + 0, quint32(n));
    le::put32(r + faktstruct::kLink, newLink);
    le::put32(r + faktstruct::kDicIdx, dicIdx);
    memset(r + faktstruct::kDateOld, 0, 2 * faktstruct::kKinds);
    le::put32(r + faktstruct::kFaktNr, 0);
    le::put32(r + faktstruct::kRechNr, 0);
    markFakturChanged(copy);
    return n;
}

void ClFaktur::markFakturChanged(const Dict &dic)
{
    setListChanged(true);
    setDicLong(dic, QStringLiteral("Changed"), 1);
    protocolLog("Faktur %lX geändert", dicLong(dic, QStringLiteral("Link")));
    markChanged(dic, 0);
}

void ClFaktur::sortFaktur(qint64) {}

} // namespace orv
