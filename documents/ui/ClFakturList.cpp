/*
 * Shows the documents as a filtered, sortable list and sums up the marked ones in an info line.
 * The chosen filter, the search text and the stored preferences decide the rows: fillDisp hands
 * the filter tag and search to filter_, which works out what is displayed. A row number is not a
 * record index, so each cell, colour and click first goes through recordIndexOfRow and then reads
 * the fixed record and the document's dictionary. Opening a document or its contact is left to
 * callbacks that may be unset. Edits go straight into the dictionary and must be followed by
 * markFakturChanged.
 */
#include "documents/ui/ClFakturList.h"
#include "core/ui/TradeModules.h"

#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/recordfile/StoreDesc.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/Period.h"
#include "core/time/TimeBase.h"
#include "core/time/TypedDate.h"
#include "core/ui/ColorConvert.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/ReminderSource.h"
#include "documents/ui/ClProjektBox.h"
#include "framework/GroupFunctions.h"
#include "framework/ListSearch.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/RichTextDelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace orv {

namespace {

const QString kShowDone = QStringLiteral("ShowErledigteFaktur");
const QString kShowOwn = QStringLiteral("ShowOnlyOwnFakt");

// The kind a kind-11 document shows: the highest of 4 to 9 it was made.
int shownKind(const FaktStruct &r)
{
    // Other kinds are shown as they are. A kVorabrechnung document with dates for kinds 4 and 6 is
    // shown as 6, since the loop runs downwards; with none of these dates it stays a
    // kVorabrechnung.
    if (r.fStatus() != kVorabrechnung)
        return r.fStatus();
    for (int k = kGutschrift; k >= kRechnung; --k)
        if (r.dateOld(k) != 0)
            return k;
    return kVorabrechnung;
}

QColor greenColor() { return QColor::fromRgbF(0.0f, 0.7f, 0.0f); }
QColor valutaColor() { return g.darkMode ? QColor(Qt::cyan) : QColor(Qt::blue); }

// The columns whose text takes the colour of the document's kind in cellTextColor.
bool isNumberColumn(const QString &ident)
{
    return ident == QLatin1String("Faktur-Nr") || ident == QLatin1String("Rech-Nr") || ident == QLatin1String("Status");
}

int thisYear() { return yearOfDayNumber(todayDayNumber()); }

// A due date typed into the list: as every date field takes it, or in the
// ISO form ("2026-10-15") the column has always taken.
std::optional<Date> typedDueDate(const QString &text)
{
    const QDate day = readTypedDate(text, thisYear()).day;
    if (day.isValid())
        return dateOfDayMonthYear(day.day(), day.month(), day.year());
    return dateFromText(text, QStringLiteral("yyyy-MM-dd"), false);
}

} // namespace

