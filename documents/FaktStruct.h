#pragma once
// One document's fixed record: 256 bytes, little-endian, the layout of
// block 1 of the file "Fakturierung" and of the documents sent to other
// stations. The fields lists, sorting, numbering and filters need fast live
// here; everything else lives in the document's dictionary in
// "FakturArray" (named by `fDicIdx`). Bytes without a named field are kept
// exactly as read. The record is a plain byte block, so an array of them is
// the store's record bytes and sorts in place.

#include "core/recordfile/LittleEndian.h"
#include "core/time/TimeBase.h"

#include <QtGlobal>
#include <array>
#include <type_traits>

namespace orv {

namespace faktfield {
// Offsets of the named fields (the rest of the 256 bytes is reserved).
inline constexpr int kDisp = 0;           // i32: row n of the document list shows record disp[n]
inline constexpr int kBit = 4;            // u16 record flags
inline constexpr int kLink = 8;           // i32 f_link
inline constexpr int kRemindDateOld = 14; // u16 legacy reminder day
inline constexpr int kDateOld = 16;       // u16[14]: the day the document was made kind k
inline constexpr int kFaktNr = 44;        // i32 document number, 0 = draft
inline constexpr int kPersLink = 48;      // i32 contact Link
inline constexpr int kBuchNr = 52;        // i32 number of the booking made from it
inline constexpr int kFBit = 84;          // u16 document flags
inline constexpr int kStatus = 86;        // u16 kind, compared signed
inline constexpr int kRabProzOld = 88;    // i16 legacy discount, hundredths of a percent
inline constexpr int kZahlartLink = 92;   // i32 payment method Link
inline constexpr int kSumNetto = 96;      // i64 net total
inline constexpr int kSumBrutto = 112;    // i64 gross total
inline constexpr int kDicIdx = 186;       // i32 index into "FakturArray" (not 4-aligned)
inline constexpr int kRechNr = 230;       // i32 invoice number, 0 = none
inline constexpr int kFBit2 = 238;        // u16 further flags
inline constexpr int kSize = 256;
inline constexpr int kDateSlots = 14;
} // namespace faktfield

// `bit`
inline constexpr quint16 kBitDeleted = 1u << 10;
inline constexpr quint16 kBitRemindOld = 1u << 13;
inline constexpr quint16 kBitMark = 1u << 15;
// `f_bit`
enum FBit : quint16 {
    kErledigt = 1u << 0,
    kGebucht = 1u << 1,
    kGedruckt = 1u << 2,
    kLagerSub = 1u << 3,
    kNetto = 1u << 4,
    kSkonto = 1u << 5,
    kNoChilds = 1u << 6,
    kGewicht = 1u << 7,
    kEuro = 1u << 8,
    kGefaxt = 1u << 9,
    kEMail = 1u << 10,
    kRabatt = 1u << 11,
    kAutorBez = 1u << 12,
    kBagBezahlt = 1u << 13,
    kBankx = 1u << 14,
};
// `f_bit2`
enum FBit2 : quint16 {
    kSubSkonto = 1u << 3,
    kArtChanged = 1u << 5,
    kLagerAdd = 1u << 6,
};

class FaktStruct {
public:
    qint32 disp() const { return i32(faktfield::kDisp); }
    void setDisp(qint32 v) { put32(faktfield::kDisp, v); }
    quint16 bit() const { return le::u16(at(faktfield::kBit)); }
    void setBit(quint16 v) { le::put16(at(faktfield::kBit), v); }
    bool deleted() const { return bit() & kBitDeleted; }
    void setDeleted(bool on) { setBit(on ? bit() | kBitDeleted : bit() & ~kBitDeleted); }
    bool mark() const { return bit() & kBitMark; }
    void setMark(bool on) { setBit(on ? bit() | kBitMark : bit() & ~kBitMark); }
    bool remindOld() const { return bit() & kBitRemindOld; }
    void setRemindOld(bool on) { setBit(on ? bit() | kBitRemindOld : bit() & ~kBitRemindOld); }

