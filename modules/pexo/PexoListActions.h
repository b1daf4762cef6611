#pragma once
// The bicycle-trade list's work without a window: which bookings each of
// the four filters shows (rows written into the records' display slots),
// the due test, the search, the member gesture and the flag actions on the
// marked bookings. The list window calls them; tests run them on a store.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv {

class ClPexo;
class PexoStruct;

enum PexoFilter : qint64 {
    kPexoFilterAll = 0,     // all (done ones only with the switch)
    kPexoFilterCurrent = 1, // the current member or supplier
    kPexoFilterZelm = 2,    // association members
    kPexoFilterChanged = 3, // changed, done or not
};

struct PexoListQuery {
    qint64 filter = kPexoFilterAll;
    QString search;
    qint64 searchNumber = 0;
    bool faellig = false; // the due check box
};

// Whether the booking passes the due test (everything passes while the
// box is off): open and value date before today + 5 days, or without value
// date invoiced before today + 10 days.
bool pexoFaellig(const PexoStruct &r, bool dueBoxOn);
// The search word test: a word in the member's name, place, remark, member
// or supplier number or the manufacturer's invoice number; else the search
// number against the member's number at the supplier or the settlement number.
bool pexoMatchesWord(const PexoStruct &r, const Dict &d, const QString &word, qint64 number);
// Writes the shown rows into the display slots; their number.
qint64 calcPexoRows(ClPexo &store, const PexoListQuery &query);

// The member gesture: marks the open bookings of the member without
// settlement number, unmarks every other booking, and makes the member
// the current number of filter 1.
void markOpenOfMember(ClPexo &store, const QString &kundNr);

// The flag actions on the given bookings; the store is marked changed.
void setPexoFlag(ClPexo &store, const QList<qint64> &indexes, quint16 flag);
// The open ones among them become paid, put into DTAUS on the day.
void setDtausDatumKundeGezahlt(ClPexo &store, const QList<qint64> &indexes, DayNumber day);
// With a day: those without supplier payment get it, and the supplier
// contact ("PexoLiefNr") adds the discounted amount to its "Gewinn" and
// takes the invoice date as "LastBuy". Without a day: the payment goes.
void setLieferantBezahlt(ClPexo &store, const QList<qint64> &indexes, std::optional<DayNumber> day);

} // namespace orv
