/*
 * Builds the frame of a list window and joins its widgets to one shared model, one record store
 * and a set of replaceable record actions. The constructor makes the widgets; a subclass then sets
 * its flags, store and perhaps the outline, and awakeFromNib finishes menus, columns and toolbar
 * from those settings. Store calls are passed on with empty answers when no store is set, and a
 * re-sorted store calls back into calcDisp. Record actions go through virtual methods to function
 * objects that the list's owner may leave empty.
 */
#include "framework/ui/ClBase.h"
#include "core/ui/TradeModules.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "framework/FrameworkTexts.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClBaseParts.h"
#include "framework/ui/ClOutlineView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/StandardIcons.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
using clbase::loc;
} // namespace

// Virtual calls made here would reach only ClBase's own versions, so everything that depends on a
// subclass, such as tableColumns or iniToolbar, waits for awakeFromNib.
ClBase::ClBase(QWidget *parent) : ClMyWindow(parent)
{
    buildWindow();
    // Room for the columns and a page of rows; the screen keeps it inside.
    resize(1000, 600);
}

ClBase::~ClBase()
{
    // A window still shown hides its views only after this object is gone;
    // they must not ask the model for rows of a source that no longer exists.
    hide();
}

// ---------------------------------------------------------------- window

void ClBase::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    tableview = new ClTableView(central);
    tableview->setObjectName(QStringLiteral("tableview"));
    tableview->myController = this;
    model_ = new ListTableModel(this, this);
    tableview->setModel(model_);
    markInfo = new QLabel(central);
    markInfo->setObjectName(QStringLiteral("markInfo"));
    // The info line's text grows with the sums of the marked rows: it must
    // not make the window wider (a resize and a repaint of the whole window
    // at the key that marked them); what does not fit is cut at the right.
    markInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(tableview);
    layout->addWidget(markInfo);
    setCentralWidget(central);

    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setClearButtonEnabled(true);
    searchField->setPlaceholderText(loc("Search"));
    searchField->setMinimumWidth(160);
    // A text equal to searchstring starts no search, so code that sets searchstring first can then
    // fill the field without a recalculation.
    connect(searchField, &QLineEdit::textChanged, this, [this] {
        if (searchField->text() != searchstring)
            searchFilter();
    });

    filterPopup = new QComboBox(this);
    filterPopup->setObjectName(QStringLiteral("filterPopup"));
    filterPopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes only from a choice by the user, so filling the pop-up or setting
    // its index in code does not change the filter. The tag is the item's data; an item without
    // data gives 0.
    connect(filterPopup, &QComboBox::activated, this,
            [this](int index) { setFilter(filterPopup->itemData(index).toLongLong()); });

    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    funktionPopup = new QToolButton(this);
    funktionPopup->setObjectName(QStringLiteral("funktionPopup"));
    funktionPopup->setPopupMode(QToolButton::InstantPopup);
    funktionPopup->setIcon(themeOrStandardIcon("preferences-system", QStyle::SP_FileDialogDetailedView));

    progressIndicator = new QProgressBar(this);
    progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    // An empty range from 0 to 0 makes Qt show a busy bar without a percentage.
    progressIndicator->setRange(0, 0);
    progressIndicator->setMaximumWidth(60);
    progressIndicator->hide();

    connectView(tableview, tableview->horizontalHeader());
}

// Needs a view that already has its model: setModel creates the selection model whose signal is
// connected at the end, and a later setModel would replace it and lose that connection.
void ClBase::connectView(QAbstractItemView *view, QHeaderView *header)
{
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Clearing the indicator before the connect below keeps this first change from being taken for
    // a click that sorts the store.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        // A column without an identifier, as when the indicator is cleared, leaves the stored
        // order alone.
        const QString key = model_->identOf(column);
        if (!key.isEmpty())
            tableViewSortDescriptorsDidChange(key, order == Qt::AscendingOrder);
    });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClBase::selectionDidChange);
}

