/*
 * Runs an editable list window on an array of records that the caller shares. openListbox() points
 * the store at the array, takes a deep copy unless noModal or noCancel is set, and waits in its
 * own event loop until ok() or cancel() sets exitButton and calls close(). Edits go straight into
 * the shared records, so cancel() has to put the copy back. The "Activ" value of an entry carries
 * the selection as 1, 0 or -1, and the group methods turn it into index sets and memberships.
 */
#include "framework/ui/ClListbox.h"

#include "framework/ListEditorState.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/UnshownBox.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "core/ui/AskDelete.h"
#include "core/ui/Fields.h"
#include "framework/FrameworkTexts.h"
#include "framework/GroupFunctions.h"
#include "framework/ListEditorState.h"
#include "framework/ListFunctions.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClEditCondition.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/StandardIcons.h"
#include "framework/ui/TypedNumberField.h"
#include "output/RecoveryCopies.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

namespace {

using reckey::kActiv;
using reckey::kDeleted;
using reckey::kLink;
const QString kName = QStringLiteral("Name");
const QString kCombination = QStringLiteral("Combination");
const QString kGroupCondition = QStringLiteral("GroupCondition");
const QString kGroupIdxSet = QStringLiteral("GroupIdxSet");
const QString kMember = QStringLiteral("Member");

QString className(const QObject *o) { return QString::fromLatin1(o->metaObject()->className()); }

} // namespace

ClListbox::ClListbox(const QString &name, QWidget *parent) : ClBase(parent)
{
    modulName = name;
    ownStore_ = std::make_unique<RecordStore>(name);
    ownStore_->setData(Array::make());
    ownStore_->setBaseDic(Dict::make());
    setStore(ownStore_.get());

    auto *buttons = new QHBoxLayout;
    filterModePopup = new QComboBox(this);
    filterModePopup->setObjectName(QStringLiteral("filterModePopup"));
    filterModePopup->addItem(QStringLiteral("In allen Gruppen"), qint64(0));
    filterModePopup->addItem(QStringLiteral("In einer der Gruppen"), qint64(1));
    filterModePopup->hide();
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    buttons->addWidget(filterModePopup);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

ClListbox::~ClListbox()
{
    if (loop_)
        loop_->quit();
    // Members are destroyed before the base class part, so the base must let go of ownStore_
    // first.
    setStore(nullptr);
}

void ClListbox::awakeFromNib()
{
    if (g.master && modulName.isEmpty())
        errorBox(fmt("modulName fehlt: %@", className(this)));
    ClBase::awakeFromNib();
    // Read here, so a subclass sets groupList before it calls awakeFromNib(); openGroupBox()
    // decides anew at each opening.
    filterModePopup->setVisible(groupList);
}

QList<ColumnDef> ClListbox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {kActiv, QStringLiteral("Aktiv"), true, 40},
            {kName, QStringLiteral("Name"), true, 240},
            {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 120},
            {kLink, QStringLiteral("Link"), true, 80}};
}

void ClListbox::iniToolbar()
{
    ClBase::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("NewCombination"), localized("Kombination"),
                localized("Neue Kombination von Gruppen"),
                themeOrStandardIcon("list-add", QStyle::SP_FileDialogNewFolder), nullptr,
                [this] { newCombination(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("NewCondition"), localized("Bedingung"),
                localized("Vergleich mit einem Datenfeld"),
                themeOrStandardIcon("view-filter", QStyle::SP_FileDialogInfoView), nullptr,
                [this] { newCondition(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("SetAllActive"), localized("Alle aktiv"), localized("Alle aktiv setzen"),
                themeOrStandardIcon("checkbox", QStyle::SP_DialogApplyButton), nullptr, [this] { setAllActive(); });
    toolbarItem(toolbarItems, QStringLiteral("SetNoneActive"), localized("Alle inaktiv"),
                localized("Alle inaktiv setzen"), themeOrStandardIcon("dialog-cancel", QStyle::SP_DialogCancelButton),
                nullptr, [this] { setNoneActive(); });
    toolbarItem(toolbarItems, QStringLiteral("SetAllMixed"), QStringLiteral("Alle beliebig"),
                QStringLiteral("Alle auf „beliebig“ setzen: ihr Status zählt nicht"),
                themeOrStandardIcon("help-about", QStyle::SP_DialogHelpButton), nullptr, [this] { setAllMixed(); });
}

QStringList ClListbox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),          QStringLiteral("NewCombination"), QStringLiteral("Delete"),
            QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"),    QStringLiteral("SetNoneActive"),
            QStringLiteral("Searchfield"),  QStringLiteral("Font"),           QStringLiteral("Color")};
}

