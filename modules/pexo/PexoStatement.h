#pragma once
// The member statements of the bicycle-trade module ("Abrechnungsübersicht"):
// the rows of the format "Formate/Pexo/Für Kunden.Form" for the marked
// bookings of one member (all suppliers, or one), with a settlement number
// drawn for the settled part and the announced bookings whose value date
// is still to come; and the module's placeholders ("<V…") for the output
// engine. Drawing writes nothing back: the caller does that once the
// statement was printed, saved or handed to the mail program.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace orv {

class ClPexo;
struct OutputState;

// The format file in the data folder.
QString pexoStatementPath();
// 1 + the highest settlement number of the bookings invoiced in the day's year.
qint32 nextSettlementNumber(const ClPexo &store, DayNumber day);
// The suppliers of the member's marked bookings, in the order first met,
// with the number of bookings of each.
QList<QPair<QString, int>> pexoSupplierList(const ClPexo &store, const QString &kundNr);

// One drawn statement.
struct PexoStatement {
    qint32 settlementNumber = -1; // -1: no settled part
    bool repeat = false;          // the bookings were settled before: nothing is written back
    QList<qint64> settled;        // the settled part, in placing order
    QList<qint64> announced;      // bookings with a value date still to come
    DayNumber printDate = 0;
};

// Places the statement of the member's marked bookings (of the supplier
// when given; its announcement then shows the coming bookings of every
// supplier, as long as that supplier has one) into o; nothing when it
// stopped (the message was shown). A format without the supplier sum row
// "#SU" is reported once and the statement goes on.
std::optional<PexoStatement> drawListe(OutputState &o, ClPexo &store, const Dict &member, const QString &kundNr,
                                       const QString &liefNr);
// Writes a statement back once it went out: the settled bookings get
// their number and print date and add to the member's "Gewinn"; announced
// ones are marked printed.
void writeBackStatement(ClPexo &store, const PexoStatement &statement, const Dict &member);

// The module's placeholder provider, joined to the engine's providers,
// and its list window known to the list output.
void installPexoProviders();

} // namespace orv