ClFakturList::ClFakturList(ClFaktur *store, QWidget *parent) : ClBase(parent), store_(store), filter_(store)
{
    modulName = QStringLiteral("Fakturierung");
    showNameKey = QStringLiteral("Name");
    setWindowTitle(QStringLiteral("Fakturierung"));
    auto *boxes = new QWidget(this);
    // iniToolbar finds this widget by its object name to put it into the toolbar, so the name here
    // and there must agree and the widget must exist before the toolbar is built.
    boxes->setObjectName(QStringLiteral("CheckBoxes"));
    auto *row = new QHBoxLayout(boxes);
    row->setContentsMargins(0, 0, 0, 0);
    showErledigteBut = new QCheckBox(QStringLiteral("Erledigte"), boxes);
    showErledigteBut->setObjectName(QStringLiteral("showErledigteBut"));
    showErledigteBut->setToolTip(QStringLiteral("Erledigte Formulare auch anzeigen"));
    showOnlyOwnBut = new QCheckBox(QStringLiteral("Nur eigene"), boxes);
    showOnlyOwnBut->setObjectName(QStringLiteral("showOnlyOwnBut"));
    showOnlyOwnBut->setToolTip(QStringLiteral("Nur die Formulare des eigenen Mitarbeiters anzeigen"));
    row->addWidget(showErledigteBut);
    row->addWidget(showOnlyOwnBut);
    connect(showErledigteBut, &QCheckBox::toggled, this, [this] { showErledigte(); });
    connect(showOnlyOwnBut, &QCheckBox::toggled, this, [this] { showErledigte(); });

    // The position in this table is the filter's tag, which the loop below stores as item data. A
    // title inserted or moved shifts the meaning of those after it, and the table needs at least
    // kFilterFirstGroup entries.
    static const char *const titles[] = {"Alle Formulare",
                                         "Angebote",
                                         "Aufträge",
                                         "Auftragsbestätigungen",
                                         "Lieferscheine",
                                         "Rechnungen",
                                         "Mahnungen",
                                         "Bestellungen",
                                         "Gutschriften",
                                         "Briefe",
                                         "Rechnungen und Mahnungen",
                                         "Keine",
                                         "Entwürfe",
                                         "Fällig / zu erledigen",
                                         "Lieferbare Aufträge",
                                         "Formulare der Kunden",
                                         "Formulare mit markierten Artikeln",
                                         "Lastschriften",
                                         "Aufnäher-Liste",
                                         "Geändert",
                                         "Mit Abgleichdaten",
                                         "Markiert",
                                         "Gelöscht",
                                         "Keine",
                                         "Projekt-Bedingung …"};
    for (qint64 tag = 0; tag < kFilterFirstGroup; ++tag)
        filterPopup->addItem(QString::fromUtf8(titles[tag]), tag);
    // Groups follow the fixed filters: tag kFilterFirstGroup is group 0, the next tag group 1.
    // changeFilter subtracts the same constant to get back to the group.
    groupMenuPos = kFilterFirstGroup;
    setStore(store);
    store->setDeleteFlag = true;
    setFixedRecords(&storeTable()[kSlotFaktur]);
    awakeFromNib();
    reload();
}

ClFakturList::~ClFakturList() = default;

void ClFakturList::reload()
{
    // The groups are read once and the same array goes to the filter and to the pop-up, so a
    // group's tag means the same entry in both.
    const Array groups = faktcontacts::personGroupArray();
    filter_.groupArray = groups;
    setToolbarFilterColumns();
    reloadGroupsAndSort(groups, 0);
}

void ClFakturList::showEvent(QShowEvent *event)
{
    // Groups and preferences may have changed while the window was hidden, so they are read again
    // at each showing.
    reload();
    showPatchFilter();
    ClBase::showEvent(event);
}

void ClFakturList::showPatchFilter()
{
    // The patch list belongs to the bicycle trade: without it the filter
    // would only ever show an empty list.
    const int row = filterPopup->findData(qint64(kFilterPatchList));
    auto *view = qobject_cast<QListView *>(filterPopup->view());
    auto *model = qobject_cast<QStandardItemModel *>(filterPopup->model());
    if (row < 0 || !view || !model)
        return;
    const bool on = tradeModuleOn("RadhandelModul");
    // Hiding the row takes it out of the opened pop-up, but the arrow keys and the wheel could
    // still reach it; they skip only disabled items. The row is not removed, so the other rows
    // keep their places.
    view->setRowHidden(row, !on);
    if (QStandardItem *item = model->item(row))
        item->setEnabled(on);
}

// ---------------------------------------------------------------- toolbar

void ClFakturList::iniToolbar()
{
    ClBase::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("CheckBoxes"), QStringLiteral("Darstellung"), QString(), QIcon(),
                findChild<QWidget *>(QStringLiteral("CheckBoxes")), nullptr);
    toolbarItem(toolbarItems, QStringLiteral("Zeitraum"), QStringLiteral("Zeitraum"),
                QStringLiteral("Zeitraum für sichtbare Datensätze"),
                QIcon::fromTheme(QStringLiteral("x-office-calendar")), nullptr, [this] { zeitraum(); });
    // The same actions as the action menu's items of those names.
    toolbarItem(toolbarItems, QStringLiteral("Erledigen"), QStringLiteral("Erledigen"),
                QStringLiteral("Datensatz erledigen"), QIcon::fromTheme(QStringLiteral("object-select")), nullptr,
                [this] { triggerMenuItem(QStringLiteral("erledigen")); });
    toolbarItem(toolbarItems, QStringLiteral("Banking"), QStringLiteral("Banking"),
                QStringLiteral("Zahlungen an die Bank übergeben (SEPA)"),
                QIcon::fromTheme(QStringLiteral("document-send")), nullptr,
                [this] { triggerMenuItem(QStringLiteral("sendBankX")); });
    // Both run through triggerMenuItem and so through validateMenuItem, which refuses them while
    // no row is selected.
    selectionToolbarItems << QStringLiteral("Erledigen") << QStringLiteral("Banking");
}