QStringList ClListbox::toolbarAllowedItemIdentifiers() const
{
    // The class name before the call turns off virtual dispatch: a subclass that adds an item to
    // its defaults must override this method as well, or the item is not among the allowed ones.
    return ClListbox::toolbarDefaultItemIdentifiers() +
           QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

// ---------------------------------------------------------------- open and close

int ClListbox::openListbox(const Array &array, const Dict &root)
{
    store()->setData(array);
    store()->setLinkRoot(root);
    setListChanged(false);
    listboxIsOpen = true;
    // Taken before sorting, so that Cancel also gives back the order in which the array came. It
    // must be deep, as edits change the records in place and a shallow copy would change with
    // them. Null stands for no copy: then cancel() restores nothing and ok() reports a change in
    // any case.
    orgArray = noModal || noCancel ? Array() : deepCopyArray(array);
    // The list's own sort, never the root it may share with a data file's list.
    const Dict sortDic = dicObject(prefs, sortPrefKey()).toDict();
    store()->setSortRoot(sortDic ? sortDic : Dict::make());
    setColumnSort(sortDic);
    if (!noSort) {
        const QHeaderView *header = tableview->horizontalHeader();
        const QString key = model()->identOf(header->sortIndicatorSection());
        if (!key.isEmpty())
            store()->sortData(key, header->sortIndicatorOrder() == Qt::AscendingOrder);
    }
    calcDisp(1);
    typed_.take(this);
    if (!noModal)
        setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    if (editLastName) {
        editLastName = false;
        selectLastRow(true);
    }
    // A list that is not modal returns at once and stays open, so this value is whatever
    // exitButton held before and says nothing about the user's choice.
    if (noModal)
        return exitButton;
    protocolLog(texts::kModalListStart, className(this));
    QEventLoop loop;
    loop_ = &loop;
    const SyncPauseGuard syncHold;    // no sync block is handled in this loop
    setListOpenInEditor(array, true); // nor is any of its entries sent
    // The list may have been closed while it was being shown. quit() on a loop that is not running
    // yet has no effect, so exec() would then wait without end.
    if (listboxIsOpen)
        loop.exec();
    setListOpenInEditor(array, false);
    loop_ = nullptr;
    return exitButton;
}

QString ClListbox::sortPrefKey() const { return tableAutosaveName() + QStringLiteral("Sort"); }

void ClListbox::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    ClBase::tableViewSortDescriptorsDidChange(key, ascending);
    setPrefObject(sortPrefKey(), Value(store()->sortRoot()));
}

// Accepts the list and leaves with exitButton 0. Where setDeleteFlag is off, flagged entries go
// for good and the marks "Changed" and "ChangeSet" are dropped; with it on, all of that stays in
// the records. The comparison must come before close(), which throws the copy away.
void ClListbox::ok()
{
    setDicLong(baseDic(), QStringLiteral("GroupFiltMode"), selectedTag(filterModePopup));
    if (!store()->setDeleteFlag) {
        const Array list = data();
        for (qsizetype i = list.count() - 1; i >= 0; --i) {
            const Dict d = list.at(i).toDict();
            if (dicBool(d, kDeleted)) {
                list.removeAt(i);
                continue;
            }
            d.remove(QStringLiteral("Changed"));
            d.remove(QStringLiteral("ChangeSet"));
        }
        store()->clearLinkIndex();
    }
    if (orgArray.isNull() || !Value(orgArray).deepEquals(Value(data())))
        setListChanged(true);
    // Ends an edit in progress, so that its text is taken.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    exitButton = 0;
    close();
}

// Leaves with exitButton 1. The copy is filled back into the same array object instead of
// replacing it, so that everyone who shares the array sees the old entries again. The records are
// then the copied ones: a Dict taken from the list before, such as aktDic, no longer belongs to
// it.
void ClListbox::cancel()
{
    // A list kept as changed (no copy taken) just closes.
    if (!orgArray.isNull()) {
        const Array list = data();
        list.clear();
        for (const Value &v : orgArray.items())
            list.append(v);
        store()->clearLinkIndex();
    }
    exitButton = 1;
    close();
}

