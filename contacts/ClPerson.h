#pragma once
// The contact store of the current firm: the root dictionary of the data
// file "Personen" with "PersonenArray" (the contacts, in the list's sort
// order), "AnredeArray", "GroupArray" and "ZahlartArray", the Link index,
// the legacy fixed records of old files (slot 1) and slot 9. It loads and
// cleans the file, prepares and finishes contacts that travel through the
// network, sorts with the contact comparator and runs the contact
// reminders and the deferred re-sort on the main timer. The contact list
// window views it; every other subsystem uses the plain functions of
// PersonStore.h.

#include "contacts/PersonHooks.h"
#include "framework/RecordStore.h"

#include <functional>

namespace orv {

class ClPerson : public RecordStore {
public:
    ClPerson();
    static ClPerson *adr4c();

    Array anredeArray() const;
    Array zahlartArray() const;
    Array groupArray() const;

    // Reads "Personen" with its defaults, conversions and checks; 0, the
    // reader's code, or -1 after the message.
    int loadData() override;
    // Prepares the store for saving (more is removed at quit).
    void clean(bool quit) override;
    // Before a contact is sent: pictures kept on disk travel inside it.
    void preTrans(const Dict &person);
    // After a received contact was merged into the store.
    void postTrans(const Dict &person);
    // Every 0.25 s: contact reminders and the deferred re-sort.
    void timer();

    // Sorts the contacts by a column key; ties keep "LastPos", then order.
    void sortData(const QString &key, bool ascending) override;

    // The salutation line of the title, expanded for the entry, stored as
    // the entry's "Anrede".
    void createAnredeText(const Dict &person, qsizetype entryIdx, const QString &titel);
    // The salutation line of the entry's own title ("Frau": "Sehr geehrte
    // Frau <KNACHNAME>,"), its placeholders not yet filled; empty when the
    // salutation list holds no line for that title. What a letter greets
    // an entry with that has no "Anrede" of its own (the demo firm's, an
    // import's).
    QString titleSalutation(const Dict &person, qsizetype entryIdx) const;

    PersonHooks hooks;

    // Module state of the current firm, reset at every firm start.
    qint64 selPersLink = 0;          // the contact last clicked in the list
    // The records of the rows the contact list shows as they are now (unset
    // without a list): the customer choices of price rows and the supplier
    // menu follow what the user filtered there.
    std::function<Array()> shownInList;
    const void *shownInListOwner = nullptr; // the list window that set it
    bool serienbriefRunning = false; // serial letters are being made
    bool persNotFoundSilenced = false;

protected:
    void afterSetUp() override;

private:
    void applyDefaults();
    void convertBirthdays();
    void convertLegacyFlags();
    void convertEntryLinks();
    void checkConsistency();
    void finishRecords();
    void cleanSmallLists();
    void checkReminders();

    qint64 lastRemindCheck_ = 0;
    bool hasLastRemindCheck_ = false;
};

// The store set up empty with fresh module state, as a firm start does
// through the table of data files.
void iniPersonStore();

} // namespace orv
