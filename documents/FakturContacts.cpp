#include "documents/FakturContacts.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

namespace orv::faktcontacts {

namespace {
Array personRoot(const char *key) { return dicArray(ClPerson::adr4c()->baseDic(), QString::fromLatin1(key)); }
} // namespace

Dict persDicForLink(qint64 link)
{
    if (link == 0)
        return {};
    for (const Value &v : personRoot("PersonenArray").items())
        if (dicLong(v.toDict(), reckey::kLink) == link)
            return v.toDict();
    return {};
}

// The contacts' own lookup: one payment method for one Link everywhere (a
// deleted one still answers for the documents that name it).
Dict getZahlartForLink(qint64 link) { return orv::getZahlartForLink(link); }

Dict persAdrEntry(const Dict &person, int entry)
{
    return dicObject(person, perskey::kAdrArray).toArray().at(entry).toDict();
}

QString getPersName1(const Dict &person, int entry)
{
    // An entry without a name of its own shows the contact's.
    const Dict adr = persAdrEntry(person, entry);
    QString raw = dicString(adr, adrkey::kName1);
    if (raw.isEmpty())
        raw = dicString(adr, QStringLiteral("Name"));
    if (raw.isEmpty() && entry == 0)
        raw = dicString(person, QStringLiteral("Name"));
    const qsizetype split = raw.indexOf(u'<');
    if (split < 0)
        return raw;
    return (raw.mid(split + 1) + u' ' + raw.left(split)).trimmed();
}

QString getPersIhrZeichen(const Dict &person, int entry)
{
    return PersAdrView(persAdrEntry(person, entry)).ihrZeichen();
}

Array personGroupArray() { return personRoot("GroupArray"); }

} // namespace orv::faktcontacts
