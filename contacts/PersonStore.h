#pragma once
// The contact functions the other subsystems call, without a window: they
// work on the contact store of the current firm (ClPerson::adr4c()).
// Contacts are named by Link across event-loop turns, never by position:
// the store re-sorts itself on the timer.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

class RecordNumberIndex;

// A new contact appended to the store: a deep copy of the template, or an
// empty contact with a billing and a delivery entry; new Link, number,
// creation time and the current user as its employee.
Dict newPersDic(const Dict &templ);
// Gives a contact without "Nr" the next free customer number.
void set_kund_nr(const Dict &person);
// The customer number set_kund_nr would give now.
QString nextKundNr();

// The contact with the Link (through the store's Link index), its position
// in *dataIdx (-1 when none). With warn, a missing contact is reported
// (with the document number when it is 0 or more) until the user silences it.
Dict persDicForLink(qint64 link, bool warn = false, qint64 faktNr = -1, qsizetype *dataIdx = nullptr);
// The last contact not deleted and not the excluded one whose "Nr" equals
// the number, ignoring case.
Dict findPersByNr(const QString &nr, const Dict &excluded);
// The contact an imported address stands for (shop number, e-mail, or
// name and street, each folded), searched from the last contact.
Dict findPersForImport(const QString &name, const QString &street, const QString &email, const QString &shopNr,
                       const Dict &excluded);
// The payment method with the Link (deleted ones too), else the first one
// not deleted, else none.
Dict getZahlartForLink(qint64 link);

// The contacts of the group named "Mitarbeiter" (any case), in store order.
QList<Dict> staffMembers();

// While an import runs, numbers are given (nextKundNr) and found
// (findPersByNr) through its index instead of a pass over every contact;
// the import keeps the index up to date. nullptr ends that.
void setPersonNumberIndex(RecordNumberIndex *index);

// Sets the index while it lives.
class PersonNumberIndexScope {
public:
    explicit PersonNumberIndexScope(RecordNumberIndex *index) { setPersonNumberIndex(index); }
    ~PersonNumberIndexScope() { setPersonNumberIndex(nullptr); }
    PersonNumberIndexScope(const PersonNumberIndexScope &) = delete;
    PersonNumberIndexScope &operator=(const PersonNumberIndexScope &) = delete;
};

// Soft: flags the contact deleted (it is sent and purged later). Otherwise
// removes it for good with its attachment and picture files.
void removePerson(const Dict &person, bool soft);

} // namespace orv
