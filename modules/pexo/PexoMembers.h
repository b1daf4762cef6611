#pragma once
// What the bicycle-trade module reads of the contacts: the member and the
// supplier of a booking by their numbers, a member's groups by name, and
// the supplier display names kept as settings.

#include "core/record/Value.h"

#include <QString>

namespace orv {

inline constexpr const char *kPexoGroupSeparat = "Separater Einzug";
inline constexpr const char *kPexoGroupEinzel = "Einzelabrechnung/Lieferant";

// The contact whose "Nr" is the number (not deleted), or null.
Dict pexoContact(const QString &nr);
// Whether the contact belongs to the contact group of that name (any case).
bool isInPexoGroup(const Dict &person, const QString &groupName);
// The first contact not deleted whose integer key holds the value, or null.
Dict pexoContactByKey(const QString &key, qint64 value);
// The supplier's display name: the setting "PexoLieferantName<nr>", else
// the number itself.
QString pexoLieferantName(const QString &liefNr);

} // namespace orv
