#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/RecordPass.h"
#include "core/record/SyncMarks.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/Fields.h"
#include "core/ui/RecordMenus.h"
#include "framework/FixedRecordMarks.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListFontPrefs.h"
#include "framework/ListFunctions.h"
#include "framework/ListSearch.h"
#include "framework/RecordDump.h"
#include "framework/RecordReorder.h"
#include "framework/RecordStore.h"
#include "framework/StandIns.h"
#include "framework/ui/ClColumnBox.h"
#include "framework/ui/ClOutlineView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/ListTiming.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
using reckey::kDeleted;
const QString kMark = QStringLiteral("Mark");
using reckey::kActiv;
using reckey::kLink;
const QString kInaktiv = QStringLiteral("Inaktiv");
using reckey::kColor;
const QString kOpenDialog = QStringLiteral("OpenDialog");

QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QString loc(const char *text) { return localized(QString::fromUtf8(text)); }
} // namespace

ClBase::ClBase(QWidget *parent) : ClMyWindow(parent), disp_(Array::make()) { buildWindow(); }

ClBase::~ClBase()
{
    if (store_)
        store_->onResorted = nullptr;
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
    layout->addWidget(tableview);
    layout->addWidget(markInfo);
    setCentralWidget(central);

    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setClearButtonEnabled(true);
    searchField->setPlaceholderText(loc("Search"));
    searchField->setMinimumWidth(160);
    connect(searchField, &QLineEdit::textChanged, this, [this] {
        if (searchField->text() != searchstring)
            searchFilter();
    });

    filterPopup = new QComboBox(this);
    filterPopup->setObjectName(QStringLiteral("filterPopup"));
    filterPopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(filterPopup, &QComboBox::activated, this,
            [this](int index) { setFilter(filterPopup->itemData(index).toLongLong()); });

    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    funktionPopup = new QToolButton(this);
    funktionPopup->setObjectName(QStringLiteral("funktionPopup"));
    funktionPopup->setPopupMode(QToolButton::InstantPopup);
    funktionPopup->setIcon(themeIcon("preferences-system", QStyle::SP_FileDialogDetailedView));

    progressIndicator = new QProgressBar(this);
    progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    progressIndicator->setRange(0, 0);
    progressIndicator->setMaximumWidth(60);
    progressIndicator->hide();

    connectView(tableview, tableview->horizontalHeader());
}

void ClBase::connectView(QAbstractItemView *view, QHeaderView *header)
{
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        const QString key = model_->identOf(column);
        if (!key.isEmpty())
            tableViewSortDescriptorsDidChange(key, order == Qt::AscendingOrder);
    });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClBase::selectionDidChange);
}

void ClBase::useOutline()
{
    if (outlineView)
        return;
    outlineView = new ClOutlineView(centralWidget());
    outlineView->setObjectName(QStringLiteral("outlineView"));
    outlineView->myController = this;
    outlineView->setModel(model_);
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

void ClBase::awakeFromNib()
{
    awake_ = true;
    setObjectName(modulName);
    disp_.clear();
    searchstring = searchField->text();
    funktionPopup->setMenu(contextMenu);

    tableview->setAutosaveName(tableAutosaveName());
    tableview->contextMenu = contextMenu;
    if (outlineView)
        outlineView->contextMenu = contextMenu;
    if (!noMove && store_) {
        QAbstractItemView *view = listView();
        view->setDragEnabled(true);
        view->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::InternalMove);
        view->setDefaultDropAction(Qt::MoveAction);
        view->setDropIndicatorShown(true);
    }
    applyColumns();
    tableview->setFont();

    // The column-header menu; every Option gesture has its own entry here.
    if (!noHeaderMenu) {
        headerMenu = new QMenu(this);
        headerMenu->setObjectName(QStringLiteral("headerMenu"));
        headerMenu->addAction(QStringLiteral("Spalten einstellen …"), this, &ClBase::manageColumns)
            ->setObjectName(QStringLiteral("manageColumns"));
        headerMenu
            ->addAction(QStringLiteral("Spaltenfarben entfernen"), this, [this] { clearColumnColor(g.optionKey); })
            ->setObjectName(QStringLiteral("clearColumnColor"));
        headerMenu
            ->addAction(QStringLiteral("Alle Spalten-Einstellungen löschen …"), this,
                        [this] { clearColumnColor(true); })
            ->setObjectName(QStringLiteral("clearAllColumnSettings"));
        listHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(listHeader(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { headerMenu->popup(listHeader()->mapToGlobal(p)); });
    }
    // Row height and the colour removal in the action menu.
    if (!contextMenu->isEmpty())
        contextMenu->addSeparator();
    QMenu *lines = contextMenu->addMenu(QStringLiteral("Zeilen pro Eintrag"));
    lines->setObjectName(QStringLiteral("rowLinesMenu"));
    for (int n = 1; n <= 4; ++n)
        lines->addAction(QString::number(n), this, [this, n] { setRowLines(n == 1 ? 0 : n); });
    contextMenu->addAction(QStringLiteral("Farbe der markierten Einträge entfernen …"), this, &ClBase::resetColor)
        ->setObjectName(QStringLiteral("resetColor"));

    QHeaderView *header = listHeader();
    connect(header, &QHeaderView::sectionMoved, this, &ClBase::saveColumnLayout);
    connect(header, &QHeaderView::sectionResized, this, &ClBase::saveColumnLayout);
    connect(contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *a : contextMenu->actions())
            if (!a->isSeparator() && !a->menu())
                a->setEnabled(validateMenuItem(a));
    });

    iniToolbar();
    buildToolbar();
    showInfoline();
}

