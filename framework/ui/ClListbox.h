#pragma once
// The modal editor of small lists (groups, payment methods, units,
// attachments ...): a list window opened on an array of list entries that
// it edits in place, with a deep copy taken at opening that Cancel puts
// back into the same array object, so every holder of the array sees the
// restored list. It makes new, duplicated, combination and condition
// entries, guards deletion ("NoDelete", `minEntrys`, the soft delete of
// synchronised lists), ticks the tri-state "Activ" column, and assigns
// groups to the marked records of a record list.
//
// A stop by the system closes it the way that keeps the edits (the entries,
// an entry's cell still being typed into, the fields of its panel): as OK
// takes them, or, where OK or a number check refuses them, as a recovery
// copy of the changed entries and fields with the reason, which the next
// start offers; a list that only shows what the program found, or only
// picks an entry for an action, declares so with dropInputAtStop
// (core/ui/InputAtStop.h).
//
// A subclass sets `modulName` and its flags in its constructor, then calls
// awakeFromNib(). Group lists set `groupList` (filter-mode pop-up and the
// condition dialog).

#include "core/ui/InputAtStop.h"
#include "core/ui/TypedFields.h"
#include "framework/ui/ClBase.h"

class QEventLoop;
class QPushButton;

namespace orv {

class ClEditCondition;

class ClListbox : public ClBase, public InputAtStop {
    Q_OBJECT
public:
    explicit ClListbox(const QString &modulName, QWidget *parent = nullptr);
    ~ClListbox() override;

    // ---- outlets ----
    ClEditCondition *EditConditionBox = nullptr; // group lists with conditions
    QComboBox *filterModePopup = nullptr;        // group lists
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // ---- state ----
    Array orgArray;
    Dict aktDic;
    Dict parentDic;
    qint64 exitButton = 0;
    bool mixedState = false;
    bool editLastName = false;
    bool hide = false;
    bool noModal = false;
    bool noCancel = false;
    bool groupList = false;

    void awakeFromNib();
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

    // Opens the editor on the array; returns 0 (OK) or 1 (Cancel). root is
    // the dictionary saved with the array (a data file's root, the
    // preferences): the highest Link ever given in the list is kept there,
    // so that no Link comes twice after a restart either. Without one the
    // list's own root keeps it.
    int openListbox(const Array &array, const Dict &root = Dict());
    virtual void ok();
    virtual void cancel();
    // At a stop by the system: closes keeping the edits; asks nothing.
    void keepAsItStands();
    void close();

    // ---- entries ----
    void newEntry(QObject *sender) override;
    void newCombination(QObject *sender);
    void newCondition(QObject *sender);
    void duplizieren(QObject *sender) override;
    void editEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void takeEntry(QObject *sender) override;
    void singleClick(QMouseEvent *event) override;

    // ---- the "Activ" column ----
    void useMixedState(bool flag);
    void clearAllActive(const Array &array);
    void setAllActive();
    void setAllMixed();
    void setNoneActive();
    void setIndexSet(const IndexSet &set, bool neg);
    void setActivState(qint64 link, bool neg);
    void add1State(qint64 link);
    void calcState(qint64 n);
    // The Links of the entries (no combinations, not deleted) whose
    // "Activ" is 1 (neg false) or 0 (neg true).
    IndexSet getIndexSet(bool neg) const;

    // ---- groups ----
    int openGroupBox(bool hideConditions);
    // Group assignment of the marked records of a record list.
    void setGroupWithBox(ClBase *recordList, const QString &title);
    // Puts the record into, or takes it out of, the group found by key or
    // name; a missing group is made (unless removing).
    void setNewGroup(const Dict &record, const QString &key, const QString &name, bool remove);

    // ---- cells ----
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    Qt::ItemFlags cellFlags(const QString &ident, qsizetype row) const override;
    bool setCellData(const QString &ident, qsizetype row, const QVariant &value, int role) override;
    QList<ColumnDef> tableColumns() const override;
    void saveMarks() override {}
    // Sorts the list in place and keeps the sort as the list's own
    // (preference table name + "Sort"), apart from any data file's root.
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    // In the context menu: a new entry always, the rest only with a selected row.
    bool validateMenuItem(const QAction *item) const override;

    // Selects the last row and, when asked, starts editing its "Name".
    void selectLastRow(bool editName);

protected:
    void fillDisp() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void removeSelectedEntries();
    // Keeps the changed entries and fields as a recovery copy giving the
    // reason; the protocol names it.
    void keepRecoveryCopy(const QStringList &changed, const QString &reason);
    bool isCondition(const Dict &entry) const;
    QString sortPrefKey() const;

    std::unique_ptr<RecordStore> ownStore_;
    QEventLoop *loop_ = nullptr;
    bool closingByWindow_ = false;
    TypedFields typed_; // the panel's fields as the list opened
};

} // namespace orv
