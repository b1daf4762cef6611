#pragma once
// Small texts the contact and article placeholders share: the names of a
// record's groups, the ISO alpha-3 code of a country name and a picture as
// PNG bytes.

#include "core/record/Value.h"

#include <QByteArray>
#include <QString>

namespace orv {

// The names of the groups (of the list) whose Links are in the record's
// "GroupIdxSet", ", " separated; deleted, nameless and unsynchronised
// groups are left out.
QString groupNamesPlain(const Array &groups, const Dict &record);

// "DEU" for "Deutschland" or "Germany" and the like; the name itself when
// it is a code already; empty when unknown.
QString countryFromName(const QString &name);

// The record's picture as PNG bytes; empty without one.
QByteArray pictureBytes(const Dict &record, int kind, qint64 link, qint64 index);

} // namespace orv
