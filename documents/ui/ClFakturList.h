#pragma once
// The document list ("Fakturierung"), the main window of daily work: the
// documents of the store with their kind, numbers, totals and open amount,
// the 26 filters of its pop-up besides the group entries, the search over
// numbers, totals and texts, the period and the done and staff rules, the
// info line with the sums of the marked rows, marks in the records' mark
// bits and the contact filter by Alt-click (or Ctrl+Shift-click). Rows are
// chosen by FakturListFilter into the records' display field. It views the
// document store and never owns it; what it needs of the contact list and
// the document windows comes through the hooks below, set at start-up.

#include "documents/FakturListFilter.h"
#include "framework/ui/ClBase.h"

#include <QSet>
#include <functional>

class QCheckBox;

namespace orv {

class ClFaktur;
class ClProjektBox;

class ClFakturList : public ClBase {
    Q_OBJECT
public:
    explicit ClFakturList(ClFaktur *store, QWidget *parent = nullptr);
    ~ClFakturList() override;

    ClFaktur *fakturStore() const { return store_; }
    FakturListFilter &listFilter() { return filter_; }

    // ---- what the window asks of others ----
    // The Links of the contacts marked in the contact list (filter 15).
    std::function<QSet<qint64>()> markedContacts;
    // Opens the document's window.
    std::function<void(qint64 index)> openDocument;
    // Selects the contact's row in the contact list when it shows there.
    std::function<void(qint64 personLink)> selectContact;

    QCheckBox *showErledigteBut = nullptr;
    QCheckBox *showOnlyOwnBut = nullptr;

    // Takes the contacts' groups as its group entries, the stored sort, the
    // check boxes, and recomputes the rows (firm start, showing again).
    void reload();
    void setCheckboxes();
    // The check boxes' action: both settings stored, then the rows.
    void showErledigte();
    // The documents matching a text, in filter 0.
    void setSearchString(const QString &text);
    // The period of the list from the period dialog.
    void zeitraum();
    // The click on a row: with the contact gesture, the documents of the
    // row's contact whatever their period.
    void clickRow(qsizetype row, bool contactGesture);
    // Opens the document in its window (a deleted one in the header editor).
    void fakt_to_form(qint64 index);

    QList<ColumnDef> tableColumns() const override;
    Dict rowRecord(qsizetype row) const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    QString cellRichText(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    void showInfoline() override;
    bool searchTextsRead() const override { return filter_.searchTextsRead(); }
    QString infoLine() const;
    void changeFilter(qint64 tag) override;
    void singleClick(QMouseEvent *event) override;
    void doubleClick(QObject *sender) override;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    bool validateMenuItem(const QAction *item) const override;
    Dict dumpRecord(qsizetype row) const override;
    // The chooser of the project condition, made on first use.
    ClProjektBox *projektBox();

Q_SIGNALS:
    // The contact groups were edited through the project list.
    void groupsChanged();

protected:
    void readSearchTextsNow(const std::function<bool()> &enough) override;
    bool readsSearchTextsHidden() const override { return true; }
    bool keepsSearchTexts() const override { return true; }
    void fillDisp() override;
    void showEvent(QShowEvent *event) override;
    // The filter "Aufnäher-Liste" is offered only with the bicycle trade on.
    void showPatchFilter();
    void iniToolbar() override;
    // Chooses the action menu's item of that objectName, when it applies.
    void triggerMenuItem(const QString &name);
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

private:
    void setToolbarFilterColumns();
    void updateTitle();
    ClFaktur *store_;
    FakturListFilter filter_;
    ClProjektBox *projektBox_ = nullptr;
};

} // namespace orv