// The ways out set exitButton first and then come here. listboxIsOpen goes false before
// ClBase::close(), because that raises closeEvent(), which would otherwise take it for the title
// bar and cancel the list. A second call returns at the first line.
void ClListbox::close()
{
    if (!listboxIsOpen)
        return;
    orgArray = Array();
    listboxIsOpen = false;
    // Closing by the title bar is under way already: a second close from
    // inside it would take the platform window away from a window Qt still
    // counts as shown, and it could never be shown again.
    if (!closingByWindow_)
        ClBase::close();
    if (noModal)
        return;
    // A shown window cannot change its modality: the title bar's close
    // hides it only once its close event is through.
    if (closingByWindow_)
        QMetaObject::invokeMethod(
            this, [this] { setWindowModality(Qt::NonModal); }, Qt::QueuedConnection);
    else
        setWindowModality(Qt::NonModal);
    if (loop_)
        loop_->quit();
    protocolLog(texts::kModalListEnd, className(this));
    g.lastTick_ms = qint64(msTimer());
}

namespace {

// The entries not in the copy taken at opening, "key = value" each.
QStringList changedEntries(const Array &list, const Array &copy)
{
    // Compares by content, not by position: an entry that was only moved is left out, and one
    // removed from the list leaves no trace here. Of an entry that differs in a single field, all
    // text and number fields are written, such as "Name = Kunden, Link = 7".
    QStringList changed;
    for (const Value &v : list.items()) {
        bool known = false;
        for (const Value &o : copy.items())
            if ((known = v.deepEquals(o)))
                break;
        if (known)
            continue;
        const Dict entry = v.toDict();
        QStringList parts;
        for (const QString &key : entry.keys())
            if (const Value value = dicObject(entry, key); value.kind() == Value::Kind::String || value.isNumber())
                parts << key + QStringLiteral(" = ") + value.toString();
        changed << parts.join(QStringLiteral(", "));
    }
    return changed;
}

} // namespace

// Finds an end without asking the user: input that is to be dropped, or no change at all, closes
// with exitButton 1; a refused field leads to a recovery copy and cancel(); the rest goes through
// ok(), with a recovery copy and cancel() if that refuses.
void ClListbox::keepAsItStands()
{
    if (!listboxIsOpen)
        return;
    if (dropsInputAtStop()) {
        protocolDroppedAtStop(windowTitle().isEmpty() ? modulName : windowTitle());
        exitButton = 1;
        close();
        return;
    }
    // What was typed into the panel's fields (an owner's article number
    // beside the list) is taken with the entries; as typed, before a
    // refused number goes back to its old value.
    QStringList changed = typed_.changed(this);
    // What OK would take before it looks: the cell still being typed into,
    // the number not yet checked. A refused text never reaches the list.
    const QList<RefusedInput> refused = takePendingInput(this);
    if (!refused.isEmpty()) {
        if (!orgArray.isNull() && !Value(orgArray).deepEquals(Value(data())))
            changed << changedEntries(data(), orgArray);
        keepRecoveryCopy(withRefusedTexts(changed, refused), refusedReason(refused));
        cancel();
        return;
    }
    changed = typed_.changed(this);
    // A list kept as changed (no copy taken) holds its edits already.
    const bool entriesChanged = !orgArray.isNull() && !Value(orgArray).deepEquals(Value(data()));
    if (!entriesChanged && changed.isEmpty()) {
        exitButton = 1;
        close();
        return;
    }
    if (entriesChanged)
        changed << changedEntries(data(), orgArray);
    // Empties the kept box text first, so that what is read after ok() comes from ok() and not
    // from an earlier message.
    takeUnshownBoxText();
    ok();
    if (!listboxIsOpen)
        return;
    // OK refused the list; the box that would have said why was not shown.
    QString reason = takeUnshownBoxText().simplified();
    if (reason.isEmpty())
        reason = QStringLiteral("die Liste wurde nicht angenommen");
    keepRecoveryCopy(changed, reason);
    cancel();
}

void ClListbox::keepRecoveryCopy(const QStringList &changed, const QString &reason)
{
    const QString title = windowTitle().isEmpty() ? modulName : windowTitle();
    if (const std::optional<QString> copy = writeInputRecoveryCopy(title, reason, changed))
        protocolError("Beenden auf Anforderung des Systems: die Änderungen in \"%@\" (%@) sind als \"%@\" aufbewahrt",
                      title, reason, *copy);
    else
        protocolError("Beenden auf Anforderung des Systems: die Änderungen in \"%@\" (%@) gehen verloren", title,
                      reason);
}

