#pragma once
// The keys every kind of record shares, named once.

#include <QString>

namespace orv::reckey {

inline const QString kLink = QStringLiteral("Link");       // the record's identity in its list
inline const QString kDeleted = QStringLiteral("Deleted"); // removed, kept until the sync partners know
inline const QString kColor = QStringLiteral("Color");     // the row's text colour
inline const QString kActiv = QStringLiteral("Activ");     // shown (column settings)
inline const QString kMark = QStringLiteral("Mark");       // marked in its list: the list's selection, not content

} // namespace orv::reckey
