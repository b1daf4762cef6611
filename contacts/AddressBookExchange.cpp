/*
 * Carries contacts between the program's person records and the vCards of an address book folder,
 * in both directions. An address entry is tied to its card by the card's UID; where the setting
 * allows it, a marker in the card's note can restore a lost link. Import fills an entry from a
 * card. Export first takes in outside changes and then writes the card, while the sync walks the
 * folder's cards and decides for each which side has moved on. All three leave a time stamp and a
 * remembered state of the exchange on the entry, and the next run depends on them to tell an
 * outside change from its own write. Failed writes are collected in writeErrors and do not stop
 * the run.
 */
#include "contacts/AddressBookExchange.h"

#include "contacts/AddressBookFields.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonNumbers.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/files/Pictures.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "framework/RecordNumberIndex.h"
#include "platform/ImageScaling.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace orv {

namespace {

const QString kAbEntries = perskey::kAdrArray;
// Set on an entry that takes part in the exchange: syncFromAAB passes over entries without it, and
// the export does too unless told to write always.
const QString kAbSync = QStringLiteral("PersSyncAB");
// The card's revision time at the last exchange. It is compared with the card's present time, so
// it has to be set after a successful write or takeover, not before.
const QString kAbModified = QStringLiteral("AbbModified");
const QString kAbName1 = adrkey::kName1;
const QString kAbName2 = adrkey::kName2;
// Written at the start of the note by put_one and looked for there by markerOfNote and
// importPersRest. With another prefix, the markers in existing cards would be read as part of the
// user's note.
const QString kAbMarkerPrefix = QStringLiteral("Orvidan:");

// Affects both directions: importing treats each card as a company, and exporting then no longer
// writes KIND as org.
bool abFirmaAlways() { return prefBool(QStringLiteral("AABImmerFirma"), false); }
bool abRecognizeMarker() { return prefBool(QStringLiteral("RecognizeOtherAABId"), false); }

// The vCard name of the salutation property: "X-" and the identifier of
// the setting in upper case, dots as hyphens.
QString salutationPropertyName()
{
    // For example, a setting of my.title gives the property name X-MY-TITLE. Import and export
    // both get the name here, so a changed setting applies to the two alike.
    const QString id =
        prefObject(QStringLiteral("AABSalutationProperty"), Value(QStringLiteral("de.orvidan.salutation"))).toString();
    // Asked once per card while importing: made anew only when the setting changed.
    static QString lastId, lastName;
    // The test for an empty name covers the first call: an empty setting would equal the still
    // empty lastId and return no name at all.
    if (lastName.isEmpty() || id != lastId) {
        QString name = QStringLiteral("X-");
        for (const QChar c : id)
            name += c.isLetterOrNumber() ? c.toUpper() : QChar(u'-');
        lastId = id;
        lastName = name;
    }
    return lastName;
}

// Names of the contact's groups for the note, each cut to its share of 1000 characters.
QString abGroupNames(ClPerson &store, const Dict &person)
{
    const IndexSet set = dicObject(person, perskey::kGroupIdxSet).toIndexSet();
    const quint64 count = set ? set.count() : 0;
    if (count == 0)
        return {};
    // The 2 leaves room for the separator between names. With 3 groups each name gets 1000 / 3 - 2
    // = 331 characters. The division is converted to a signed type before subtracting, so with
    // more than 500 groups the share turns negative instead of wrapping, and is raised to 0 below.
    const qsizetype share = qsizetype(1000 / count) - 2;
    QStringList names;
    for (const Value &v : store.groupArray().items()) {
        const Dict group = v.toDict();
        // The share was worked out from all numbers in the set, so numbers of deleted groups only
        // make the text shorter, never longer.
        if (!dicBool(group, reckey::kDeleted) && set.contains(quint64(dicLong(group, reckey::kLink))))
            names << dicString(group, QStringLiteral("Name")).left(qMax<qsizetype>(share, 0));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

AddressBookExchange::AddressBookExchange(ClPerson &store, AddressBookFolder &folder) : store_(store), folder_(folder) {}

void AddressBookExchange::markChanged(const Dict &person)
{
    // The callback replaces the store's own marking; it does not run in addition to it.
    if (changed)
        changed(person);
    else
        store_.setChanged(person);
}

QString AddressBookExchange::markerNumber(const Dict &person, qsizetype entryIdx)
{
    // The entry index counts from 0 and the marker from 1: contact number 4711 with index 1 gives
    // 4711-A2. The index is part of the marker, so it matches only while the entries keep their
    // order.
    return fmt("%@-A%ld", dicString(person, perskey::kNr), qint64(entryIdx + 1));
}

QString AddressBookExchange::markerOfNote(const QString &note)
{
    if (!note.startsWith(kAbMarkerPrefix))
        return {};
    // The marker ends at the first comma or line break, whichever comes first, or at the end of
    // the note. After the prefix, "4711-A2, Friends" gives 4711-A2, and a comma further down in
    // the user's text does no harm.
    const QString rest = note.mid(kAbMarkerPrefix.size());
    const qsizetype comma = rest.indexOf(u',');
    const qsizetype lineEnd = rest.indexOf(u'\n');
    qsizetype end = comma < 0 ? rest.size() : comma;
    if (lineEnd >= 0 && lineEnd < end)
        end = lineEnd;
    return rest.left(end).trimmed();
}

// ---------------------------------------------------------------- import

int AddressBookExchange::importABFields(const AddressBookCard *ab, const Dict &person, qsizetype idx)
{
    // Returns the number of values that differed, so 0 means the entry already matched the card.
    // URL and note are not covered here, because they belong to the contact as a whole;
    // importPersRest takes those.
    int changes = importABTexts(ab->card, persAdrEntry(person, idx));
    return changes + importABPicture(ab->card, person, idx) + importABBirthday(ab->card, person, idx);
}

int AddressBookExchange::importABTexts(const VCard &card, const Dict &target)
{
    // The lists are asked for with a fixed length, and the at() calls below rely on it: five parts
    // of N (last name, first name, further names, title, suffix) and two of ORG (organisation,
    // department).
    const QStringList n = abComponents(card, QStringLiteral("N"), 5);
    const QStringList org = abComponents(card, QStringLiteral("ORG"), 2);
    const QString last = n.at(0), first = n.at(1), organisation = org.at(0);
    const bool company =
        abFirmaAlways() ||
        card.firstText(QStringLiteral("KIND")).trimmed().compare(QLatin1String("org"), Qt::CaseInsensitive) == 0;
    int changes = 0;
    // An empty card value is put as well, so a phone number deleted in the card is also deleted
    // here. The exceptions are tested one by one below: person names, the address and the
    // salutation are left alone where the card has none.
    const auto put = [&](const QString &key, const QString &value) {
        changes += setAdrEntryValue(target, key, value) ? 1 : 0;
    };
    put(adrkey::kTitel, n.at(3));
    const bool named = !first.isEmpty() || !last.isEmpty();
    // Last and first name share one field with "<" between them: Doe and Jane become "Doe<Jane".
    // put_one splits the field at the same sign, so both places have to agree.
    const QString personName = first.isEmpty() ? last : last + u'<' + first;
    // A card with its formatted name only (no N, no ORG) names the contact by it.
    const QString formatted = card.firstText(QStringLiteral("FN")).trimmed();
    if (!named && organisation.isEmpty() && !formatted.isEmpty()) {
        put(kAbName1, formatted);
    } else if (company) {
        // For a company the organisation is the first name line and the person the second; for a
        // person it is the other way round.
        put(kAbName1, organisation);
        if (named)
            put(kAbName2, personName);
    } else {
        if (named)
            put(kAbName1, personName);
        put(kAbName2, organisation);
    }
    put(adrkey::kPosition, card.firstText(QStringLiteral("TITLE")));
    put(adrkey::kAbteilung, org.at(1));
    if (const VCardProperty *adr = abPrimaryAddress(card)) {
        QStringList a = adr->components();
        // A card may end its address early. Padding to the seven parts of a vCard address keeps
        // the at() calls in range; the parts used are street (2), town (3), postal code (5) and
        // country (6).
        while (a.size() < 7)
            a << QString();
        put(adrkey::kStrasse, a.at(2));
        put(adrkey::kPLZ, a.at(5));
        put(adrkey::kOrt, a.at(3));
        put(adrkey::kLand, a.at(6));
    }
    put(adrkey::kTelefon, getABPhone(card, PhoneLabel::Work));
    put(adrkey::kFax, getABPhone(card, PhoneLabel::Fax));
    put(adrkey::kPrivat, getABPhone(card, PhoneLabel::Home));
    put(adrkey::kMobil, getABPhone(card, PhoneLabel::Mobile));
    put(adrkey::kEMail, getABEmails(card));
    // Programs that do not know this property leave it out, so its absence is not taken as a wish
    // to clear the salutation.
    if (const QString salutation = card.firstText(salutationPropertyName()); !salutation.isEmpty())
        put(adrkey::kAnrede, salutation);
    return changes;
}

int AddressBookExchange::importABPicture(const VCard &card, const Dict &person, qsizetype idx)
{
    int changes = 0;
    // A card without a photo, or with data that cannot be read as an image, leaves the entry's
    // picture as it is.
    if (const QByteArray photo = abPhotoData(card); !photo.isEmpty()) {
        const QImage image =
            platform::scaleImage(QImage::fromData(photo), double(prefLong(QStringLiteral("PicPixel"), 128)));
        const Dict entry = persAdrEntry(person, idx);
        if (!image.isNull()) {
            const QByteArray png = pngBytes(image);
            // Compared after scaling and encoding, since this is the form that is stored. The
            // card's original bytes would differ each time and report a change on every import.
            if (dicObject(entry, QStringLiteral("Image")).toData() != png) {
                setDicObject(entry, QStringLiteral("Image"), Value(png));
                savePicture(entry, image, kPersonPicture, dicLong(person, reckey::kLink),
                            dicLong(entry, reckey::kLink));
                ++changes;
            }
        }
    }
    return changes;
}

int AddressBookExchange::importABBirthday(const VCard &card, const Dict &person, qsizetype idx)
{
    int changes = 0;
    // A missing or unreadable birthday does not clear the one already held.
    if (const std::optional<Date> birthday = abParseBday(card.firstText(QStringLiteral("BDAY")))) {
        const Dict entry = persAdrEntry(person, idx);
        // Day numbers are compared instead of the dates themselves, so a different time of day is
        // not counted as a change.
        if (!dicHas(entry, adrkey::kGeburtstag) ||
            dayNumberOfDate(dicDate(entry, adrkey::kGeburtstag)) != dayNumberOfDate(*birthday)) {
            setDicDate(entry, adrkey::kGeburtstag, *birthday);
            ++changes;
        }
    }
    return changes;
}

int AddressBookExchange::importPersRest(const AddressBookCard *ab, const Dict &person)
{
    int changes = 0;
    const QString url = ab->card.firstText(QStringLiteral("URL"));
    // An empty URL in the card counts as a value and clears the contact's URL.
    if (url != dicString(person, perskey::kUrl)) {
        setDicStr(person, perskey::kUrl, url);
        ++changes;
    }
    QString note = ab->card.firstText(QStringLiteral("NOTE"));
    // The first line belongs to the exchange and is cut off, or the marker and group names would
    // end up in the contact's info. A note holding only that line counts as empty.
    if (note.startsWith(kAbMarkerPrefix)) {
        const qsizetype lineEnd = note.indexOf(u'\n');
        note = lineEnd < 0 ? QString() : note.mid(lineEnd + 1);
    }
    // Only the text is compared. Info that has the same text keeps its formatting, while changed
    // text is stored without attributes.
    if (note != dicAttrString(person, perskey::kInfo).text) {
        if (note.isEmpty())
            person.remove(perskey::kInfo);
        else
            setDicObject(person, perskey::kInfo, Value(AttrString{note, {}}));
        ++changes;
    }
    if (changes)
        protocolLog("importPersRest: Pers-Nr. %@ ist ungleich", dicString(person, perskey::kNr));
    return changes;
}

QSet<QString> AddressBookExchange::linkedIds() const
{
    // Every address entry of a contact has its own card (second addresses,
    // contact persons): a card linked to any of them is present already.
    QSet<QString> ids;
    for (const Value &v : store_.data().items()) {
        const Dict p = v.toDict();
        // Links of deleted contacts do not count, so their cards can be imported again as new
        // contacts.
        if (dicBool(p, reckey::kDeleted))
            continue;
        const qsizetype entries = dicObject(p, kAbEntries).toArray().count();
        // A contact without an entry list is still asked for index 0, so that a link found there
        // is not missed.
        for (qsizetype i = 0; i < qMax<qsizetype>(entries, 1); ++i)
            if (const QString id = getPersABID(p, i); !id.isEmpty())
                ids.insert(id);
    }
    return ids;
}

// Gathers the links from all contacts for this one card. A loop over many cards should pass its
// own set, as importCards does.
Dict AddressBookExchange::importABPerson(AddressBookCard *ab) { return importABPerson(ab, linkedIds()); }

Dict AddressBookExchange::importABPerson(AddressBookCard *ab, const QSet<QString> &linked)
{
    const QString uid = ab->uid().trimmed();
    // The empty result tells the caller that the card is present already; importCards counts
    // these.
    if (!uid.isEmpty() && linked.contains(uid))
        return {};
    // A card without UID gets one, or the new contact could never be
    // linked to it and every import would make it again.
    if (uid.isEmpty()) {
        QString error;
        if (!folder_.ensureUid(ab, &error))
            writeErrors << fmt("%@: %@", ab->path, error);
        else if (report)
            report(fmt("Adressbuch: „%@“ hatte keine UID und hat nun eine.", ab->path));
    }
    // Read again, because ensureUid may just have given the card its UID; the one read above would
    // still be empty.
    const QString linkId = ab->uid();
    const Dict person = newPersDic(Dict());
    setPersABID(person, 0, linkId);
    const Dict entry = persAdrEntry(person, 0);
    // Room for what a card usually brings (names, address, numbers, the
    // link and the state of the exchange): the entry is not moved while it fills.
    entry.reserve(entry.count() + 16);
    const QString kind = ab->card.firstText(QStringLiteral("KIND")).trimmed().toLower();
    setDicBool(entry, adrkey::kIsFirma, abFirmaAlways() || kind == QLatin1String("org"));
    importABFields(ab, person, 0);
    importPersRest(ab, person);
    // Stamp, sync flag and remembered state together make the new entry a full partner of
    // syncFromAAB. Without the flag the sync would pass over it, and without stamp and state it
    // could not tell whether the card changed later.
    setDicDate(entry, kAbModified, Date::fromDateTime(ab->modified()));
    setDicBool(entry, kAbSync, true);
    rememberTakenCard(person, 0);
    markChanged(person);
    return person;
}

// Returns how many cards were already linked, not how many were imported. A cancelled run keeps
// the contacts made so far and sets the cancelled flag.
qint64 AddressBookExchange::importCards(const QList<AddressBookCard *> &cards)
{
    cancelled = false;
    const ImportProgress &progress = store_.hooks.importProgress;
    progress.started(QStringLiteral("Importiere Personen aus dem Adressbuch"));
    qint64 present = 0;
    {
        // Links, numbers and the linked cards are kept while importing: no
        // pass over all contacts per card.
        const ListLinkBatch links;
        RecordNumberIndex numbers(store_.data(), QStringLiteral("Nr"), &leadingInteger, Qt::CaseInsensitive);
        const PersonNumberIndexScope scope(&numbers);
        QSet<QString> linked = linkedIds();
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (!progress.advance(i, cards.size())) {
                cancelled = true;
                break;
            }
            const Dict person = importABPerson(cards.at(i), linked);
            if (!person) {
                ++present;
                continue;
            }
            // The number index and the link set were built before the loop and know nothing of new
            // contacts. Without these two lines the next contact could get the same number, and a
            // second card with the same UID would be imported twice.
            numbers.add(person);
            linked.insert(getPersABID(person, 0));
        }
    }
    // The folder's groups take the persons just made, before the import's
    // end saves them together.
    if (!cancelled)
        importAABPersGroups();
    progress.finished(QStringLiteral("Personen aus dem Adressbuch importiert"));
    return present;
}

qint64 AddressBookExchange::importAll() { return importCards(folder_.people()); }

void AddressBookExchange::importAABPersGroups()
{
    const Array groups = store_.groupArray();
    bool added = false;
    // The contacts by the card their first entry is linked to, found once.
    QMultiHash<QString, Dict> byId;
    if (!folder_.groups().isEmpty())
        for (const Value &v : store_.data().items()) {
            const Dict person = v.toDict();
            if (!dicBool(person, reckey::kDeleted))
                byId.insert(getPersABID(person, 0), person);
        }
    for (AddressBookCard *abGroup : folder_.groups()) {
        const QString name = abGroup->card.firstText(QStringLiteral("FN")).trimmed();
        if (name.isEmpty())
            continue;
        Dict group;
        // Groups are matched by exact name. If several share it, the last one in the list is used.
        for (const Value &v : groups.items())
            if (!dicBool(v.toDict(), reckey::kDeleted) && dicString(v.toDict(), QStringLiteral("Name")) == name)
                group = v.toDict();
        if (!group) {
            group = Dict::make();
            setDicLong(group, reckey::kLink,
                       calcNextListLink(groups, QStringLiteral("Personengruppe"), store_.baseDic()));
            setDicStr(group, QStringLiteral("Name"), name);
            setDicDate(group, QStringLiteral("CreateTime"), nowDate());
            setDicDate(group, QStringLiteral("ChangeTime"), nowDate());
            setDicBool(group, QStringLiteral("Changed"), true);
            groups.append(Value(group));
            // The qualified name is needed: inside the class, markChanged alone would mean the
            // member function, which takes a contact.
            orv::markChanged(group, 0);
            store_.setListChanged(true);
            added = true;
        }
        const quint64 link = quint64(dicLong(group, reckey::kLink));
        for (const VCardProperty &p : abGroup->card.props) {
            if (p.name != QLatin1String("MEMBER"))
                continue;
            for (const Dict &person : byId.values(p.value.trimmed())) {
                const IndexSet set = dicIndexSet(person, perskey::kGroupIdxSet);
                // Members are only added. A contact missing from the card's list stays in the
                // group, and one already in it is not marked changed, so a repeated import leaves
                // it untouched.
                if (!set.contains(link)) {
                    set.add(link);
                    markChanged(person);
                }
            }
        }
    }
    // Called whenever the folder has groups, even if none was made, because memberships may have
    // changed.
    if (groupsChanged && (added || !folder_.groups().isEmpty()))
        groupsChanged();
}

// ---------------------------------------------------------------- export

AddressBookCard *AddressBookExchange::searchAABRecord(const Dict &person, qsizetype idx)
{
    // The UID decides first. The marker is a fallback for cards whose UID was replaced elsewhere,
    // and a hit stores the new UID so that the next search finds the card directly.
    if (AddressBookCard *card = folder_.findByUid(getPersABID(person, idx)))
        return card;
    if (!abRecognizeMarker())
        return nullptr;
    const QString marker = markerNumber(person, idx);
    for (AddressBookCard *card : folder_.people()) {
        const QString found = markerOfNote(card->card.firstText(QStringLiteral("NOTE")));
        if (found.isEmpty() || found != marker)
            continue;
        // Logged before the link is replaced, as the line shows the old UID beside the new one.
        protocolLog("Neue AAB-ID für %@ AAB=%@ OrVi=%@", dicString(persAdrEntry(person, idx), kAbName1), card->uid(),
                    getPersABID(person, idx));
        setPersABID(person, idx, card->uid());
        markChanged(person);
        return card;
    }
    return nullptr;
}

// An invalid time from the folder means the write failed: the error is kept and the entry's old
// stamp stays. Group cards pass an empty entry, as they have no stamp to set.
bool AddressBookExchange::writeCard(AddressBookCard *card, const Dict &entry)
{
    QString error;
    const QDateTime rev = folder_.write(card, &error);
    if (!rev.isValid()) {
        writeErrors << fmt("%@: %@", card->path, error);
        return false;
    }
    // The exact stamp of our own write: a card changed outside afterwards
    // carries another one, however soon after.
    if (entry)
        setDicDate(entry, kAbModified, Date::fromDateTime(rev));
    return true;
}

// Returns whether the card was newly made, not whether it was written; cardsWritten counts the
// successful writes.
bool AddressBookExchange::put_one(const Dict &person, qsizetype idx, bool withText)
{
    const Dict entry = persAdrEntry(person, idx);
    AddressBookCard *ab = searchAABRecord(person, idx);
    const bool isNew = !ab;
    if (isNew) {
        ab = folder_.newPerson();
    } else {
        // A card is never written over a change made outside: the file as
        // it lies now is read, and its changes since the last exchange
        // come into the entry first.
        folder_.reread(ab);
        // With a remembered state, takeOutsideChanges compares the values itself. Without one,
        // only the stamp can show an outside change. An entry with neither takes nothing from the
        // card.
        if ((remembersExchange(entry) || (dicHas(entry, kAbModified) && changedAfterModified(ab, entry))) &&
            takeOutsideChanges(ab, person, idx, true) > 0) {
            if (report)
                report(fmt("%@ aus Adressbuch aktualisiert ", nameFirstLast(dicString(entry, kAbName1))));
            markChanged(person);
        }
    }
    VCard &card = ab->card;

    // Names and organisation.
    const QString name1 = dicString(entry, kAbName1), name2 = dicString(entry, kAbName2);
    const bool firma = dicBool(entry, adrkey::kIsFirma);
    QString first, last, organisation;
    // The field containing "<" holds the person and the other one the organisation: "Doe<Jane"
    // gives last name Doe and first name Jane. Without the sign, the company flag decides which
    // line is the organisation.
    if (name1.contains(u'<')) {
        last = name1.section(u'<', 0, 0);
        first = name1.section(u'<', 1);
        organisation = name2;
    } else if (name2.contains(u'<')) {
        last = name2.section(u'<', 0, 0);
        first = name2.section(u'<', 1);
        organisation = name1;
    } else if (firma) {
        organisation = name1;
        last = name2;
    } else {
        last = name1;
        organisation = name2;
    }
    // Starts from the card's own parts, so further names and suffix, which have no field here,
    // survive the export.
    QStringList n = abComponents(card, QStringLiteral("N"), 5);
    n[0] = last;
    n[1] = first;
    n[3] = dicString(entry, adrkey::kTitel);
    card.setRaw(QStringLiteral("N"), VCard::joinComponents(n));
    const QString department = dicString(entry, adrkey::kAbteilung);
    card.setRaw(QStringLiteral("ORG"), organisation.isEmpty() && department.isEmpty()
                                           ? QString()
                                           : VCard::joinComponents({organisation, department}));
    const bool showAsCompany = firma && !abFirmaAlways();
    card.setRaw(QStringLiteral("KIND"), showAsCompany ? QStringLiteral("org") : QStringLiteral("individual"));
    const QString personName = (first + u' ' + last).trimmed();
    // A company shows its organisation and a person their name, each falling back on the other
    // when empty. The vCard standard requires FN, hence the last resort below.
    card.setText(QStringLiteral("FN"), showAsCompany || personName.isEmpty()
                                           ? (organisation.isEmpty() ? personName : organisation)
                                           : personName);
    if (card.firstText(QStringLiteral("FN")).isEmpty())
        card.setText(QStringLiteral("FN"), nameFirstLast(name1));

    setABHomePage(card, dicString(person, perskey::kUrl));
    setABPhone(card, PhoneLabel::Work, dicString(entry, adrkey::kTelefon));
    // Without the text, the fax number is left out too, and the card keeps the one it has.
    if (withText)
        setABPhone(card, PhoneLabel::Fax, dicString(entry, adrkey::kFax));
    setABPhone(card, PhoneLabel::Home, dicString(entry, adrkey::kPrivat));
    setABPhone(card, PhoneLabel::Mobile, dicString(entry, adrkey::kMobil));
    setABEmails(card, dicString(entry, adrkey::kEMail));

    // The work address: replaces the card's work address, else added.
    const QStringList address = {QString(),
                                 QString(),
                                 dicString(entry, adrkey::kStrasse),
                                 dicString(entry, adrkey::kOrt),
                                 QString(),
                                 dicString(entry, adrkey::kPLZ),
                                 dicString(entry, adrkey::kLand)};
    setABWorkAddress(card, address);

    const std::optional<Date> birthday = getPersGeburtstag(person, idx);
    const DayNumber day = dayNumberOfDate(birthday);
    // Day number 0 stands for no birthday and gives an empty value; 14 March 1980 is written as
    // 19800314.
    card.setRaw(QStringLiteral("BDAY"),
                day == 0 ? QString() : dateOfDayNumber(day).toDateTime().date().toString(QStringLiteral("yyyyMMdd")));

    // The note: the marker with the groups, then (with the text) the contact's info.
    QString note = kAbMarkerPrefix + markerNumber(person, idx) + QStringLiteral(", ") + abGroupNames(store_, person);
    if (withText)
        note += u'\n' + dicAttrString(person, perskey::kInfo).text;
    card.setText(QStringLiteral("NOTE"), note);

    if (const QString salutation = dicString(entry, adrkey::kAnrede); !salutation.isEmpty())
        card.setText(salutationPropertyName(), salutation);

    const QImage picture =
        loadPicture(entry, kPersonPicture, dicLong(person, reckey::kLink), dicLong(entry, reckey::kLink));
    card.setRaw(QStringLiteral("PHOTO"), picture.isNull() ? QString()
                                                          : QStringLiteral("data:image/png;base64,") +
                                                                QString::fromLatin1(pngBytes(picture).toBase64()));
    card.setText(QStringLiteral("TITLE"), dicString(entry, adrkey::kPosition));

    if (isNew) {
        setPersABID(person, idx, ab->uid());
        setDicBool(entry, kAbSync, true);
        markChanged(person);
    }
    // The state is remembered only after a successful write. Otherwise values that never reached
    // the file would count as exchanged.
    if (writeCard(ab, entry)) {
        ++cardsWritten;
        rememberExchange(ab, person, idx);
    }
    setCreateAabGroup(person, ab);
    return isNew;
}

// Returns the number of cards written for this contact, as the difference of the running counter.
// Entries without a first name line are skipped even when always is set.
qint64 AddressBookExchange::exportAllAnsprechpartner(const Dict &person, bool always, bool withText)
{
    const Array entries = dicObject(person, kAbEntries).toArray();
    if (dicBool(person, reckey::kDeleted) || entries.count() == 0)
        return 0;
    const qint64 before = cardsWritten;
    for (qsizetype i = 0; i < entries.count(); ++i) {
        const Dict entry = entries.at(i).toDict();
        if (!always && !dicBool(entry, kAbSync))
            continue;
        if (nameFirstLast(dicString(entry, kAbName1)).isEmpty())
            continue;
        put_one(person, i, withText);
    }
    return cardsWritten - before;
}

void AddressBookExchange::setCreateAabGroup(const Dict &person, AddressBookCard *ab)
{
    const IndexSet set = dicObject(person, perskey::kGroupIdxSet).toIndexSet();
    if (!set)
        return;
    const QString member = ab->uid();
    for (const Value &v : store_.groupArray().items()) {
        const Dict group = v.toDict();
        if (dicBool(group, reckey::kDeleted) || !set.contains(quint64(dicLong(group, reckey::kLink))))
            continue;
        const QString name = dicString(group, QStringLiteral("Name"));
        // Looked up by the stored UID first, so a group renamed in the address book is still
        // found; then by name, and only then made anew.
        AddressBookCard *abGroup = folder_.findByUid(dicString(group, QStringLiteral("AABRecord")));
        if (!abGroup)
            abGroup = folder_.findGroup(name);
        if (!abGroup)
            abGroup = folder_.newGroup(name);
        else
            folder_.reread(abGroup); // members added outside stay
        setDicStr(group, QStringLiteral("AABRecord"), abGroup->uid());
        bool isMember = false;
        for (const VCardProperty &p : abGroup->card.props)
            isMember = isMember || (p.name == QLatin1String("MEMBER") && p.value.trimmed() == member);
        // A group card that already lists the member is not written again, which spares a new
        // revision for each exported contact.
        if (isMember)
            continue;
        VCardProperty p;
        p.name = QStringLiteral("MEMBER");
        p.value = member;
        abGroup->card.props.append(p);
        writeCard(abGroup, Dict());
    }
}

// ---------------------------------------------------------------- sync

void AddressBookExchange::syncFromAAB()
{
    protocolLog(abRecognizeMarker() ? "syncFromAAB ID&Nr Start" : "syncFromAAB only ID Start");
    struct Slot {
        Dict person;
        qsizetype entry;
    };
    // If two entries share a UID, the first one met keeps it; for equal markers the last one wins.
    QHash<QString, Slot> byId, byMarker;
    for (const Value &v : store_.data().items()) {
        const Dict person = v.toDict();
        if (dicBool(person, reckey::kDeleted))
            continue;
        const Array entries = dicObject(person, kAbEntries).toArray();
        for (qsizetype i = 0; i < entries.count(); ++i) {
            const Dict e = entries.at(i).toDict();
            // Cards of the entries skipped here look unknown in the loop below. importABPerson
            // then checks them against the links of all contacts that are not deleted, so they are
            // not imported a second time.
            if (!dicBool(e, kAbSync) || (dicString(e, kAbName1).isEmpty() && dicString(e, kAbName2).isEmpty()))
                continue;
            if (const QString id = getPersABID(person, i); !id.isEmpty() && !byId.contains(id))
                byId.insert(id, {person, i});
            if (abRecognizeMarker())
                byMarker.insert(markerNumber(person, i), {person, i});
        }
    }
    for (AddressBookCard *card : folder_.people()) {
        const QString uid = card->uid();
        const QString marker =
            abRecognizeMarker() ? markerOfNote(card->card.firstText(QStringLiteral("NOTE"))) : QString();
        std::optional<Slot> found;
        bool viaMarker = false;
        // The marker is tried only if the UID is unknown, so a copied note cannot draw a linked
        // card to another contact.
        if (const auto it = byId.constFind(uid); it != byId.cend()) {
            found = *it;
        } else if (const auto m = byMarker.constFind(marker); !marker.isEmpty() && m != byMarker.cend()) {
            found = *m;
            viaMarker = true;
        }
        if (!found) {
            if (prefBool(QStringLiteral("ImportNewAABPers"), false))
                if (const Dict person = importABPerson(card); person && report)
                    report(fmt("%@ aus Adressbuch importiert",
                               nameFirstLast(dicString(persAdrEntry(person, 0), kAbName1))));
            continue;
        }
        const Slot slot = *found;
        const Dict entry = persAdrEntry(slot.person, slot.entry);
        const Date modified = Date::fromDateTime(card->modified());
        int changes = 0;
        bool keptHere = false;
        if (remembersExchange(entry)) {
            // The card's values against those of the last exchange: another
            // program may change a card and leave its REV as it was.
            changes = takeOutsideChanges(card, slot.person, slot.entry, false, &keptHere);
            // The picture is not part of that state: a new REV brings it.
            if (changes > 0 || !dicHas(entry, kAbModified) || dicDate(entry, kAbModified) != modified)
                changes += importABPicture(card->card, slot.person, slot.entry);
        } else {
            // Linked before the state of the exchange was kept: the REV or
            // the file's time tell; from now on the state is kept.
            if (!viaMarker && !changedAfterModified(card, entry)) {
                rememberExchange(card, slot.person, slot.entry);
                continue;
            }
            changes = importABFields(card, slot.person, slot.entry);
            // URL and note belong to the whole contact, so only the card of the first entry may
            // set them; otherwise the cards of further entries would overwrite each other's
            // values.
            if (slot.entry == 0)
                changes += importPersRest(card, slot.person);
        }
        if (viaMarker)
            setPersABID(slot.person, slot.entry, uid);
        if (changes > 0 || viaMarker) {
            // Built before the stamp is replaced below, because it shows the old time beside the
            // card's.
            const QString debug = g.debug
                                      ? fmt("(ABB=%@ OrVi=%@) ", AddressBookFolder::revText(card->modified()),
                                            dicHas(entry, kAbModified)
                                                ? AddressBookFolder::revText(dicDate(entry, kAbModified).toDateTime())
                                                : QString())
                                      : QString();
            if (report)
                report(fmt("%@ aus Adressbuch aktualisiert %@%@", nameFirstLast(dicString(entry, kAbName1)), debug,
                           viaMarker ? QStringLiteral("(ID wurde vom Server geändert)") : QString()));
            markChanged(slot.person);
        }
        setDicDate(entry, kAbModified, modified);
        rememberExchange(card, slot.person, slot.entry);
        // Where the user kept this side, the card takes it now.
        if (keptHere)
            put_one(slot.person, slot.entry, true);
    }
    protocolLog("syncFromAAB End");
}

void AddressBookExchange::removeMirroredGroups()
{
    // Names of deleted groups are included, so their cards are removed as well. Cards of groups
    // known only to the address book stay.
    QSet<QString> names;
    for (const Value &v : store_.groupArray().items())
        names.insert(dicString(v.toDict(), QStringLiteral("Name")));
    for (AddressBookCard *group : folder_.groups())
        if (names.contains(group->card.firstText(QStringLiteral("FN"))))
            folder_.remove(group);
    // The stored UIDs would point to removed cards. Without them, the next export finds a group by
    // its name or makes a new one.
    for (const Value &v : store_.groupArray().items())
        v.toDict().remove(QStringLiteral("AABRecord"));
}

} // namespace orv
