#pragma once
// One account's fixed record: 96 bytes, little-endian, packed to 4 bytes
// (the i64 at 36 is not 8-aligned). It is the layout of the accounts block
// of the file "Buchungen" and of the accounts sent to other stations, so
// every offset is asserted below. The account's texts ("Name", "Abk",
// "Anfang" ...) live in its dictionary in "KontoArray" (index `kDicIdx`).
// Bytes without a named field are kept exactly as read.

#include "bookkeeping/FixedRecord.h"

#include <type_traits>

namespace orv {

namespace kontofield {
inline constexpr int kDisp = 0;         // i32 display slot
inline constexpr int kBit = 4;          // u16 record flags (0x0400 deleted, 0x8000 mark)
inline constexpr int kDatevNr = 8;      // i32 account number
inline constexpr int kSumme = 16;       // i64 period sum, display currency
inline constexpr int kPrivProz = 24;    // i16 private share, hundredths of a percent
inline constexpr int kUmstSatz = 26;    // u16 VAT slot proposed for bookings
inline constexpr int kB = 28;           // u16 account flags
inline constexpr int kListPosition = 30; // i16 1-based position in the user's order
inline constexpr int kUmstBetrag = 36;  // i64 period VAT of a counter account (4-aligned only)
inline constexpr int kGruppeLink = 52;  // i32 Link of the account's group
inline constexpr int kDicIdx = 60;      // i32 index into "KontoArray"
inline constexpr int kStand = 72;       // i64 balance of a money account up to the end day
inline constexpr int kColorOld = 80;    // 3 x u16 colour of old data files
inline constexpr int kLink = 92;        // i32 the account's Link
inline constexpr int kSize = 96;
} // namespace kontofield

// `bit`
inline constexpr quint16 kKontoDeleted = 0x0400;
inline constexpr quint16 kKontoMark = 0x8000;
// `b`
inline constexpr quint16 kKontoHide = 0x0100;
inline constexpr quint16 kKontoAnfEuro = 0x0400;   // the opening balance is in Euro
inline constexpr quint16 kKontoGeld = 0x1000;      // money account; clear: counter account
inline constexpr quint16 kKontoEinnahme = 0x4000;  // income account; clear: expense account
inline constexpr quint16 kKontoPrivatGeld = 0x8000; // private money account

// The built-in account of pure VAT amounts.
inline constexpr qint32 kMwstSoloLink = 31;

class KontoStruct : public FixedRecord<kontofield::kSize> {
public:
    qint32 disp() const { return i32At(kontofield::kDisp); }
    void setDisp(qint32 v) { putI32(kontofield::kDisp, v); }
    quint16 bit() const { return u16At(kontofield::kBit); }
    void setBit(quint16 v) { putU16(kontofield::kBit, v); }
    bool deleted() const { return bitAt(kontofield::kBit, kKontoDeleted); }
    void setDeleted(bool on) { setBitAt(kontofield::kBit, kKontoDeleted, on); }
    bool mark() const { return bitAt(kontofield::kBit, kKontoMark); }
    void setMark(bool on) { setBitAt(kontofield::kBit, kKontoMark, on); }
    qint32 datev_nr() const { return i32At(kontofield::kDatevNr); }
    void setDatev_nr(qint32 v) { putI32(kontofield::kDatevNr, v); }
    qint64 summe() const { return i64At(kontofield::kSumme); }
    void setSumme(qint64 v) { putI64(kontofield::kSumme, v); }
    qint16 priv_proz() const { return i16At(kontofield::kPrivProz); }
    void setPriv_proz(qint16 v) { putI16(kontofield::kPrivProz, v); }
    quint16 umst_satz() const { return u16At(kontofield::kUmstSatz); }
    void setUmst_satz(quint16 v) { putU16(kontofield::kUmstSatz, v); }
    quint16 b() const { return u16At(kontofield::kB); }
    void setB(quint16 v) { putU16(kontofield::kB, v); }
    bool hide() const { return bitAt(kontofield::kB, kKontoHide); }
    bool anfEuro() const { return bitAt(kontofield::kB, kKontoAnfEuro); }
    bool geldkto() const { return bitAt(kontofield::kB, kKontoGeld); }
    bool einnahme() const { return bitAt(kontofield::kB, kKontoEinnahme); }
    bool privatGeld() const { return bitAt(kontofield::kB, kKontoPrivatGeld); }
    void setFlag(quint16 mask, bool on) { setBitAt(kontofield::kB, mask, on); }
    qint16 listPosition() const { return i16At(kontofield::kListPosition); }
    void setListPosition(qint16 v) { putI16(kontofield::kListPosition, v); }
    qint64 umst_betrag() const { return i64At(kontofield::kUmstBetrag); }
    void setUmst_betrag(qint64 v) { putI64(kontofield::kUmstBetrag, v); }
    qint32 gruppeLink() const { return i32At(kontofield::kGruppeLink); }
    void setGruppeLink(qint32 v) { putI32(kontofield::kGruppeLink, v); }
    qint32 kDicIdx() const { return i32At(kontofield::kDicIdx); }
    void setKDicIdx(qint32 v) { putI32(kontofield::kDicIdx, v); }
    qint64 stand() const { return i64At(kontofield::kStand); }
    void setStand(qint64 v) { putI64(kontofield::kStand, v); }
    quint16 colorOld(int component) const { return u16At(kontofield::kColorOld + 2 * component); }
    void setColorOld(int component, quint16 v) { putU16(kontofield::kColorOld + 2 * component, v); }
    qint32 ktoLink() const { return i32At(kontofield::kLink); }
    void setKtoLink(qint32 v) { putI32(kontofield::kLink, v); }
};

static_assert(sizeof(KontoStruct) == 96, "an account record is 96 bytes");
static_assert(alignof(KontoStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<KontoStruct> && std::is_standard_layout_v<KontoStruct>);
static_assert(kontofield::kDisp == 0 && kontofield::kBit == 4 && kontofield::kDatevNr == 8);
static_assert(kontofield::kSumme == 16 && kontofield::kPrivProz == 24 && kontofield::kUmstSatz == 26);
static_assert(kontofield::kB == 28 && kontofield::kListPosition == 30);
static_assert(kontofield::kUmstBetrag == 36 && kontofield::kUmstBetrag % 8 == 4, "4-byte packing: not 8-aligned");
static_assert(kontofield::kGruppeLink == 52 && kontofield::kDicIdx == 60 && kontofield::kStand == 72);
static_assert(kontofield::kColorOld == 80 && kontofield::kLink == 92 && kontofield::kLink + 4 == kontofield::kSize);

} // namespace orv