void ClFakturList::triggerMenuItem(const QString &name)
{
    if (!contextMenu)
        return;
    // Toolbar buttons borrow the menu's own action, so both ways run the same code under the same
    // check. If the item is missing or not valid at the moment, the click does nothing.
    for (QAction *a : contextMenu->actions())
        if (a->objectName() == name && validateMenuItem(a)) {
            a->trigger();
            return;
        }
}

QStringList ClFakturList::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("CheckBoxes"),  QStringLiteral("Erledigen"),   QStringLiteral("Print"),
            QStringLiteral("Banking"),     QStringLiteral("Font"),        QStringLiteral("Color")};
}

QStringList ClFakturList::toolbarAllowedItemIdentifiers() const
{
    return ClBase::toolbarAllowedItemIdentifiers() +
           QStringList{QStringLiteral("CheckBoxes"), QStringLiteral("Zeitraum")};
}

void ClFakturList::setToolbarFilterColumns()
{
    // The check boxes are set from the preferences here too, so that each reload brings them back
    // in line with what is stored.
    setCheckboxes();
    QList<qint64> hidden;
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        hidden << kFilterSyncData;
    ClBase::setToolbarFilterColumns(hidden);
}

bool ClFakturList::validateMenuItem(const QAction *item) const
{
    static const QStringList always = {QStringLiteral("newEntry"), QStringLiteral("zeitraum"),
                                       QStringLiteral("showForderungen"), QStringLiteral("print")};
    if (always.contains(item->objectName()))
        return true;
    // Apart from the names above, an item needs at least one selected row, and the base class has
    // to agree as well.
    return !selectedRows().isEmpty() && ClBase::validateMenuItem(item);
}

// ---------------------------------------------------------------- check boxes, period, search

void ClFakturList::setCheckboxes()
{
    // Unblocked, the first setChecked could run showErledigte, which stores both boxes. With a
    // stored kShowOwn of true and the second box not yet set, it would overwrite that preference
    // with false before the next line reads it.
    const QSignalBlocker b1(showErledigteBut), b2(showOnlyOwnBut);
    showErledigteBut->setChecked(prefBool(kShowDone, false));
    showOnlyOwnBut->setChecked(prefBool(kShowOwn, false));
}

void ClFakturList::showErledigte()
{
    // Either box ends up here, and both states are stored before the rows are worked out again.
    setPrefBool(kShowDone, showErledigteBut->isChecked());
    setPrefBool(kShowOwn, showOnlyOwnBut->isChecked());
    calcDisp(0);
}

void ClFakturList::setSearchString(const QString &text)
{
    // The search is to cover all documents, so the filter goes back to "Alle Formulare" before the
    // text is entered. The search itself is started only if searchstring does not already hold the
    // text.
    setFilter(kFilterAll);
    searchField->setText(text);
    if (searchstring != text)
        searchFilter();
}

void ClFakturList::zeitraum()
{
    // choosePeriod works on these local copies, so a cancelled choice leaves the preferences
    // untouched. The default values must match those in updateTitle, or the title would name
    // another period than the one offered here.
    qint64 start = prefLong(QStringLiteral("FaktTimeStart"), 0);
    qint64 end = prefLong(QStringLiteral("FaktTimeEnd"), kOpenEndDay);
    qint64 kind = prefLong(QStringLiteral("FaktZeitraum"), 17);
    qint64 year = prefLong(QStringLiteral("FaktAktJahr"), 0);
    if (!choosePeriod(&start, &end, &kind, &year, false, false))
        return;
    setPrefLong(QStringLiteral("FaktTimeStart"), start);
    setPrefLong(QStringLiteral("FaktTimeEnd"), end);
    setPrefLong(QStringLiteral("FaktZeitraum"), kind);
    setPrefLong(QStringLiteral("FaktAktJahr"), year);
    calcDisp(0);
}

