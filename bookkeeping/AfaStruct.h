#pragma once
// One fixed asset's record: 512 bytes, little-endian, packed without gaps.
// It is the layout of the assets block of the file "Buchungen" and of the
// assets sent to other stations, so every offset is asserted below. The
// asset's texts ("Name", "Remark" ...) live in its dictionary in
// "AfaArray" (index `aDicIdx`). Bytes without a named field are kept
// exactly as read.

#include "bookkeeping/FixedRecord.h"
#include "core/time/TimeBase.h"

#include <type_traits>

namespace orv {

namespace afafield {
inline constexpr int kDisp = 0;              // i32 display slot
inline constexpr int kBit = 4;               // u16 record flags (0x0400 deleted, 0x8000 mark)
inline constexpr int kBBit = 8;              // u16 asset flags (0x0002 amounts in Euro)
inline constexpr int kMwst = 10;             // i16 VAT rate of the purchase
inline constexpr int kKaufdatum = 18;        // u16 purchase day
inline constexpr int kJahre = 88;            // i32 years of depreciation
inline constexpr int kGeldgruppeLink = 156;  // i32 group of the asset account
inline constexpr int kGegengruppeLink = 160; // i32 group of the depreciation account
inline constexpr int kAngelegt = 164;        // i16 1 once accounts, rule and bookings exist
inline constexpr int kVonGeldkontoLink = 168; // i32 the money account that paid
inline constexpr int kDicIdx = 172;          // i32 index into "AfaArray"
inline constexpr int kLink = 176;            // i32 the asset's Link
inline constexpr int kNettopreis = 192;      // i64 net purchase price
inline constexpr int kSize = 512;
} // namespace afafield

inline constexpr quint16 kAfaDeleted = 0x0400;
inline constexpr quint16 kAfaMark = 0x8000;
inline constexpr quint16 kAfaEuro = 0x0002;

class AfaStruct : public FixedRecord<afafield::kSize> {
public:
    qint32 disp() const { return i32At(afafield::kDisp); }
    void setDisp(qint32 v) { putI32(afafield::kDisp, v); }
    quint16 bit() const { return u16At(afafield::kBit); }
    bool deleted() const { return bitAt(afafield::kBit, kAfaDeleted); }
    void setDeleted(bool on) { setBitAt(afafield::kBit, kAfaDeleted, on); }
    bool mark() const { return bitAt(afafield::kBit, kAfaMark); }
    void setMark(bool on) { setBitAt(afafield::kBit, kAfaMark, on); }
    bool euro() const { return bitAt(afafield::kBBit, kAfaEuro); }
    void setEuro(bool on) { setBitAt(afafield::kBBit, kAfaEuro, on); }
    qint16 mwst() const { return i16At(afafield::kMwst); }
    void setMwst(qint16 v) { putI16(afafield::kMwst, v); }
    DayNumber kaufdatum() const { return u16At(afafield::kKaufdatum); }
    void setKaufdatum(DayNumber v) { putU16(afafield::kKaufdatum, v); }
    qint32 jahre() const { return i32At(afafield::kJahre); }
    void setJahre(qint32 v) { putI32(afafield::kJahre, v); }
    qint32 geldgruppeLink() const { return i32At(afafield::kGeldgruppeLink); }
    void setGeldgruppeLink(qint32 v) { putI32(afafield::kGeldgruppeLink, v); }
    qint32 gegengruppeLink() const { return i32At(afafield::kGegengruppeLink); }
    void setGegengruppeLink(qint32 v) { putI32(afafield::kGegengruppeLink, v); }
    qint16 angelegt() const { return i16At(afafield::kAngelegt); }
    void setAngelegt(qint16 v) { putI16(afafield::kAngelegt, v); }
    qint32 vongeldkontoLink() const { return i32At(afafield::kVonGeldkontoLink); }
    void setVongeldkontoLink(qint32 v) { putI32(afafield::kVonGeldkontoLink, v); }
    qint32 aDicIdx() const { return i32At(afafield::kDicIdx); }
    void setADicIdx(qint32 v) { putI32(afafield::kDicIdx, v); }
    qint32 afaLink() const { return i32At(afafield::kLink); }
    void setAfaLink(qint32 v) { putI32(afafield::kLink, v); }
    qint64 nettopreis() const { return i64At(afafield::kNettopreis); }
    void setNettopreis(qint64 v) { putI64(afafield::kNettopreis, v); }
};

static_assert(sizeof(AfaStruct) == 512, "an asset record is 512 bytes");
static_assert(alignof(AfaStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<AfaStruct> && std::is_standard_layout_v<AfaStruct>);
static_assert(afafield::kBit == 4 && afafield::kBBit == 8 && afafield::kMwst == 10 && afafield::kKaufdatum == 18);
static_assert(afafield::kJahre == 88 && afafield::kGeldgruppeLink == 156 && afafield::kGegengruppeLink == 160);
static_assert(afafield::kAngelegt == 164 && afafield::kVonGeldkontoLink == 168 && afafield::kDicIdx == 172);
static_assert(afafield::kLink == 176 && afafield::kNettopreis == 192 && afafield::kNettopreis + 8 + 312 == afafield::kSize);

} // namespace orv
