#pragma once
// The address-book picker: the persons of the address book folder in a
// list. Opened from the import ("Auswählen") it imports the chosen persons;
// opened for a contact editor that links an entry ("Verknüpfen") it takes
// one person. Persons are named by their card's file, so that a card
// without UID can be chosen too.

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

    // The editor waiting for a pick (given the chosen card's file); none: import.
    std::function<void(const QString &path)> waitingEditor;
    // Imports the persons of the cards' files (the contact list's actions).
    std::function<void(const QStringList &paths)> importPersons;

    // Fills the list from the folder, sets the mode and shows the window.
    void showABWindow(AddressBookFolder &folder);
    // One selection and "Verknüpfen" for a waiting editor, else several and "Importieren".
    void set_status();
    void buttonPressed();
};

} // namespace orv
