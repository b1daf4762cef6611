#pragma once
// The contacts plugged into the program at start-up: the contact list under
// its stored name "Personen" with its list output and import, the list's
// actions and the editor they open, the one dialling dialog, the exchange
// with the address book, and the reminders' calendar events.

#include "contacts/SmallListValues.h"
#include "core/record/Value.h"

#include <QString>
#include <functional>

namespace orv {

class AddressBookActions;
class ClApp;
class ClDialPhone;
class ClPerson;
class ClPersonList;
class PersonActions;
class WindowRegistry;

// What the contacts reach in the layers above them.
struct ContactServices {
    // The data password (asked when not given recently, or with force).
    std::function<bool(bool force)> checkPassword;
    // The network's warning before numbers are given while not connected.
    std::function<void(const QString &what)> warnNotConnected;
    // A salutation text with its placeholders filled for the contact.
    std::function<QString(const QString &text, const Dict &person, qint64 entryLink)> expandText;
    // The first document that uses a payment method (it then stays).
    ZahlartDocumentFinder documentUsingZahlart;
};

struct InstalledContacts {
    ClPersonList *list = nullptr;
    PersonActions *actions = nullptr;
    AddressBookActions *addressBook = nullptr;
    ClDialPhone *dialPhone = nullptr; // the caller owns it
};

InstalledContacts installContacts(ClApp &app, WindowRegistry &windows, ClPerson *store,
                                  const ContactServices &services);

} // namespace orv