// Table and outline share the one model, so the rows are not built twice. Call it before
// awakeFromNib, which attaches the header menu, drag and drop and layout saving to whichever view
// listView() and listHeader() answer then. A second call does nothing.
void ClBase::useOutline()
{
    if (outlineView)
        return;
    outlineView = new ClOutlineView(centralWidget());
    outlineView->setObjectName(QStringLiteral("outlineView"));
    outlineView->myController = this;
    outlineView->setModel(model_);
    // replaceWidget hands back the layout item of the table, which the caller must delete; the
    // table itself lives on hidden, because other code still uses its pointer.
    delete centralWidget()->layout()->replaceWidget(tableview, outlineView);
    tableview->hide();
    connectView(outlineView, outlineView->header());
}

QAbstractItemView *ClBase::listView() const
{
    if (outlineView)
        return outlineView;
    return tableview;
}

QHeaderView *ClBase::listHeader() const
{
    if (outlineView)
        return outlineView->header();
    return tableview->horizontalHeader();
}

QList<ColumnDef> ClBase::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Pos"), true, 50},
            {QStringLiteral("Name"), QStringLiteral("Name"), true, 240}};
}

QString ClBase::tableAutosaveName() const { return autosaveName.isEmpty() ? modulName : autosaveName; }

// Meant to run once per window: each call adds the menu entries and connections again. It reads
// modulName, the flags and the store as they stand now, so later changes to noMove or noHeaderMenu
// have no effect here.
void ClBase::awakeFromNib()
{
    awake_ = true;
    setObjectName(modulName);
    pass_.clearRows();
    searchstring = searchField->text();
    funktionPopup->setMenu(contextMenu);

    tableview->setAutosaveName(tableAutosaveName());
    tableview->contextMenu = contextMenu;
    if (outlineView)
        outlineView->contextMenu = contextMenu;
    // A list that has no store yet at this point gets no row dragging from this block, so setStore
    // has to come first.
    if (!noMove && store_) {
        QAbstractItemView *view = listView();
        view->setDragEnabled(true);
        view->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::InternalMove);
        view->setDefaultDropAction(Qt::MoveAction);
        view->setDropIndicatorShown(true);
    }
    // The signals that save the column layout are connected further down, so widths and order set
    // here are not written back as if the user had changed them.
    applyColumns();
    tableview->setFont();

    // The column-header menu; every Option gesture has its own entry here.
    if (!noHeaderMenu) {
        headerMenu = new QMenu(this);
        headerMenu->setObjectName(QStringLiteral("headerMenu"));
        headerMenu->addAction(QStringLiteral("Spalten einstellen …"), this, &ClBase::manageColumns)
            ->setObjectName(QStringLiteral("manageColumns"));
        // The Option key is read at the click: held down, this entry clears all column settings
        // like the next one.
        headerMenu
            ->addAction(QStringLiteral("Spaltenfarben entfernen"), this, [this] { clearColumnColor(g.optionKey); })
            ->setObjectName(QStringLiteral("clearColumnColor"));
        headerMenu
            ->addAction(QStringLiteral("Alle Spalteneinstellungen löschen …"), this, [this] { clearColumnColor(true); })
            ->setObjectName(QStringLiteral("clearAllColumnSettings"));
        // The maintenance dump of the marked records (also Alt with "Schrift").
        QAction *dump = headerMenu->addAction(QStringLiteral("Markierte Einträge als Datensatz zeigen"), this,
                                              [this] { xmlOut(); });
        dump->setObjectName(QStringLiteral("xmlOut"));
        connect(headerMenu, &QMenu::aboutToShow, this, [this, dump] {
            dump->setVisible(g.master);
            dump->setEnabled(!selectedRows().isEmpty());
        });
        listHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(listHeader(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { headerMenu->popup(listHeader()->mapToGlobal(p)); });
    }
    // Row height and the colour removal in the action menu.
    if (!contextMenu->isEmpty())
        contextMenu->addSeparator();
    QMenu *lines = contextMenu->addMenu(QStringLiteral("Zeilen pro Eintrag"));
    lines->setObjectName(QStringLiteral("rowLinesMenu"));
    // One line is passed on as 0, while 2, 3 and 4 go through unchanged.
    for (int n = 1; n <= 4; ++n)
        lines->addAction(QString::number(n), this, [this, n] { setRowLines(n == 1 ? 0 : n); });
    contextMenu->addAction(QStringLiteral("Farbe der markierten Einträge entfernen …"), this, &ClBase::resetColor)
        ->setObjectName(QStringLiteral("resetColor"));

    QHeaderView *header = listHeader();
    connect(header, &QHeaderView::sectionMoved, this, &ClBase::saveColumnLayout);
    connect(header, &QHeaderView::sectionResized, this, &ClBase::saveColumnLayout);
    followTradeModules(contextMenu);
    // Checked at every opening, so entries added later are covered too. Submenus are skipped,
    // which keeps the row-lines menu usable without a selection, while resetColor, not being in
    // listWideItems, needs a marked row.
    connect(contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *a : contextMenu->actions())
            if (!a->isSeparator() && !a->menu())
                a->setEnabled(validateMenuItem(a));
    });

    iniToolbar();
    buildToolbar();
    showInfoline();
}

