#pragma once
// The actions of the contact list on the contacts the user marked (the
// selected rows, in display order): new, edit, duplicate and delete with
// their guards, the address to the clipboard, e-mail, website and
// telephone, groups, inactive, the employee, serial letters and e-mails,
// the German IBAN and the article history; and the two entry points other
// parts use: opening the contact editor and marking a contact changed.
// What lies outside the contacts (the editor, dialling, the article
// history, the e-mail texts, the list output) is reached through the hooks
// below, which the main controller sets.

#include "core/record/Value.h"

#include <QObject>
#include <functional>

class QMenu;

namespace orv {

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
    // The dialling dialog (display names, number).
    std::function<void(const QString &name1, const QString &name2, const QString &number)> dialPhone;
    // The sales history of a customer.
    std::function<void(qint64 kundeLink)> articleHistory;
    // Serial e-mails: the e-mail text chosen and sent to each contact.
    std::function<void(const QList<Dict> &persons)> serialEmails;
    // The list output dialog (print or export the list with the formats of
    // the root's "FormateDic"): title, the contact file's root.
    std::function<void(const QString &title, const Dict &root)> listOutput;

    // ---- entry points ----
    void openNewEditPerson(const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech, qint64 faktLink,
                           bool modal);
    // Marks the contact changed; with export the address book gets it too,
    // when this station synchronises with one.
    void setChanged(const Dict &person, bool saveAAB);

    // ---- the window's actions (option: the Option key was held) ----
    void newEntry(bool option);
    void editEntry(bool option);
    void duplizieren();
    void deleteEntry();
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
    void print();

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
    QMenu *staffMenu_ = nullptr;
};

} // namespace orv
