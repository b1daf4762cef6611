#pragma once
// The open document windows: one window per document, found again by the
// document's Link; new documents from the menu ("Neue Rechnung" and the
// other kinds) after the customer is chosen. Owned by the main controller's
// window wiring; the article list takes articles into the front window.

#include "documents/ui/ClFormular.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace orv {

class DocumentWindows : public QObject {
    Q_OBJECT
public:
    explicit DocumentWindows(ClFaktur *store, QObject *parent = nullptr);
    ~DocumentWindows() override;

    // The window of the document, made and bound when none is open; shown.
    ClFormular *openFaktur(qint64 fPos);
    // A new draft of the kind for the contact, opened in its window; null
    // when the store cannot make one.
    ClFormular *newFaktur(int kind, const Dict &person);
    // A new draft of the kind for the marked contact, or for the one the
    // user then picks (kind 10, a letter, stays; another follows the
    // contact's rules), opened in its window; null when no contact is
    // picked or the store cannot make one.
    ClFormular *openFormular(int kind, const Dict &marked);
    // The menu's way: asks for the contact first, the marked one offered;
    // null when cancelled.
    ClFormular *newFakturFromMenu(int kind, const Dict &marked = Dict());
    // The front-most visible document window, or null.
    ClFormular *frontWindow() const;
    // Closes every visible document window.
    void closeDocumentWindows();
    // The print formats changed: every open window rebuilds its format menu
    // and its rows.
    void formatsChanged();

    // Chooses the contact of a new document; tests answer it. The default
    // is a small dialog with the firm's contacts.
    using PersonChooser = std::function<Dict(int kind)>;
    void setPersonChooser(PersonChooser chooser) { chooser_ = std::move(chooser); }

private:
    ClFaktur *store_;
    QList<QPointer<ClFormular>> windows_;
    PersonChooser chooser_;
};

// The contact chooser dialog: every contact not deleted, by name; the
// offered contact (the one marked in the contact list) stands in the field,
// else the first.
Dict choosePersonDialog(const QString &title, const Dict &offered = Dict());
// The contact a new document of the kind is for, asked through the
// chooser (the dialog above without one, offering the marked contact);
// empty when none was picked.
Dict contactOfNewDocument(int kind, const DocumentWindows::PersonChooser &chooser = {}, const Dict &marked = Dict());

} // namespace orv
