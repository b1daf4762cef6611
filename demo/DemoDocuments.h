#pragma once
// The demo documents of a new firm: each JSON entry becomes a document of
// the store with its kind, date, numbers, contact and dictionary; its
// totals are computed from its lines as every document's are.

#include "core/record/Value.h"

#include <QJsonArray>
#include <QJsonValue>

namespace orv {

// The record value of a JSON value (whole numbers become integers; an
// array under a key ending in "IdxSet" an index set).
Value fromJson(const QJsonValue &v);

// Entries: {"Art", "Datum" (yyyy-MM-dd), "Nr", "RechNr", "PersLink",
// "Felder": the document's dictionary}. Needs the firm's VAT table set.
// False when a document could not be made.
bool addDemoDocuments(const QJsonArray &entries);

} // namespace orv
