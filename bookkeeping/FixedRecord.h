#pragma once
// The byte block under the bookkeeping's fixed records (bookings, accounts,
// account groups): N bytes, little-endian fields read and written at fixed
// offsets, nothing else. A record type derives from it and names its
// fields; bytes without a name are kept exactly as read. The block is
// trivially copyable and 1-aligned, so an array of records is the store's
// record bytes and moves with memmove.

#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/MarkWrites.h"

#include <QtGlobal>
#include <array>

namespace orv {

template <int N>
class FixedRecord {
public:
    static constexpr int kSize = N;
    const char *bytes() const { return raw_.data(); }
    char *bytes() { return raw_.data(); }

protected:
    quint16 u16At(int o) const { return le::u16(raw_.data() + o); }
    qint16 i16At(int o) const { return qint16(u16At(o)); }
    qint32 i32At(int o) const { return qint32(le::u32(raw_.data() + o)); }
    qint64 i64At(int o) const { return qint64(le::u64(raw_.data() + o)); }
    void putU16(int o, quint16 v) { le::put16(raw_.data() + o, v); }
    void putI16(int o, qint16 v) { putU16(o, quint16(v)); }
    void putI32(int o, qint32 v) { le::put32(raw_.data() + o, quint32(v)); }
    void putI64(int o, qint64 v) { le::put64(raw_.data() + o, quint64(v)); }
    bool bitAt(int o, quint16 mask) const { return u16At(o) & mask; }
    void setBitAt(int o, quint16 mask, bool on)
    {
        const quint16 was = u16At(o), now = on ? quint16(was | mask) : quint16(was & ~mask);
        if (now != was) {
            putU16(o, now);
            ++fixedFlagWrites();
        }
    }

private:
    std::array<char, N> raw_{};
};

} // namespace orv
