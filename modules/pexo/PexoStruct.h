#pragma once
// One bicycle-trade booking's fixed record: 512 bytes, little-endian,
// fields on 2-byte boundaries. It is the record block of the data file
// "Pexo Buchungen" byte for byte, so every offset is asserted below. The
// booking's texts live in its dictionary in "PexoArray" (index `vDicIdx`).
// Legacy and reserved bytes are kept exactly as read. The last five fields
// are working fields of a DTAUS run.

#include "bookkeeping/FixedRecord.h"
#include "core/money/Money.h"
#include "core/time/TimeBase.h"

#include <type_traits>

namespace orv {

namespace pexofield {
inline constexpr int kDisp = 0;             // i32 display slot
inline constexpr int kBit = 4;              // u16 list flags
inline constexpr int kRes = 6;              // i16 reserved
inline constexpr int kVBit = 8;             // u16 booking flags
inline constexpr int kKdNrOld = 10;         // i32 legacy
inline constexpr int kNameOld = 14;         // 32 bytes legacy
inline constexpr int kOrtOld = 46;          // 32 bytes legacy
inline constexpr int kRechNr = 78;          // i32 settlement number
inline constexpr int kCreateDate = 82;      // u16
inline constexpr int kRechDate = 84;        // u16
inline constexpr int kValutaDate = 86;      // u16
inline constexpr int kDruckDate = 88;       // u16
inline constexpr int kDtausDate = 90;       // u16
inline constexpr int kRes2 = 92;            // i32 reserved
inline constexpr int kLieferantOld = 96;    // i32 legacy
inline constexpr int kMailNr = 100;         // i32 import batch
inline constexpr int kBrutto = 104;         // i32 gross amount in hundredths
inline constexpr int kMwst = 108;           // i16 VAT rate
inline constexpr int kSkonto = 110;         // i16 cash discount in hundredths of a percent
inline constexpr int kHerstKdNr = 112;      // i32 the member's number at the supplier
inline constexpr int kHerstRechNrOld = 116; // i32 legacy invoice number (load conversion)
inline constexpr int kBemerkOld = 120;      // 64 bytes legacy
inline constexpr int kVDicIdx = 184;        // i32 index into "PexoArray"
inline constexpr int kRes3 = 188;           // 304 bytes reserved
inline constexpr int kRechNr4 = 492;        // i32 DTAUS working fields ...
inline constexpr int kRechNr2 = 496;
inline constexpr int kRechNr3 = 500;
inline constexpr int kAnzRech = 504;
inline constexpr int kSumme = 508; // i32 DTAUS group sum
inline constexpr int kSize = 512;
} // namespace pexofield

// List flags (field `bit`).
inline constexpr quint16 kPexoInaktiv = 0x0200;
inline constexpr quint16 kPexoDeleted = 0x0400;
inline constexpr quint16 kPexoRemindOld = 0x2000;
inline constexpr quint16 kPexoChange = 0x4000;
inline constexpr quint16 kPexoMark = 0x8000;
// Booking flags (field `v_bit`).
inline constexpr quint16 kPexoKundeBezahlt = 0x0001;
inline constexpr quint16 kPexoLiefBezahlt = 0x0002;
inline constexpr quint16 kPexoEuro = 0x0004;
inline constexpr quint16 kPexoError = 0x0008;
inline constexpr quint16 kPexoValuta = 0x0010;
inline constexpr quint16 kPexoDruck = 0x0020;
inline constexpr quint16 kPexoDtaus = 0x0040;
inline constexpr quint16 kPexoGebucht = 0x0080;

// The largest gross amount a booking holds (32 bits on file).
inline constexpr Amount kPexoMaxAmount = 2147483647;

class PexoStruct : public FixedRecord<pexofield::kSize> {
public:
    qint32 disp() const { return i32At(pexofield::kDisp); }
    void setDisp(qint32 v) { putI32(pexofield::kDisp, v); }
    quint16 bit() const { return u16At(pexofield::kBit); }
    bool mark() const { return bitAt(pexofield::kBit, kPexoMark); }
    void setMark(bool on) { setBitAt(pexofield::kBit, kPexoMark, on); }
    quint16 v_bit() const { return u16At(pexofield::kVBit); }
    bool flag(quint16 mask) const { return bitAt(pexofield::kVBit, mask); }
    void setFlag(quint16 mask, bool on) { setBitAt(pexofield::kVBit, mask, on); }

    bool kunde_bezahlt() const { return flag(kPexoKundeBezahlt); }
    bool lief_bezahlt() const { return flag(kPexoLiefBezahlt); }
    bool euro() const { return flag(kPexoEuro); }
    bool error() const { return flag(kPexoError); }
    bool valuta() const { return flag(kPexoValuta); }
    bool druck() const { return flag(kPexoDruck); }
    bool dtaus() const { return flag(kPexoDtaus); }
    bool gebucht() const { return flag(kPexoGebucht); }

