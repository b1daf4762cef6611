/*
 * Picks the bookings the list shows and sets flags on chosen ones. calcPexoRows puts each booking
 * through the filter, then pexoFaellig, then pexoMatchesWord for each search word, and writes the
 * index of a booking that passes into the next display slot. The current-number filter compares
 * with pexoSelKundNr, which markOpenOfMember sets. The flag actions take indexes into the store,
 * not row numbers, so a row must first be translated through its display slot.
 */
#include "modules/pexo/PexoListActions.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoMembers.h"

namespace orv {

bool pexoFaellig(const PexoStruct &r, bool dueBoxOn)
{
    if (!dueBoxOn)
        return true;
    if (r.kunde_bezahlt())
        return false;
    const qint64 today = g.date;
    // Both limits are exclusive: with today = 1000 a value date of 1004 passes and 1005 does not.
    // The invoice date counts only when the value date is 0, and then 1009 is the last day that
    // passes.
    if (r.valuta_date() != 0)
        return r.valuta_date() < today + 5;
    return r.rech_date() < today + 10;
}

bool pexoMatchesWord(const PexoStruct &r, const Dict &d, const QString &word, qint64 number)
{
    if (word.isEmpty())
        return true;
    for (const char *key : {"PexoName", "PexoOrt", "PexoBemerk", "PexoKundNr", "PexoLiefNr", "PexoHerstRechNr"})
        if (dicString(d, QString::fromLatin1(key)).contains(word, Qt::CaseInsensitive))
            return true;
    return number != 0 && (number == r.herst_kd_nr() || number == r.rech_nr());
}

qint64 calcPexoRows(ClPexo &store, const PexoListQuery &query)
{
    const QStringList words = query.search.split(u' ', Qt::SkipEmptyParts);
    const qint64 n = store.count();
    for (qint64 i = 0; i < n; ++i)
        setDicLong(store.pexoDic(i), QStringLiteral("StructIdx"), i);
    qint64 rows = 0;
    for (qint64 i = 0; i < n; ++i) {
        const PexoStruct &r = store.rec(i);
        const Dict d = store.pexoDic(i);
        const bool doneShown = !pexoIsDone(r) || store.showErledigte;
        bool passes = false;
        switch (query.filter) {
        case kPexoFilterAll: passes = doneShown; break;
        case kPexoFilterCurrent:
            passes = doneShown && (dicString(d, QStringLiteral("PexoKundNr")) == store.pexoSelKundNr ||
                                   dicString(d, QStringLiteral("PexoLiefNr")) == store.pexoSelKundNr);
            break;
        case kPexoFilterZelm: passes = doneShown && !dicString(d, QStringLiteral("PexoZelm")).isEmpty(); break;
        // Unlike the other filters this one ignores doneShown, so a changed booking stays visible
        // after it is done.
        case kPexoFilterChanged: passes = dicBool(d, QStringLiteral("Changed")); break;
        default: break;
        }
        if (!passes || !pexoFaellig(r, query.faellig))
            continue;
        bool found = true;
        // Every word must match, each in a field of its own if need be. A hit on searchNumber
        // satisfies all words at once, but without any word the number is not tested.
        for (const QString &w : words)
            found = found && pexoMatchesWord(r, d, w, query.searchNumber);
        // The slot belongs to the row, not to the record that carries it: if only bookings 1 and 3
        // pass, record 0 holds 1, record 1 holds 3 and the result is 2. Slots from the returned
        // number on keep old values and must not be read.
        if (found)
            store.rec(rows++).setDisp(qint32(i));
    }
    return rows;
}

void markOpenOfMember(ClPexo &store, const QString &kundNr)
{
    store.pexoSelKundNr = kundNr;
    for (qint64 i = 0, n = store.count(); i < n; ++i) {
        PexoStruct &r = store.rec(i);
        r.setMark(pexoIsOpen(r) && r.rech_nr() == 0 &&
                  dicString(store.pexoDic(i), QStringLiteral("PexoKundNr")) == kundNr);
    }
}

void setPexoFlag(ClPexo &store, const QList<qint64> &indexes, quint16 flag)
{
    for (const qint64 i : indexes)
        store.rec(i).setFlag(flag, true);
    store.setListChanged(true);
}

void setDtausDatumKundeGezahlt(ClPexo &store, const QList<qint64> &indexes, DayNumber day)
{
    for (const qint64 i : indexes) {
        PexoStruct &r = store.rec(i);
        if (!pexoIsOpen(r))
            continue;
        r.setFlag(kPexoKundeBezahlt, true);
        r.setFlag(kPexoDtaus, true);
        r.setDtaus_date(day);
    }
    store.setListChanged(true);
}

void setLieferantBezahlt(ClPexo &store, const QList<qint64> &indexes, std::optional<DayNumber> day)
{
    const QString key = QStringLiteral("PexoLiefBezahltDate");
    for (const qint64 i : indexes) {
        PexoStruct &r = store.rec(i);
        const Dict d = store.pexoDic(i);
        if (!day) {
            d.remove(key);
            r.setFlag(kPexoLiefBezahlt, false);
            continue;
        }
        // Skipping a paid booking keeps its first payment date and stops its amount from being
        // added to the supplier twice.
        if (r.lief_bezahlt())
            continue;
        setDicDate(d, key, dateOfDayNumber(*day));
        r.setFlag(kPexoLiefBezahlt, true);
        if (const Dict supplier = pexoContact(dicString(d, QStringLiteral("PexoLiefNr")))) {
            PersonView(supplier).addGewinn(pexoDiscounted(r));
            PersonView(supplier).setLastBuy(r.rech_date());
            ClPerson::adr4c()->setChanged(supplier);
        }
    }
    store.setListChanged(true);
}

} // namespace orv
