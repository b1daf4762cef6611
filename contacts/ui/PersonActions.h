#pragma once
// The actions of the contact list on the contacts the user marked (the
// selected rows, in display order): new, edit, duplicate and delete with
// their guards, the address to the clipboard, e-mail, website and
// telephone, groups, inactive, the employee, serial letters and e-mails,
// the German IBAN and the article history; and the two entry points other
// parts use: opening the contact editor and marking a contact changed.
// The editor is reached through the hook below, which the start-up sets;
// the article history lies above the contacts and is reached through its hook.

#include "core/record/Value.h"

#include <QObject>
#include <functional>

class QMenu;

namespace orv {

class ClEditMailText;
class ClListbox;
class ClPersonList;

class PersonActions : public QObject {
    Q_OBJECT
public:
    explicit PersonActions(ClPersonList *list);
    ~PersonActions() override;

    // ---- what the actions ask of the parts around the contacts ----
    // Opens the contact editor (contact, list position, new, address entry,
    // document Link, modal).
    std::function<void(const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech, qint64 faktLink, bool modal)>
        openEditor;
    // Opens the article list and the sales history of the customer (its Link).
    std::function<void(qint64 customerLink)> openCustomerHistory;

    // ---- entry points ----
    void openNewEditPerson(const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech, qint64 faktLink,
                           bool modal);
    // Marks the contact changed (for the next save and sync), without
    // writing its address-book cards.
    void setChanged(const Dict &person);

    // ---- the window's actions (option: the Option key was held) ----
    void newEntry(bool option);
    void editEntry(bool option);
    void duplizieren();
    void deleteEntry();
    // Takes the marked deleted contacts back (as storing them in their
    // editor does), marked changed for the next save and sync.
    void restoreDeleted();
    void copy();
    void sendEmail();
    void callHomepage();
    void callTel();
    void callMobil();
    void setGroup();
    void setInaktiv();
    void setMitarbeiter(qint64 link);
    void artikelHistory();
    void serienbrief();
    void serienEmails();
    void calcIBAN();
    // Turnover, profit and purchases of the contacts over a period asked.
    void calcGewinn();

    // The marked contacts in display order.
    QList<Dict> marked() const;
    // The refusal text when the contact may not be deleted (used by a
    // document or as an article's supplier); empty when it may.
    static QString deleteBlocker(const Dict &person);

private:
    void addMenuItems(QMenu *menu);
    bool editorMissing() const;
    void call(const QString &key);

    ClPersonList *list_;
    ClListbox *groupBox_ = nullptr;
    ClEditMailText *mailTextBox_ = nullptr;
    QMenu *staffMenu_ = nullptr;
};

} // namespace orv