void ClListbox::closeEvent(QCloseEvent *event)
{
    // The window's close button (or Alt+F4) counts as Cancel, and the
    // window closes as it asked; a stop by the system keeps the edits.
    if (listboxIsOpen) {
        // Tells close() that the window is closing already. It must be reset afterwards, or the
        // next close by a button would not close the window.
        closingByWindow_ = true;
        if (boxesDismissed()) {
            keepAsItStands();
        } else if (orgArray.isNull()) {
            exitButton = 1;
            close();
        } else {
            cancel();
        }
        closingByWindow_ = false;
    }
    event->accept();
}

// ---------------------------------------------------------------- rows

void ClListbox::fillDisp()
{
    // With g.showDeleted on, only deleted entries are shown, otherwise only the others. The total
    // counts undeleted entries before the search, hidden conditions and "Hide" take some away: of
    // 10 entries with 2 deleted, allCount_ is 8 even if the search finds 3.
    const bool showDeleted = g.showDeleted;
    qint64 all = 0;
    for (const Value &v : data().items()) {
        const Dict entry = v.toDict();
        const bool deleted = dicBool(entry, kDeleted);
        if (!deleted)
            ++all;
        if (deleted != showDeleted || (hide && isCondition(entry)) || dicBool(entry, QStringLiteral("Hide")))
            continue;
        if (compareAllStrings(entry))
            calcCondition(entry, Dict());
    }
    allCount_ = all;
}

bool ClListbox::isCondition(const Dict &entry) const { return dicBool(entry, kGroupCondition); }

bool ClListbox::shouldEditTableColumn(const QString &ident, qsizetype row) const
{
    if (ident == QLatin1String("Pos") || ident == kActiv || ident == QLatin1String("ChangeTime") || ident == kLink)
        return false;
    return !isCondition(rowRecord(row));
}

Qt::ItemFlags ClListbox::cellFlags(const QString &ident, qsizetype row) const
{
    Qt::ItemFlags f = ClBase::cellFlags(ident, row);
    // A combination gets no check box, since it stores the state of other entries and is applied
    // by a click on its row. The third state is offered only with mixedState.
    if (ident == kActiv && row >= 0 && row < numberOfRows() && !dicBool(rowRecord(row), kCombination)) {
        f |= Qt::ItemIsUserCheckable;
        if (mixedState)
            f |= Qt::ItemIsUserTristate;
    }
    return f;
}

bool ClListbox::setCellData(const QString &ident, qsizetype row, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && ident == kActiv) {
        if (row < 0 || row >= numberOfRows())
            return false;
        const auto state = Qt::CheckState(value.toInt());
        // Checked gives 1, unchecked 0, and half checked -1 only where mixedState is on, else 0.
        // These are the values getIndexSet() and setGroupWithBox() read.
        const qint64 activ = state == Qt::Checked ? 1 : (state == Qt::PartiallyChecked && mixedState ? -1 : 0);
        return setObjectValue(ident, row, activ);
    }
    return ClBase::setCellData(ident, row, value, role);
}

bool ClListbox::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    if (row < 0 || row >= numberOfRows())
        return false;
    const Dict entry = rowRecord(row);
    // Text must be tested first: canConvert() also accepts a QString as a number, so "abc" would
    // be stored as 0 by the second branch.
    if (value.typeId() == QMetaType::QString)
        setDicText(entry, ident, value.toString(), true);
    else if (value.canConvert<qlonglong>() && value.isValid())
        setDicLong(entry, ident, value.toLongLong());
    else
        entry.remove(ident);
    setListChanged(true);
    if (ident != kActiv)
        setChanged(entry);
    redrawTable();
    return true;
}

bool ClListbox::validateMenuItem(const QAction *item) const
{
    return item->objectName() == QLatin1String("newEntry") || !selectedRows().isEmpty();
}

void ClListbox::selectLastRow(bool editName)
{
    const qsizetype last = numberOfRows() - 1;
    if (last < 0)
        return;
    markRow(last, false);
    scrollToButtom();
    const int column = model()->columnOf(kName);
    if (editName && column >= 0 && model()->index(int(last), column).flags().testFlag(Qt::ItemIsEditable))
        tableview->edit(model()->index(int(last), column));
}

