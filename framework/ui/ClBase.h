#pragma once
// The list window of every record type. It views one store (a
// RecordStore: all records in `data`, the root `baseDic`, the Link index)
// and shows the records that pass the filter, the search and the group
// filter (`disp`, rebuilt by calcDisp inside a model reset) in a ClTableView
// (or a ClOutlineView) over a ListTableModel. It keeps the marks in the records ("Mark"), the
// column settings, the list font and row lines in the preferences, sorts
// the store itself, and offers the toolbar with the filter pop-up, the
// action menu and the search field.
//
// A subclass sets `modulName` and its flags, gives its columns
// (tableColumns) and filter items, sets the store and calls awakeFromNib();
// it overrides fillDisp for its own filters (best a function of its model
// library over the ListFilterPass, so that a test runs it without a
// window), objectValue for its own columns and the record actions.
//
// One class in several files, one concern each (ClBaseParts.h names them).

#include "core/record/Value.h"
#include "core/ui/ToolbarItems.h"
#include "framework/ColumnSettings.h"
#include "framework/ListModelSource.h"
#include "framework/ListFilterPass.h"
#include "framework/SearchTextCache.h"
#include "framework/ui/ClMyWindow.h"
#include "framework/ui/TableController.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QAction;
class QComboBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace orv {

class ClTableView;
class ClOutlineView;
class ListTableModel;
class RecordStore;
struct StoreDesc;

class ClBase : public ClMyWindow, public TableController, public ListModelSource {
    Q_OBJECT
public:
    explicit ClBase(QWidget *parent = nullptr);
    ~ClBase() override;

    // ---- set by the subclass before awakeFromNib ----
    QString modulName; // key prefix of the preferences, pasteboard type, log name
    QString showNameKey;
    QString filepath;
    QString autosaveName; // the table's; modulName when empty
    bool syncOrder = false;
    bool noMove = false;
    bool noHeaderMenu = false;
    bool noSort = false;
    bool noFilterBox = false;
    qint64 minEntrys = 0;
    qint64 groupMenuPos = 0; // index of the first group item in the filter pop-up

    // ---- state ----
    QString searchstring;
    qint64 searchNumber = 0;
    qint64 aktFilter = 0;
    bool NoSaveMarks = false;
    bool listboxIsOpen = false;
    bool dialogIsOpen = false;
    bool noModal() const { return false; }

    // ---- outlets (made by the base) ----
    ClTableView *tableview = nullptr;
    ClOutlineView *outlineView = nullptr;
    QLineEdit *searchField = nullptr;
    QComboBox *filterPopup = nullptr;
    QProgressBar *progressIndicator = nullptr;
    QLabel *markInfo = nullptr;
    QToolButton *funktionPopup = nullptr;
    QMenu *contextMenu = nullptr;
    QMenu *headerMenu = nullptr;
    QToolBar *toolbar = nullptr;
    ToolbarItems toolbarItems;
    QHash<QString, QAction *> toolbarActions; // the toolbar's items by identifier
    // Toolbar items that act on the marked rows: disabled without a selection.
    QStringList selectionToolbarItems{QStringLiteral("Edit"), QStringLiteral("Delete"), QStringLiteral("Duplicate")};
    ListTableModel *model() const { return model_; }
    // Shows the rows in an outline instead of the table (called by the
    // subclass before awakeFromNib). From then on every operation of the
    // base on its view (marks, scrolling, columns, header, drag and drop)
    // goes to the outline.
    void useOutline();
    // The view that shows the rows: the outline when there is one, else the table.
    QAbstractItemView *listView() const;
    QHeaderView *listHeader() const;

    // ---- the store ----
    void setStore(RecordStore *store);
    RecordStore *store() const { return store_; }
    Array data() const;
    Dict baseDic() const;
    Array disp() const { return pass_.rows(); }
    Array groupArray() const { return groupArray_; }
    void setGroupArray(const Array &groups)
    {
        groupArray_ = groups;
        if (pass_.active())
            pass_.setGroups(groups);
    }
    // Takes the store's group list, rebuilds the filter pop-up's group
    // items, shows the stored sort in the header and recomputes the rows
    // (after a firm start, when the window shows again).
    void reloadGroupsAndSort(const Array &groups, int mode);
    bool listChanged() const;
    void setListChanged(bool flag);
    bool isEditor() const override { return isEditor_; }
    void setIsEditor(bool flag) { isEditor_ = flag; }

    // The columns of the window layout, in order.
    virtual QList<ColumnDef> tableColumns() const;

