#pragma once
// One fixed asset's record: 512 bytes, little-endian, the layout of slot 7
// of the file "Buchungen" and of the assets sent to other stations. Only
// the fields the store itself needs are named; every other byte is kept
// exactly as read or received.

#include "bookkeeping/FixedRecord.h"

#include <type_traits>

namespace orv {

namespace afafield {
inline constexpr int kDisp = 0;     // i32 display slot
inline constexpr int kBit = 4;      // u16 record flags (0x0400 deleted, 0x8000 mark)
inline constexpr int kDicIdx = 172; // i32 index into "AfaArray"
inline constexpr int kLink = 176;   // i32 the asset's Link
inline constexpr int kSize = 512;
} // namespace afafield

inline constexpr quint16 kAfaDeleted = 0x0400;
inline constexpr quint16 kAfaMark = 0x8000;

class AfaStruct : public FixedRecord<afafield::kSize> {
public:
    qint32 disp() const { return i32At(afafield::kDisp); }
    void setDisp(qint32 v) { putI32(afafield::kDisp, v); }
    bool deleted() const { return bitAt(afafield::kBit, kAfaDeleted); }
    void setDeleted(bool on) { setBitAt(afafield::kBit, kAfaDeleted, on); }
    bool mark() const { return bitAt(afafield::kBit, kAfaMark); }
    void setMark(bool on) { setBitAt(afafield::kBit, kAfaMark, on); }
    qint32 aDicIdx() const { return i32At(afafield::kDicIdx); }
    void setADicIdx(qint32 v) { putI32(afafield::kDicIdx, v); }
    qint32 afaLink() const { return i32At(afafield::kLink); }
    void setAfaLink(qint32 v) { putI32(afafield::kLink, v); }
};

static_assert(sizeof(AfaStruct) == 512, "an asset record is 512 bytes");
static_assert(alignof(AfaStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<AfaStruct> && std::is_standard_layout_v<AfaStruct>);
static_assert(afafield::kDicIdx == 172 && afafield::kLink == 176 && afafield::kLink + 4 <= afafield::kSize);

} // namespace orv