// ---------------------------------------------------------------- entries

void ClListbox::newEntry(QObject *)
{
    // The search goes first: a new entry has no name yet, could fail to match the searched text
    // and be missing from the display, and selectLastRow() would then mark another one.
    searchField->clear();
    searchstring.clear();
    aktDic = addListEntry(Dict(), true);
    if (!aktDic)
        return;
    calcDisp(0);
    selectLastRow(editLastName);
}

void ClListbox::newCombination(QObject *)
{
    aktDic = addListEntry(Dict(), true);
    if (!aktDic)
        return;
    // Stores the present selection as an entry. The -1 and the kCombination flag are set before
    // getIndexSet() runs, so the combination does not take up its own link. With links 3 and 5 on
    // 1, 7 on -1 and 9 on 0, the positive set is {3, 5} and the negative {9}; 7 counts for
    // neither.
    setDicLong(aktDic, kActiv, -1);
    setDicBool(aktDic, kCombination, true);
    setDicObject(aktDic, QStringLiteral("CombiPosIdxSet"), Value(getIndexSet(false)));
    setDicObject(aktDic, QStringLiteral("CombiNegIdxSet"), Value(getIndexSet(true)));
    setDicLong(aktDic, QStringLiteral("CombiMode"), selectedTag(filterModePopup));
    setDicStr(aktDic, kName, QStringLiteral("Kombination:"));
    calcDisp(0);
    selectLastRow(true);
}

void ClListbox::duplizieren(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const Dict source = rowRecord(rows.constFirst());
    aktDic = addListEntry(source, true);
    if (!aktDic)
        return;
    setDicStr(aktDic, kName, fmt("%@ Kopie", dicString(source, kName)));
    calcDisp(0);
    selectLastRow(true);
}

void ClListbox::newCondition(QObject *)
{
    if (!EditConditionBox)
        return;
    aktDic = addListEntry(Dict(), true);
    if (!aktDic)
        return;
    // The entry is in the list before the dialog opens, because the dialog gets the record itself.
    // If the dialog is not accepted, the entry is taken out again and aktDic emptied, so no
    // half-made condition remains.
    setDicBool(aktDic, kGroupCondition, true);
    if (!EditConditionBox->open(aktDic)) {
        store()->removeRecord(aktDic);
        aktDic = Dict();
    }
    calcDisp(0);
}

void ClListbox::editEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const Dict entry = rowRecord(rows.constFirst());
    if (!isCondition(entry)) {
        // The cell clicked on or moved to, when it may be changed; else the name.
        const QModelIndex current = tableview->currentIndex();
        const int row = int(rows.constFirst());
        const int column = current.isValid() && current.row() == row && current.flags().testFlag(Qt::ItemIsEditable)
                               ? current.column()
                               : model()->columnOf(kName);
        // A list whose names are not typed in place (a double-click on its
        // row) opens no cell editor: Qt would only say that it could not.
        const QModelIndex cell = column >= 0 ? model()->index(row, column) : QModelIndex();
        if (cell.flags().testFlag(Qt::ItemIsEditable))
            tableview->edit(cell);
        return;
    }
    if (!EditConditionBox)
        return;
    if (EditConditionBox->open(entry))
        setChanged(entry);
    calcDisp(0);
}

void ClListbox::takeEntry(QObject *) { ok(); }

void ClListbox::deleteEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty() || !askDelete(rows.size()))
        return;
    QList<Dict> entries;
    for (const qsizetype row : rows)
        entries << rowRecord(row);
    bool deleted = false;
    for (const Dict &entry : entries) {
        if (entry.contains(QStringLiteral("NoDelete"))) {
            errorBox(fmt(localized("Der Datensatz \"%@\" darf nicht gelöscht werden!"), dicString(entry, kName)));
            continue;
        }
        if (data().count() <= minEntrys) {
            errorBox(minEntrys < 2 ? fmt("Es muss %ld Datensatz in der Liste bleiben", minEntrys)
                                   : fmt("Es müssen %ld Datensätze in der Liste bleiben", minEntrys));
            continue;
        }
        // With setDeleteFlag a first deletion only sets the flag and marks the entry as changed.
        // An entry flagged already, or one deleted while g.optionKey and g.master are both set, is
        // taken out of the array, by identity, so that an equal second entry stays.
        if (store()->setDeleteFlag && !dicBool(entry, kDeleted) && !(g.optionKey && g.master)) {
            setDicBool(entry, kDeleted, true);
            setChanged(entry);
        } else {
            data().removeIdentical(Value(entry));
        }
        deleted = true;
    }
    if (!deleted)
        return;
    store()->clearLinkIndex();
    setListChanged(true);
    calcDisp(0);
}