    // Builds the window's parts, applies the column settings and the font.
    void awakeFromNib();
    // Takes the columns of tableColumns() and applies the stored settings.
    void applyColumns();

    // ---- recalculation ----
    // Mode 0 keeps the scroll position, 1 scrolls to the top, 2 to the end.
    void calcDisp(int mode);
    // Rebuilds the rows of a shown list whose store changed since they
    // were built, by another window or an action elsewhere; the program's
    // timer asks every open list on each pass. Not while a cell is being
    // changed or a modal window is up.
    void followStore();
    // On the same timer: a shown list whose search reads cached texts reads
    // them while the user has not typed yet, so that the first key does not
    // wait for them (after changes, those of the changed records). A list
    // that readsSearchTextsHidden() does so while hidden too, so that one
    // opened later finds them read. The read stops once `enough()` answers
    // true and goes on at the next call (searchTextsRead() tells when it is
    // through).
    void readSearchTextsAhead(const std::function<bool()> &enough = {});
    // The program's timer tick's share of that for all lists of the
    // program: the shown ones first, then the hidden ones, until `ms`
    // milliseconds are spent.
    static void readSearchTextsOfLists(qint64 ms);
    // Whether the texts are read and up to date.
    virtual bool searchTextsRead() const { return pass_.searchTextsRead(); }
    // Applies the search and the group filter; appends a passing record to disp.
    bool calcCondition(const Dict &record, const Dict &base);
    // Applies the search only (for filters that choose their records
    // themselves); appends a passing record to disp.
    bool addIfSearched(const Dict &record);
    // The search test of one record.
    bool compareAllStrings(const Dict &record) const;
    virtual bool compareStringWithPart(const Dict &record, const QString &word) const;
    virtual bool checkCondition(const Dict &record, const Dict &group) const;
    // The test of one condition group for a whole pass (checkCondition
    // unless a list reads the group's inputs once).
    virtual std::function<bool(const Dict &record)> conditionTest(const Dict &group) const;

    // ---- hooks that every record list may fill ----
    // Before and after a sync pass sends or applies records of this list.
    virtual void preTrans() {}
    virtual void postTrans() {}
    // Asked for every item of the context menu before it shows: the items
    // named in listWideItems always, the others only with a row selected.
    virtual bool validateMenuItem(const QAction *item) const;
    // The object names of the context menu's items that act on the list,
    // not on the marked rows (new, print; a list adds its own).
    QSet<QString> listWideItems{QStringLiteral("newEntry"), QStringLiteral("print")};
    // The text colour of one cell (red status, red negative amounts ...);
    // invalid = the record's colour.
    virtual QVariant cellTextColor(const QString &ident, qsizetype row) const;
    // Hides single items of the filter pop-up (by tag); called at every firm switch.
    void setToolbarFilterColumns(const QList<qint64> &hiddenTags);

    // ---- lists of fixed-size records (documents, bookings, accounts, assets) ----
    // The store descriptor whose record table says which record each row
    // shows; the marks then live in the records' mark bit, not in "Mark".
    void setFixedRecords(StoreDesc *w) { fixedRecords_ = w; }
    StoreDesc *fixedRecords() const { return fixedRecords_; }
    // The rows such a list shows (set by its fillDisp).
    qsizetype displayedCount = 0;
    // The record index the row shows, -1 outside: by default the one the
    // row's record in the table names.
    virtual qint64 recordIndexOfRow(qsizetype row) const;
    void markRow(qsizetype row, StoreDesc *w, bool mark);
    void unmarkAllRows(StoreDesc *w);
    void markOneEntry(qint64 recordIndex, StoreDesc *w);

    // ---- cells ----
    qsizetype numberOfRows() const override;
    virtual Dict rowRecord(qsizetype row) const;
    // The row's record (null outside the rows) and its text colour.
    Dict tableviewFirst(const QString &ident, qsizetype row, QVariant *textColor = nullptr) const;
    // The generic column values.
    QVariant tableviewLast(const QString &ident, qsizetype row) const;
    // The shown value of a cell; subclasses answer their own columns first.
    virtual QVariant objectValue(const QString &ident, qsizetype row) const;
    virtual QVariant cellDecoration(const QString &ident, qsizetype row) const;
    virtual QString cellRichText(const QString &ident, qsizetype row) const;
    virtual bool shouldEditTableColumn(const QString &ident, qsizetype row) const;
    virtual bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value);
    QVariant cellData(const QString &ident, qsizetype row, int role) const override;
    Qt::ItemFlags cellFlags(const QString &ident, qsizetype row) const override;
    bool setCellData(const QString &ident, qsizetype row, const QVariant &value, int role) override;
    QStringList rowMimeTypes() const override;
    bool movesRows() const override;
    QMimeData *rowsMimeData(const QList<qsizetype> &rows) const override;
    bool dropRows(const QMimeData *data, qsizetype row) override;

