#pragma once
// The export files of the bicycle-trade module, as texts the list window
// writes: the turnover per supplier and member for a period (one file per
// supplier), the table of the marked bookings for a spreadsheet, and the
// file for the DZB clearing bank.

#include "core/time/TimeBase.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

class ClPexo;

// The suppliers a turnover file is written for, in order.
QStringList pexoUmsatzSuppliers();
// The turnover of the supplier's bookings invoiced in [from, to] per member
// contact (in contact-store order), net of cash discount and VAT;
// tab-separated, CR LF.
QString pexoUmsatzText(const ClPexo &store, const QString &liefNr, DayNumber from, DayNumber to);
// The bookings as a spreadsheet table; tab-separated, CR.
QString pexoExcelText(const ClPexo &store, const QList<qint64> &indexes);
// The bookings for the DZB clearing bank; tab-separated, LF.
QString pexoDzbText(const ClPexo &store, const QList<qint64> &indexes);
// The bookings remember the day of their DZB export.
void markDzbExported(ClPexo &store, const QList<qint64> &indexes, DayNumber day);

} // namespace orv
