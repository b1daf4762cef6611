#pragma once
// A document whose e-invoice (XML) was written to a file has left the
// program as much as a printed one, even when it was not printed, mailed
// or booked: it keeps the mark "XRechWritten" in its dictionary, which a
// copy does not take along. Set by the document window's "Als XML
// (XRechnung) sichern" and by the output that writes the XML beside the
// PDF; read where an issued document must keep its totals.

#include <QtGlobal>

namespace orv {

class ClFaktur;

void markXRechWritten(ClFaktur &store, qint64 fPos);

} // namespace orv