void ClBase::applyColumns()
{
    const QList<ColumnDef> columns = tableColumns();
    model_->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        listHeader()->resizeSection(i, columns.at(i).width);
        listHeader()->setSectionHidden(i, !columns.at(i).visible);
    }
    // Column settings; "Link" and "Debug" show only with the Debug switch.
    const Array settings = fillColumnArray();
    for (const char *ident : {"Link", "Debug"}) {
        const Dict entry = columnEntry(settings, QString::fromLatin1(ident));
        if (entry)
            setDicBool(entry, QStringLiteral("Hide"), !g.debug);
    }
    setColumn(settings);
    restoreColumnLayout();
}

void ClBase::buildToolbar()
{
    toolbar = new QToolBar(modulName, this);
    toolbar->setObjectName(modulName.isEmpty() ? QStringLiteral("toolbar") : modulName);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    // Items a list allows but does not show by default are offered here.
    toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(toolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { toolbarChooser()->popup(toolbar->mapToGlobal(p)); });
    const QStringList allowed = toolbarAllowedItemIdentifiers();
    const QStringList defaults = toolbarDefaultItemIdentifiers();
    // Every allowed item is made once: the default ones in their order,
    // the others after them, hidden until the user shows them.
    QStringList order = defaults;
    for (const QString &id : allowed)
        if (!order.contains(id) && id != QLatin1String("Space") && id != QLatin1String("FlexibleSpace"))
            order << id;
    for (const QString &id : std::as_const(order)) {
        if (!allowed.contains(id))
            continue;
        if (id == QLatin1String("FlexibleSpace")) {
            auto *spacer = new QWidget(toolbar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar->addWidget(spacer);
            continue;
        }
        if (id == QLatin1String("Space")) {
            toolbar->addSeparator();
            continue;
        }
        if (!toolbarItems.contains(id))
            continue;
        ToolbarItem item = toolbarItems.value(id);
        if (id == QLatin1String("Print"))
            item.toolTip = QString::fromUtf8(texts::kPrintList);
        toolbarActions.insert(id, addToolbarItem(toolbar, item));
    }
    // Views not in the toolbar stay out of sight.
    for (QWidget *w : {static_cast<QWidget *>(searchField), static_cast<QWidget *>(filterPopup),
                       static_cast<QWidget *>(funktionPopup)})
        if (w->parent() == this)
            w->hide();
    QStringList shown = defaults;
    const Value stored = dicObject(prefs, modulName + QStringLiteral("ToolbarItems"));
    if (stored.kind() == Value::Kind::Array) {
        shown.clear();
        for (const Value &v : stored.toArray().items())
            shown << v.toString();
    }
    addToolBar(toolbar);
    showToolbarItems(shown);
}

void ClBase::showToolbarItems(const QStringList &shown)
{
    for (auto it = toolbarActions.cbegin(); it != toolbarActions.cend(); ++it)
        it.value()->setVisible(shown.contains(it.key()));
    validateToolbarItems();
}

QMenu *ClBase::toolbarChooser()
{
    if (!toolbarChooser_) {
        toolbarChooser_ = new QMenu(this);
        toolbarChooser_->setObjectName(QStringLiteral("toolbarChooser"));
    }
    toolbarChooser_->clear();
    for (auto it = toolbarActions.cbegin(); it != toolbarActions.cend(); ++it) {
        const QString id = it.key();
        QAction *a = toolbarChooser_->addAction(toolbarItems.value(id).label);
        a->setObjectName(id);
        a->setCheckable(true);
        a->setChecked(it.value()->isVisible());
        connect(a, &QAction::toggled, this, [this, id](bool on) {
            toolbarActions.value(id)->setVisible(on);
            const Array stored = Array::make();
            for (auto i = toolbarActions.cbegin(); i != toolbarActions.cend(); ++i)
                if (i.value()->isVisible())
                    stored.append(Value(i.key()));
            setPrefObject(modulName + QStringLiteral("ToolbarItems"), Value(stored));
            validateToolbarItems();
        });
    }
    return toolbarChooser_;
}

void ClBase::iniToolbar()
{
    toolbarItems.clear();
    toolbarItem(toolbarItems, QStringLiteral("New"), loc("New"),
                loc("New Entry (also with Help/Insert key or Ctrl + N"), themeIcon("list-add", QStyle::SP_FileIcon),
                nullptr, [this] { newEntry(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("Edit"), loc("Edit"), loc("Edit marked Entry (also with Return key)"),
                themeIcon("document-edit", QStyle::SP_FileDialogContentsView), nullptr, [this] { editEntry(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("Duplicate"), loc("Duplicate"), loc("Duplicate marked Entry"),
                themeIcon("edit-copy", QStyle::SP_FileLinkIcon), nullptr, [this] { duplizieren(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("Delete"), loc("Delete"),
                loc("Delete marked Entry (also with Delete key or ⌘⌫)"), themeIcon("edit-delete", QStyle::SP_TrashIcon),
                nullptr, [this] { deleteEntry(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("FilterPopup"), loc("Filter"), loc("Filter the list"), QIcon(),
                filterPopup, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("ActionMenu"), loc("Action"), loc("More Functions"), QIcon(),
                funktionPopup, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("Searchfield"), loc("Search"), loc("Filter the list"), QIcon(),
                searchField, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("Color"), QStringLiteral("Farbe"), QStringLiteral("Farbe einstellen"),
                themeIcon("color-management", QStyle::SP_DesktopIcon), nullptr, [this] { colorPanel(); });
    toolbarItem(toolbarItems, QStringLiteral("Font"), QStringLiteral("Schrift"), QStringLiteral("Schrift einstellen"),
                themeIcon("preferences-desktop-font", QStyle::SP_FileDialogListView), nullptr, [this] { fontPanel(); });
    toolbarItem(toolbarItems, QStringLiteral("Print"), QStringLiteral("Drucken"), QStringLiteral("Drucken"),
                themeIcon("document-print", QStyle::SP_DialogSaveButton), nullptr, [this] { print(nullptr); });
}

QStringList ClBase::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),       QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("ActionMenu"), QStringLiteral("Searchfield"),
            QStringLiteral("Font"),        QStringLiteral("Color"),      QStringLiteral("Print")};
}

QStringList ClBase::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

void ClBase::validateToolbarItems()
{
    const bool any = listView()->selectionModel()->hasSelection();
    for (const char *id : {"Edit", "Delete", "Duplicate"})
        if (QAction *a = toolbarActions.value(QString::fromLatin1(id)))
            a->setEnabled(any);
}

// ---------------------------------------------------------------- store

void ClBase::setStore(RecordStore *store)
{
    if (store_)
        store_->onResorted = nullptr;
    store_ = store;
    if (store_)
        store_->onResorted = [this] { calcDisp(0); };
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

Dict ClBase::dic4sortLink(qint64 link, qsizetype *dataIdx, qsizetype *sortIdx)
{
    if (!store_) {
        if (sortIdx)
            *sortIdx = -1;
        return {};
    }
    return store_->dic4sortLink(link, dataIdx, sortIdx);
}

// ---------------------------------------------------------------- recalculation

void ClBase::calcDisp(int mode)
{
    if (listTiming().calcDispStart_ms == 0)
        listTiming().calcDispStart_ms = qint64(msTimer());
    // Qt clears the selection in a reset; that is no marking by the user.
    NoSaveMarks = true;
    model_->beginRebuild();
    const std::optional<SearchTexts> texts = searchTexts();
    cachedSearch_ = texts && !searchstring.isEmpty();
    // Where the filter looks at the records' content alone, the cache
    // finds the records holding the words and the pass sees only them.
    searchedOnly_ = cachedSearch_ && searchNarrowable();
    // Only a key typed into the search narrows: other callers recalculate
    // after changes the change count does not see (the deleted records shown, ...).
    // Asked first: a whole pass drops the remembered rows, so that the rows
    // below are emptied in place instead of copied away from them.
    candidates_ = narrowing_.candidates(searchstring, data(), aktFilter,
                                        typing_ && searchNarrowable() && !searchedOnly_ && !g.debug);
    if (disp_.isNull())
        disp_ = Array::make();
    {
        const UncountedMutations uncounted; // the rows only refer to records
        disp_.clear();
    }
    searchWords_ = searchWords(searchstring);
    if (texts)
        textCache_.begin(data(), *texts, searchWords_);
    else
        textCache_.clear();
    if (searchedOnly_)
        candidates_ = textCache_.matchingRecords();
    groupFilter_ = std::make_unique<GroupFilter>(baseDic(), groupArray_, conditionFor());
    allCount_ = -1;
    markedRows_.clear();
    passedCount_ = 0;
    fillDisp();
    if (searchedOnly_)
        allCount_ = textCache_.liveCount(); // the pass saw the records found only
    else if (candidates_)
        allCount_ = narrowing_.allCount(); // the pass saw the candidates only
    textCache_.end();
    cachedSearch_ = false;
    candidates_ = Array();
    if (searchedOnly_)
        narrowing_.clear(); // the cache narrows itself
    else
        narrowing_.remember(searchstring, disp_, allCount_);
    searchedOnly_ = false;
    groupFilter_.reset();
    otherFilter_.reset();
    otherFilterBase_ = Dict();
    otherFilterGroups_ = Array();
    model_->endRebuild();
    NoSaveMarks = false;

    if (modulName.isEmpty())
        errorBox(QString::fromUtf8(texts::kModulNameEmpty));
    if (g.debug)
        protocolLog(texts::kCalcDispLog, data().count(), modulName, qint64(msTimer()) - listTiming().calcDispStart_ms);
    listTiming().calcDispStart_ms = 0;
    // The marks were collected on the way when every row came through
    // calcCondition; otherwise they are read from the rows.
    if (!fixedRecords_ && passedCount_ == disp_.count())
        selectRows(markedRows_);
    else
        restoreMarks();
    showInfoline();
    if (mode == 2)
        scrollToButtom();
    else if (mode == 1)
        scrollToTop(0);
    redrawTable();
    Q_EMIT displayChanged();
}

void ClBase::fillDisp()
{
    const Dict base = baseDic();
    const Array records = searchedRecords();
    qint64 all = 0;
    for (const Dict &record : RecordPass(records)) {
        if (record.entries().flag(DictEntries::DeletedFlag)) {
            if (!g.showDeleted)
                continue;
        } else {
            ++all;
        }
        calcCondition(record, base);
    }
    allCount_ = all;
}

bool ClBase::calcCondition(const Dict &record, const Dict &base)
{
    if (!compareAllStrings(record))
        return false;
    if (groupFilter_ && base.same(baseDic())) {
        if (!groupFilter_->passes(record))
            return false;
    } else if (groupFilter_) {
        // Inside a recalculation with another filter dictionary: built once
        // for the pass, not for every record.
        if (!otherFilter_ || !otherFilterBase_.same(base) || !otherFilterGroups_.same(groupArray_)) {
            otherFilter_ = std::make_unique<GroupFilter>(base, groupArray_, conditionFor());
            otherFilterBase_ = base;
            otherFilterGroups_ = groupArray_;
        }
        if (!otherFilter_->passes(record))
            return false;
    } else {
        const GroupFilter filter(base, groupArray_, conditionFor());
        if (!filter.passes(record))
            return false;
    }
    return addIfSearched(record, false);
}

bool ClBase::addIfSearched(const Dict &record) { return addIfSearched(record, true); }

bool ClBase::addIfSearched(const Dict &record, bool search)
{
    if (search && !compareAllStrings(record))
        return false;
    if (record.entries().flag(DictEntries::MarkFlag))
        markedRows_ << disp_.count();
    ++passedCount_;
    const UncountedMutations uncounted;
    disp_.append(record);
    return true;
}

bool ClBase::compareAllStrings(const Dict &record) const
{
    if (searchstring.isEmpty())
        return true;
    if (searchedOnly_)
        return true; // the pass looks only at records found by the cache
    if (cachedSearch_)
        return textCache_.matches(record);
    const QStringList words = groupFilter_ ? searchWords_ : searchWords(searchstring);
    return compareAllWords(words, [this, &record](const QString &w) { return compareStringWithPart(record, w); });
}

bool ClBase::compareStringWithPart(const Dict &record, const QString &word) const
{
    if (word.isEmpty())
        return true;
    return containsSearchWord(word, dicString(record, QStringLiteral("Name")));
}

bool ClBase::checkCondition(const Dict &, const Dict &) const { return false; }

std::function<bool(const Dict &)> ClBase::conditionTest(const Dict &group) const
{
    return [this, group](const Dict &record) { return checkCondition(record, group); };
}

std::function<std::function<bool(const Dict &)>(const Dict &)> ClBase::conditionFor() const
{
    return [this](const Dict &group) { return conditionTest(group); };
}

// ---------------------------------------------------------------- cells

qsizetype ClBase::numberOfRows() const { return fixedRecords_ ? displayedCount : disp_.count(); }

Dict ClBase::rowRecord(qsizetype row) const { return disp_.at(row).toDict(); }

Dict ClBase::tableviewFirst(const QString &ident, qsizetype row, QVariant *textColor) const
{
    if (row < 0 || row >= numberOfRows()) {
        if (g.debug)
            protocolLog(texts::kRowOutOfRange, modulName, ident, row, numberOfRows());
        return {};
    }
    const Dict record = rowRecord(row);
    if (textColor) {
        if (dicBool(record, kInaktiv))
            *textColor = QColor(Qt::gray);
        else if (dicHas(record, kColor))
            *textColor = toQColor(dicColor(record, kColor));
        else
            *textColor = QVariant();
    }
    return record;
}

QString ClBase::cellText(const Value &value) const
{
    switch (value.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Date: return dateText(value.toDate(), 1);
    case Value::Kind::AttrString: return value.toAttrString().text;
    case Value::Kind::Double: return decimalText(value.toDouble());
    case Value::Kind::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Kind::Array:
    case Value::Kind::Dict:
    case Value::Kind::IndexSet:
    case Value::Kind::Object:
    case Value::Kind::Data:
    case Value::Kind::Color: return {};
    default: return value.toString();
    }
}

QVariant ClBase::tableviewLast(const QString &ident, qsizetype row) const
{
    const Dict record = rowRecord(row);
    if (ident == QLatin1String("Pos"))
        return fmt("%ld", row + 1);
    if (ident == QLatin1String("Link"))
        return fmt("%lX", dicLong(record, kLink));
    if (ident == QLatin1String("ChangeTime")) {
        const QString changed = dicBool(record, QStringLiteral("Changed")) ? QStringLiteral("* ") : QString();
        const bool has = dicHas(record, QStringLiteral("ChangeTime"));
        const Date when = dicDate(record, QStringLiteral("ChangeTime"));
        const QString date = has ? dateText(when, 1) : QString();
        if (g.debug)
            return fmt("%@%@:%@ %@", changed, syncInfoText(record), date, has ? timeText(when, 1) : QString());
        return fmt("%@%@ %@", changed, syncInfoText(record), date);
    }
    if (ident == QLatin1String("CreateTime")) {
        const qint64 station = (dicLong(record, kLink) >> 24) & 0xFF;
        const QString date = dicHas(record, QStringLiteral("CreateTime"))
                                 ? dateText(dicDate(record, QStringLiteral("CreateTime")), 1)
                                 : QString();
        return station != 0 ? fmt("%@/%ld", date, station) : date;
    }
    if (ident == kActiv)
        return dicLong(record, kActiv);
    if (ident == QLatin1String("Mitarbeiter")) {
        if (!dicHas(record, QStringLiteral("Mitarbeiter")) || !g.running)
            return QString();
        return employeeNameStandIn(dicLong(record, QStringLiteral("Mitarbeiter")));
    }
    return cellText(dicObject(record, ident));
}

QVariant ClBase::objectValue(const QString &ident, qsizetype row) const
{
    if (!tableviewFirst(ident, row))
        return QString::fromUtf8(texts::kRowOutOfRangeCell);
    return tableviewLast(ident, row);
}

QVariant ClBase::cellDecoration(const QString &, qsizetype) const { return {}; }

QString ClBase::cellRichText(const QString &, qsizetype) const { return {}; }

bool ClBase::shouldEditTableColumn(const QString &, qsizetype) const { return false; }

bool ClBase::setObjectValue(const QString &, qsizetype, const QVariant &) { return false; }

QVariant ClBase::cellData(const QString &ident, qsizetype row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (ident == kActiv)
            return {};
        return objectValue(ident, row);
    case Qt::ForegroundRole: {
        const QVariant own = cellTextColor(ident, row);
        if (own.isValid())
            return own;
        QVariant color;
        const Dict record = tableviewFirst(ident, row, &color);
        if (ident == QLatin1String("Pos") && dicHas(record, kOpenDialog))
            return QColor(Qt::red);
        return color;
    }
    case Qt::BackgroundRole: {
        const auto it = columnColors_.constFind(ident);
        return it == columnColors_.cend() ? QVariant() : QVariant(it.value());
    }
    case Qt::CheckStateRole: {
        if (ident != kActiv)
            return {};
        const Dict record = tableviewFirst(ident, row);
        const qint64 state = dicLong(record, kActiv);
        return state == 1 ? Qt::Checked : (state == -1 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    case Qt::DecorationRole: return cellDecoration(ident, row);
    case RichTextRole: {
        const QString html = cellRichText(ident, row);
        return html.isEmpty() ? QVariant() : QVariant(html);
    }
    case LinkRole: return dicLong(tableviewFirst(ident, row), kLink);
    default: return {};
    }
}

Qt::ItemFlags ClBase::cellFlags(const QString &ident, qsizetype row) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Dict record = tableviewFirst(ident, row);
    const bool editable = record && shouldEditTableColumn(ident, row);
    if (ident == kActiv) {
        if (dicBool(record, QStringLiteral("Combination")))
            f &= ~Qt::ItemIsEnabled;
        if (editable)
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate;
    } else if (editable) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ClBase::setCellData(const QString &ident, qsizetype row, const QVariant &value, int role)
{
    if (!tableviewFirst(ident, row) || !shouldEditTableColumn(ident, row))
        return false;
    if (role == Qt::CheckStateRole && ident == kActiv) {
        const auto state = Qt::CheckState(value.toInt());
        return setObjectValue(ident, row, state == Qt::Checked ? 1 : (state == Qt::PartiallyChecked ? -1 : 0));
    }
    if (role == Qt::EditRole)
        return setObjectValue(ident, row, value);
    return false;
}

void ClBase::showInfoline()
{
    const Array records = data();
    if (allCount_ < 0) {
        qint64 all = 0;
        for (const Value &v : records.items()) {
            if (!dicBool(v.dictRef(), kDeleted))
                ++all;
        }
        allCount_ = all;
    }
    const qint64 marked = listView()->selectionModel()->selectedRows().size();
    if (g.debug)
        markInfo->setText(
            fmt(loc(texts::kInfoLineDebug), marked, numberOfRows(), allCount_, records.count() - allCount_));
    else
        markInfo->setText(fmt(loc(texts::kInfoLine), marked, numberOfRows(), allCount_));
}

void ClBase::redrawTable() { listView()->viewport()->update(); }

// ---------------------------------------------------------------- record actions

namespace {
void run(const std::function<void()> &action)
{
    if (action)
        action();
}
} // namespace

void ClBase::newEntry(QObject *) { run(newEntryAction); }
void ClBase::editEntry(QObject *) { run(editEntryAction); }
void ClBase::takeEntry(QObject *) {}
void ClBase::deleteEntry(QObject *) { run(deleteAction); }
void ClBase::duplizieren(QObject *) { run(duplicateAction); }
void ClBase::print(QObject *) {}
void ClBase::singleClick(QMouseEvent *) {}

void ClBase::doubleClick(QObject *sender)
{
    if (listView()->currentIndex().row() >= 0)
        editEntry(sender);
}

// ---------------------------------------------------------------- sorting

void ClBase::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    if (!store_ || data().count() == 0)
        return;
    saveMarks();
    store_->sortData(key, ascending);
    store_->setListChanged(true);
    calcDisp(1);
}

void ClBase::reloadGroupsAndSort(const Array &groups, int mode)
{
    setGroupArray(groups);
    setFilterMenu(false);
    setColumnSort(store_ ? store_->sortRoot() : Dict());
    calcDisp(mode);
}

void ClBase::setColumnSort(const Dict &sortDic)
{
    if (!sortDic)
        return;
    const int column = model_->columnOf(dicString(sortDic, QStringLiteral("SortKey")));
    if (column < 0)
        return;
    const QSignalBlocker block(listHeader());
    listHeader()->setSortIndicator(column, dicBool(sortDic, QStringLiteral("SortReverse")) ? Qt::AscendingOrder
                                                                                           : Qt::DescendingOrder);
}

// ---------------------------------------------------------------- marks

QList<qsizetype> ClBase::selectedRows() const
{
    QList<qsizetype> rows;
    for (const QModelIndex &i : listView()->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ClBase::saveMarks()
{
    if (NoSaveMarks)
        return;
    if (fixedRecords_) {
        clearFixedRecordMarks(*fixedRecords_);
        for (const qsizetype row : selectedRows())
            setFixedRecordMark(*fixedRecords_, recordIndexOfRow(row), true);
        return;
    }
    if (marksKnown_ && marksStamp_ == recordMutationCount() && data().same(marksData_)) {
        for (const Dict &d : std::as_const(markedRecords_))
            d.remove(kMark);
    } else {
        for (const Value &v : data().items()) {
            const Dict d = v.toDict();
            if (d.contains(kMark))
                d.remove(kMark);
        }
    }
    markedRecords_.clear();
    for (const qsizetype row : selectedRows()) {
        const Dict d = rowRecord(row);
        setDicBool(d, kMark, true);
        markedRecords_ << d;
    }
    marksStamp_ = recordMutationCount();
    marksData_ = data();
    marksKnown_ = true;
}

void ClBase::restoreMarks()
{
    if (fixedRecords_) {
        QList<qsizetype> rows;
        for (qsizetype row = 0; row < numberOfRows(); ++row)
            if (fixedRecordMarked(*fixedRecords_, recordIndexOfRow(row)))
                rows << row;
        selectRows(rows);
        return;
    }
    QList<qsizetype> rows;
    const qsizetype n = numberOfRows();
    for (qsizetype row = 0; row < n; ++row) {
        if (dicBool(rowRecord(row), kMark))
            rows << row;
    }
    selectRows(rows);
}

void ClBase::selectRows(const QList<qsizetype> &rows)
{
    NoSaveMarks = true;
    QItemSelection selection;
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(model_->index(int(rows.at(i)), 0), model_->index(int(rows.at(j)), lastColumn));
        i = j + 1;
    }
    listView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    NoSaveMarks = false;
}

void ClBase::markRow(qsizetype row, bool extend)
{
    if (row < 0 || row >= numberOfRows())
        return;
    const QModelIndex index = model_->index(int(row), 0);
    listView()->selectionModel()->select(index,
                                         (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                             QItemSelectionModel::Rows);
    listView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ClBase::unmarkRow(qsizetype row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    listView()->selectionModel()->select(model_->index(int(row), 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ClBase::selectionDidChange()
{
    if (!NoSaveMarks)
        saveMarks();
    showInfoline();
    validateToolbarItems();
}

// ---------------------------------------------------------------- filters and search

void ClBase::setFilterMenu(bool apply)
{
    fillRecordCombo(filterPopup, groupMenuPos, 0, groupArray_, QStringLiteral("Name"), true, 0);
    selectTag(filterPopup, aktFilter);
    if (apply)
        changeFilter(aktFilter);
}

void ClBase::setFilter(qint64 tag)
{
    {
        const QSignalBlocker block(searchField);
        searchField->clear();
    }
    searchstring.clear();
    changeFilter(tag);
}

void ClBase::filter_all(QObject *) { setFilter(0); }

void ClBase::changeFilter(qint64 tag)
{
    aktFilter = tag;
    selectTag(filterPopup, tag);
    calcDisp(1);
    scrollToTop(0);
}

void ClBase::cancelOperation()
{
    protocolLog(texts::kEscPressed);
    if (!noFilterBox)
        changeFilter(0);
}

void ClBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    if (event->key() == Qt::Key_Help || event->key() == Qt::Key_Insert) {
        newEntry(nullptr);
        return;
    }
    ClMyWindow::keyPressEvent(event);
}

void ClBase::searchFilter()
{
    searchstring = searchField->text();
    typing_ = true;
    calcDisp(1);
    typing_ = false;
    markRow(0, false);
    // The marks of the first row are the window's own change.
    narrowing_.settle();
    textCache_.settle();
}

bool ClBase::characterKey(QChar c)
{
    enum { FontSize, Shorten, Append } step = Append;
    if (g.commandKey && (c == u'+' || c == u'-'))
        step = FontSize;
    else if (c.unicode() == 8 || c.unicode() == 127)
        step = Shorten;
    const QString text = searchField->text();
    if (step == FontSize) {
        const QString name = tableAutosaveName();
        ListFont font = listFont(name).value_or(ListFont{QApplication::font().family(), 13});
        const double size = font.pointSize + (c == u'+' ? 1.0 : -1.0);
        if (size >= 6.0) {
            font.pointSize = size;
            setListFont(name, font);
            tableview->setFont();
        }
    } else if (step == Shorten) {
        searchstring = text.size() < 2 ? QString() : text.chopped(1);
    } else {
        searchstring = text + c;
    }
    {
        const QSignalBlocker block(searchField);
        searchField->setText(searchstring);
    }
    typing_ = true;
    calcDisp(1);
    typing_ = false;
    markRow(0, false);
    // The marks of the first row are the window's own change.
    narrowing_.settle();
    textCache_.settle();
    return true;
}

// ---------------------------------------------------------------- columns

Array ClBase::fillColumnArray()
{
    QList<ColumnDef> columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i)
        columns[i].visible = !listHeader()->isSectionHidden(i);
    return orv::fillColumnArray(modulName, columns);
}

void ClBase::setColumn(const Array &settings)
{
    columnColors_.clear();
    for (const Value &v : settings.items()) {
        const Dict entry = v.toDict();
        if (dicBool(entry, kDeleted))
            continue;
        const QString ident = dicString(entry, QStringLiteral("Ident"));
        const int column = model_->columnOf(ident);
        if (column < 0)
            continue;
        listHeader()->setSectionHidden(column, !columnShown(entry));
        model_->setColumnTitle(ident, dicString(entry, QStringLiteral("Name")));
        if (dicHas(entry, kColor) && !columnColors_.contains(ident))
            columnColors_.insert(ident, toQColor(dicColor(entry, kColor)));
    }
    model_->refreshAll();
}

void ClBase::manageColumns()
{
    const Array settings = fillColumnArray();
    if (!theApp->ColumnBox)
        theApp->ColumnBox = new ClColumnBox();
    theApp->ColumnBox->runModal(settings);
    setColumn(settings);
}

void ClBase::clearColumnColor(bool allSettings)
{
    const Array settings = prefArray(columnArrayKey(modulName));
    if (allSettings) {
        if (askBox(QString::fromUtf8(texts::kClearColumns), QString(), QString::fromUtf8(texts::kCancel),
                   QString::fromUtf8(texts::kDelete)) != 3)
            return;
        settings.clear();
        // Back to the window's own columns, as a new list starts.
        const QList<ColumnDef> columns = tableColumns();
        for (int i = 0; i < columns.size(); ++i) {
            const ColumnDef &c = columns.at(i);
            const bool hidden =
                !c.visible || ((c.ident == QLatin1String("Link") || c.ident == QLatin1String("Debug")) && !g.debug);
            listHeader()->setSectionHidden(model_->columnOf(c.ident), hidden);
            model_->setColumnTitle(c.ident, c.title);
        }
        setColumn(settings);
    } else {
        for (const Value &v : settings.items())
            v.toDict().remove(kColor);
        setColumn(settings);
    }
    redrawTable();
}

// ---------------------------------------------------------------- colours, fonts, rows

void ClBase::colorPanel()
{
    if (g.optionKey) {
        resetColor();
        return;
    }
    const QColor color =
        QColorDialog::getColor(Qt::black, this, QStringLiteral("Farbe"), QColorDialog::DontUseNativeDialog);
    if (color.isValid())
        changeColor(color);
}

void ClBase::resetColor()
{
    if (askBox(QString::fromUtf8(texts::kClearColors), QString(), QString::fromUtf8(texts::kCancel),
               QString::fromUtf8(texts::kDelete)) == 3)
        changeColor(std::nullopt);
}

void ClBase::changeColor(const std::optional<QColor> &color)
{
    for (const qsizetype row : selectedRows()) {
        const Dict record = rowRecord(row);
        if (color && color->isValid())
            setDicObject(record, kColor, Value(fromQColor(*color)));
        else
            record.remove(kColor);
        setChanged(record);
    }
    model_->refreshAll();
    redrawTable();
}

void ClBase::fontPanel()
{
    if (g.optionKey && g.master) {
        xmlOut();
        return;
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, tableview->listFont(), this, QStringLiteral("Schrift"),
                                            QFontDialog::DontUseNativeDialog);
    if (ok)
        tableview->changeFont(font);
}

void ClBase::setRowLines(qint64 lines)
{
    setListRowLines(tableAutosaveName(), lines);
    tableview->setFont();
    calcDisp(1);
}

void ClBase::scrollToButtom()
{
    if (numberOfRows() > 0)
        listView()->scrollTo(model_->index(int(numberOfRows() - 1), 0));
}

void ClBase::scrollToTop(qsizetype row)
{
    if (row >= 0 && row < numberOfRows())
        listView()->scrollTo(model_->index(int(row), 0));
}

void ClBase::showProgressIndicator(bool on) { progressIndicator->setVisible(on); }

// ---------------------------------------------------------------- reordering by drag and drop

QStringList ClBase::rowMimeTypes() const
{
    if (noMove || !store_)
        return {};
    return {QStringLiteral("application/x-orvidan-") + modulName};
}

QMimeData *ClBase::rowsMimeData(const QList<qsizetype> &rows) const
{
    if (noMove || !store_)
        return nullptr;
    const Array links = Array::make();
    for (const qsizetype row : rows)
        links.append(Value(dicLong(rowRecord(row), kLink)));
    auto *mime = new QMimeData();
    mime->setData(rowMimeTypes().constFirst(), encodeArchive(Value(links)));
    return mime;
}

bool ClBase::dropRows(const QMimeData *mime, qsizetype row)
{
    if (noMove || !store_)
        return false;
    const std::optional<Value> decoded = decodeArchive(mime->data(rowMimeTypes().constFirst()));
    if (!decoded)
        return false;
    const Array records = data();
    const Dict anchor = row >= 0 && row < numberOfRows() ? rowRecord(row) : Dict();
    QList<Dict> moving;
    for (const Value &link : decoded->toArray().items()) {
        const Dict record = dic4Link(records, link.toLongLong());
        if (record)
            moving.append(record);
        else
            errorBox(QString::fromUtf8(texts::kDropNotFound));
    }
    if (!anchor || records.indexOfIdentical(Value(anchor)) >= 0)
        moveRecordsBefore(records, moving, anchor);
    qint64 pos = 0;
    for (const Value &v : records.items())
        if (!dicBool(v.toDict(), kDeleted))
            setDicLong(v.toDict(), QStringLiteral("Pos"), ++pos);
    store_->setListChanged(true);
    store_->clearLinkIndex();
    calcDisp(0);
    if (syncOrder && prefLong(QStringLiteral("ClientServer"), 0) >= 1) {
        Dict order;
        for (const Value &v : records.items())
            if (dicHas(v.toDict(), QStringLiteral("Order"))) {
                order = v.toDict();
                break;
            }
        if (!order)
            order = store_->addListEntry(Dict(), true);
        setDicBool(order, kDeleted, true);
        setDicStr(order, QStringLiteral("Name"), QString::fromUtf8(texts::kOrderTab));
        const Array links2 = Array::make();
        for (const Value &v : records.items())
            links2.append(Value(dicLong(v.toDict(), kLink)));
        setDicObject(order, QStringLiteral("Order"), Value(links2));
        setChanged(order);
    }
    return true;
}

// ---------------------------------------------------------------- hooks

bool ClBase::validateMenuItem(const QAction *) const { return true; }

QVariant ClBase::cellTextColor(const QString &, qsizetype) const { return {}; }

void ClBase::setToolbarFilterColumns(const QList<qint64> &hiddenTags)
{
    auto *view = qobject_cast<QListView *>(filterPopup->view());
    for (int i = 0; i < filterPopup->count(); ++i) {
        const bool hidden = hiddenTags.contains(filterPopup->itemData(i).toLongLong());
        if (view)
            view->setRowHidden(i, hidden);
    }
}

// ---------------------------------------------------------------- fixed-size records

qint64 ClBase::recordIndexOfRow(qsizetype row) const
{
    if (!fixedRecords_ || row < 0 || row >= displayedCount)
        return -1;
    return fixedRecordOfRow(*fixedRecords_, row);
}

void ClBase::markRow(qsizetype row, StoreDesc *w, bool mark)
{
    if (!w || row < 0 || row >= numberOfRows())
        return;
    setFixedRecordMark(*w, fixedRecordOfRow(*w, row), mark);
    NoSaveMarks = true;
    listView()->selectionModel()->select(model_->index(int(row), 0),
                                         (mark ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                             QItemSelectionModel::Rows);
    NoSaveMarks = false;
}

void ClBase::unmarkAllRows(StoreDesc *w)
{
    if (!w)
        return;
    clearFixedRecordMarks(*w);
    NoSaveMarks = true;
    listView()->selectionModel()->clearSelection();
    NoSaveMarks = false;
}

void ClBase::markOneEntry(qint64 recordIndex, StoreDesc *w)
{
    if (!w)
        return;
    clearFixedRecordMarks(*w);
    setFixedRecordMark(*w, recordIndex, true);
    restoreMarks();
}

// ---------------------------------------------------------------- the record dump

Dict ClBase::dumpRecord(qsizetype row) const { return row >= 0 && row < numberOfRows() ? rowRecord(row) : Dict(); }

std::optional<QString> ClBase::dumpNumberName(const QString &, qint64) const { return std::nullopt; }

bool ClBase::xmlOut()
{
    QString text;
    const QList<qsizetype> rows = selectedRows();
    const DumpNumberNamer namer = [this](const QString &tag, qint64 n) { return dumpNumberName(tag, n); };
    for (const qsizetype row : rows) {
        const RecordDumpResult dump = recordDumpText(Value(dumpRecord(row)), modulName, namer);
        text += dump.text;
        text += QString(142, u'*') + u'\n';
        if (g.master)
            for (const QString &kind : dump.missingKinds)
                errorBox(fmt("convertNode: %@-Class fehlt", kind));
    }
    if (theApp)
        if (ClEditor *editor = theApp->openEditorWithString(text, false, 0, nullptr, -1))
            editor->setWindowTitle(fmt("%ld %@.xml", qint64(rows.size()), modulName));
    return true;
}

// ---------------------------------------------------------------- column layout

void ClBase::saveColumnLayout()
{
    if (restoringLayout_ || !awake_)
        return;
    const QString key = tableAutosaveName() + QStringLiteral("ColumnLayout");
    const Array old = dicObject(prefs, key).toArray();
    QHeaderView *header = listHeader();
    const Array layout = Array::make();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString ident = model_->identOf(logical);
        qint64 width = header->sectionSize(logical);
        if (width <= 0) // a hidden column keeps the width it had
            width = dicLong(columnEntry(old, ident), QStringLiteral("Width"));
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Ident"), ident);
        setDicLong(entry, QStringLiteral("Width"), width);
        layout.append(Value(entry));
    }
    setPrefObject(key, Value(layout));
}

void ClBase::restoreColumnLayout()
{
    const Array layout = dicObject(prefs, tableAutosaveName() + QStringLiteral("ColumnLayout")).toArray();
    if (layout.count() == 0)
        return;
    restoringLayout_ = true;
    QHeaderView *header = listHeader();
    int visual = 0;
    for (const Value &v : layout.items()) {
        const int logical = model_->columnOf(dicString(v.toDict(), QStringLiteral("Ident")));
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), visual++);
        const qint64 width = dicLong(v.toDict(), QStringLiteral("Width"));
        if (width > 0 && !header->isSectionHidden(logical))
            header->resizeSection(logical, int(width));
    }
    restoringLayout_ = false;
}

} // namespace orv
