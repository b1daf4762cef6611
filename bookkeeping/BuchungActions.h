#pragma once
// What the journal and the rules list do to their records, without a
// window: new records from the saved defaults, duplicates, the money or
// counter account of many bookings at once, bookings copied into rules,
// rules converted to Euro. The windows ask the questions and pass the
// records the user marked (record indexes, in display order).

#include "bookkeeping/ClBuchung.h"

#include <QList>

namespace orv {

// A new booking (or rule), made new: a copy of the saved defaults
// ("BuchStructDefault", "BuchDefault" of the root) when useDefaults and
// they exist, else the store's defaults. A booking gets the next free
// number of its year. Its index, or -1.
qint64 newBuchungEntry(BuchTable t, bool useDefaults);

// Keeps the record and its dictionary as the defaults of new records.
void saveBuchungDefaults(const BuchStruct &record, const Dict &dic);

// A copy of the record, made new, that remembers its source ("SourceLink"),
// with the next free number of the source's year for a booking, moved to
// its sorted place and marked as the only marked record. Its index, or -1.
qint64 duplicateBuchung(BuchTable t, qint64 index);

// Gives the records the account as money account (geld) or counter
// account and marks each changed. A record whose other account is that
// account keeps its accounts (a booking from an account to itself moves
// nothing); the number of those is returned.
qsizetype setKontoOfBuchungen(BuchTable t, const QList<qint64> &indexes, qint32 kontoLink, bool geld);

// Marks the records changed, so that they are sent to the other stations again.
void markBuchungenChanged(BuchTable t, const QList<qint64> &indexes);

// One new rule from each booking (last first): booked last on the
// booking's day, with its final day on the booking's day and month in
// 2080, at its sorted place in the rules.
void copyBuchungenToRegeln(const QList<qint64> &indexes);

// Converts the rules kept in the second currency to Euro.
void convertRegelnToEuro(const QList<qint64> &indexes);

} // namespace orv
