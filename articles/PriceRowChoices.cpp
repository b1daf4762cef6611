/*
 * Turns a price row's customer id into the items of a pop-up and a chosen item back into an id.
 * Contacts and groups share one number range: a contact keeps its Link and a group's Link is
 * raised by kPriceGroupOff, so a plain comparison tells them apart. The items carry this id, and
 * assignPriceRowChoice looks the record up again before it writes the row.
 */
#include "articles/PriceRowChoices.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

#include <QSet>

namespace orv {

namespace {

using reckey::kDeleted;

Dict groupForLink(qint64 link)
{
    for (const Value &v : ClPerson::adr4c()->groupArray().items())
        if (const Dict g = v.toDict(); dicLong(g, artkey::kLink) == link && !dicBool(g, kDeleted))
            return g;
    return {};
}

} // namespace

QList<PriceRowChoice> priceRowChoices(const Array &vkArray)
{
    QList<PriceRowChoice> out{{QStringLiteral("Alle Kunden"), 0}};
    const Array shown = ClPerson::adr4c()->shownInList ? ClPerson::adr4c()->shownInList() : Array();
    const Array contacts = shown ? shown : ClPerson::adr4c()->data();
    QSet<qint64> inContacts;
    for (const Value &v : contacts.items())
        inContacts.insert(dicLong(v.toDict(), artkey::kLink));
    QSet<qint64> listed;
    // Rows 0 to 4 are the general ones, so customers are looked for from row 5 on.
    for (qsizetype i = 5; i < vkArray.count(); ++i) {
        const qint64 id = dicLong(vkArray.at(i).toDict(), artkey::kKundenId);
        // Group ids such as kPriceGroupOff + 3 and contacts that the last part covers are left out
        // here; listed keeps a customer with several price rows from appearing twice.
        if (id <= 0 || id >= kPriceGroupOff || listed.contains(id) || inContacts.contains(id))
            continue;
        if (const Dict p = persDicForLink(id); p && !dicBool(p, kDeleted)) {
            out.append({getPersName1(p, 0), id});
            listed.insert(id);
        }
    }
    out.append({QStringLiteral("--------- Gruppe ---------"), kSeparatorChoice});
    for (const Value &v : ClPerson::adr4c()->groupArray().items()) {
        const Dict group = v.toDict();
        if (!dicBool(group, kDeleted))
            out.append({dicString(group, QStringLiteral("Name")), kPriceGroupOff + dicLong(group, artkey::kLink)});
    }
    out.append({QStringLiteral("--------- Kunde ---------"), kSeparatorChoice});
    for (const Value &v : contacts.items()) {
        const Dict p = v.toDict();
        const qint64 link = dicLong(p, artkey::kLink);
        if (!dicBool(p, kDeleted) && !listed.contains(link))
            out.append({getPersName1(p, 0), link});
    }
    return out;
}

int priceRowChoiceIndex(const QList<PriceRowChoice> &choices, qint64 kundenId)
{
    if (kundenId == 0)
        return 0;
    // Item 0 is the general one and already the fallback, so the search starts behind it.
    for (int i = 1; i < choices.size(); ++i)
        if (choices.at(i).id == kundenId)
            return i;
    return 0;
}

QString assignPriceRowChoice(const Dict &row, qsizetype rowIndex, qint64 choiceId)
{
    if (rowIndex < 5)
        return QStringLiteral("Den ersten 5 VK-Preisen können Sie keine Kunden oder Gruppen zuordnen");
    if (choiceId == kSeparatorChoice)
        return {};
    // The id kPriceGroupOff + 3 is looked up as group 3. A choice of 0 passes both branches
    // without a lookup and makes the row general again.
    if (choiceId >= kPriceGroupOff) {
        if (!groupForLink(choiceId - kPriceGroupOff))
            return QStringLiteral("Die Gruppe ist nicht mehr vorhanden");
    } else if (choiceId > 0) {
        const Dict p = persDicForLink(choiceId);
        if (!p || dicBool(p, kDeleted))
            return QStringLiteral("Der Kunde ist nicht mehr vorhanden");
    }
    setDicLong(row, artkey::kKundenId, choiceId);
    return {};
}

} // namespace orv
