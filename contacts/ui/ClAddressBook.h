#pragma once
// The address-book picker: the persons of the address book folder in a
// list. Opened from the import ("Auswählen") it imports the chosen persons;
// opened for a contact editor that links an entry ("Verknüpfen") it takes
// one person and hands its UID to the editor.

#include "framework/ui/ClMyWindow.h"

#include <functional>

class QListWidget;
class QPushButton;

namespace orv {

class AddressBookFolder;

class ClAddressBook : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClAddressBook(QWidget *parent = nullptr);

    QListWidget *peoplePickerView = nullptr;
    QPushButton *button = nullptr;

    // The editor waiting for a pick (its setter of the UID); none: import.
    std::function<void(const QString &uid)> waitingEditor;
    // Imports the persons of the UIDs (the contact list's actions).
    std::function<void(const QStringList &uids)> importPersons;

    // Fills the list from the folder, sets the mode and shows the window.
    void showABWindow(AddressBookFolder &folder);
    // One selection and "Verknüpfen" for a waiting editor, else several and "Importieren".
    void set_status();
    void buttonPressed();
};

} // namespace orv
