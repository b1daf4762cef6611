#pragma once
// The document store of the current firm as far as the firm start, the main
// timer and saving need it: the data file "Fakturierung" with store slots 4
// (the 256-byte document records, growth 100) and 11 (no records, 96
// bytes, growth 1000), the root dictionary `FakturDic`,
// the changed flag and the few document operations the firm start uses
// (due recurring invoices). The document list window builds on it.

#include "core/time/TimeBase.h"
#include "framework/RecordStore.h"

#include <QByteArray>
#include <QString>

namespace orv {

// Fields of one document record (256 bytes, little-endian) used here.
namespace faktstruct {
inline constexpr qsizetype kSize = 256;
inline constexpr qsizetype kBit = 4;      // u16, bit 10: deleted
inline constexpr qsizetype kLink = 8;     // i32 f_link
inline constexpr qsizetype kDateOld = 16; // 14 × u16 DayNumber by document kind
inline constexpr qsizetype kFaktNr = 44;  // i32 fFakt_nr, 0 while a draft
inline constexpr qsizetype kDicIdx = 186; // i32 fDicIdx
inline constexpr qsizetype kRechNr = 230; // i32 fRech_nr
inline constexpr int kKinds = 14;
inline constexpr int kKindRechnung = 4;
inline constexpr quint16 kDeletedBit = 1u << 10;
static_assert(kDateOld + 2 * kKinds <= 44, "dateOld ends before fFakt_nr");
static_assert(kDicIdx + 4 <= kSize && kRechNr + 4 <= kSize, "fields inside the record");
} // namespace faktstruct

class ClFaktur : public RecordStore {
public:
    ClFaktur();
    static ClFaktur *adr4c();

    // Documents in store order.
    qint64 count() const;
    Dict faktDic(qint64 index) const;
    bool isDeleted(qint64 index) const;
    DayNumber dateOld(qint64 index, int kind) const;
    qint64 link(qint64 index) const;

    // Appends a copy of a document (record and dictionary) with a new Link,
    // as a draft without dates and numbers; "FaktInterval" stays, value date, down payments, attachments and
    // "RemindTime" do not; "SourceLink" names the old one. Index of the new
    // document, -1 when no room could be had.
    qint64 duplicateFaktur(qint64 index, int lines);
    // Marks a document changed: the list's flag, "Changed", "ChangeTime",
    // the verbose entry and the sync mark.
    void markFakturChanged(const Dict &faktDic);
    void sortFaktur(qint64 column);
    // Deferred re-sort of the main timer (nothing deferred yet).
    void fakturSortTimer() {}

    // Appends an empty document with the dictionary (tests and demo data).
    qint64 appendDocument(const Dict &faktDic);
    void setDateOld(qint64 index, int kind, DayNumber day);

private:
    char *record(qint64 index);
    const char *record(qint64 index) const;
};

} // namespace orv