void ClListbox::singleClick(QMouseEvent *event)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.size() == 1) {
        const Dict entry = rowRecord(rows.constFirst());
        // Applies a stored combination. All entries go to -1 first, because those in neither set
        // must not count; then the positive set gets 1 and the negative set loses the value.
        // calcDisp() rebuilds the rows, so the row to mark is looked up by its record and not by
        // its old number.
        if (dicBool(entry, kCombination)) {
            useMixedState(true);
            setAllMixed();
            setIndexSet(dicObject(entry, QStringLiteral("CombiPosIdxSet")).toIndexSet(), false);
            setIndexSet(dicObject(entry, QStringLiteral("CombiNegIdxSet")).toIndexSet(), true);
            selectTag(filterModePopup, dicLong(entry, QStringLiteral("CombiMode")));
            calcDisp(0);
            const qsizetype row = disp().indexOfIdentical(Value(entry));
            if (row >= 0)
                markRow(row, false);
        }
    }
    ClBase::singleClick(event);
}

// ---------------------------------------------------------------- "Activ"

void ClListbox::useMixedState(bool flag)
{
    mixedState = flag;
    redrawTable();
}

// Makes the array the list's data and clears the selection in it. setGroupWithBox() needs this
// empty start, because add1State() counts up from what is there.
void ClListbox::clearAllActive(const Array &array)
{
    store()->setData(array);
    for (const Value &v : array.items())
        v.toDict().remove(kActiv);
    redrawTable();
}

void ClListbox::setAllActive()
{
    for (const Value &v : data().items())
        setDicLong(v.toDict(), kActiv, 1);
    redrawTable();
}

void ClListbox::setAllMixed()
{
    for (const Value &v : data().items())
        setDicLong(v.toDict(), kActiv, -1);
    redrawTable();
}

void ClListbox::setNoneActive()
{
    for (const Value &v : data().items())
        v.toDict().remove(kActiv);
    redrawTable();
}

void ClListbox::setIndexSet(const IndexSet &set, bool neg)
{
    for (const quint64 link : set.indexes())
        if (link > 0)
            setActivState(qint64(link), neg);
}

void ClListbox::setActivState(qint64 link, bool neg)
{
    const Dict entry = dic4Link(data(), link);
    if (neg)
        entry.remove(kActiv);
    else
        setDicLong(entry, kActiv, 1);
}

// Uses "Activ" as a counter for a time: after this the values are not states until calcState() has
// turned them back.
void ClListbox::add1State(qint64 link) { addDicLong(dic4Link(data(), link), kActiv, 1); }

// Turns the counts of add1State() into states, n being the number of records counted. With n = 3,
// a count of 3 becomes 1 (all are members), 1 or 2 becomes -1 (some are) and 0 stays 0.
void ClListbox::calcState(qint64 n)
{
    for (const Value &v : data().items()) {
        const Dict entry = v.toDict();
        const qint64 count = dicLong(entry, kActiv);
        setDicLong(entry, kActiv, count == n ? 1 : (count != 0 ? -1 : 0));
    }
}

IndexSet ClListbox::getIndexSet(bool neg) const
{
    const IndexSet set = IndexSet::make();
    for (const Value &v : data().items()) {
        const Dict entry = v.toDict();
        if (dicBool(entry, kCombination) || dicBool(entry, kDeleted))
            continue;
        const qint64 link = dicLong(entry, kLink);
        // A negative link is kept out, as the cast to quint64 would make a huge index of it.
        // Entries on -1 match neither 1 nor 0 and so are in no set.
        if (link >= 0 && dicLong(entry, kActiv) == (neg ? 0 : 1))
            set.add(quint64(link));
    }
    return set;
}

// ---------------------------------------------------------------- groups

