#pragma once
// What the documents read of the contact store: a contact by Link, its
// address entries, its payment method and the contact groups. Plain
// functions over the contact store's root, so that the documents need no
// contact window.

#include "core/record/Value.h"

#include <QString>

namespace orv::faktcontacts {

inline constexpr qint64 kGroupKunde = 1;
inline constexpr qint64 kGroupLieferant = 2;

// The contact with the Link, or none.
Dict persDicForLink(qint64 link);
// The payment method with the Link, else the first one not deleted, else none.
Dict getZahlartForLink(qint64 link);
// The contact's address entry (0 billing, 1 delivery); none when missing.
Dict persAdrEntry(const Dict &person, int entry);
// Display name of an address entry: "Müller<Hans" reads "Hans Müller".
QString getPersName1(const Dict &person, int entry);
QString getPersIhrZeichen(const Dict &person, int entry);
// The contact groups shared by contacts and documents.
Array personGroupArray();

} // namespace orv::faktcontacts
