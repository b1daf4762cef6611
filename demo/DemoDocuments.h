#pragma once
// The demo documents of a new firm: each JSON entry becomes a document of
// the store with its kind, date, numbers, contact, totals and dictionary.

#include "core/record/Value.h"

#include <QJsonArray>
#include <QJsonValue>

namespace orv {

// The record value of a JSON value (whole numbers become integers; an
// array under a key ending in "IdxSet" an index set).
Value fromJson(const QJsonValue &v);

// Entries: {"Art", "Datum" (yyyy-MM-dd), "Nr", "RechNr", "PersLink",
// "Netto", "Brutto", "Felder": the document's dictionary}. False when a
// document could not be made.
bool addDemoDocuments(const QJsonArray &entries);

} // namespace orv
