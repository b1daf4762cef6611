/*
 * Sorts contacts by a column key in three steps. persSortKind chooses how the column compares,
 * persSortValue pulls the matching number, date or text out of a contact, and
 * comparePersSortValues orders two such values. The kind has to be the same in all three steps,
 * because it decides which field of the value is filled and read. Equal values fall back to the
 * "LastPos" stored on the contact.
 */
#include "contacts/PersonCompare.h"
#include "core/text/GermanOrder.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonNumbers.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/time/TimeBase.h"
#include "framework/GroupFunctions.h"

#include <QHash>
#include <limits>

namespace orv {

namespace {

// The record key behind an integer column.
const QHash<QString, QString> &integerKeys()
{
    // Column keys and record keys differ in places: "Status", "R-Datum" and "Zahlart" read other
    // fields. A column entered here becomes an integer column in persSortKind and persSortValue
    // alike.
    static const QHash<QString, QString> keys{
        {QStringLiteral("Link"), reckey::kLink},
        {QStringLiteral("Status"), perskey::kRechStatus},
        {perskey::kUmsatz, perskey::kUmsatz},
        {perskey::kGewinn, perskey::kGewinn},
        {perskey::kKaeufe, perskey::kKaeufe},
        {QStringLiteral("DataSize"), QStringLiteral("DataSize")},
        {perskey::kMitarbeiter, perskey::kMitarbeiter},
        {QStringLiteral("R-Datum"), perskey::kLastBuy},
        {QStringLiteral("Zahlart"), perskey::kZahlartLink},
    };
    return keys;
}

const QHash<QString, QString> &dateKeys()
{
    static const QHash<QString, QString> keys{{QStringLiteral("ChangeTime"), QStringLiteral("ChangeTime")},
                                              {QStringLiteral("CreateTime"), QStringLiteral("CreateTime")},
                                              {QStringLiteral("Remind"), QStringLiteral("RemindTime")}};
    return keys;
}

// These texts lie in address entry 0; the remarks, also sorted as text, lie on the contact itself.
bool isEntryTextKey(const QString &key)
{
    static const QSet<QString> keys{adrkey::kTitel,   adrkey::kName1, adrkey::kName2,   adrkey::kLand,
                                    adrkey::kPLZ,     adrkey::kOrt,   adrkey::kStrasse, adrkey::kEMail,
                                    adrkey::kTelefon, adrkey::kFax,   adrkey::kMobil};
    return keys.contains(key);
}

// Compares instead of subtracting, so large numbers cannot overflow and two infinite dates count
// as equal.
template <typename T> int order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

// The birthday column has two kinds: with g.optionKey set it sorts by the full date, otherwise by
// month and day as an integer. The kind therefore depends on the moment of the call and should be
// determined once for a whole sort. An unknown key gives None, which leaves the order to
// "LastPos".
PersSortKind persSortKind(const QString &key)
{
    if (integerKeys().contains(key) || key == QLatin1String("Gruppe") || key == QLatin1String("Image") ||
        (key == adrkey::kGeburtstag && !g.optionKey))
        return PersSortKind::Integer;
    if (dateKeys().contains(key) || key == adrkey::kGeburtstag)
        return PersSortKind::Date;
    if (key == perskey::kNr)
        return PersSortKind::Nr;
    if (isEntryTextKey(key) || key == perskey::kBemerk1 || key == perskey::kBemerk2)
        return PersSortKind::Text;
    return PersSortKind::None;
}

PersSortValue persSortValue(const Dict &person, const QString &key, PersSortKind kind, const Array &groups)
{
    PersSortValue v;
    v.lastPos = dicLong(person, QStringLiteral("LastPos"));
    switch (kind) {
    case PersSortKind::None: break;
    case PersSortKind::Integer:
        if (const auto it = integerKeys().constFind(key); it != integerKeys().cend()) {
            v.number = dicLongLong(person, *it);
        } else if (key == QLatin1String("Gruppe")) {
            // The group value is calculated once and kept in the contact, so sorting writes to the
            // record here. While the key exists it is used as it stands; whoever changes the
            // contact's groups has to remove it for the new groups to count.
            const QString words = QStringLiteral("GroupSortWords");
            if (!dicHas(person, words))
                setDicLong(person, words,
                           calcGroupSortWords(groups, dicObject(person, perskey::kGroupIdxSet).toIndexSet()));
            v.number = dicLongLong(person, words);
        } else if (key == QLatin1String("Image")) {
            const Dict e = persAdrEntry(person, 0);
            v.number = dicHas(e, QStringLiteral("Image")) || dicBool(e, QStringLiteral("PicOnDisk")) ? 1 : 0;
        } else if (const std::optional<Date> birthday = getPersGeburtstag(person, 0)) {
            const DayNumber day = dayNumberOfDate(*birthday);
            // The year is left out. Month times 31 plus day keeps the calendar order, as no month
            // has more than 31 days: 31 January gives 31 + 31 + 365 = 427, 1 February 62 + 1 + 365
            // = 428.
            v.number = monthOfDayNumber(day) * 31 + dayOfDayNumber(day) + 365;
        }
        break;
    case PersSortKind::Date: {
        std::optional<Date> date;
        if (key == adrkey::kGeburtstag)
            date = getPersGeburtstag(person, 0);
        else if (const QString k = dateKeys().value(key); dicHas(person, k))
            date = dicDate(person, k);
        // A contact without the date sorts before all dated ones when ascending and after them
        // when descending.
        v.date = date ? date->secs : -std::numeric_limits<double>::infinity();
        break;
    }
    case PersSortKind::Nr:
        v.text = dicString(person, perskey::kNr);
        // Both forms are kept, since the comparison can choose between them only when it sees the
        // second contact.
        v.number = leadingInteger(v.text);
        v.text = v.text.toCaseFolded();
        break;
    case PersSortKind::Text:
        // Case is folded here, once for each value, and not in the comparison.
        v.text = (isEntryTextKey(key) ? getPersAdrValue(person, key, 0) : dicString(person, key)).toCaseFolded();
        break;
    }
    return v;
}

int comparePersSortValues(PersSortKind kind, bool ascending, const PersSortValue &a, const PersSortValue &b)
{
    int r = 0;
    switch (kind) {
    case PersSortKind::None: break;
    case PersSortKind::Integer: r = order(a.number, b.number); break;
    case PersSortKind::Date: r = order(a.date, b.date); break;
    case PersSortKind::Text: r = compareGerman(a.text, b.text); break;
    case PersSortKind::Nr:
        // Two numbers other than 0 compare by value, so 9 comes before 10, which a text comparison
        // would reverse. If either is 0, the texts decide.
        r = a.number != 0 && b.number != 0 ? order(a.number, b.number) : compareGerman(a.text, b.text);
        break;
    }
    // Only the column's result is reversed. "LastPos" below stays ascending in both directions, so
    // contacts with equal values keep their earlier order.
    if (!ascending)
        r = -r;
    if (r != 0)
        return r;
    return order(a.lastPos, b.lastPos);
}

// Builds both values anew at each call. For a long list it is cheaper to build one value per
// contact with persSortValue and compare those.
int cmp_pers(const QString &key, bool ascending, const Dict &a, const Dict &b, const Array &groups)
{
    const PersSortKind kind = persSortKind(key);
    return comparePersSortValues(kind, ascending, persSortValue(a, key, kind, groups),
                                 persSortValue(b, key, kind, groups));
}

} // namespace orv
