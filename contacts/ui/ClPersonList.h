#pragma once
// The contact list window: it views the contact store (ClPerson) on the
// list base, with the filter tags 0 to 10 (all, suppliers of marked
// articles, customers of marked documents, reminders due, changed, waiting
// for sync, marked, deleted, the group/condition filter) and one tag per
// contact group from 11 (which contacts each shows: PersonListFilter.h), the search over every address entry, the contact
// columns and the comparator of the store. What lies above the contacts
// (articles, documents, the editor) it reaches through the hooks below,
// which the main controller sets.

#include "contacts/PersonListFilter.h"
#include "framework/GroupMembers.h"
#include "framework/ui/ClBase.h"

#include <functional>

class QCheckBox;

namespace orv {

class ClPerson;
class ClPersonGroupBox;

class ClPersonList : public ClBase, public PersonListTags {
    Q_OBJECT
public:
    explicit ClPersonList(ClPerson *store, QWidget *parent = nullptr);
    ~ClPersonList() override;

    // Takes the store's current group list, filter menu and sort (after a
    // firm start) and recomputes the rows.
    void reload();

    // ---- what the window asks of the subsystems above it ----
    // Filter 1: the contact supplies an article marked in the article list.
    std::function<bool(qint64 personLink)> suppliesMarkedArticle;
    // Filter 2: the contact is the customer of a marked document.
    std::function<bool(qint64 personLink)> customerOfMarkedDocument;
    // A click on a contact: its Link, the supplier filter of the article
    // list (the Link for a supplier that is no customer, else 0) and "Nr".
    std::function<void(qint64 link, qint64 supplierFilterLink, const QString &nr)> personClicked;
    // The Option gesture: the document list with the marked contacts' documents.
    std::function<void()> showDocumentsOfMarked;
    // Opens the contact's editor.
    std::function<void(const Dict &person)> openEditor;

    QCheckBox *showInaktiveBut = nullptr;

    // The contact groups, made on first use: the group filter's chooser
    // and the editor of the groups.
    ClPersonGroupBox *persGroupBox();
    // Opens the groups for editing; the filter items follow a change.
    void editGroups();

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellData(const QString &ident, qsizetype row, int role) const override;
    QVariant cellDecoration(const QString &ident, qsizetype row) const override;
    QString cellRichText(const QString &ident, qsizetype row) const override;
    bool compareStringWithPart(const Dict &record, const QString &word) const override;
    bool checkCondition(const Dict &record, const Dict &group) const override;
    std::function<bool(const Dict &record)> conditionTest(const Dict &group) const override;
    void changeFilter(qint64 tag) override;
    void showInfoline() override;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    void singleClick(QMouseEvent *event) override;
    void editEntry(QObject *sender) override;

    // The click on a row (the Option gesture shows the documents first).
    void clickRow(qsizetype row, bool option);

Q_SIGNALS:
    // The contact groups changed in the group box (the document list's
    // group entries follow).
    void groupsChanged();

protected:
    void fillDisp() override;
    bool searchNarrowable() const override;
    std::optional<SearchTexts> searchTexts() const override;
    bool readsSearchTextsHidden() const override { return true; }
    void showEvent(QShowEvent *event) override;

private:
    void setToolbarFilterColumns();
    // Runs the item of the context menu that the contact actions put there
    // under that name; without one says what is missing.
    void runMenuAction(const QString &name, const QString &missing);
    ClPerson *persons_;
    GroupMembers groupMembers_; // of the group filter
    ClPersonGroupBox *groupBox_ = nullptr;
};

} // namespace orv
