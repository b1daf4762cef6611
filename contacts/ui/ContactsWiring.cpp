#include "contacts/ui/ContactsWiring.h"

#include "contacts/ClPerson.h"
#include "contacts/ui/AddressBookActions.h"
#include "contacts/ui/ClDialPhone.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/EditPersonOpen.h"
#include "contacts/ui/PersonActions.h"
#include "contacts/ui/PersonImportAction.h"
#include "contacts/ui/PersonWindow.h"
#include "desktop/calendar/CalendarEvents.h"
#include "framework/ui/WindowRegistry.h"

#include <QPointer>

namespace orv {

namespace {

// The exchange with the address book: the list's actions, the export at
// saving, the sync after loading and the editor's link to a person.
AddressBookActions *installAddressBook(ClPerson *store, ClPersonList *list)
{
    auto *addressBook = new AddressBookActions(list);
    // It goes with the list; the store and the editor's services stay.
    const QPointer<AddressBookActions> guarded(addressBook);
    store->hooks.exportToAddressBook = [guarded](const Dict &person) {
        if (guarded)
            guarded->exportContact(person);
    };
    store->hooks.syncAddressBook = [guarded] {
        if (guarded)
            guarded->syncAfterLoad();
    };
    editPersonServices().pickAddressBookPerson = [guarded](const std::function<void(const QString &)> &setId) {
        if (guarded)
            guarded->pickForEditor(setId);
    };
    return addressBook;
}

} // namespace

InstalledContacts installContacts(ClApp &app, WindowRegistry &windows, ClPerson *store, const ContactServices &services)
{
    // Reminders become events of the calendar chosen in the preferences.
    store->hooks.saveCalendarEvent = saveReminderEvent;
    // A payment method that a document uses stays; numbers given while not
    // connected to the server are warned about.
    store->hooks.documentUsingZahlart = services.documentUsingZahlart;
    store->hooks.warnNotConnected = services.warnNotConnected;
    // "Erzeugen" writes the salutation with its placeholders filled.
    store->hooks.expandText = services.expandText;
    // The contact list, opened from the window menu and at the firm start;
    // it prints, previews and exports through its list output.
    ClPersonList *list = makePersonWindow(app);
    addPersonImportAction(list);
    windows.registerWindow(QStringLiteral("Personen"), list);
    list->printAction = [&windows, list, store] {
        windows.openListOutput(list->fixedRecords(), list, QStringLiteral("Personen/Firmen drucken/exportieren"),
                               store->baseDic());
    };
    editPersonServices().checkPassword = services.checkPassword;
    // The one dialling dialog of the contact list and the contact editor.
    auto *dialPhone = new ClDialPhone();
    editPersonServices().dialPhone =
        [dialPhone = QPointer<ClDialPhone>(dialPhone)](const QString &name1, const QString &name2, const QString &tel) {
            return dialPhone ? dialPhone->openDialPhone(name1, name2, tel) : -1;
        };
    // The list actions and the editor they open.
    auto *actions = new PersonActions(list);
    actions->openEditor = [list = QPointer<ClPersonList>(list)](const Dict &person, qint64 dispPos, bool isNew,
                                                                qint64 ansprech, qint64 faktLink, bool modal) {
        openNewEditPerson(list, person, dispPos, isNew, ansprech, faktLink, modal);
    };
    return {list, actions, installAddressBook(store, list), dialPhone};
}

} // namespace orv
