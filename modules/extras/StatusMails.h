#pragma once
// The eight e-mail templates with which a print shop tells its customer
// the state of an order (quote, quote reminder, order confirmation,
// payment, approval sample, production approval, use of the customer's
// files, file approval). They live in "WetlinEmailArray" of the document
// file and travel to the other stations like the other small lists.

#include "core/record/Value.h"
#include "documents/StatusMailTitles.h"

#include <QString>

namespace orv {

class ClFaktur;

inline constexpr int kStatusMailTemplates = kStatusMailCount;
inline constexpr int kStatusMailFileUse = 6; // also sets the customer's "Dateinutzung"

// The quote and its reminder carry the document's PDF.
inline bool statusMailAttachesPdf(int index) { return index == 0 || index == 1; }

// The templates (created in the root when absent).
Array statusMailTemplates(ClFaktur &store);
// The live template that serves the index (its key "StatusMailNr", the
// index + 1), whatever its place in the list: deleting or moving another
// template changes nothing. None when no template serves it.
Dict statusMailTemplate(ClFaktur &store, int index);
// The name a template of that index is given when it is made.
QString statusMailDefaultName(int index);
// The template of the index, made with its default name when none
// serves it.
Dict ensureStatusMailTemplate(ClFaktur &store, int index);
// Stores subject and text (empty ones remove their keys), stamps the
// change and marks the template for the other stations and the document
// file as changed.
void storeStatusMailTemplate(ClFaktur &store, const Dict &mailTemplate, const QString &subject, const QString &text);

} // namespace orv