    qint32 rech_nr() const { return i32At(pexofield::kRechNr); }
    void setRech_nr(qint32 v) { putI32(pexofield::kRechNr, v); }
    DayNumber create_date() const { return u16At(pexofield::kCreateDate); }
    void setCreate_date(DayNumber v) { putU16(pexofield::kCreateDate, v); }
    DayNumber rech_date() const { return u16At(pexofield::kRechDate); }
    void setRech_date(DayNumber v) { putU16(pexofield::kRechDate, v); }
    DayNumber valuta_date() const { return u16At(pexofield::kValutaDate); }
    void setValuta_date(DayNumber v) { putU16(pexofield::kValutaDate, v); }
    DayNumber druck_date() const { return u16At(pexofield::kDruckDate); }
    void setDruck_date(DayNumber v) { putU16(pexofield::kDruckDate, v); }
    DayNumber dtaus_date() const { return u16At(pexofield::kDtausDate); }
    void setDtaus_date(DayNumber v) { putU16(pexofield::kDtausDate, v); }
    qint32 mail_nr() const { return i32At(pexofield::kMailNr); }
    void setMail_nr(qint32 v) { putI32(pexofield::kMailNr, v); }
    // 32 bits on file: an amount beyond that does not fit a booking.
    Amount brutto() const { return i32At(pexofield::kBrutto); }
    void setBrutto(Amount v) { putI32(pexofield::kBrutto, qint32(v)); }
    VatRate mwst() const { return i16At(pexofield::kMwst); }
    void setMwst(VatRate v) { putI16(pexofield::kMwst, qint16(v)); }
    qint16 skonto() const { return i16At(pexofield::kSkonto); }
    void setSkonto(qint16 v) { putI16(pexofield::kSkonto, v); }
    qint32 herst_kd_nr() const { return i32At(pexofield::kHerstKdNr); }
    void setHerst_kd_nr(qint32 v) { putI32(pexofield::kHerstKdNr, v); }
    qint32 herst_rech_nr_old() const { return i32At(pexofield::kHerstRechNrOld); }
    void setHerst_rech_nr_old(qint32 v) { putI32(pexofield::kHerstRechNrOld, v); }
    qint32 vDicIdx() const { return i32At(pexofield::kVDicIdx); }
    void setVDicIdx(qint32 v) { putI32(pexofield::kVDicIdx, v); }
    qint32 rech_nr2() const { return i32At(pexofield::kRechNr2); }
    void setRech_nr2(qint32 v) { putI32(pexofield::kRechNr2, v); }
    qint32 rech_nr3() const { return i32At(pexofield::kRechNr3); }
    void setRech_nr3(qint32 v) { putI32(pexofield::kRechNr3, v); }
    qint32 rech_nr4() const { return i32At(pexofield::kRechNr4); }
    void setRech_nr4(qint32 v) { putI32(pexofield::kRechNr4, v); }
    qint32 anz_rech() const { return i32At(pexofield::kAnzRech); }
    void setAnz_rech(qint32 v) { putI32(pexofield::kAnzRech, v); }
    Amount summe() const { return i32At(pexofield::kSumme); }
    void setSumme(Amount v) { putI32(pexofield::kSumme, qint32(v)); }
};

static_assert(sizeof(PexoStruct) == 512, "a booking record is 512 bytes");
static_assert(alignof(PexoStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<PexoStruct> && std::is_standard_layout_v<PexoStruct>);
static_assert(pexofield::kBit == pexofield::kDisp + 4 && pexofield::kRes == pexofield::kBit + 2);
static_assert(pexofield::kVBit == pexofield::kRes + 2 && pexofield::kKdNrOld == pexofield::kVBit + 2);
static_assert(pexofield::kNameOld == pexofield::kKdNrOld + 4 && pexofield::kOrtOld == pexofield::kNameOld + 32);
static_assert(pexofield::kRechNr == pexofield::kOrtOld + 32 && pexofield::kCreateDate == pexofield::kRechNr + 4);
static_assert(pexofield::kRechDate == 84 && pexofield::kValutaDate == 86 && pexofield::kDruckDate == 88);
static_assert(pexofield::kDtausDate == 90 && pexofield::kRes2 == 92 && pexofield::kLieferantOld == 96);
static_assert(pexofield::kMailNr == 100 && pexofield::kBrutto == 104 && pexofield::kMwst == 108);
static_assert(pexofield::kSkonto == 110 && pexofield::kHerstKdNr == 112 && pexofield::kHerstRechNrOld == 116);
static_assert(pexofield::kBemerkOld == 120 && pexofield::kVDicIdx == pexofield::kBemerkOld + 64);
static_assert(pexofield::kRes3 == pexofield::kVDicIdx + 4 && pexofield::kRechNr4 == pexofield::kRes3 + 304);
static_assert(pexofield::kRechNr2 == 496 && pexofield::kRechNr3 == 500 && pexofield::kAnzRech == 504);
static_assert(pexofield::kSumme == 508 && pexofield::kSumme + 4 == pexofield::kSize);

} // namespace orv
