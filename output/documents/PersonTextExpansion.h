#pragma once
// The placeholders of a contact's text expanded for one of its address
// entries: the salutation written by "Erzeugen" ("Sehr geehrte Frau
// <KNACHNAME>," gives "Sehr geehrte Frau Meier,"). The start-up hands it
// to the contact store as its expandText hook.

#include "core/record/Value.h"

#include <QString>

namespace orv {

QString expandPersonText(const QString &text, const Dict &person, qint64 entryLink);

} // namespace orv
