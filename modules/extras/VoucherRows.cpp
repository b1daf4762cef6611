/*
 * Chooses the row codes of one travel voucher, in print order, from what the booked line and its
 * supplier have filled in. Nothing is drawn here: the caller gets the list, with #J1 and #Z marked
 * as not required.
 */
#include "modules/extras/VoucherRows.h"

#include "contacts/PersonAccessors.h"
#include "core/record/Accessors.h"
#include "documents/FormArtklDic.h"

namespace orv {

QList<VoucherRow> voucherRows(const Dict &line, const Dict &supplier)
{
    QList<VoucherRow> rows{{QStringLiteral("#K")}, {QStringLiteral("#A1")}};
    rows.append({dicLongLong(line, line::kAnzahl) != 0 ? QStringLiteral("#B1") : QStringLiteral("#B2")});
    rows.append({QStringLiteral("#C1")});
    if (dicLong(line, vostek::kExtras) != vostek::kNoExtras)
        rows.append({QStringLiteral("#C2")});
    // Both texts give #D1 and #E1, a departure alone #D2. Without a departure, #D3 appears when
    // the supplier has a street, followed by #E1 if there is an arrival.
    const bool departure = !dicString(line, vostek::kAbfahrt).isEmpty();
    const bool arrival = !dicString(line, vostek::kAnkunft).isEmpty();
    if (departure && arrival)
        rows.append({QStringLiteral("#D1")});
    else if (departure)
        rows.append({QStringLiteral("#D2")});
    else if (supplier && !getPersStrasse(supplier, 0).isEmpty())
        rows.append({QStringLiteral("#D3")});
    if (arrival)
        rows.append({QStringLiteral("#E1")});
    for (const char *code : {"#F1", "#G1", "#H1", "#I1"})
        rows.append({QString::fromLatin1(code)});
    if (!dicString(line, vostek::kDiverses).isEmpty())
        rows.append({QStringLiteral("#J1"), false});
    rows.append({QStringLiteral("#Z"), false});
    return rows;
}

} // namespace orv
