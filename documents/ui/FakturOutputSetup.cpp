#include "documents/ui/FakturOutputSetup.h"

#include "bookkeeping/FakturBooking.h"
#include "documents/ClFaktur.h"
#include "documents/ui/FakturOutput.h"
#include "output/documents/DocumentRows.h"
#include "output/documents/FormularFormats.h"
#include "output/documents/MailSubjectRow.h"

namespace orv {

void installFakturOutput()
{
    FakturOutputHooks &hooks = fakturOutputHooks();
    hooks.buildRows = [](OutputState &o, qint64 fPos) { return buildDocumentRows(o, fPos); };
    // A format's "#H" row is the subject of the document's mail.
    hooks.subjectRow = [](OutputState &o, qint64 fPos) { return mailSubjectRow(o, fPos); };
    hooks.letterheads = [](qint64 fPos) {
        return Letterheads{formatGraphicPaths(fPos, 0), formatGraphicPaths(fPos, 1)};
    };
    // Booking at output ("SofortBuchen" 1) into the firm's journal.
    hooks.bookFaktur = [](qint64 fPos) { bookFaktur(*ClFaktur::adr4c(), fPos, false); };
    hooks.bookZahlung = [](qint64 fPos) { bookZahlung(*ClFaktur::adr4c(), fPos, false); };
}

} // namespace orv
