#pragma once
// The rows and marks of lists whose rows are fixed-size records of a store
// (documents, bookings, accounts, assets). The record at table position n
// begins with a signed 32-bit index: the record that row n shows. The
// 16-bit field right after it (bytes 4 and 5, little-endian) carries the
// mark in its top bit; its other bits belong to the record type.

#include "core/recordfile/StoreDesc.h"

namespace orv {

inline constexpr quint16 kFixedRecordMarkBit = 0x8000;
inline constexpr qsizetype kFixedRecordIndexOffset = 0;
inline constexpr qsizetype kFixedRecordFlagsOffset = 4;
inline constexpr qsizetype kFixedRecordMinSize = 6;
static_assert(kFixedRecordFlagsOffset == kFixedRecordIndexOffset + qsizetype(sizeof(qint32)));
static_assert(kFixedRecordMinSize == kFixedRecordFlagsOffset + qsizetype(sizeof(quint16)));

// The record index that row n shows; -1 outside the table or when it
// names no record of the table.
qint64 fixedRecordOfRow(const StoreDesc &w, qint64 row);
bool fixedRecordMarked(const StoreDesc &w, qint64 index);
// Sets or clears the mark bit, keeping the other 15 bits.
void setFixedRecordMark(const StoreDesc &w, qint64 index, bool mark);
void clearFixedRecordMarks(const StoreDesc &w);

} // namespace orv
