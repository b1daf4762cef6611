#pragma once
// The exchange of contacts with the address book (a vCard folder): per
// address entry, linked to one card by the card's UID under this station's
// key ("ABID", "ABID<n>" on client n). Entries flagged "PersSyncAB" are
// written whenever their contact is saved and read back when their card
// changed. The card's REV that our own write produced is kept in the
// entry's "AbbModified", and the card's values as last read or written
// under this station's "AbbStand" ("AbbStand<n>"): a card whose values
// differ from them was changed outside, whatever its REV says, and its
// changes are read before the card is written again; where the contact
// changed too, the user chooses. Of a card only what the mapping names is
// changed; e-mails we did not write and every other property stay. No
// widgets: the contact list's actions and the picker window call these,
// and say what happened.

#include "contacts/AddressBookFolder.h"
#include "core/record/Value.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <functional>

namespace orv {

class ClPerson;

class AddressBookExchange {
public:
    AddressBookExchange(ClPerson &store, AddressBookFolder &folder);

    // ---- import ----
    // A new contact from the card; null when a contact is linked to it already.
    Dict importABPerson(AddressBookCard *card);
    // The same, with the UIDs of the cards contacts are linked to (linkedIds).
    Dict importABPerson(AddressBookCard *card, const QSet<QString> &linked);
    QSet<QString> linkedIds() const;
    // The card's values into the entry; the number of values that changed.
    int importABFields(const AddressBookCard *card, const Dict &person, qsizetype entryIdx);
    // The parts of it: the texts (names, address, phones, e-mails,
    // salutation) into the entry, the picture, the birthday.
    int importABTexts(const VCard &card, const Dict &entry);
    int importABPicture(const VCard &card, const Dict &person, qsizetype entryIdx);
    int importABBirthday(const VCard &card, const Dict &person, qsizetype entryIdx);
    // The website and the note (without its marker line) into the contact.
    int importPersRest(const AddressBookCard *card, const Dict &person);
    // Contact groups for the folder's groups (made when missing), and their members.
    void importAABPersGroups();
    // Imports the cards, then the groups (not after a cancel), with the
    // store's import progress; the number of cards already present. A cancel
    // keeps the contacts made so far and sets `cancelled`.
    qint64 importCards(const QList<AddressBookCard *> &cards);
    // Imports every person, then the groups.
    qint64 importAll();
    bool cancelled = false;

    // ---- export ----
    // Writes the entries (all, or those that follow the address book) of
    // the contact; the number of cards written.
    qint64 exportAllAnsprechpartner(const Dict &person, bool always, bool withText);
    // Writes one entry; true when its card was new.
    bool put_one(const Dict &person, qsizetype entryIdx, bool withText);
    // The entry's card: by this station's id, or (with "RecognizeOtherAABId")
    // by the marker in the card's note.
    AddressBookCard *searchAABRecord(const Dict &person, qsizetype entryIdx);

    // ---- changes on both sides ----
    // The values an entry exchanges with its card by key: the entry's texts,
    // the birthday ("yyyyMMdd") and, for entry 0, the website and the note.
    using ExchangedValues = QMap<QString, QString>;
    ExchangedValues entryValues(const Dict &person, qsizetype entryIdx) const;
    // The same as the card would give them to the entry now.
    ExchangedValues cardValues(const AddressBookCard *card, const Dict &person, qsizetype entryIdx);
    // Reads what changed on the card since the last exchange into the entry:
    // a value changed only there is taken, one changed only here kept;
    // where both changed (or the entry has no record of the last exchange
    // and is being saved) the user is asked. The number of values taken;
    // *keptHere tells whether the card still holds values the entry does not.
    int takeOutsideChanges(AddressBookCard *card, const Dict &person, qsizetype entryIdx, bool saving,
                           bool *keptHere = nullptr);
    // Keeps the card's values as the state of the last exchange.
    void rememberExchange(const AddressBookCard *card, const Dict &person, qsizetype entryIdx);
    // The same for an entry that has just taken every value of its card.
    void rememberTakenCard(const Dict &person, qsizetype entryIdx);
    // Whether the entry keeps the state of its last exchange.
    static bool remembersExchange(const Dict &entry);
    // For an entry linked before that state was kept: whether the card
    // changed after "AbbModified" (another REV, or a later file time).
    static bool changedAfterModified(const AddressBookCard *card, const Dict &entry);

    // ---- sync and reset ----
    // Takes over the cards changed outside (and, with "ImportNewAABPers",
    // imports unknown persons); lines for the message window go to report.
    void syncFromAAB();
    // Removes the group cards named like a contact group.
    void removeMirroredGroups();

    // The marker number of the entry: "<Nr>-A<index + 1>".
    static QString markerNumber(const Dict &person, qsizetype entryIdx);
    // The text after "Orvidan:" up to the first ",", empty without the marker.
    static QString markerOfNote(const QString &note);

    // Says what the exchange did (the message window in the program).
    std::function<void(const QString &line)> report;
    // A contact changed (marked changed without export).
    std::function<void(const Dict &person)> changed;
    // The contact groups changed (the list's filter menu).
    std::function<void()> groupsChanged;
    // A card that could not be written: path and reason.
    QStringList writeErrors;
    // The cards of persons written since the exchange was made.
    qint64 cardsWritten = 0;

private:
    // False (with the path in writeErrors) when the card could not be written.
    bool writeCard(AddressBookCard *card, const Dict &entry);
    void setCreateAabGroup(const Dict &person, AddressBookCard *card);
    void markChanged(const Dict &person);

    ClPerson &store_;
    AddressBookFolder &folder_;
};

} // namespace orv
