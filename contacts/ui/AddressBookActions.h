#pragma once
// The contact list's exchange with the address book (a folder of vCard
// files, the preference "AdressbuchOrdner"): import of all or of chosen
// persons, export of the marked contacts, the sync of changed cards, the
// reset of the links, the picker window, and the hooks the contact store
// and the editor call (export at saving, sync after loading, linking an
// entry to a chosen person). Made by the start-up beside the contact list.

#include "core/record/Value.h"
#include "core/system/ImportProgress.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace orv {

class AddressBookExchange;
class AddressBookFolder;
class ClAddressBook;
class ClPersonList;

class AddressBookActions : public QObject {
    Q_OBJECT
public:
    explicit AddressBookActions(ClPersonList *list);
    ~AddressBookActions() override;

    // The folder of the preference, or the default one under the user's data folder.
    static QString folderPath();
    // The folder used while none is chosen (in the user's data folder,
    // which the file panels hide).
    static QString defaultFolderPath();
    // Reads the folder; false after the message when it is missing or not
    // writable, and when the progress was cancelled.
    bool openAddressBook(const QString &reason, const ImportProgress &progress = {});
    // Says once that the folder changed while the one used before still
    // holds cards, and remembers the folder now used.
    static void tellOfFolderLeft(const QString &path);
    // Whether the folder holds a person (the firm start's import offer).
    bool hasPeople();
    // The station's switch "Kontakte mit dem Adressbuch abgleichen": without
    // it no save writes a card.
    static bool syncOn();

    void importAAB() { importAdressbook(true); }
    void importAdressbook(bool ask);
    void exportAAB();
    void syncFromAAB(bool showError);
    void clearAABSyncFlags();

    // The store's hooks: a changed contact's entries out, changed cards in.
    void exportContact(const Dict &person);
    void syncAfterLoad();
    // The editor links its entry: the picker for one person, whose UID goes to setId.
    void pickForEditor(const std::function<void(const QString &uid)> &setId);

    ClAddressBook *picker();

private:
    AddressBookExchange &exchange();
    void importChosen(const QStringList &paths);
    void groupsChanged();
    void reportWriteErrors();

    ClPersonList *list_;
    std::unique_ptr<AddressBookFolder> folder_;
    std::unique_ptr<AddressBookExchange> exchange_;
    // The files of the folder the last reading left out, each "<name> (<why>)".
    QStringList skipped_;
    ClAddressBook *picker_ = nullptr;
};

} // namespace orv