int ClListbox::openGroupBox(bool hideConditions)
{
    hide = hideConditions;
    filterModePopup->setVisible(!hideConditions);
    selectTag(filterModePopup, dicLong(baseDic(), QStringLiteral("GroupFiltMode")));
    // The star must be asked for before openListbox(), which sets the changed flag back to false.
    setWindowTitle(fmt(localized("%@Gruppen-Auswahl"), listChanged() ? QStringLiteral("* ") : QString()));
    return openListbox(data());
}

// Lets the user set the groups of the selected records together. Their memberships are counted
// into "Activ" and turned into states, the list is shown, and after OK only the differences are
// written back: 1 adds a record to the group, 0 removes it, -1 leaves each record as it was.
void ClListbox::setGroupWithBox(ClBase *recordList, const QString &title)
{
    const Array groups = data();
    clearAllActive(groups);
    QList<Dict> records;
    for (const qsizetype row : recordList->selectedRows()) {
        const Dict record = recordList->rowRecord(row);
        if (dicBool(record, kDeleted))
            continue;
        // The record gets its own set, so that the change touches no other.
        const IndexSet own = IndexSet::make();
        for (const quint64 link : dicObject(record, kGroupIdxSet).toIndexSet().indexes()) {
            own.add(link);
            if (link > 0)
                add1State(qint64(link));
        }
        if (own.count())
            setDicObject(record, kGroupIdxSet, Value(own));
        records << record;
    }
    calcState(records.size());
    // A single record is either in a group or not, so the third state is offered only from two on.
    useMixedState(records.size() >= 2);
    Q_UNUSED(title);
    if (openGroupBox(true) != 0)
        return;
    for (const Value &v : groups.items()) {
        const Dict group = v.toDict();
        const qint64 link = dicLong(group, kLink);
        const qint64 state = dicLong(group, kActiv);
        if (state == -1 || link <= 0)
            continue;
        for (const Dict &record : records) {
            // Membership is tested per record, so "Member" moves only by real changes: if 2 of 3
            // records are in the group and it is ticked, one record is altered and the count rises
            // by 1.
            const bool member = isGroupMember(record, link);
            if (state == 1 && !member) {
                dicIndexSet(record, kGroupIdxSet).add(quint64(link));
                addDicLong(group, kMember, 1);
            } else if (state == 0 && member) {
                dicIndexSet(record, kGroupIdxSet).remove(quint64(link));
                addDicLong(group, kMember, -1);
            } else {
                continue;
            }
            setDicLong(record, QStringLiteral("GroupSortWords"),
                       calcGroupSortWords(groups, dicObject(record, kGroupIdxSet).toIndexSet()));
            recordList->setChanged(record);
        }
    }
    recordList->calcDisp(0);
}

// Puts a record into the group found by key or name, or takes it out. The first undeleted match
// counts, and it is given the key, so that it can be found later even under another name. With no
// match, adding creates the group, while removing changes no membership.
void ClListbox::setNewGroup(const Dict &record, const QString &key, const QString &name, bool remove)
{
    const Array groups = data();
    Dict group;
    for (const Value &v : groups.items()) {
        const Dict d = v.toDict();
        if (!dicBool(d, kDeleted) && (dicString(d, QStringLiteral("Key")) == key || dicString(d, kName) == name)) {
            group = d;
            break;
        }
    }
    if (group) {
        setDicStr(group, QStringLiteral("Key"), key);
        // Clamped at 0 before the cast: -1 would become 18446744073709551615 as a quint64.
        const quint64 link = quint64(qMax<qint64>(0, dicLong(group, kLink)));
        if (remove) {
            dicIndexSet(record, kGroupIdxSet).remove(link);
            addDicLong(group, kMember, -1);
        } else {
            dicIndexSet(record, kGroupIdxSet).add(link);
            addDicLong(group, kMember, 1);
        }
    } else if (!remove) {
        group = addListEntry(Dict(), true);
        if (group) {
            setDicLong(group, kMember, 1);
            setDicStr(group, QStringLiteral("Key"), key);
            setDicStr(group, kName, name);
            dicIndexSet(record, kGroupIdxSet).add(quint64(qMax<qint64>(0, dicLong(group, kLink))));
        }
    }
    const qint64 words = calcGroupSortWords(groups, dicObject(record, kGroupIdxSet).toIndexSet());
    setDicLong(record, QStringLiteral("GroupSortWords"), words);
    // A record that has left its last group loses the key instead of keeping an empty set.
    if (dicIndexSet(record, kGroupIdxSet).count() == 0)
        record.remove(kGroupIdxSet);
}

} // namespace orv
