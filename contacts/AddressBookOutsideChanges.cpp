// A card changed outside, by another program that may leave its REV alone:
// its values are compared with the state of the last exchange, which the
// entry keeps, and with the entry. A value changed on one side only goes
// to the other; where both sides changed it, the user chooses.

#include "contacts/AddressBookExchange.h"

#include "contacts/AddressBookFields.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"

namespace orv {

namespace {

const QString kLastTakenStamp = QStringLiteral("AbbModified");
const QString kBirthday = adrkey::kGeburtstag;

// The texts of an entry the card carries, in the order the question lists them.
const QStringList &exchangedTexts()
{
    static const QStringList keys{adrkey::kName1,    adrkey::kName2,  adrkey::kTitel,   adrkey::kPosition,
                                  adrkey::kAbteilung, adrkey::kStrasse, adrkey::kPLZ,     adrkey::kOrt,
                                  adrkey::kLand,     adrkey::kTelefon, adrkey::kFax,     adrkey::kPrivat,
                                  adrkey::kMobil,    adrkey::kEMail,  adrkey::kAnrede};
    return keys;
}

// Each station has its own address book: the state of its last exchange
// lies under its own key, as its link does.
QString stationStateKey()
{
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0);
    return station < 2 ? QStringLiteral("AbbStand") : fmt("AbbStand%ld", station);
}

QString birthdayText(const std::optional<Date> &day)
{
    const DayNumber n = dayNumberOfDate(day);
    return n == 0 ? QString() : dateOfDayNumber(n).toDateTime().date().toString(QStringLiteral("yyyyMMdd"));
}

// The card's note without the marker line the export puts first.
QString noteWithoutMarker(const VCard &card)
{
    QString note = card.firstText(QStringLiteral("NOTE"));
    if (note.startsWith(QLatin1String("Orvidan:"))) {
        const qsizetype lineEnd = note.indexOf(u'\n');
        note = lineEnd < 0 ? QString() : note.mid(lineEnd + 1);
    }
    return note;
}

// How a key is named in the question.
QString keyTitle(const QString &key)
{
    if (key == perskey::kUrl)
        return QStringLiteral("Internet");
    if (key == perskey::kInfo)
        return QStringLiteral("Notiz");
    if (key == adrkey::kName1)
        return QStringLiteral("Name 1");
    if (key == adrkey::kName2)
        return QStringLiteral("Name 2");
    if (key == adrkey::kStrasse)
        return QStringLiteral("Straße");
    return key;
}

QString shownValue(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("(leer)");
    const QString line = value.simplified();
    return fmt("„%@“", line.size() > 60 ? line.left(60) + u'…' : line);
}

// Hands each value the entry exchanges with its card to put(key, value).
template <typename Put>
void putEntryValues(const Dict &person, qsizetype idx, Put put)
{
    const Dict entry = persAdrEntry(person, idx);
    for (const QString &key : exchangedTexts())
        put(key, dicString(entry, key));
    put(kBirthday, dicHas(entry, kBirthday) ? birthdayText(dicDate(entry, kBirthday)) : QString());
    if (idx == 0) {
        put(perskey::kUrl, dicString(person, perskey::kUrl));
        put(perskey::kInfo, dicAttrString(person, perskey::kInfo).text);
    }
}

} // namespace

AddressBookExchange::ExchangedValues AddressBookExchange::entryValues(const Dict &person, qsizetype idx) const
{
    ExchangedValues values;
    putEntryValues(person, idx, [&values](const QString &key, const QString &value) { values.insert(key, value); });
    return values;
}

AddressBookExchange::ExchangedValues AddressBookExchange::cardValues(const AddressBookCard *card, const Dict &person,
                                                                    qsizetype idx)
{
    // The take-over itself, into a copy of the entry's texts: a value the
    // card does not set stays as the entry has it.
    const Dict entry = persAdrEntry(person, idx);
    const Dict scratch = Dict::make();
    for (const QString &key : exchangedTexts())
        setDicStr(scratch, key, dicString(entry, key));
    importABTexts(card->card, scratch);
    ExchangedValues values;
    for (const QString &key : exchangedTexts())
        values.insert(key, dicString(scratch, key));
    const std::optional<Date> birthday = abParseBday(card->card.firstText(QStringLiteral("BDAY")));
    values.insert(kBirthday, birthday ? birthdayText(birthday)
                             : dicHas(entry, kBirthday) ? birthdayText(dicDate(entry, kBirthday))
                                                        : QString());
    if (idx == 0) {
        values.insert(perskey::kUrl, card->card.firstText(QStringLiteral("URL")));
        values.insert(perskey::kInfo, noteWithoutMarker(card->card));
    }
    return values;
}

