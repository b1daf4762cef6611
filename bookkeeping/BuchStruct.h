#pragma once
// One booking's fixed record, also the record of a recurring booking: 96
// bytes, little-endian, packed without gaps. It is the layout of the
// bookings and rules blocks of the file "Buchungen" and of the bookings
// sent to other stations, so every offset is asserted below. The booking's
// texts live in its dictionary ("BuchArray" or "RegelArray", index
// `dicIdx`). Bytes without a named field are kept exactly as read.

#include "bookkeeping/FixedRecord.h"
#include "core/time/TimeBase.h"

#include <type_traits>

namespace orv {

namespace buchfield {
inline constexpr int kDisp = 0;           // i32: row n of the journal shows record disp[n]
inline constexpr int kBit = 4;            // u16 record flags
inline constexpr int kFaktLink = 8;       // i32 Link of the document booked, 0 for none
inline constexpr int kRemindDateOld = 14; // u16 old data: reminder day / a rule's last booked day
inline constexpr int kDate = 16;          // u16 day of the booking (a rule: its final day)
inline constexpr int kUmst = 22;          // i16 VAT rate contained in the gross amount
inline constexpr int kInterval = 24;      // u16 interval of a recurring booking, 0-5
inline constexpr int kBBit = 26;          // u16 booking flags
inline constexpr int kBuchNr = 32;        // i32 booking number
inline constexpr int kWertBrutto = 48;    // i64 gross amount
inline constexpr int kSaldo = 56;         // i64 running balance of the account shown
inline constexpr int kGeldLink = 72;      // i32 money account ("Von")
inline constexpr int kGegenLink = 76;     // i32 counter account ("Nach")
inline constexpr int kDicIdx = 84;        // i32 index of the dictionary
inline constexpr int kLink = 88;          // i32 the booking's Link
inline constexpr int kSize = 96;
} // namespace buchfield

// `bit`
inline constexpr quint16 kBuchDeleted = 0x0400;
inline constexpr quint16 kBuchRemindOld = 0x2000;
inline constexpr quint16 kBuchMark = 0x8000;
// `b_bit`
inline constexpr quint16 kBuchHaushalt = 0x0001;
inline constexpr quint16 kBuchEuro = 0x0002;
inline constexpr quint16 kBuchNoGeldKto = 0x0004;

class BuchStruct : public FixedRecord<buchfield::kSize> {
public:
    qint32 disp() const { return i32At(buchfield::kDisp); }
    void setDisp(qint32 v) { putI32(buchfield::kDisp, v); }
    quint16 bit() const { return u16At(buchfield::kBit); }
    void setBit(quint16 v)
    {
        if (v != bit()) {
            putU16(buchfield::kBit, v);
            ++fixedFlagWrites();
        }
    }
    bool deleted() const { return bitAt(buchfield::kBit, kBuchDeleted); }
    void setDeleted(bool on) { setBitAt(buchfield::kBit, kBuchDeleted, on); }
    bool remindOld() const { return bitAt(buchfield::kBit, kBuchRemindOld); }
    void setRemindOld(bool on) { setBitAt(buchfield::kBit, kBuchRemindOld, on); }
    bool mark() const { return bitAt(buchfield::kBit, kBuchMark); }
    void setMark(bool on) { setBitAt(buchfield::kBit, kBuchMark, on); }
    qint32 b_faktLink() const { return i32At(buchfield::kFaktLink); }
    void setB_faktLink(qint32 v) { putI32(buchfield::kFaktLink, v); }
    DayNumber remind_date_old() const { return u16At(buchfield::kRemindDateOld); }
    void setRemind_date_old(DayNumber v) { putU16(buchfield::kRemindDateOld, v); }
    DayNumber date() const { return u16At(buchfield::kDate); }
    void setDate(DayNumber v) { putU16(buchfield::kDate, v); }
    qint16 umst() const { return i16At(buchfield::kUmst); }
    void setUmst(qint16 v) { putI16(buchfield::kUmst, v); }
    quint16 interval() const { return u16At(buchfield::kInterval); }
    void setInterval(quint16 v) { putU16(buchfield::kInterval, v); }
    quint16 b_bit() const { return u16At(buchfield::kBBit); }
    void setB_bit(quint16 v) { putU16(buchfield::kBBit, v); }
    bool haushalt() const { return bitAt(buchfield::kBBit, kBuchHaushalt); }
    void setHaushalt(bool on) { setBitAt(buchfield::kBBit, kBuchHaushalt, on); }
    bool euro() const { return bitAt(buchfield::kBBit, kBuchEuro); }
    void setEuro(bool on) { setBitAt(buchfield::kBBit, kBuchEuro, on); }
    bool noGeldKto() const { return bitAt(buchfield::kBBit, kBuchNoGeldKto); }
    void setNoGeldKto(bool on) { setBitAt(buchfield::kBBit, kBuchNoGeldKto, on); }
    qint32 buch_nr() const { return i32At(buchfield::kBuchNr); }
    void setBuch_nr(qint32 v) { putI32(buchfield::kBuchNr, v); }
    qint64 wert_brutto() const { return i64At(buchfield::kWertBrutto); }
    void setWert_brutto(qint64 v) { putI64(buchfield::kWertBrutto, v); }
    qint64 saldo() const { return i64At(buchfield::kSaldo); }
    void setSaldo(qint64 v) { putI64(buchfield::kSaldo, v); }
    qint32 geldLinkNew() const { return i32At(buchfield::kGeldLink); }
    void setGeldLinkNew(qint32 v) { putI32(buchfield::kGeldLink, v); }
    qint32 gegenLinkNew() const { return i32At(buchfield::kGegenLink); }
    void setGegenLinkNew(qint32 v) { putI32(buchfield::kGegenLink, v); }
    qint32 dicIdx() const { return i32At(buchfield::kDicIdx); }
    void setDicIdx(qint32 v) { putI32(buchfield::kDicIdx, v); }
    qint32 b_link() const { return i32At(buchfield::kLink); }
    void setB_link(qint32 v) { putI32(buchfield::kLink, v); }
};

static_assert(sizeof(BuchStruct) == 96, "a booking record is 96 bytes");
static_assert(alignof(BuchStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<BuchStruct> && std::is_standard_layout_v<BuchStruct>);
static_assert(buchfield::kDisp == 0 && buchfield::kBit == 4 && buchfield::kFaktLink == 8);
static_assert(buchfield::kRemindDateOld == 14 && buchfield::kDate == 16 && buchfield::kUmst == 22);
static_assert(buchfield::kInterval == 24 && buchfield::kBBit == 26 && buchfield::kBuchNr == 32);
static_assert(buchfield::kWertBrutto == 48 && buchfield::kSaldo == 56, "the amounts sit at 8-byte offsets");
static_assert(buchfield::kGeldLink == 72 && buchfield::kGegenLink == 76);
static_assert(buchfield::kDicIdx == 84 && buchfield::kLink == 88 && buchfield::kLink + 4 + 4 == buchfield::kSize);

} // namespace orv
