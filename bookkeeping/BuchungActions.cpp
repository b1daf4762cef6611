/*
 * Creates and changes records in the one ClBuchung store, for bookings and rules alike, the table
 * being picked by BuchTable. New records come from newBuchung, whose negative index means failure,
 * and are then filled in place through references into the store. Where a record is moved by
 * resortBuchung this comes last, since its index may differ afterwards. saveBuchungDefaults writes
 * the two root entries that newBuchungEntry reads back.
 */
#include "bookkeeping/BuchungActions.h"

#include "bookkeeping/ClRegel.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"

#include <cstring>

namespace orv {

namespace {

const QString kStructDefault = QStringLiteral("BuchStructDefault");
const QString kDicDefault = QStringLiteral("BuchDefault");

// Visits the whole table, so an index that matches no record, such as -1, clears all marks.
void markOnly(BuchTable t, qint64 index)
{
    ClBuchung &s = *ClBuchung::adr4c();
    for (qint64 i = 0, n = s.count(t); i < n; ++i)
        s.buch(i, t).setMark(i == index);
}

} // namespace

qint64 newBuchungEntry(BuchTable t, bool useDefaults)
{
    ClBuchung &s = *ClBuchung::adr4c();
    const QByteArray bytes = s.baseDic().value(kStructDefault).toData();
    qint64 index = -1;
    // Only bytes of exactly the record's size are copied; an entry of another length falls back to
    // the store's own defaults.
    if (useDefaults && bytes.size() == buchfield::kSize) {
        BuchStruct defaults;
        std::memcpy(defaults.bytes(), bytes.constData(), buchfield::kSize);
        defaults.setBit(0);
        index = s.newBuchung(&defaults, dicDic(s.baseDic(), kDicDefault), true, t);
    } else {
        index = s.newBuchung(nullptr, Dict(), true, t);
    }
    // The year comes from the new record's own date, so the number can be chosen only after the
    // record exists. Rules get none.
    if (index >= 0 && t == BuchTable::Buchungen)
        s.buch(index).setBuch_nr(s.nextFreeBuchNr(yearOfDayNumber(s.buch(index).date())));
    return index;
}

void saveBuchungDefaults(const BuchStruct &record, const Dict &dic)
{
    ClBuchung &s = *ClBuchung::adr4c();
    // The keys are removed from a deep copy, so the caller's record keeps its own entries.
    const Dict copy = deepCopyDictionary(dic);
    for (const char *key : {"OpenDialog", "ChangeSet", "SyncArray", "StructIdx", "Link", "Changed", "Deleted"})
        copy.remove(QString::fromLatin1(key));
    s.baseDic().insert(kDicDefault, Value(copy));
    s.baseDic().insert(kStructDefault, Value(QByteArray(record.bytes(), buchfield::kSize)));
    s.setListChanged(true);
}

qint64 duplicateBuchung(BuchTable t, qint64 index)
{
    ClBuchung &s = *ClBuchung::adr4c();
    if (index < 0 || index >= s.count(t))
        return -1;
    // Held by value, because adding a record can move the table and leave a reference dangling.
    const BuchStruct source = s.buch(index, t);
    const Dict sourceDic = s.buchDic(index, t);
    const qint64 copy = s.newBuchung(&source, sourceDic, true, t);
    if (copy < 0)
        return -1;
    BuchStruct &b = s.buch(copy, t);
    b.setMark(false);
    if (t == BuchTable::Buchungen)
        b.setBuch_nr(s.nextFreeBuchNr(yearOfDayNumber(source.date())));
    setDicLong(s.buchDic(copy, t), QStringLiteral("SourceLink"), source.b_link());
    // All writes through b are done by now; from here on only the returned index names the copy.
    const qint64 placed = s.resortBuchung(t, copy);
    markOnly(t, placed);
    return placed;
}

qsizetype setKontoOfBuchungen(BuchTable t, const QList<qint64> &indexes, qint32 kontoLink, bool geld)
{
    ClBuchung &s = *ClBuchung::adr4c();
    qsizetype kept = 0;
    for (const qint64 i : indexes) {
        if (i < 0 || i >= s.count(t))
            continue;
        // A booking from an account to itself moves nothing.
        if (kontoLink != 0 && kontoLink == (geld ? s.buch(i, t).gegenLinkNew() : s.buch(i, t).geldLinkNew())) {
            // With geld and account 7, a booking whose counter account is 7 lands here. Link 0
            // never does, so it can be set on both sides.
            ++kept;
            continue;
        }
        if (geld)
            s.buch(i, t).setGeldLinkNew(kontoLink);
        else
            s.buch(i, t).setGegenLinkNew(kontoLink);
        s.setBuchungChanged(i, t);
    }
    return kept;
}

void markBuchungenChanged(BuchTable t, const QList<qint64> &indexes)
{
    ClBuchung &s = *ClBuchung::adr4c();
    for (const qint64 i : indexes)
        if (i >= 0 && i < s.count(t))
            s.setBuchungChanged(i, t);
}

void copyBuchungenToRegeln(const QList<qint64> &indexes)
{
    ClBuchung &s = *ClBuchung::adr4c();
    for (qsizetype k = indexes.size() - 1; k >= 0; --k) {
        const qint64 i = indexes.at(k);
        if (i < 0 || i >= s.count())
            continue;
        const BuchStruct booking = s.buch(i);
        const qint64 rule = s.newBuchung(&booking, s.buchDic(i), true, BuchTable::Regeln);
        if (rule < 0)
            return;
        BuchStruct &r = s.buch(rule, BuchTable::Regeln);
        r.setMark(false);
        // 2080 is a leap year, so 29 February stays a real date, and its 31 December is day 64649,
        // within the 65535 a booking day can reach.
        const DayNumber day = booking.date();
        setDicLong(s.buchDic(rule, BuchTable::Regeln), QStringLiteral("RegelLastBuchDate"), day);
        // The final day far ahead: the rule books until it is deleted.
        r.setDate(dayNumberOfDate(dateOfDayMonthYear(dayOfDayNumber(day), monthOfDayNumber(day), 2080)));
        s.resortBuchung(BuchTable::Regeln, rule);
    }
    ClRegel::adr4c()->calcDisp(1);
}

void convertRegelnToEuro(const QList<qint64> &indexes)
{
    ClBuchung &s = *ClBuchung::adr4c();
    for (const qint64 i : indexes) {
        if (i < 0 || i >= s.count(BuchTable::Regeln))
            continue;
        BuchStruct &r = s.buch(i, BuchTable::Regeln);
        // The flag keeps an amount from being converted twice, even when an index is listed twice.
        if (r.euro())
            continue;
        r.setWert_brutto(secondToEuro(r.wert_brutto()));
        r.setEuro(true);
        s.setBuchungChanged(i, BuchTable::Regeln);
    }
}

} // namespace orv
