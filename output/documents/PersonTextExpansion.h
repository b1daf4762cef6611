#pragma once
// The placeholders of a contact's text expanded for one of its address
// entries: the salutation written by "Erzeugen" ("Sehr geehrte Frau
// <KNACHNAME>," gives "Sehr geehrte Frau Meier,"). The start-up hands it
// to the contact store as its expandText hook.

#include "core/record/Value.h"

#include <QString>

namespace orv {

struct OutputState;

QString expandPersonText(const QString &text, const Dict &person, qint64 entryLink);

// The text placed as a row of a print format in the default face, its
// placeholders filled from the context of o (the document texts use it too).
QString expandInDefaultFace(OutputState &o, const QString &text);

} // namespace orv