    qint32 f_link() const { return i32(faktfield::kLink); }
    void setF_link(qint32 v) { put32(faktfield::kLink, v); }
    DayNumber remind_date_old() const { return le::u16(at(faktfield::kRemindDateOld)); }
    void setRemind_date_old(DayNumber v) { le::put16(at(faktfield::kRemindDateOld), v); }
    // Element k (0-13); outside that range reads 0 and writes nothing.
    DayNumber dateOld(int k) const
    {
        return k >= 0 && k < faktfield::kDateSlots ? le::u16(at(faktfield::kDateOld + 2 * k)) : 0;
    }
    void setDateOld(int k, DayNumber day)
    {
        if (k >= 0 && k < faktfield::kDateSlots)
            le::put16(at(faktfield::kDateOld + 2 * k), day);
    }
    qint32 fFakt_nr() const { return i32(faktfield::kFaktNr); }
    void setFFakt_nr(qint32 v) { put32(faktfield::kFaktNr, v); }
    qint32 fPersLink() const { return i32(faktfield::kPersLink); }
    void setFPersLink(qint32 v) { put32(faktfield::kPersLink, v); }
    qint32 fBuch_nr() const { return i32(faktfield::kBuchNr); }
    void setFBuch_nr(qint32 v) { put32(faktfield::kBuchNr, v); }
    quint16 f_bit() const { return le::u16(at(faktfield::kFBit)); }
    void setF_bit(quint16 v) { le::put16(at(faktfield::kFBit), v); }
    bool flag(FBit b) const { return f_bit() & b; }
    void setFlag(FBit b, bool on) { setF_bit(on ? f_bit() | b : f_bit() & ~b); }
    qint16 fStatus() const { return qint16(le::u16(at(faktfield::kStatus))); }
    void setFStatus(qint16 v) { le::put16(at(faktfield::kStatus), quint16(v)); }
    qint16 fRab_proz_old() const { return qint16(le::u16(at(faktfield::kRabProzOld))); }
    void setFRab_proz_old(qint16 v) { le::put16(at(faktfield::kRabProzOld), quint16(v)); }
    qint32 fZahlartLink() const { return i32(faktfield::kZahlartLink); }
    void setFZahlartLink(qint32 v) { put32(faktfield::kZahlartLink, v); }
    qint64 fSum_netto() const { return qint64(le::u64(at(faktfield::kSumNetto))); }
    void setFSum_netto(qint64 v) { le::put64(at(faktfield::kSumNetto), quint64(v)); }
    qint64 fSum_brutto() const { return qint64(le::u64(at(faktfield::kSumBrutto))); }
    void setFSum_brutto(qint64 v) { le::put64(at(faktfield::kSumBrutto), quint64(v)); }
    qint32 fDicIdx() const { return i32(faktfield::kDicIdx); }
    void setFDicIdx(qint32 v) { put32(faktfield::kDicIdx, v); }
    qint32 fRech_nr() const { return i32(faktfield::kRechNr); }
    void setFRech_nr(qint32 v) { put32(faktfield::kRechNr, v); }
    quint16 f_bit2() const { return le::u16(at(faktfield::kFBit2)); }
    void setF_bit2(quint16 v) { le::put16(at(faktfield::kFBit2), v); }
    bool flag2(FBit2 b) const { return f_bit2() & b; }
    void setFlag2(FBit2 b, bool on) { setF_bit2(on ? f_bit2() | b : f_bit2() & ~b); }

    const char *bytes() const { return raw_.data(); }
    char *bytes() { return raw_.data(); }

private:
    const char *at(int offset) const { return raw_.data() + offset; }
    char *at(int offset) { return raw_.data() + offset; }
    qint32 i32(int offset) const { return qint32(le::u32(at(offset))); }
    void put32(int offset, qint32 v) { le::put32(at(offset), quint32(v)); }

    std::array<char, faktfield::kSize> raw_{};
};

static_assert(sizeof(FaktStruct) == faktfield::kSize, "a document record is 256 bytes");
static_assert(alignof(FaktStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<FaktStruct> && std::is_standard_layout_v<FaktStruct>);
static_assert(faktfield::kDateOld + 2 * faktfield::kDateSlots == faktfield::kFaktNr, "dateOld ends at fFakt_nr");
static_assert(faktfield::kSumNetto % 8 == 0 && faktfield::kSumBrutto % 8 == 0, "totals at 8-byte offsets");
static_assert(faktfield::kDicIdx % 4 == 2, "fDicIdx sits on a 2-byte boundary");
static_assert(faktfield::kFBit2 + 2 <= faktfield::kSize && faktfield::kRechNr + 4 <= faktfield::kFBit2);

} // namespace orv