// ---------------------------------------------------------------- store

void ClBase::setStore(RecordStore *store)
{
    // The former store must stop refreshing this window before the pointer changes. The window
    // does not own the store, and setting one does not rebuild the rows by itself.
    if (store_)
        store_->onResorted = nullptr;
    store_ = store;
    // The store outlives a window that goes before it (a program taken
    // apart and started again in one process): its hook holds the window
    // guarded.
    if (store_)
        store_->onResorted = [list = QPointer<ClBase>(this)] {
            if (list)
                list->calcDisp(0);
        };
}

Array ClBase::data() const { return store_ ? store_->data() : Array(); }

Dict ClBase::baseDic() const { return store_ ? store_->baseDic() : Dict(); }

bool ClBase::listChanged() const { return store_ && store_->listChanged(); }

void ClBase::setListChanged(bool flag)
{
    if (store_)
        store_->setListChanged(flag);
}

void ClBase::setChanged(const Dict &record)
{
    if (store_)
        store_->setChanged(record);
}

Dict ClBase::addListEntry(const Dict &templ, bool reset)
{
    return store_ ? store_->addListEntry(templ, reset) : Dict();
}

// Without a store only sortIdx is written, as -1; dataIdx keeps the caller's value, so test the
// returned record or sortIdx first.
Dict ClBase::dic4sortLink(qint64 link, qsizetype *dataIdx, qsizetype *sortIdx)
{
    if (!store_) {
        if (sortIdx)
            *sortIdx = -1;
        return {};
    }
    return store_->dic4sortLink(link, dataIdx, sortIdx);
}

// ---------------------------------------------------------------- record actions

namespace {
// Calling an empty std::function throws, so an action that nobody set is passed over silently.
void run(const std::function<void()> &action)
{
    if (action)
        action();
}
} // namespace

void ClBase::newEntry(QObject *) { run(newEntryAction); }
void ClBase::editEntry(QObject *) { run(editEntryAction); }
void ClBase::takeEntry(QObject *) {}
// The fallback goes through the virtual editEntry, so a subclass's own editor opens as well.
void ClBase::openEntry()
{
    if (openEntryAction)
        openEntryAction();
    else
        editEntry(nullptr);
}
void ClBase::deleteEntry(QObject *) { run(deleteAction); }
void ClBase::duplizieren(QObject *) { run(duplicateAction); }
void ClBase::print(QObject *)
{
    if (printAction)
        printAction();
    else
        errorBox(QString::fromUtf8(texts::kListOutputMissing));
}
void ClBase::singleClick(QMouseEvent *) {}

// With no current row the index is invalid and its row is -1, so nothing opens; row 0 already
// counts.
void ClBase::doubleClick(QObject *sender)
{
    if (listView()->currentIndex().row() >= 0)
        editEntry(sender);
}

// ---------------------------------------------------------------- hooks

bool ClBase::validateMenuItem(const QAction *item) const
{
    // The match is by object name, so an action without a name is enabled only while rows are
    // selected.
    return listWideItems.contains(item->objectName()) || listView()->selectionModel()->hasSelection();
}

QVariant ClBase::cellTextColor(const QString &, qsizetype) const { return {}; }

} // namespace orv
