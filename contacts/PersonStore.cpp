/*
 * Creates, numbers, finds and removes contacts in the store of the current firm. A new contact is
 * appended first and then gets its Link, its number and its starting values in place, since the
 * store and the caller share the same dictionary. Lookups by Link go through the store's index,
 * while the searches by number or imported address walk from the last contact to the first and
 * pass over deleted ones. While an import has set a number index, giving and finding numbers goes
 * through that index instead of the store.
 */
#include "contacts/PersonStore.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonNumbers.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileOps.h"
#include "core/files/Pictures.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"
#include "core/text/TextHelpers.h"
#include "core/time/TimeBase.h"
#include "framework/ListFunctions.h"
#include "framework/RecordNumberIndex.h"

#include <QFile>

namespace orv {

namespace {

using reckey::kDeleted;
using reckey::kLink;

ClPerson &store() { return *ClPerson::adr4c(); }

// Not owned: whoever sets it keeps the index alive until it is reset to nullptr. There is one slot
// and no stack, so ending an inner PersonNumberIndexScope also ends an outer one.
RecordNumberIndex *activeNumberIndex = nullptr;

// The street's search key: folded, "STRASSE" shortened to "STR".
QString streetKey(const QString &street)
{
    // "Hauptstrasse 5" becomes "HAUPTSTR 5" and so equals the key of "Hauptstr 5". Both sides of a
    // comparison must pass through here.
    return foldUmlautsUpper(street).replace(QStringLiteral("STRASSE"), QStringLiteral("STR"));
}

} // namespace

// ---------------------------------------------------------------- creating

Dict newPersDic(const Dict &templ)
{
    ClPerson &s = store();
    if (s.hooks.warnNotConnected)
        s.hooks.warnNotConnected(QStringLiteral("Kundennummern"));
    Dict p;
    if (templ) {
        // The copy is deep because the entries are changed below; with shared entries those
        // changes would land in the template.
        p = deepCopyDictionary(templ);
        clearSyncData(p);
        // The protected note stays with its own contact.
        p.remove(QStringLiteral("SecretText"));
        const Array entries = dicObject(p, perskey::kAdrArray).toArray();
        for (const Value &v : entries.items()) {
            const Dict e = v.toDict();
            e.remove(QStringLiteral("PersSyncAB"));
            e.remove(QStringLiteral("ABID"));
            // Covers "ABID2" to "ABID16"; the plain "ABID" is removed above.
            for (int station = 2; station <= 16; ++station)
                e.remove(fmt("ABID%ld", station));
        }
    } else {
        p = Dict::make();
        const Array entries = dicArray(p, perskey::kAdrArray);
        const bool firma = prefBool(QStringLiteral("DefaultFirma"), false);
        for (int i = 0; i < 2; ++i) {
            const Dict e = Dict::make();
            setDicBool(e, adrkey::kIsFirma, firma);
            entries.append(Value(e));
        }
        // Called for its effect alone: the new contact gets an empty group set.
        dicIndexSet(p, perskey::kGroupIdxSet);
        // -1 is meant to match no method, so the first payment method not deleted becomes the
        // default.
        setDicLong(p, perskey::kZahlartLink, dicLong(getZahlartForLink(-1), kLink));
    }
    s.data().append(Value(p));
    // A Link index built before the append does not know the new record, so it is dropped before
    // anyone looks the contact up.
    s.clearLinkIndex();
    p.remove(QStringLiteral("OpenDialog"));
    // Replaces the Link a copy brought along from its template; from here on the contact has its
    // own.
    setDicLong(p, kLink, calcNextListLink(s.data(), QStringLiteral("Personen"), s.baseDic()));
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("New Person 0x%lX", dicLong(p, kLink));
    setDicLong(p, perskey::kRechStatus, -2);
    // Made once: a large import makes a contact per card.
    static const QString notCopied[] = {QStringLiteral("Umsatz"),  QStringLiteral("Gewinn"),
                                        QStringLiteral("Käufe"),   QStringLiteral("LastBuy"),
                                        QStringLiteral("Nr"),      QStringLiteral("IcalId")};
    for (const QString &key : notCopied)
        p.remove(key);
    setDicDate(p, QStringLiteral("CreateTime"), nowDate());
    setDicLong(p, perskey::kMitarbeiter, dicLong(secData, QStringLiteral("MitarbeiterLink")));
    const Array entries = dicObject(p, perskey::kAdrArray).toArray();
    // The billing and delivery entries get the fixed Links 0 and 1; entries from the third on keep
    // the Links they were copied with.
    if (entries.count() > 0)
        setDicLong(entries.at(0).toDict(), kLink, 0);
    if (entries.count() > 1)
        setDicLong(entries.at(1).toDict(), kLink, 1);
    // Must follow the removal of "Nr" above, because set_kund_nr leaves a contact that has a
    // number alone.
    set_kund_nr(p);
    s.setChanged(p);
    p.remove(QStringLiteral("AnhangArray"));
    return p;
}

void set_kund_nr(const Dict &person)
{
    if (!dicString(person, perskey::kNr).isEmpty())
        return;
    const quint64 t0 = msTimer();
    setDicStr(person, perskey::kNr, nextKundNr());
    if (g.debug)
        protocolLog("set_kund_nr %ld = %lld ms", store().data().count(), qint64(msTimer() - t0));
}

QString nextKundNr()
{
    // A preference of 0, also the default, means one more than the highest number in use; another
    // value is where the search for a gap begins.
    const qint64 start = prefLong(QStringLiteral("NextPersNr"), 0);
    if (activeNumberIndex)
        return QString::number(activeNumberIndex->nextFree(start));
    return QString::number(nextKundNr(store().data(), start));
}

void setPersonNumberIndex(RecordNumberIndex *index) { activeNumberIndex = index; }

// ---------------------------------------------------------------- finding

Dict persDicForLink(qint64 link, bool warn, qint64 faktNr, qsizetype *dataIdx)
{
    ClPerson &s = store();
    qsizetype idx = -1;
    const Dict found = s.dic4sortLink(link, &idx);
    // Written before the early return, so the caller gets -1 for a missing contact even without a
    // warning.
    if (dataIdx)
        *dataIdx = found ? idx : -1;
    if (found || !warn || s.persNotFoundSilenced)
        return found;
    const QString text = faktNr >= 0
                             ? fmt("Person aus Fakturierungssatz %ld|ist nicht mehr in der Personenliste", faktNr)
                             : QStringLiteral("|Person ist nicht in der Personenliste");
    // The first button sets the flag in the store, which silences this report for later calls with
    // other Links too.
    if (askBox(text, QStringLiteral("Nicht mehr melden"), QString(), QStringLiteral("OK")) == 1)
        s.persNotFoundSilenced = true;
    return {};
}

Dict findPersByNr(const QString &nr, const Dict &excluded)
{
    if (activeNumberIndex)
        return activeNumberIndex->find(nr, excluded);
    const QList<Value> &items = store().data().items();
    const QString key = QStringLiteral("Nr");
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const Dict p = items.at(i).toDict();
        if (p.same(excluded) || dicBool(p, kDeleted))
            continue;
        // The whole text counts here, not the leading integer: "15" does not find "15a", although
        // both block 15 when a new number is given out.
        if (dicString(p, key).compare(nr, Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

Dict findPersForImport(const QString &name, const QString &street, const QString &email, const QString &shopNr,
                       const Dict &excluded)
{
    // A shop number alone is not enough to search with: without name and e-mail nothing is found.
    if (name.isEmpty() && email.isEmpty())
        return {};
    const QString nameKey = foldUmlautsUpper(name);
    const QString streetK = streetKey(street);
    const QString mailKey = foldUmlautsUpper(email);
    const bool useShop = !shopNr.isEmpty() && shopNr != QLatin1String("0") && shopNr != QLatin1String("-1");
    const bool shopMode = prefBool(QStringLiteral("Did2AduruShop"), false);
    const QList<Value> &items = store().data().items();
    // All three tests run on one contact before the next is looked at, so a contact nearer the end
    // that matches by name and street wins over an earlier one that matches by shop number.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const Dict p = items.at(i).toDict();
        if (p.same(excluded) || dicBool(p, kDeleted))
            continue;
        // In this mode a contact numbered "70000" is passed over and "69999" is still compared.
        if (shopMode && leadingInteger(dicString(p, perskey::kNr)) > 69999)
            continue;
        if (useShop) {
            const QString shop = dicString(p, perskey::kShopKdNr);
            if (!shop.isEmpty() && shop == shopNr)
                return p;
        }
        const Dict e = persAdrEntry(p, 0);
        if (!email.isEmpty()) {
            const QString m = foldUmlautsUpper(dicString(e, adrkey::kEMail));
            if (!m.isEmpty() && m == mailKey)
                return p;
        }
        // Stored names have the form "last<first" and are turned round before comparing; the name
        // passed in is only folded, so it must already be in the turned order.
        const QString n = foldUmlautsUpper(nameFirstLast(dicString(e, adrkey::kName1)));
        if (!n.isEmpty() && n == nameKey) {
            const QString st = streetKey(dicString(e, adrkey::kStrasse));
            // An empty street never matches, so a name alone does not identify a contact.
            if (!st.isEmpty() && st == streetK)
                return p;
        }
    }
    return {};
}

Dict getZahlartForLink(qint64 link)
{
    const Array methods = store().zahlartArray();
    for (const Value &v : methods.items())
        if (dicLong(v.toDict(), kLink) == link)
            return v.toDict();
    // Reached only when no method has the Link, such as one removed for good.
    for (const Value &v : methods.items())
        if (!dicBool(v.toDict(), kDeleted))
            return v.toDict();
    return {};
}

QList<Dict> staffMembers()
{
    QList<Dict> out;
    qint64 groupLink = -1;
    for (const Value &v : store().groupArray().items())
        if (dicString(v.toDict(), QStringLiteral("Name")).compare(QStringLiteral("Mitarbeiter"), Qt::CaseInsensitive) ==
            0) {
            groupLink = dicLong(v.toDict(), kLink);
            break;
        }
    // Without the group the list is empty; the check also keeps -1 from being cast to a huge
    // unsigned index below.
    if (groupLink < 0)
        return out;
    for (const Value &v : store().data().items()) {
        const Dict p = v.toDict();
        const Value groups = p.value(perskey::kGroupIdxSet);
        // The kind is tested first because a contact may hold no group set; reading it this way
        // stores none.
        if (groups.kind() == Value::Kind::IndexSet && groups.toIndexSet().contains(quint64(groupLink)))
            out << p;
    }
    return out;
}

// ---------------------------------------------------------------- removing

void removePerson(const Dict &person, bool soft)
{
    ClPerson &s = store();
    if (dicHas(person, QStringLiteral("OpenDialog")) && s.hooks.closeEditor)
        s.hooks.closeEditor(person);
    person.remove(QStringLiteral("Mark"));
    // A soft call on a contact already flagged deleted falls through and removes it for good.
    if (soft && !dicBool(person, kDeleted)) {
        setDicBool(person, kDeleted, true);
        s.setChanged(person);
        return;
    }
    // Link and entries are read while the record is still whole, since the file names are made
    // from them.
    const qint64 link = dicLong(person, kLink);
    if (person.contains(QStringLiteral("AnhangArray"))) {
        for (const Value &v : dicArray(person, QStringLiteral("AnhangArray")).items()) {
            // Contact Link 26, attachment Link 1 and "a.pdf" give "P1A_1_a.pdf".
            const Dict a = v.toDict();
            // The file name came with the record: it must not leave the folder.
            const QString name = fmt("P%lX_%lX_%@", link, dicLong(a, kLink), dicString(a, QStringLiteral("File")));
            if (const std::optional<QString> path = joinOutsideName(firmState.anhangFolder, name))
                QFile::remove(*path);
        }
    }
    for (const Value &v : dicObject(person, perskey::kAdrArray).toArray().items()) {
        const Dict e = v.toDict();
        if (dicBool(e, QStringLiteral("PicOnDisk")))
            deletePicture(e, kPersonPicture, link, dicLong(e, kLink));
    }
    // The change mark goes first, while the record is still in the store; the removal itself comes
    // last, after the files.
    clearChanged(person);
    s.removeRecord(person);
}

} // namespace orv
