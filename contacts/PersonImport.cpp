/*
 * Turns one line of the import text into the values of a contact. Fields are read strictly left to
 * right, each read moving the line range past its field, so the sequence kHead, group, kTail,
 * birthday is the file format itself. The two tables give the key of each plain text and whether
 * it belongs to the billing entry or the contact.
 */
#include "contacts/PersonImport.h"

#include "contacts/PersonView.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"

namespace orv {

namespace {

// Where each text field goes: true for the billing entry, false for the
// contact itself. Field 15 (group) and 23 (birthday) are read apart.
struct TextField {
    const char *key;
    bool entry;
};
// Row order is column order: 14 fields here, the group as 15, the seven of kTail as 16 to 22, the
// birthday as 23. A row inserted here would shift the columns after it.
constexpr TextField kHead[] = {
    {"Name1", true},  {"Name2", true},   {"Strasse", true},  {"PLZ", true},      {"Ort", true},
    {"Land", true},   {"Telefon", true}, {"Fax", true},      {"Mobil", true},    {"Privat", true},
    {"E-Mail", true}, {"Anrede", true},  {"Bemerk1", false}, {"Bemerk2", false},
};
constexpr TextField kTail[] = {
    {"Nr", false},  {"IhrZeichen", true}, {"UmstId", false},  {"Bank", false},
    {"BLZ", false}, {"Konto", false},     {"EigKdNr", false},
};

Dict billingEntry(const Dict &person)
{
    const Array entries = dicArray(person, perskey::kAdrArray);
    // A contact without address entries gets an empty one, so that at(0) exists.
    while (entries.count() < 1)
        entries.append(Value(Dict::make()));
    return entries.at(0).toDict();
}

void readTextFields(const QString &text, TextRange &line, const Dict &person, const Dict &entry, const auto &fields)
{
    for (const TextField &f : fields)
        nextField(text, line, f.entry ? entry : person, QString::fromLatin1(f.key));
}

void addGroupByName(const Dict &person, const Array &groups, const QString &name)
{
    if (name.isEmpty() || !groups)
        return;
    for (const Value &v : groups.items()) {
        const Dict group = v.toDict();
        if (dicString(group, QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0) {
            // The first group of that name wins; a name no group has leaves the contact unchanged.
            dicIndexSet(person, perskey::kGroupIdxSet).add(quint64(dicLong(group, reckey::kLink)));
            return;
        }
    }
}

} // namespace

int importPersLine(const QString &text, TextRange &range, const Dict &person, const Array &groups,
                   QStringList *unreadable)
{
    TextRange line;
    // Returns before the contact is touched, so at the end of the text it stays as it was.
    if (!nextImportLine(text, range, &line))
        return -1;
    const Dict entry = billingEntry(person);
    readTextFields(text, line, person, entry, kHead);
    // The group's name goes into a throwaway Dict, because the contact keeps the group's Link
    // instead.
    const Dict scratch = Dict::make();
    nextField(text, line, scratch, QStringLiteral("Gruppe"));
    addGroupByName(person, groups, dicString(scratch, QStringLiteral("Gruppe")));
    readTextFields(text, line, person, entry, kTail);

    const QString birthdayKey = QStringLiteral("Geburtstag");
    // A birthday already in the entry must not survive a field that yields no date.
    entry.remove(birthdayKey);
    // Kept from before the date is read: if the field is no date, it is read again from here as
    // plain text for the message.
    const TextRange birthdayField = line;
    bool readable = true;
    nextFieldDay(text, line, entry, birthdayKey, QString(), &readable);
    if (!readable && unreadable) {
        Dict raw = Dict::make();
        TextRange again = birthdayField;
        nextField(text, again, raw, birthdayKey);
        *unreadable << fmt("Geburtstag „%@“ ist kein Datum", dicString(raw, birthdayKey));
    }
    return 0;
}

} // namespace orv
