/*
 * Reads and writes the fields of a contact's address entries. Most accessors go through
 * persAdrEntry, which turns an index outside the entries into 0, while the ABID pair checks the
 * index itself and does nothing for a wrong one. Text writes end in setAdrEntryValue, which
 * reports whether the stored text changed. The setters write through the Dict they get back, so
 * they rely on it being a handle to the stored entry and not a copy.
 */
#include "contacts/PersonAccessors.h"

#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"

namespace orv {

// Splits at the first "<": "Muster<Eva" gives "Eva Muster", "Muster<" gives "Muster".
QString nameFirstLast(const QString &stored)
{
    const qsizetype lt = stored.indexOf(u'<');
    if (lt < 0)
        return stored;
    const QString first = stored.mid(lt + 1);
    const QString last = stored.left(lt);
    if (first.isEmpty())
        return last;
    return first + u' ' + last;
}

// A first name of blanks counts as none here, although nameFirstLast tests for an empty one
// without trimming.
bool nameHasFirstName(const QString &stored)
{
    const qsizetype lt = stored.indexOf(u'<');
    return lt >= 0 && !QStringView(stored).mid(lt + 1).trimmed().isEmpty();
}

// The second line counts only when the first is blank: a company in line one with "Muster<Eva" in
// line two is still a firm.
bool entryNamesPerson(const Dict &entry)
{
    const QString name1 = dicString(entry, adrkey::kName1);
    return nameHasFirstName(name1) || (name1.trimmed().isEmpty() && nameHasFirstName(dicString(entry, adrkey::kName2)));
}

Array persAdrArray(const Dict &person) { return PersonView(person).adrArray(); }

Dict persAdrEntry(const Dict &person, qsizetype index)
{
    const Array entries = persAdrArray(person);
    if (index < 0 || index >= entries.count())
        index = 0;
    return entries.at(index).toDict();
}

QString getPersAdrValue(const Dict &person, const QString &key, qsizetype index)
{
    return dicString(persAdrEntry(person, index), key);
}

bool hasPersAdrKey(const Dict &person, qsizetype index, const QString &key)
{
    return dicHas(persAdrEntry(person, index), key);
}

qint64 getPersAdrLong(const Dict &person, qsizetype index, const QString &key)
{
    return dicLong(persAdrEntry(person, index), key);
}

void setPersAdrLong(const Dict &person, qsizetype index, const QString &key, qint64 value)
{
    setDicLong(persAdrEntry(person, index), key, value);
}

QString getPersPlzOrt(const Dict &person, qsizetype index)
{
    const Dict e = persAdrEntry(person, index);
    return dicString(e, adrkey::kPLZ) + u' ' + dicString(e, adrkey::kOrt);
}

// An absent key gives nullopt, so callers can tell "no birthday" from a date.
std::optional<Date> getPersGeburtstag(const Dict &person, qsizetype index)
{
    const Dict e = persAdrEntry(person, index);
    if (!dicHas(e, adrkey::kGeburtstag))
        return std::nullopt;
    return dicDate(e, adrkey::kGeburtstag);
}

namespace {
// Stations below 2 share the plain key; station 3 uses "ABID3". The preference is read at each
// call, so reading and storing follow the same station number.
QString stationABIDKey()
{
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0);
    return station < 2 ? QStringLiteral("ABID") : fmt("ABID%ld", station);
}
} // namespace

// No fallback to entry 0 here: it would hand out the id of a different entry.
QString getPersABID(const Dict &person, qsizetype index)
{
    const Array entries = persAdrArray(person);
    if (index < 0 || index >= entries.count())
        return {};
    return dicString(entries.at(index).toDict(), stationABIDKey());
}

// A fallback to entry 0 would overwrite the id of the billing entry.
void setPersABID(const Dict &person, qsizetype index, const QString &id)
{
    const Array entries = persAdrArray(person);
    if (index < 0 || index >= entries.count())
        return;
    setDicStr(entries.at(index).toDict(), stationABIDKey(), id);
}

bool setPersAdrValue(const Dict &person, qsizetype index, const QString &key, const QString &text)
{
    return setAdrEntryValue(persAdrEntry(person, index), key, text);
}

bool setAdrEntryValue(const Dict &entry, const QString &key, const QString &text)
{
    if (!entry)
        return false;
    // A dictionary holds no null value: a null one says the key is absent,
    // without asking a second time before removing it.
    const Value before = entry.value(key);
    const QString old = before.toString();
    if (text.isEmpty()) {
        // A key that holds an empty text is removed as well, but the result is false, because
        // absent and empty count as the same.
        if (!before.isNull())
            entry.remove(key);
        return !old.isEmpty();
    }
    // What setDicText stores, compared without reading it back.
    QString now = oneLineText(text);
    // Compared before the insert, which moves the text out of "now".
    const bool changed = now != old;
    entry.insert(key, Value(std::move(now)));
    return changed;
}

// With duplicate Links the first entry wins. The default comes back as given, without a range
// check, so a caller can pass -1 to detect a miss.
qsizetype persAdrIdxForLink(const Dict &person, qint64 entryLink, qsizetype defaultIdx)
{
    const QList<Value> &entries = persAdrArray(person).items();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (dicLong(entries.at(i).toDict(), reckey::kLink) == entryLink)
            return i;
    return defaultIdx;
}

// Both the result and *index matter afterwards, since the index belongs to the returned contact.
// Entry 0 is not followed to another contact. When the number in "PersAltKdNr" finds nobody, the
// given contact and its index stay in use.
Dict getPersAdrDic(const Dict &person, qsizetype *index)
{
    const Array entries = persAdrArray(person);
    if (*index < 0 || *index >= entries.count())
        *index = 0;
    if (*index >= 1) {
        const QString other = dicString(entries.at(*index).toDict(), QStringLiteral("PersAltKdNr"));
        if (!other.isEmpty()) {
            if (const Dict found = findPersByNr(other, Dict())) {
                *index = 0;
                return found;
            }
        }
    }
    return person;
}

// The table starts at status -2, hence the offset of 2: -1 reads texts[1], 8 reads texts[10]. A
// new status needs its text at the matching place and a wider range check; values outside -2 to 13
// are reported as a damaged record.
QString contactStatusText(qint64 status)
{
    static const char *const texts[] = {
        "",         "Interessent", "Angebot", "Auftrag",        "Bestätigung", "Lieferschein",
        "Rechnung", "Erinnerung",  "Mahnung", "Letzte Mahnung", "Gesperrt"};
    if (status >= -2 && status <= 8)
        return QString::fromUtf8(texts[status + 2]);
    if (status >= 9 && status <= 13)
        return {};
    return QStringLiteral("Datensatz defekt");
}

} // namespace orv
