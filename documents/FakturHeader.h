#pragma once
// What saving a document's header asks of the store besides the fields:
// the document and invoice numbers must stay unique within their year, and
// the reminder ("RemindTime") lives on as an event of the firm's calendar.
// The header editor asks these before it writes; the output and the
// network receiver keep the reminder event in step too.

#include "core/record/Value.h"
#include "documents/FaktStruct.h"

#include <QString>
#include <optional>

namespace orv {

class ClFaktur;

// The message when another live document of the edited one's numbering
// year (the year its number was given in) holds its document number;
// nothing when the number is 0 or free. `edited` and `editedDic` are the
// record and dictionary as the editor holds them, `index` the record they
// will be written to.
std::optional<QString> duplicateFaktNrMessage(const ClFaktur &store, qint64 index, const FaktStruct &edited,
                                              const Dict &editedDic);

// The same for the invoice number, in the year of the invoice date (the
// credit-note date for a credit note). Credit notes count only with the
// preference "GutschriftRechNr": then their invoice numbers share the
// numbering of the invoices.
std::optional<QString> duplicateRechNrMessage(const ClFaktur &store, qint64 index, const FaktStruct &edited);

// Creates, moves or removes the calendar event of the document's reminder
// ("RemindTime"; the event's identifier stays under "IcalId"), titled by
// the kind's calendar code, the invoice (else document) number and the
// name, in the document's calendar ("calendarName"; "Standard" or none:
// the reminder calendar of the preferences). A new event marks the
// document changed.
void updateFakturReminder(ClFaktur &store, const Dict &faktDic, qint64 index);

} // namespace orv
