#pragma once
// One account group's fixed record: 256 bytes, little-endian, packed to 4
// bytes. It is the layout of the groups block of the file "Buchungen" and
// of the groups sent to other stations, so every offset is asserted below.
// The group's texts live in its dictionary in "ProfitArray" (index
// `pDicIdx`). Money groups collect balances (written by the balance run),
// counter groups the period figures of their accounts (written by the
// profit run). Bytes without a named field are kept exactly as read.

#include "bookkeeping/FixedRecord.h"

#include <type_traits>

namespace orv {

namespace gruppefield {
inline constexpr int kDisp = 0;
inline constexpr int kBit = 4;            // u16 record flags (0x0400 deleted, 0x8000 mark)
inline constexpr int kNr = 72;            // i32 group number
inline constexpr int kColorOld = 76;      // 3 x u16 colour of old data files
inline constexpr int kGeld = 82;          // i16 non-zero: money-account group
inline constexpr int kDicIdx = 124;       // i32 index into "ProfitArray"
inline constexpr int kLink = 128;         // i32 the group's Link
inline constexpr int kSumme = 144;        // i64 money group: sum of balances
inline constexpr int kSollSum = 152;      // i64 counter group: business expenses
inline constexpr int kHabenSum = 160;     // i64 counter group: business income
inline constexpr int kSollSumPrivat = 168; // i64 private share of expenses
inline constexpr int kHabenSumPrivat = 176; // i64 private share of income
inline constexpr int kGeldMembers = 184;  // i64 money accounts with a balance
inline constexpr int kGegenPrivatMembers = 192;
inline constexpr int kGegenGeschaeftMembers = 200;
inline constexpr int kSummePassiva = 208; // i64 liabilities, positive
inline constexpr int kSummeAktiva = 216;  // i64 assets
inline constexpr int kListPosition = 224; // i16 1-based position
inline constexpr int kSize = 256;
} // namespace gruppefield

inline constexpr quint16 kGruppeDeleted = 0x0400;
inline constexpr quint16 kGruppeMark = 0x8000;

class KontengruppeStruct : public FixedRecord<gruppefield::kSize> {
public:
    qint32 disp() const { return i32At(gruppefield::kDisp); }
    void setDisp(qint32 v) { putI32(gruppefield::kDisp, v); }
    quint16 bit() const { return u16At(gruppefield::kBit); }
    void setBit(quint16 v) { putU16(gruppefield::kBit, v); }
    bool deleted() const { return bitAt(gruppefield::kBit, kGruppeDeleted); }
    void setDeleted(bool on) { setBitAt(gruppefield::kBit, kGruppeDeleted, on); }
    bool mark() const { return bitAt(gruppefield::kBit, kGruppeMark); }
    void setMark(bool on) { setBitAt(gruppefield::kBit, kGruppeMark, on); }
    qint32 nr() const { return i32At(gruppefield::kNr); }
    void setNr(qint32 v) { putI32(gruppefield::kNr, v); }
    quint16 colorOld(int component) const { return u16At(gruppefield::kColorOld + 2 * component); }
    void setColorOld(int component, quint16 v) { putU16(gruppefield::kColorOld + 2 * component, v); }
    qint16 geld() const { return i16At(gruppefield::kGeld); }
    void setGeld(qint16 v) { putI16(gruppefield::kGeld, v); }
    qint32 pDicIdx() const { return i32At(gruppefield::kDicIdx); }
    void setPDicIdx(qint32 v) { putI32(gruppefield::kDicIdx, v); }
    qint32 p_link() const { return i32At(gruppefield::kLink); }
    void setP_link(qint32 v) { putI32(gruppefield::kLink, v); }
    qint64 summe() const { return i64At(gruppefield::kSumme); }
    void setSumme(qint64 v) { putI64(gruppefield::kSumme, v); }
    qint64 soll_sum() const { return i64At(gruppefield::kSollSum); }
    void setSoll_sum(qint64 v) { putI64(gruppefield::kSollSum, v); }
    qint64 haben_sum() const { return i64At(gruppefield::kHabenSum); }
    void setHaben_sum(qint64 v) { putI64(gruppefield::kHabenSum, v); }
    qint64 soll_sum_privat() const { return i64At(gruppefield::kSollSumPrivat); }
    void setSoll_sum_privat(qint64 v) { putI64(gruppefield::kSollSumPrivat, v); }
    qint64 haben_sum_privat() const { return i64At(gruppefield::kHabenSumPrivat); }
    void setHaben_sum_privat(qint64 v) { putI64(gruppefield::kHabenSumPrivat, v); }
    qint64 geld_members() const { return i64At(gruppefield::kGeldMembers); }
    void setGeld_members(qint64 v) { putI64(gruppefield::kGeldMembers, v); }
    qint64 gegen_privat_members() const { return i64At(gruppefield::kGegenPrivatMembers); }
    void setGegen_privat_members(qint64 v) { putI64(gruppefield::kGegenPrivatMembers, v); }
    qint64 gegen_geschaeft_members() const { return i64At(gruppefield::kGegenGeschaeftMembers); }
    void setGegen_geschaeft_members(qint64 v) { putI64(gruppefield::kGegenGeschaeftMembers, v); }
    qint64 summe_passiva() const { return i64At(gruppefield::kSummePassiva); }
    void setSumme_passiva(qint64 v) { putI64(gruppefield::kSummePassiva, v); }
    qint64 summe_aktiva() const { return i64At(gruppefield::kSummeAktiva); }
    void setSumme_aktiva(qint64 v) { putI64(gruppefield::kSummeAktiva, v); }
    qint16 listPosition() const { return i16At(gruppefield::kListPosition); }
    void setListPosition(qint16 v) { putI16(gruppefield::kListPosition, v); }
};

static_assert(sizeof(KontengruppeStruct) == 256, "an account group record is 256 bytes");
static_assert(alignof(KontengruppeStruct) == 1, "records lie back to back in the store's bytes");
static_assert(std::is_trivially_copyable_v<KontengruppeStruct> && std::is_standard_layout_v<KontengruppeStruct>);
static_assert(gruppefield::kBit == 4 && gruppefield::kNr == 72 && gruppefield::kColorOld == 76);
static_assert(gruppefield::kGeld == 82 && gruppefield::kDicIdx == 124 && gruppefield::kLink == 128);
static_assert(gruppefield::kSumme == 144 && gruppefield::kSollSum == 152 && gruppefield::kHabenSum == 160);
static_assert(gruppefield::kSollSumPrivat == 168 && gruppefield::kHabenSumPrivat == 176);
static_assert(gruppefield::kGeldMembers == 184 && gruppefield::kGegenPrivatMembers == 192);
static_assert(gruppefield::kGegenGeschaeftMembers == 200 && gruppefield::kSummePassiva == 208);
static_assert(gruppefield::kSummeAktiva == 216 && gruppefield::kListPosition == 224);
static_assert(gruppefield::kListPosition + 2 + 30 == gruppefield::kSize, "30 reserved bytes close the record");

} // namespace orv
