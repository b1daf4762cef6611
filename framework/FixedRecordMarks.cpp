#include "framework/FixedRecordMarks.h"

#include "core/recordfile/MarkWrites.h"

#include <QtEndian>

namespace orv {

namespace {

// The bytes of record `index`, or null when there is no such record.
uchar *recordAt(const StoreDesc &w, qint64 index)
{
    if (!w.records || index < 0 || index >= w.count || w.struct_size < kFixedRecordMinSize ||
        (index + 1) * w.struct_size > w.records->size())
        return nullptr;
    return reinterpret_cast<uchar *>(w.records->data()) + index * w.struct_size;
}

} // namespace

qint64 fixedRecordOfRow(const StoreDesc &w, qint64 row)
{
    const uchar *r = recordAt(w, row);
    if (!r)
        return -1;
    const qint64 index = qFromLittleEndian<qint32>(r + kFixedRecordIndexOffset);
    return index >= 0 && index < w.count ? index : -1;
}

bool fixedRecordMarked(const StoreDesc &w, qint64 index)
{
    const uchar *r = recordAt(w, index);
    return r && (qFromLittleEndian<quint16>(r + kFixedRecordFlagsOffset) & kFixedRecordMarkBit);
}

void setFixedRecordMark(const StoreDesc &w, qint64 index, bool mark)
{
    uchar *r = recordAt(w, index);
    if (!r)
        return;
    const quint16 flags = qFromLittleEndian<quint16>(r + kFixedRecordFlagsOffset);
    const quint16 now = mark ? quint16(flags | kFixedRecordMarkBit) : quint16(flags & ~kFixedRecordMarkBit);
    // Written only when it changes: clearing the marks of a big store then
    // dirties only the records that had one.
    if (now != flags) {
        qToLittleEndian<quint16>(now, r + kFixedRecordFlagsOffset);
        ++fixedFlagWrites();
    }
}

void clearFixedRecordMarks(const StoreDesc &w)
{
    for (qint64 i = 0; i < w.count; ++i)
        setFixedRecordMark(w, i, false);
}

} // namespace orv