bool AddressBookExchange::remembersExchange(const Dict &entry)
{
    return static_cast<bool>(dicObject(entry, stationStateKey()).toDict());
}

bool AddressBookExchange::changedAfterModified(const AddressBookCard *card, const Dict &entry)
{
    if (!dicHas(entry, kLastTakenStamp))
        return true;
    const Date last = dicDate(entry, kLastTakenStamp);
    if (Date::fromDateTime(card->modified()) != last)
        return true;
    // Our own write stamps REV a moment before the file's time; a program
    // that keeps REV as it was leaves a later file time.
    return card->fileTimeUtc.isValid() && card->fileTimeUtc > last.toDateTime().addSecs(2);
}

void AddressBookExchange::rememberExchange(const AddressBookCard *card, const Dict &person, qsizetype idx)
{
    const Dict entry = persAdrEntry(person, idx);
    if (!entry)
        return;
    const Dict state = Dict::make();
    const ExchangedValues values = cardValues(card, person, idx);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setDicStr(state, it.key(), it.value());
    entry.insert(stationStateKey(), Value(state));
}

void AddressBookExchange::rememberTakenCard(const Dict &person, qsizetype idx)
{
    // The entry took everything from its card just now: its values are the
    // card's, without taking the card over a second time into a copy.
    const Dict entry = persAdrEntry(person, idx);
    if (!entry)
        return;
    // Room for every value at once: the state is not moved while it fills.
    const Dict state = Dict::make(qsizetype(exchangedTexts().size()) + 3);
    // The state is new: an empty value has nothing to remove.
    putEntryValues(person, idx, [&state](const QString &key, const QString &value) {
        if (!value.isEmpty())
            state.insert(key, Value(value));
    });
    entry.insert(stationStateKey(), Value(state));
}

int AddressBookExchange::takeOutsideChanges(AddressBookCard *card, const Dict &person, qsizetype idx, bool saving,
                                            bool *keptHere)
{
    const Dict entry = persAdrEntry(person, idx);
    const Dict base = dicObject(entry, stationStateKey()).toDict();
    const ExchangedValues outside = cardValues(card, person, idx);
    const ExchangedValues here = entryValues(person, idx);
    QStringList take, both;
    for (auto it = outside.cbegin(); it != outside.cend(); ++it) {
        const QString &key = it.key();
        const QString &there = it.value();
        const QString mine = here.value(key);
        if (there == mine)
            continue;
        if (base) {
            const QString last = dicString(base, key);
            if (there == last)
                continue; // changed here only: the card follows at the next write
            (mine == last ? take : both) << key;
        } else {
            // No record of the last exchange: while the contact is being
            // saved both sides may have changed; else the card is newer.
            (saving ? both : take) << key;
        }
    }
    bool kept = false;
    if (!both.isEmpty()) {
        QStringList lines;
        for (const QString &key : std::as_const(both))
            lines << fmt("%@: %@ im Adressbuch, %@ hier", keyTitle(key), shownValue(outside.value(key)),
                         shownValue(here.value(key)));
        const int answer =
            askBox(fmt("|Die Karte „%@“ im Adressbuch wurde außerhalb geändert, der Kontakt hier auch:||%@||Welche "
                       "Werte sollen gelten?",
                       nameFirstLast(dicString(entry, adrkey::kName1)), lines.join(u'|')),
                   QStringLiteral("Hier behalten"), QString(), QStringLiteral("Aus dem Adressbuch"));
        if (answer == 2)
            take += both;
        else
            kept = true;
    }
    for (const QString &key : std::as_const(take)) {
        const QString value = outside.value(key);
        if (key == kBirthday) {
            if (const std::optional<Date> day = abParseBday(value))
                setDicDate(entry, kBirthday, *day);
            else
                entry.remove(kBirthday);
        } else if (key == perskey::kUrl) {
            setDicStr(person, perskey::kUrl, value);
        } else if (key == perskey::kInfo) {
            if (value.isEmpty())
                person.remove(perskey::kInfo);
            else
                setDicObject(person, perskey::kInfo, Value(AttrString{value, {}}));
        } else {
            setAdrEntryValue(entry, key, value);
        }
    }
    if (keptHere)
        *keptHere = kept;
    return int(take.size());
}

} // namespace orv