    virtual void showInfoline();
    void redrawTable();

    // ---- record actions ----
    // Set by the list's actions object (the contact and article actions);
    // the base's record actions run them, and do nothing without one.
    // Without a printAction, print says that the list output is not there yet.
    std::function<void()> newEntryAction, editEntryAction, duplicateAction, deleteAction, printAction;
    // What "Öffnen …" (Strg+O) does: the list's own opening where it has one
    // (the document list opens the document), else the record's editor.
    std::function<void()> openEntryAction;
    void openEntry();
    void newEntry(QObject *sender) override;
    void editEntry(QObject *sender) override;
    void takeEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    virtual void duplizieren(QObject *sender);
    void print(QObject *sender) override;
    void singleClick(QMouseEvent *event) override;
    void doubleClick(QObject *sender) override;

    // ---- changes and lookup ----
    void setChanged(const Dict &record);
    Dict addListEntry(const Dict &templ, bool reset);
    Dict dic4sortLink(qint64 link, qsizetype *dataIdx = nullptr, qsizetype *sortIdx = nullptr);

    // ---- sorting ----
    // A click on a column header: sorts the store and shows the result.
    virtual void tableViewSortDescriptorsDidChange(const QString &key, bool ascending);
    // Shows a stored sort ({"SortKey", "SortReverse"}) in the header.
    void setColumnSort(const Dict &sortDic);

    // ---- marks ----
    QList<qsizetype> selectedRows() const;
    virtual void saveMarks();
    virtual void restoreMarks();
    void markRow(qsizetype row, bool extend);
    void unmarkRow(qsizetype row);

    // ---- toolbar, filters, search ----
    virtual void iniToolbar();
    virtual QStringList toolbarDefaultItemIdentifiers() const;
    virtual QStringList toolbarAllowedItemIdentifiers() const;
    void validateToolbarItems();
    void setFilterMenu(bool apply);
    void setFilter(qint64 tag);
    void filter_all(QObject *sender) override;
    virtual void changeFilter(qint64 tag);
    qint64 filter() const { return aktFilter; }
    void setAktFilter(qint64 tag) { aktFilter = tag; }
    void cancelOperation();
    void searchFilter();
    bool characterKey(QChar c) override;

    // ---- columns ----
    Array fillColumnArray();
    void setColumn(const Array &settings);
    void manageColumns();
    // Column order and widths, kept per list in the preferences.
    void saveColumnLayout();
    void restoreColumnLayout();
    // The toolbar's context menu: the allowed items, shown or hidden.
    QMenu *toolbarChooser();
    // allSettings: empties the whole column settings after asking (the
    // Option gesture, also in the header menu); otherwise removes the colours.
    void clearColumnColor(bool allSettings);