// ---------------------------------------------------------------- rows

void ClFakturList::fillDisp()
{
    filter_.tag = aktFilter;
    filter_.setSearch(searchstring);
    filter_.typing = typing();
    // A single contact picked by clickRow takes precedence over the contacts marked elsewhere.
    // Without a markedContacts callback the set is empty.
    if (aktFilter == kFilterContacts && filter_.contactFilterLink == 0)
        filter_.markedContacts = markedContacts ? markedContacts() : QSet<qint64>();
    // The counts and marked rows below are results of this run, so they are fetched after it; the
    // filter's tag, search and typing state have to be set before it.
    displayedCount = filter_.calcDisp();
    allCount_ = filter_.liveCount();
    markedRowsFound_ = filter_.markedRows();
}

void ClFakturList::readSearchTextsNow(const std::function<bool()> &enough) { filter_.readSearchTextsAhead(enough); }

Dict ClFakturList::rowRecord(qsizetype row) const
{
    // A row without a record, or an index beyond the store, gives an empty Dict instead of an
    // access out of range.
    const qint64 index = recordIndexOfRow(row);
    return index >= 0 && index < store_->count() ? store_->faktDic(index) : Dict();
}

Dict ClFakturList::dumpRecord(qsizetype row) const { return rowRecord(row); }

ClProjektBox *ClFakturList::projektBox()
{
    if (!projektBox_) {
        projektBox_ = new ClProjektBox(store_, this);
        // When the groups change in the box, this list first rebuilds its own pop-up and only then
        // passes the news on.
        projektBox_->onGroupsChanged = [this] {
            reload();
            Q_EMIT groupsChanged();
        };
    }
    return projektBox_;
}

// Prepares what the chosen filter needs, such as the group condition in the base dictionary,
// before the base class switches to the tag.
void ClFakturList::changeFilter(qint64 tag)
{
    if (tag == kFilterMarkedArticles)
        filter_.calcOnlyMarkedArtikel = true;
    const Dict base = baseDic();
    if (tag == kFilterConditions) {
        // The group list as the chooser: every group open (mixed), those
        // of the present condition required or excluded.
        ClProjektBox *box = projektBox();
        const Array groups = faktcontacts::personGroupArray();
        box->clearAllActive(groups);
        box->useMixedState(true);
        box->setAllMixed();
        box->setIndexSet(dicObject(base, QStringLiteral("GroupPosIdxSet")).toIndexSet(), false);
        box->setIndexSet(dicObject(base, QStringLiteral("GroupNegIdxSet")).toIndexSet(), true);
        box->setWindowTitle(QStringLiteral("Gruppen/Projekt-Filter auswählen"));
        // With noFilterBox set the box is not opened, and the condition just loaded into it is
        // taken as it is. A non-zero result from the box sets the present filter again and leaves
        // the stored condition alone.
        if (!noFilterBox && box->openProjektBox(groups, false)) {
            ClBase::changeFilter(aktFilter);
            return;
        }
        setDicObject(base, QStringLiteral("GroupPosIdxSet"), Value(box->getIndexSet(false)));
        setDicObject(base, QStringLiteral("GroupNegIdxSet"), Value(box->getIndexSet(true)));
        // The condition is kept in the base dictionary, so the list counts as changed although no
        // document was.
        store_->setListChanged(true);
    }
    // The second test guards against a tag whose group no longer exists. A group marked as
    // Combination carries its own condition, which is copied over the base dictionary's sets and
    // mode; an ordinary group leaves them untouched.
    if (tag >= kFilterFirstGroup && tag - kFilterFirstGroup < groupArray().count()) {
        const Dict group = groupArray().at(tag - kFilterFirstGroup).toDict();
        if (dicBool(group, QStringLiteral("Combination"))) {
            setDicObject(base, QStringLiteral("GroupPosIdxSet"), group.value(QStringLiteral("CombiPosIdxSet")));
            setDicObject(base, QStringLiteral("GroupNegIdxSet"), group.value(QStringLiteral("CombiNegIdxSet")));
            setDicLong(base, QStringLiteral("GroupFiltMode"), dicLong(group, QStringLiteral("CombiMode")));
        }
    }
    // A key under the due filter reads the texts of the due documents
    // only; the filter chosen after it reads the rest here, where the
    // click waits for the new rows anyway, not at the next key.
    if (filter_.searchTextsReadEarly())
        filter_.readAllSearchTexts();
    ClBase::changeFilter(tag);
}

