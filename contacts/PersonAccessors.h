#pragma once
// The field accessors of contacts (`PersonRecord`) and their address
// entries (`PersAdrEntry`: 0 billing, 1 delivery, from 2 the contact
// persons). Documents, output, articles and bookkeeping read contacts only
// through these. They never fail: an entry index outside the entries reads
// entry 0, an absent text reads empty.

#include "contacts/PersonView.h"
#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QString>
#include <optional>

namespace orv {

// Names are stored as "last<first"; shown as "first last", the last name
// alone when the first is empty, and a text without "<" unchanged.
QString nameFirstLast(const QString &stored);
// Whether a stored name holds a first name ("last<first" with a first).
bool nameHasFirstName(const QString &stored);
// Whether the entry names a person rather than a firm: its first name line
// holds a first name, or the line is empty (no company) and the second
// line holds one.
bool entryNamesPerson(const Dict &entry);

// The contact's address entries (a null array for no contact).
Array persAdrArray(const Dict &person);
// The entry at the index; an index outside the entries gives entry 0.
Dict persAdrEntry(const Dict &person, qsizetype index);

QString getPersAdrValue(const Dict &person, const QString &key, qsizetype index);
bool hasPersAdrKey(const Dict &person, qsizetype index, const QString &key);
qint64 getPersAdrLong(const Dict &person, qsizetype index, const QString &key);
void setPersAdrLong(const Dict &person, qsizetype index, const QString &key, qint64 value);

inline QString getPersTitel(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kTitel, i); }
inline QString getPersTelefon(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kTelefon, i); }
inline QString getPersFax(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kFax, i); }
inline QString getPersMobil(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kMobil, i); }
inline QString getPersPrivat(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kPrivat, i); }
inline QString getPersLand(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kLand, i); }
inline QString getPersPLZ(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kPLZ, i); }
inline QString getPersOrt(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kOrt, i); }
inline QString getPersStrasse(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kStrasse, i); }
inline QString getPersAnrede(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kAnrede, i); }
inline QString getPersIhrZeichen(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kIhrZeichen, i); }
inline QString getPersName1Raw(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kName1, i); }
inline QString getPersName2Raw(const Dict &p, qsizetype i) { return getPersAdrValue(p, adrkey::kName2, i); }
inline QString getPersName1(const Dict &p, qsizetype i) { return nameFirstLast(getPersName1Raw(p, i)); }
inline QString getPersName2(const Dict &p, qsizetype i) { return nameFirstLast(getPersName2Raw(p, i)); }
QString getPersPlzOrt(const Dict &person, qsizetype index);
std::optional<Date> getPersGeburtstag(const Dict &person, qsizetype index);

// The entry's address-book id for this station ("ABID" on stations 0 and
// 1, "ABID<n>" on client n); a null text when the index lies outside.
QString getPersABID(const Dict &person, qsizetype index);
// Stores the id under this station's key; an index outside the entries is
// ignored, an empty id removes the key.
void setPersABID(const Dict &person, qsizetype index, const QString &id);
// Stores a text into the entry (an index outside the entries: entry 0) in
// the one-line form, an empty text removing the key; true when it changed
// (an absent value counts as empty).
bool setPersAdrValue(const Dict &person, qsizetype index, const QString &key, const QString &text);
// The same into an entry already at hand (false for a null entry).
bool setAdrEntryValue(const Dict &entry, const QString &key, const QString &text);

// The index of the first entry with that entry Link, else the default.
qsizetype persAdrIdxForLink(const Dict &person, qint64 entryLink, qsizetype defaultIdx);

// The contact whose entry stands at *index: an entry from 1 on that names
// another contact by "PersAltKdNr" gives that contact (and *index 0); an
// index outside the entries becomes 0.
Dict getPersAdrDic(const Dict &person, qsizetype *index);

// The name of a contact's status ("RechStatus": -1 "Interessent" to 8
// "Gesperrt"); empty for -2 (none) and the kinds 9 to 13.
QString contactStatusText(qint64 status);

} // namespace orv