    // ---- colours, fonts, rows ----
    void colorPanel();
    void resetColor();
    virtual void changeColor(const std::optional<QColor> &color);
    // With Option in Master mode: the record dump instead of the font panel.
    void fontPanel();
    // The selected records as indented text in the text editor.
    bool xmlOut();
    // The dictionary of a row for the dump (fixed-record lists map it).
    virtual Dict dumpRecord(qsizetype row) const;
    // A number's name under a tag in the dump (the article kinds), or nothing.
    virtual std::optional<QString> dumpNumberName(const QString &tag, qint64 number) const;
    void setRowLines(qint64 lines);
    void scrollToButtom();
    void scrollToTop(qsizetype row);
    void showProgressIndicator(bool on);

Q_SIGNALS:
    // After every recalculation (the main controller and tests listen).
    void displayChanged();

protected:
    // What readSearchTextsAhead reads once the window may: the texts of
    // the list's own search pass, or those a list's own filter keeps; until
    // `enough()` where the list can spread the read.
    virtual void readSearchTextsNow(const std::function<bool()> &enough);
    // Whether the list reads its search texts ahead while hidden: the big
    // stores' lists, whose first search would otherwise read them.
    virtual bool readsSearchTextsHidden() const { return false; }
    // Whether the list keeps search texts that readSearchTextsNow reads
    // (those of searchTexts(), or a list's own filter's).
    virtual bool keepsSearchTexts() const { return searchTexts().has_value(); }
    // What one part of the read after the window opened takes at most: a
    // key typed meanwhile waits that long. A list whose texts are read in
    // small pieces can take shorter parts (and so more of them).
    virtual qint64 openingReadPart_ms() const;
    // A window opened with its search texts not read (a list opened in the
    // first seconds after a firm opened, before the timer read them) reads
    // them right away, a part per turn of the event loop, so that the
    // window paints first and the user's first key finds them read.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Rebuilds disp; the base takes every record not flagged "Deleted" that
    // passes calcCondition. Runs inside the model reset. Not run when a key
    // typed the search back to one whose rows the pass kept (see
    // searchNarrowable): the fill of such a list leaves nothing behind but
    // the rows and allCount_.
    virtual void fillDisp();
    void keyPressEvent(QKeyEvent *event) override;
    // The number of records not flagged "Deleted", when a fillDisp counted
    // them on its way (saves a pass over a big store); -1 = not counted.
    qint64 allCount_ = -1;
    // The rows whose record is marked, when a fillDisp over fixed records
    // found them on its way (saves a look at every row's record).
    std::optional<QList<qsizetype>> markedRowsFound_;
    // Whether a key typed into the search runs the present recalculation.
    bool typing() const { return typing_; }
    // The records a fillDisp looks at: the whole store, or only those that
    // hold the search words when the list knows its searched texts and the
    // filter looks at content alone, or while the user types on a search,
    // the rows shown for the shorter search.
    RecordSelection searchedRecords() const { return pass_.searchedRecords(); }
    // Whether the search test of a pass reads the records' values (the
    // cache of search texts knows a record by its place alone).
    bool searchReadsEntries() const { return pass_.searchReadsEntries(); }
    // The recalculation under way: what a list's filter function (in its
    // model library) reads and fills.
    ListFilterPass &listPass() { return pass_; }
    // Whether the present filter depends on the records' content alone, so
    // that a longer search may test only the rows of a shorter one, and a
    // search typed back to (Backspace) may show the rows it had, while no
    // record changed.
    virtual bool searchNarrowable() const { return false; }
    // The texts the word test (compareStringWithPart) looks at, for a list
    // whose test is a plain case-insensitive substring test of each word in
    // them: a recalculation then searches a cache of those texts. Nothing
    // means the words are tested record by record.
    virtual std::optional<SearchTexts> searchTexts() const { return std::nullopt; }
    // The table's name in the preferences (column layout, font, rows).
    QString tableAutosaveName() const;

private:
    void buildWindow();
    void connectView(QAbstractItemView *view, QHeaderView *header);
    void buildToolbar();
    void selectionDidChange();
    void selectRows(const QList<qsizetype> &rows);
    QString cellText(const Value &value) const;
    // Whether readSearchTextsAhead may read now.
    bool mayReadSearchTextsAhead() const;
    // One part of the read after the window opened; the next one follows
    // on the next turn of the event loop until the texts are read. Rows
    // asked to be painted again (a key typed) are painted before the next
    // part: the part is queued once they are (a part gives way to one
    // paint, not to every one).
    void readSearchTextsPartAfterOpening();
    void queueOpeningReadPart();

    RecordStore *store_ = nullptr;
    quint64 shownSerial_ = 0; // the store's change count the rows were built at
    Array groupArray_;
    ListTableModel *model_ = nullptr;
    QHash<QString, QColor> columnColors_;
    ListFilterPass pass_; // the rows (disp) and the search caches
    qint64 openingReadLeft_ms_ = 0; // time the read after opening has left; 0: none under way
    bool openingPartQueued_ = false;     // a part of it waits in the event queue
    bool openingPartAfterPaint_ = false; // its next part waits for the rows painted
    bool openingPartGaveWay_ = false;    // the part queued gave way to a paint once
    // The records saveMarks flagged and the change count after it: while
    // nothing changed since, only they carry a mark.
    QList<Dict> markedRecords_;
    Array marksData_;
    quint64 marksStamp_ = 0;
    bool marksKnown_ = false;
    bool typing_ = false; // a key typed into the search runs calcDisp
    bool isEditor_ = false;
    bool awake_ = false;
    bool restoringLayout_ = false;
    StoreDesc *fixedRecords_ = nullptr;
    QMenu *toolbarChooser_ = nullptr;
    void showToolbarItems(const QStringList &shown);
};

} // namespace orv