// ---------------------------------------------------------------- cells

QList<ColumnDef> ClFakturList::tableColumns() const
{
    // The first string of each entry is the identifier that objectValue, cellTextColor and
    // setObjectValue compare with, the second the heading. Changing an identifier here without
    // changing it there sends the column to the base class's default value.
    return {
        {QStringLiteral("Pos"), QStringLiteral("Pos"), false, 40},
        {QStringLiteral("Datum"), QStringLiteral("Datum"), true, 80},
        {QStringLiteral("Erledigt"), QStringLiteral("Erl."), true, 30},
        {QStringLiteral("Status"), QStringLiteral("Status"), true, 130},
        {QStringLiteral("Faktur-Nr"), QStringLiteral("Faktur-Nr."), true, 80},
        {QStringLiteral("Rech-Nr"), QStringLiteral("Rech-Nr."), true, 70},
        {QStringLiteral("Name"), QStringLiteral("Name"), true, 200},
        {QStringLiteral("Brutto"), QStringLiteral("Brutto"), true, 90},
        {QStringLiteral("Netto"), QStringLiteral("Netto"), false, 90},
        {QStringLiteral("Mwst"), QStringLiteral("MwSt"), false, 80},
        {QStringLiteral("Offen"), QStringLiteral("Offen"), true, 90},
        {faktkey::kRabProz, QStringLiteral("Rabatt %"), false, 60},
        {QStringLiteral("Zahlart"), QStringLiteral("Zahlart"), false, 100},
        {QStringLiteral("K-Nr"), QStringLiteral("K-Nr."), false, 70},
        {faktkey::kRemark, QStringLiteral("Bemerkung"), true, 200},
        {QStringLiteral("Projekt"), QStringLiteral("Projekt"), false, 120},
        {QStringLiteral("Faellig"), QStringLiteral("Fällig"), false, 80},
        {QStringLiteral("Begin"), QStringLiteral("Beginn"), false, 110},
        {QStringLiteral("Ende"), QStringLiteral("Ende"), false, 110},
        {QStringLiteral("Gewinn"), QStringLiteral("Gewinn"), false, 80},
        {QStringLiteral("Mitarbeiter"), QStringLiteral("Mitarbeiter"), false, 100},
        {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
        {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
        {QStringLiteral("Link"), QStringLiteral("Link"), false, 80},
    };
}

QVariant ClFakturList::objectValue(const QString &ident, qsizetype row) const
{
    // While the list is hidden the cells stay empty, which spares the lookups below.
    if (!isVisible())
        return QString();
    const Dict d = tableviewFirst(ident, row);
    if (!d)
        return ClBase::objectValue(ident, row);
    const qint64 index = recordIndexOfRow(row);
    const FaktStruct &r = store_->fakt(index);
    // Purchase documents are shown with the opposite sign: 119 gross and 100 net appear as -119
    // and -100, and the tax as -19.
    const bool negate = isPurchaseSide(r.fStatus());
    // The currency symbol appears only where the document's currency differs from the firm's.
    const QString symbol = r.flag(kEuro) == firmIsEuro() ? QString() : currencySymbol(r.flag(kEuro));
    const auto money = [&](Amount a) { return amountText(negate ? -a : a, symbol, true); };
    if (ident == QLatin1String("Datum")) {
        // Each kind has its own date; the column shows the one of the document's present kind, and
        // day 0 means that it is not set.
        const DayNumber day = r.dateOld(r.fStatus());
        return day == 0 ? QString() : dayNumberText(day, 1);
    }
    if (ident == QLatin1String("Erledigt"))
        return r.flag(kErledigt) ? QStringLiteral("✓") : QStringLiteral(" ");
    if (ident == QLatin1String("Status")) {
        QString sub;
        // The value under faktkey::kGericht is the link of an entry in SubStatusArray. With 0 or
        // an unknown link only the kind's name is shown.
        const qint64 subLink = dicLong(d, faktkey::kGericht);
        if (subLink != 0)
            for (const Value &v : dicObject(store_->baseDic(), QStringLiteral("SubStatusArray")).toArray().items())
                if (dicLong(v.toDict(), reckey::kLink) == subLink)
                    sub = dicString(v.toDict(), QStringLiteral("Name"));
        return kindName(store_->formArtArray(), shownKind(r)) + u' ' + sub;
    }
    if (ident == QLatin1String("Faktur-Nr"))
        return store_->faktNrText(index);
    if (ident == QLatin1String("Rech-Nr"))
        return r.fRech_nr() == 0 ? QString() : store_->rechNrText(index);
    if (ident == QLatin1String("Brutto"))
        return money(r.fSum_brutto());
    if (ident == QLatin1String("Netto"))
        return money(r.fSum_netto());
    if (ident == QLatin1String("Mwst"))
        return money(r.fSum_brutto() - r.fSum_netto());
    if (ident == QLatin1String("Offen")) {
        // Nothing is open before the invoice stage or once a document is done. A reminder copied
        // from an invoice stays blank because the invoice already shows the amount, which would
        // otherwise appear twice.
        if (r.fStatus() < kRechnung || r.flag(kErledigt) || reminderCopiedFromInvoice(*store_, index))
            return QString();
        return money(ClFaktur::amountDue(r, d));
    }
    if (ident == QLatin1String("RabProz"))
        return r.flag(kRabatt) ? decimalText(FakturDicView(d).rabProz()) : QString();
    if (ident == QLatin1String("Zahlart")) {
        const QString name = ZahlartView(faktcontacts::getZahlartForLink(r.fZahlartLink())).name();
        return g.debug ? fmt("%@:%lX", name, qint64(r.fZahlartLink())) : name;
    }
    if (ident == QLatin1String("K-Nr"))
        return FakturDicView(d).kundenNr();
    if (ident == QLatin1String("Projekt"))
        return groupNamesText(groupArray(), dicObject(d, QStringLiteral("GroupIdxSet")).toIndexSet(), 0, 200).text;
    if (ident == QLatin1String("Faellig"))
        return dateText(store_->fakturDueDate(d, r, false), 1);
    if (ident == QLatin1String("Begin") || ident == QLatin1String("Ende")) {
        const QString key = ident == QLatin1String("Begin") ? faktkey::kBeginDate : faktkey::kEndeDate;
        // A missing date and a stored one with day number 0 both count as not set.
        if (!dicHas(d, key) || dayNumberOfDate(dicDate(d, key)) == 0)
            return QString();
        return fmt("%@ %@", dateText(dicDate(d, key), 1), timeText(dicDate(d, key), 0));
    }
    if (ident == QLatin1String("Gewinn")) {
        const Amount profit = FakturDicView(d).gewinn();
        return amountText(negate ? -profit : profit, QString(), true);
    }
    return ClBase::objectValue(ident, row);
}

QVariant ClFakturList::cellTextColor(const QString &ident, qsizetype row) const
{
    const Dict d = tableviewFirst(ident, row);
    // An invalid QVariant, here and below, leaves the cell in the table's default colour.
    if (!d)
        return {};
    const FaktStruct &r = store_->fakt(recordIndexOfRow(row));
    if (ident == QLatin1String("Datum")) {
        const QString remind = QStringLiteral("RemindTime");
        // The comparison is in seconds, so a reminder set for earlier today already turns the date
        // red.
        if (dicHas(d, remind) && dicDate(d, remind).secs < nowDate().secs)
            return QColor(Qt::red);
        return {};
    }
    if (isNumberColumn(ident)) {
        const Value colour = kindColor(r.fStatus());
        return colour.kind() == Value::Kind::Color ? QVariant(toQColor(colour.toColor())) : QVariant();
    }
    if (ident == QLatin1String("Zahlart")) {
        // The order matters: a document with kBankx or kBagBezahlt is green even if kEMail is set
        // too.
        if (r.flag(kBankx) || r.flag(kBagBezahlt))
            return greenColor();
        if (r.flag(kEMail))
            return QColor(Qt::magenta);
        return {};
    }
    // The colour tells a due date entered by hand, as setObjectValue stores it, from one that was
    // worked out.
    if (ident == QLatin1String("Faellig") && dicHas(d, faktkey::kValutaDate))
        return valutaColor();
    return {};
}

QString ClFakturList::cellRichText(const QString &ident, qsizetype row) const
{
    if (ident != QLatin1String("Projekt") || !isVisible())
        return {};
    const Dict d = tableviewFirst(ident, row);
    // Uses the same arguments as the plain text in objectValue, so the coloured and the plain cell
    // name the same groups.
    return colouredRunsHtml(
        groupNamesText(groupArray(), dicObject(d, QStringLiteral("GroupIdxSet")).toIndexSet(), 0, 200));
}

bool ClFakturList::shouldEditTableColumn(const QString &ident, qsizetype row) const
{
    return ident == QLatin1String("Faellig") && row >= 0 && row < numberOfRows();
}

bool ClFakturList::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    if (!shouldEditTableColumn(ident, row))
        return false;
    // Although const, the Dict is a handle on the stored dictionary: setting or removing the date
    // below changes the document itself, which is why it has to be marked as changed afterwards.
    const Dict d = rowRecord(row);
    const QString text = value.toString().trimmed();
    const std::optional<Date> due = typedDueDate(text);
    if (due) {
        setDicDate(d, faktkey::kValutaDate, *due);
    } else if (text.isEmpty()) {
        // Emptying the cell is a valid entry: it takes away the date set by hand, and the column
        // shows again what fakturDueDate gives without it.
        d.remove(faktkey::kValutaDate);
    } else {
        // A typo must not take the due date away.
        const QString refusal = readTypedDate(text, thisYear()).refusal;
        errorBox(QStringLiteral("%1||%2").arg(refusal, typedDateForms()));
        return false;
    }
    store_->markFakturChanged(d);
    store_->redrawFaktur(d);
    redrawTable();
    return true;
}

// ---------------------------------------------------------------- info line and title

QString ClFakturList::infoLine() const
{
    const bool euro = firmIsEuro();
    Amount gross = 0, net = 0, open = 0, profit = 0;
    qint64 quantity = 0, marked = 0;
    // The marked rows are the selected ones (the marks follow the
    // selection, and a recalculation selects the marked rows): only they
    // are looked at, not every row of a long list.
    for (const qsizetype row : selectedRows()) {
        const qint64 i = recordIndexOfRow(row);
        if (i < 0 || !store_->fakt(i).mark())
            continue;
        const FaktStruct &r = store_->fakt(i);
        ++marked;
        const Dict d = store_->faktDic(i);
        // Documents may be in different currencies, so the amounts are brought into the firm's
        // currency before they are added up.
        const Amount g1 = convertCurrency(r.fSum_brutto(), r.flag(kEuro), euro);
        const Amount n1 = convertCurrency(r.fSum_netto(), r.flag(kEuro), euro);
        const Amount due = convertCurrency(ClFaktur::amountDue(r, d), r.flag(kEuro), euro);
        const Amount p1 = FakturDicView(d).gewinn();
        const bool purchase = isPurchaseSide(r.fStatus());
        // Purchases count against sales: an invoice of 119 and a purchase document of 50 give a
        // gross sum of 69.
        gross += purchase ? -g1 : g1;
        net += purchase ? -n1 : n1;
        profit += purchase ? -p1 : p1;
        // Documents that are done add nothing to the open sum. An invoice with 119 due and the
        // reminder copied from it add 119 once, matching the "Offen" column.
        if (!r.flag(kErledigt)) {
            if (purchase)
                open -= due;
            else if (r.fStatus() >= kRechnung && !reminderCopiedFromInvoice(*store_, i))
                open += due;
        }
        // Quantities are kept in hundredths and divided by 100 only after adding. Two lines of 250
        // and 150 make 400 and so 4; dividing each line first would give 2 + 1 = 3. A fraction
        // left in the total is dropped.
        for (const Value &l : dicObject(d, line::kLines).toArray().items())
            quantity += dicLongLong(l.toDict(), line::kAnzahl);
    }
    const QString symbol = currencySymbol(euro);
    const auto sum = [](Amount a) { return amountText(a, QString(), true); };
    // A negative count is shown as 0.
    const qint64 all = allCount_ < 0 ? 0 : allCount_;
    const QString debug = g.debug ? fmt("/%ld /%ld", store_->count(), qint64(store_->data().count())) : QString();
    return fmt("Summe: Brutto: %@ %@  Netto: %@ %@  Mwst: %@ %@   Offen: %@ %@  Gewinn: %@ %@    %@Markiert: %ld    "
               "Angezeigt: %ld    Alle: %ld %@",
               symbol, sum(gross), symbol, sum(net), symbol, sum(gross - net), symbol, sum(open), symbol, sum(profit),
               fmt("Menge: %ld  ", quantity / 100), marked, qint64(numberOfRows()), all, debug);
}

void ClFakturList::showInfoline()
{
    ClBase::showInfoline();
    // Set after the base class's call, so that this text is the one that stays. The title is
    // renewed along with it, since the filter, the period and the mark for a changed list may have
    // moved on too.
    markInfo->setText(infoLine());
    updateTitle();
}

void ClFakturList::updateTitle()
{
    // Read from the preferences with the same defaults as in zeitraum, so the title names a period
    // even before one was chosen. The asterisk in front stands for a list with changes.
    const QString period =
        periodText(prefLong(QStringLiteral("FaktTimeStart"), 0), prefLong(QStringLiteral("FaktTimeEnd"), kOpenEndDay),
                   prefLong(QStringLiteral("FaktZeitraum"), 17), prefLong(QStringLiteral("FaktAktJahr"), 0));
    // The title names the filter the rows follow and then the period, so
    // that a period of "Alle" is not read as all documents.
    setWindowTitle(fmt("%@%@ %@ / Fakturierung: %@ (Zeitraum: %@)",
                       store_->listChanged() ? QStringLiteral("* ") : QString(), g.displayName,
                       versionString(g.progVersion, g.betaBuild), filterPopup->currentText(), period.trimmed()));
}

// ---------------------------------------------------------------- clicks and sorting

void ClFakturList::singleClick(QMouseEvent *event)
{
    // A click below the last row gives row -1 and is ignored. Ctrl or Shift alone is not the
    // gesture; those clicks are left to the selection.
    const int row = listView()->indexAt(event->position().toPoint()).row();
    const Qt::KeyboardModifiers m = event->modifiers();
    // Window managers often take Alt-click: Ctrl+Shift-click does the same.
    const bool gesture = (m & Qt::AltModifier) || ((m & Qt::ControlModifier) && (m & Qt::ShiftModifier));
    if (row >= 0)
        clickRow(row, gesture);
}

void ClFakturList::clickRow(qsizetype row, bool contactGesture)
{
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || !contactGesture)
        return;
    // The link has to be set before the filter: fillDisp looks at it to decide between this one
    // contact and the marked ones.
    filter_.contactFilterLink = store_->fakt(index).fPersLink();
    setFilter(kFilterContacts);
}

void ClFakturList::doubleClick(QObject *sender)
{
    const qint64 index = recordIndexOfRow(listView()->currentIndex().row());
    if (index < 0)
        return;
    // A deleted document goes to editEntry instead of being opened as a document window.
    if (store_->isDeleted(index)) {
        editEntry(sender);
        return;
    }
    fakt_to_form(index);
}

void ClFakturList::fakt_to_form(qint64 index)
{
    // The contact is selected before the document opens. Either callback may be unset, and that
    // step is then left out.
    if (selectContact)
        selectContact(store_->fakt(index).fPersLink());
    if (openDocument)
        openDocument(index);
}

void ClFakturList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    // The marks must be saved while the selected rows still belong to the old order; after
    // sorting, the same row numbers would stand for other documents. The recalculation then
    // selects the marked rows at their new places.
    saveMarks();
    store_->sortByColumn(key, ascending);
    calcDisp(0);
}

} // namespace orv
