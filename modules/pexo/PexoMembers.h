#pragma once
// What the bicycle-trade module reads of the contacts: the member and the
// supplier of a booking by their numbers, a member's groups by name, and
// the supplier display names kept as settings.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// What the module keeps on a contact: the member number at the dealers'
// association (plain text, copied to the member's bookings) and the
// dealer's numbers at its suppliers (1 and 2 whole numbers, 3 to 5 texts).
namespace pexokey {
inline const QString kVerbandNr = QStringLiteral("PexoVerbandNr");
inline const QString kLiefKdNr1 = QStringLiteral("PexoLiefKdNr1");
inline const QString kLiefKdNr2 = QStringLiteral("PexoLiefKdNr2");
inline const QString kLiefKdNr3 = QStringLiteral("PexoLiefKdNr3");
inline const QString kLiefKdNr4 = QStringLiteral("PexoLiefKdNr4");
inline const QString kLiefKdNr5 = QStringLiteral("PexoLiefKdNr5");
} // namespace pexokey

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
