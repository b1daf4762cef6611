/*
 * Runs the list windows of the journal and of the recurring bookings with one class; table_
 * decides which records, columns, filters and menu entries a window gets. fillDisp lets filter_
 * choose the rows, and cells, colours, sums and record actions then go through recordIndexOfRow to
 * get from a display row to a store index. An action collects its indexes first, changes the
 * records, then calls calcDisp and, where booked amounts or accounts are affected, recalcKonten.
 * The window also shares state with the account store: the account marks, saldoKontoLink for the
 * running balance and showHiddenKonten. Stores belong to the present firm, so reload has to bind
 * them again after a firm switch.
 */
#include "bookkeeping/ui/ClBuchungList.h"

#include "bookkeeping/BuchungActions.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/RegelBooking.h"
#include "bookkeeping/ui/BuchungImportAction.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/CountText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/text/GermanOrder.h"
#include "core/time/DateText.h"
#include "core/time/Period.h"
#include "core/ui/AskDelete.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/ColorConvert.h"
#include "framework/ui/ClTableView.h"
#include "framework/FixedRecordMarks.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/MenuInserter.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidgetAction>

namespace orv {

namespace {

// Fetched anew at each use: a firm switch makes new stores, so a reference kept in a member would
// outlive its store. Local references within one method are fine.
ClBuchung &journalStore() { return *ClBuchung::adr4c(); }
ClKonto &konten() { return *ClKonto::adr4c(); }

// The sort keys of the column identifiers; -1 for a column not sorted.
int sortKeyOf(const QString &key, bool rules)
{
    // Several identifiers may share a sort key: "Brutto" and "Wert" both sort by the gross amount,
    // "LastBooked" and "Ausgefuehrt" both by the last booked day. A column that is missing here,
    // such as "Netto", ends at -1 and so is not sorted.
    static const QList<std::pair<const char *, int>> keys = {
        {"Datum", kBuchSortDatum},       {"ChangeTime", kBuchSortChangeTime}, {"Link", kBuchSortLink},
        {"Name", kBuchSortName},         {"Brutto", kBuchSortBrutto},         {"Wert", kBuchSortBrutto},
        {"Von", kBuchSortVon},           {"Haushalt", kBuchSortHaushalt},     {"Nach", kBuchSortNach},
        {"Mwst", kBuchSortMwst},         {"Nr", kBuchSortNr},                 {"Interval", kBuchSortInterval},
        {"Saldo", kBuchSortSaldo},       {"RemindTime", kBuchSortRemindTime}, {"LastBooked", kBuchSortLastBooked},
        {"Ausgefuehrt", kBuchSortLastBooked}, {"CreateTime", kBuchSortCreateTime}, {"Remark", kBuchSortRemark},
        {"Anteile", kBuchSortAnteile},   {"Kurs", kBuchSortKurs}};
    // The subset of keys the rules can be sorted by. "Saldo" gives kBuchSortSaldo in the journal
    // but -1 for the rules, and the rules' columns "Remark", "CreateTime" and "Link" are likewise
    // shown without being sortable.
    static const QList<int> ruleKeys = {kBuchSortDatum, kBuchSortChangeTime, kBuchSortName,    kBuchSortBrutto,
                                        kBuchSortVon,   kBuchSortHaushalt,   kBuchSortNach,    kBuchSortMwst,
                                        kBuchSortInterval, kBuchSortLastBooked};
    for (const auto &[name, k] : keys)
        if (key == QLatin1String(name))
            return !rules || ruleKeys.contains(k) ? k : -1;
    return -1;
}

// An invalid QVariant means that the account has no colour of its own. Callers test isValid() or
// hand it on as the cell colour, so a default colour must not be put in its place here.
QVariant colorOfKonto(qint64 k)
{
    // The kind is checked before toColor(), since the entry may be absent or hold something other
    // than a colour.
    const Value c = konten().kontoDic(k).value(QStringLiteral("Color"));
    return c.kind() == Value::Kind::Color ? QVariant(toQColor(c.toColor())) : QVariant();
}

// A menu item in a text colour of its own (a menu draws all its items in
// one): a flat button in the menu that triggers the item and closes the
// menus.
QAction *addColoredItem(QMenu *menu, const QString &text, const QColor &color)
{
    // The action belongs to the menu and the button to the action, so clearing the menu, as
    // setKontenMenu does before each showing, disposes of both.
    auto *item = new QWidgetAction(menu);
    item->setText(text);
    auto *button = new QPushButton(text, menu);
    button->setObjectName(QStringLiteral("coloredItem"));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 3px 24px; }"
                                         "QPushButton:hover { background: palette(highlight); }")
                              .arg(color.name()));
    // A click on an embedded button does not close the menu by itself. The loop closes the popups
    // from the innermost outwards, submenu first and then the context menu, and triggers the
    // action last: the action may open a message box, which should not come up while a menu still
    // holds the input.
    QObject::connect(button, &QPushButton::clicked, item, [item] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        item->trigger();
    });
    item->setDefaultWidget(button);
    menu->addAction(item);
    return item;
}

// A display amount: halved for a household booking while "Brutto
// Haushalt" is on, converted into the main currency.
Amount displayed(const BuchStruct &b, Amount a)
{
    // All three conditions must hold: with them a household booking of 100.00 shows as 50.00, and
    // without any one of them it shows as 100.00. Just the displayed figure is halved; the record
    // keeps its full amount.
    if (b.haushalt() && konten().bruttoHaushalt && prefBool(QStringLiteral("HaushaltBuchungen"), false))
        a /= 2;
    return a;
}

} // namespace

// table_ is set once here and fixes for the window's lifetime whether it shows the journal or the
// rules. The context menu and listWideItems are filled before awakeFromNib runs, and the store is
// bound before both. Virtual calls made from here reach this class's own overrides, not those of a
// class derived from it.
ClBuchungList::ClBuchungList(BuchTable table, QWidget *parent) : ClBookkeepingList(parent), table_(table), filter_(table)
{
    const bool rules = isRules();
    modulName = rules ? QStringLiteral("Regel") : QStringLiteral("Buchungen");
    showNameKey = QStringLiteral("Name");
    setWindowTitle(rules ? QStringLiteral("Regelmäßige Buchungen") : QStringLiteral("Buchungen"));
    // The position of a title is its filter tag, so tag 3 is "Geändert" in the journal but "Nicht
    // abgeglichen" among the rules. A new tag needs its title at the same position, or the loops
    // below pair titles and tags wrongly or read past the end of the array.
    static const char *const journalTitles[] = {"Zeitraum", "Markierte Konten", "Fällige Erinnerungen", "Geändert",
                                                "Nicht abgeglichen", "Gelöscht", "Keine"};
    static const char *const ruleTitles[] = {"Alle", "Markierte Konten", "Geändert", "Nicht abgeglichen", "Gelöscht"};
    if (rules)
        for (qint64 tag = 0; tag <= kRegelFilterDeleted; ++tag)
            filterPopup->addItem(QString::fromUtf8(ruleTitles[tag]), tag);
    else
        for (qint64 tag = 0; tag < kBuchFilterFirstKonto; ++tag)
            filterPopup->addItem(QString::fromUtf8(journalTitles[tag]), tag);
    groupMenuPos = 1000; // no group entries: the account items are the journal's own
    ClBuchung &s = journalStore();
    setStore(rules ? static_cast<RecordStore *>(ClRegel::adr4c()) : &s);
    setFixedRecords(&s.slotDesc(rules ? kRulesSlot : kBookingsSlot));
    // The display order is taken from filter_.rows() in recordIndexOfRow, not from the records
    // themselves.
    filter_.rowsIntoRecords = false;
    addMenuItems();
    awakeFromNib();
}

ClBuchungList::~ClBuchungList() = default;

// The order matters: the store is bound first, then the filter choices and the stored sort are
// taken from it, and calcDisp comes last so that the rows are built with all of them in place.
void ClBuchungList::reload()
{
    // The store of the present firm (a firm switch makes new stores).
    ClBuchung &s = journalStore();
    setStore(isRules() ? static_cast<RecordStore *>(ClRegel::adr4c()) : &s);
    setFixedRecords(&s.slotDesc(isRules() ? kRulesSlot : kBookingsSlot));
    // The filter for records not yet synchronised is offered only while "ClientServer" is
    // non-zero; with 0 its tag goes into the list of hidden ones. The two tables number this
    // filter separately.
    QList<qint64> hidden;
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        hidden << (isRules() ? qint64(kRegelFilterSyncData) : qint64(kBuchFilterSyncData));
    ClBase::setToolbarFilterColumns(hidden);
    setKontoFilterItems();
    // The rules keep their sort in the sub-dictionary "RegelBaseDic" of the journal's base
    // dictionary, so the two windows can be sorted differently although both settings live in one
    // store.
    setColumnSort(isRules() ? dicDic(s.baseDic(), QStringLiteral("RegelBaseDic")) : s.baseDic());
    calcDisp(0);
}

// Rebuilds the account entries behind the fixed filters. An entry's data is the account's Link
// plus kBuchFilterFirstKonto, which keeps account tags clear of the fixed ones; chooseSaldoKonto
// subtracts the same offset to get the Link back. Must run again whenever accounts or their
// visibility change.
void ClBuchungList::setKontoFilterItems()
{
    if (isRules())
        return;
    // Removal goes from the end, so the fixed entries at the front keep their positions and a
    // repeated call does not add the accounts twice.
    while (filterPopup->count() > kBuchFilterFirstKonto)
        filterPopup->removeItem(filterPopup->count() - 1);
    ClKonto &k = konten();
    // Two passes over the accounts: the money accounts first, then a separator and the others.
    // Deleted accounts and those isKontoVisible rejects are left out.
    for (const bool geld : {true, false}) {
        if (!geld)
            filterPopup->insertSeparator(filterPopup->count());
        for (qint64 i = 0, n = k.count(); i < n; ++i) {
            const KontoStruct &konto = k.konto(i);
            if (konto.deleted() || konto.geldkto() != geld || !k.isKontoVisible(konto, false))
                continue;
            const QString name = dicString(k.kontoDic(i), QStringLiteral("Name"));
            filterPopup->addItem(name.isEmpty() ? QStringLiteral("Kein Kontoname") : name,
                                 qint64(konto.ktoLink()) + kBuchFilterFirstKonto);
            if (const QVariant c = colorOfKonto(i); c.isValid())
                filterPopup->setItemData(filterPopup->count() - 1, c, Qt::ForegroundRole);
        }
    }
    sortChoices(filterPopup, int(kBuchFilterFirstKonto));
    // Rebuilding may have moved or removed the chosen entry, so it is looked up again by its tag.
    // If that account is no longer offered, findData gives -1 and the popup's index is left alone.
    const int at = filterPopup->findData(aktFilter);
    if (at >= 0)
        filterPopup->setCurrentIndex(at);
}

// ---------------------------------------------------------------- menus and toolbar

void ClBuchungList::addMenuItems()
{
    QMenu *menu = contextMenu;
    MenuInserter entries(menu, this);
    const QString what = isRules() ? QStringLiteral("regelmäßige Buchung") : QStringLiteral("Buchung");
    entries.add(QStringLiteral("Neue ") + what, "newEntry", [this] { newEntry(nullptr); });
    entries.add(QStringLiteral("Neu mit der anderen Voreinstellung"), "newEntryOtherDefaults",
                [this] { newEntryOtherDefaults(); });
    entries.add(QStringLiteral("Bearbeiten …"), "editEntry", [this] { editEntry(nullptr); });
    entries.add(QStringLiteral("Duplizieren"), "duplizieren", [this] { duplizieren(nullptr); });
    entries.add(QStringLiteral("Löschen"), "deleteEntry", [this] { deleteEntry(nullptr); });
    entries.add(QStringLiteral("Als geändert markieren …"), "markChanged", [this] { markChanged(); });
    entries.separator();
    // The selection is checked inside the entry too, because rows.first() on an empty list is not
    // allowed. With several rows selected the first one decides.
    entries.add(QStringLiteral("Nur Buchungen des Geldkontos (Von)"), "showGeldKonto", [this] {
        if (const QList<qsizetype> rows = selectedRows(); !rows.isEmpty())
            showKontoOfRow(rows.first(), true);
    });
    entries.add(QStringLiteral("Nur Buchungen des Gegenkontos (Nach)"), "showGegenKonto", [this] {
        if (const QList<qsizetype> rows = selectedRows(); !rows.isEmpty())
            showKontoOfRow(rows.first(), false);
    });
    if (isRules()) {
        entries.separator();
        entries.add(QStringLiteral("Jetzt buchen"), "jetztBuchen", [this] { jetztBuchen(); });
        entries.add(QStringLiteral("In Euro umrechnen …"), "convEuro", [this] { convEuro(); });
    } else {
        entries.separator();
        geldKtoMenu = new QMenu(QStringLiteral("Geldkonto setzen"), menu);
        geldKtoMenu->setObjectName(QStringLiteral("geldKtoMenu"));
        gegenKtoMenu = new QMenu(QStringLiteral("Gegenkonto setzen"), menu);
        gegenKtoMenu->setObjectName(QStringLiteral("gegenKtoMenu"));
        entries.addMenu(geldKtoMenu);
        entries.addMenu(gegenKtoMenu);
        // The account submenus are filled each time they are about to open, so new, renamed,
        // recoloured or hidden accounts show up without any notice to this window.
        connect(geldKtoMenu, &QMenu::aboutToShow, this, [this] { setKontenMenu(geldKtoMenu, true); });
        connect(gegenKtoMenu, &QMenu::aboutToShow, this, [this] { setKontenMenu(gegenKtoMenu, false); });
        entries.add(QStringLiteral("Gegenkonto aus dem Kontenfenster setzen …"), "changeGegen",
                    [this] { changeGegen(); });
        entries.add(QStringLiteral("In regelmäßige Buchungen kopieren"), "copy2Regel", [this] { copy2Regel(); });
        entries.separator();
        entries.add(QStringLiteral("Regelmäßige Buchungen buchen …"), "regelBuchung", [this] { regelBuchung(); });
        entries.add(QStringLiteral("Importieren …"), "importBuchungen", [this] { importBuchungenFromFile(this); });
        entries.add(QStringLiteral("Zeitraum …"), "setZeitraum", [this] { setZeitraum(); });
        if (g.master)
            entries.add(QStringLiteral("Versteckte Konten zeigen/verbergen"), "toggleHiddenKonten",
                        [this] { toggleHiddenKonten(); });
        listWideItems << QStringLiteral("regelBuchung") << QStringLiteral("importBuchungen")
                      << QStringLiteral("setZeitraum") << QStringLiteral("toggleHiddenKonten");
    }
    listWideItems << QStringLiteral("newEntryOtherDefaults");
    entries.add(QStringLiteral("Drucken/Exportieren …"), "print", [this] { print(nullptr); });
    entries.separator();
}

// Entries named in listWideItems concern the list as a whole and stay enabled; the rest act on
// records and need at least one selected row.
bool ClBuchungList::validateMenuItem(const QAction *item) const
{
    if (listWideItems.contains(item->objectName()))
        return true;
    return !selectedRows().isEmpty();
}

void ClBuchungList::iniToolbar()
{
    // The base builds the common items first; the period item is then added for the journal,
    // matching toolbarAllowedItemIdentifiers, which allows "Zeitraum" in the same case.
    ClBase::iniToolbar();
    if (!isRules())
        addPeriodToolbarItem([this] { setZeitraum(); });
}

QStringList ClBuchungList::toolbarDefaultItemIdentifiers() const
{
    if (isRules())
        return {QStringLiteral("New"),         QStringLiteral("Edit"),       QStringLiteral("Delete"),
                QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
                QStringLiteral("Font")};
    return {QStringLiteral("New"),         QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("Zeitraum"),    QStringLiteral("Print"),       QStringLiteral("Font"),
            QStringLiteral("Color")};
}

QStringList ClBuchungList::toolbarAllowedItemIdentifiers() const
{
    QStringList allowed = ClBase::toolbarAllowedItemIdentifiers();
    if (!isRules())
        allowed << QStringLiteral("Zeitraum");
    return allowed;
}

// ---------------------------------------------------------------- rows

void ClBuchungList::fillDisp()
{
    filter_.tag = aktFilter;
    filter_.setSearch(searchstring);
    displayedCount = filter_.calcDisp();
    allCount_ = filter_.liveCount();
    markedRowsFound_ = filter_.markedRows();
}

// Gives the store index of a display row, or -1. The row is checked against both the displayed
// count and the actual size of the vector, since the two are read separately; the index is then
// checked against the store, which may have fewer records than when the rows were built. Callers
// must test for -1 before they read a record by the result.
qint64 ClBuchungList::recordIndexOfRow(qsizetype row) const
{
    const std::vector<qint32> &rows = filter_.rows();
    if (row < 0 || row >= displayedCount || size_t(row) >= rows.size())
        return -1;
    const qint64 index = rows[size_t(row)];
    return index < journalStore().count(table_) ? index : -1;
}

// Makes the record marks follow the selection. If the last save noted records 3 and 8 and the
// selected rows now stand for 8 and 12, the marks of 3 and 8 are cleared, 8 and 12 are set, and
// {8, 12} is noted for the next save.
void ClBuchungList::saveMarks()
{
    if (NoSaveMarks)
        return;
    // The marks the last save wrote are all there are while the filter
    // still knows them: only those are cleared, not a million records'.
    const StoreDesc &w = *fixedRecords();
    // A null pointer means the filter no longer knows which records are marked, so all marks are
    // cleared. Clearing has to come before setting: the other way round, a record that stays
    // selected would lose its mark.
    if (const std::vector<qint32> *known = filter_.knownMarks())
        for (const qint32 i : *known)
            setFixedRecordMark(w, i, false);
    else
        clearFixedRecordMarks(w);
    std::vector<qint32> marked;
    for (const qsizetype row : selectedRows())
        if (const qint64 i = recordIndexOfRow(row); i >= 0) {
            setFixedRecordMark(w, i, true);
            marked.push_back(qint32(i));
        }
    // Must list exactly the records marked above; one left out would keep its mark at the next
    // save, because that save clears just the noted ones.
    filter_.noteMarks(std::move(marked));
}

Dict ClBuchungList::rowRecord(qsizetype row) const
{
    const qint64 index = recordIndexOfRow(row);
    return journalStore().buchDic(index, table_);
}

qint64 ClBuchungList::recordCount() const { return journalStore().count(table_); }

// Judges the rule by today's month and year, read at the time of the call. A rule can thus turn
// red when the month changes, without any change to its record.
bool ClBuchungList::pendingRule(qint64 index) const
{
    const DayNumber now = todayDayNumber();
    return isRegelPending(journalStore().buch(index, table_), journalStore().buchDic(index, table_), monthOfDayNumber(now),
                          yearOfDayNumber(now));
}

// ---------------------------------------------------------------- cells

QList<ColumnDef> ClBuchungList::tableColumns() const
{
    if (isRules())
        return {
            {QStringLiteral("Datum"), QStringLiteral("Schlussbuchung"), true, 80},
            {QStringLiteral("Name"), QStringLiteral("Buchungstext"), true, 220},
            {QStringLiteral("Wert"), QStringLiteral("Wert"), true, 90},
            {QStringLiteral("Haushalt"), QStringLiteral("H"), false, 30},
            {QStringLiteral("Von"), QStringLiteral("Von"), true, 110},
            {QStringLiteral("Nach"), QStringLiteral("Nach"), true, 110},
            {QStringLiteral("Mwst"), QStringLiteral("MwSt %"), true, 50},
            {QStringLiteral("Interval"), QStringLiteral("Intervall"), true, 60},
            {QStringLiteral("Ausgefuehrt"), QStringLiteral("Gebucht bis"), true, 80},
            {QStringLiteral("Remark"), QStringLiteral("Bemerkung"), false, 150},
            {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
            {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
            {QStringLiteral("Link"), QStringLiteral("Link"), false, 80},
        };
    QList<ColumnDef> columns = {
        {QStringLiteral("Datum"), QStringLiteral("Datum"), true, 80},
        {QStringLiteral("Nr"), QStringLiteral("Nr."), true, 50},
        {QStringLiteral("Name"), QStringLiteral("Buchungstext"), true, 220},
        {QStringLiteral("Brutto"), QStringLiteral("Brutto"), true, 90},
        {QStringLiteral("Netto"), QStringLiteral("Netto"), false, 90},
        {QStringLiteral("MwstBetrag"), QStringLiteral("MwSt"), false, 80},
        {QStringLiteral("Mwst"), QStringLiteral("MwSt %"), true, 50},
        {QStringLiteral("Von"), QStringLiteral("Von"), true, 110},
        {QStringLiteral("Nach"), QStringLiteral("Nach"), true, 110},
        {QStringLiteral("Saldo"), QStringLiteral("Saldo"), true, 90},
        {QStringLiteral("Haushalt"), QStringLiteral("H/N"), false, 30},
        {QStringLiteral("Remark"), QStringLiteral("Bemerkung"), false, 150},
        {QStringLiteral("RemindTime"), QStringLiteral("Erinnerung"), false, 90},
        {QStringLiteral("LastBooked"), QStringLiteral("Regel gebucht"), false, 80},
        {QStringLiteral("Anteile"), QStringLiteral("Anteile"), false, 70},
        {QStringLiteral("Kurs"), QStringLiteral("Kurs"), false, 70},
        {QStringLiteral("SumAnteile"), QStringLiteral("Bestand"), false, 70},
        {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
        {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
        {QStringLiteral("Link"), QStringLiteral("Link"), false, 80},
    };
    if (g.debug)
        columns.append({QStringLiteral("DataSize"), QStringLiteral("Größe"), false, 70});
    return columns;
}

// Gives the text of one cell. The early returns run from the cheapest check to the record itself:
// hidden window, row without a record, record without a dictionary, firm without accounts. Only
// after them is the record read.
QVariant ClBuchungList::objectValue(const QString &ident, qsizetype row) const
{
    if (!isVisible())
        return QString();
    ClBuchung &s = journalStore();
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || index >= s.count(table_))
        return QStringLiteral("***");
    const Dict d = s.buchDic(index, table_);
    if (!d)
        return QString(); // a row no longer shown
    if (konten().count() == 0)
        return QStringLiteral("Keine Konten angelegt");
    const BuchStruct &b = s.buch(index, table_);
    // A booking in the firm's own currency shows the bare amount; one in the other currency gets
    // its symbol in front, so that the two are not mistaken for each other in one column.
    const bool main = b.euro() == firmIsEuro();
    const QString symbol = main ? QString() : currencySymbol(b.euro());
    const auto money = [&](Amount a) {
        const QString text = amountText(displayed(b, a), QString(), true);
        return symbol.isEmpty() ? text : symbol + u' ' + text;
    };
    // Day numbers 0 and 1 both stand for no date and give an empty cell.
    const auto day = [](DayNumber n) { return n <= 1 ? QString() : dayNumberText(n, 1); };
    // A rule's final day lies decades ahead: its year in full, or 2080
    // would read as 1980.
    if (ident == QLatin1String("Datum"))
        return isRules() && b.date() > 1 ? dayNumberText(b.date(), 2) : day(b.date());
    if (ident == QLatin1String("Brutto") || ident == QLatin1String("Wert"))
        return money(b.wert_brutto());
    if (ident == QLatin1String("Netto"))
        return money(netFromGross(b.wert_brutto(), b.umst()));
    // The tax is the rest of gross minus net rather than a percentage of its own, so net and tax
    // add up to the gross before display. At 19 % a gross of 119.00 has a net of 100.00 and leaves
    // 19.00.
    if (ident == QLatin1String("MwstBetrag"))
        return money(b.wert_brutto() - netFromGross(b.wert_brutto(), b.umst()));
    // The journal packs two flags into one cell, '#' for household and 'N' for noGeldKto(), with a
    // blank for each that is not set so that the letters stay in their places. The rules show just
    // the first.
    if (ident == QLatin1String("Haushalt"))
        return isRules() ? (b.haushalt() ? QStringLiteral("#") : QStringLiteral(" "))
                         : QString(b.haushalt() ? u'#' : u' ') + (b.noGeldKto() ? u'N' : u' ');
    if (ident == QLatin1String("Von"))
        return konten().kontoLabelForIdx(s.geldKontoIdxForBuchung(b));
    if (ident == QLatin1String("Nach"))
        return konten().kontoLabelForIdx(s.gegenKontoIdxForBuchung(b));
    if (ident == QLatin1String("Mwst"))
        return decimalTextOfHundredths(b.umst());
    // Padded to four places, so 7 becomes three blanks and a 7 and the numbers line up; a longer
    // number is not cut.
    if (ident == QLatin1String("Nr"))
        return QString::number(b.buch_nr()).rightJustified(4, u' '); // as "%4ld"
    // The balance stored in a record counts only while balanceValid is set. Otherwise the cell
    // stays empty instead of showing an outdated figure.
    if (ident == QLatin1String("Saldo"))
        return s.balanceValid ? amountText(b.saldo(), QString(), true) : QString();
    if (ident == QLatin1String("Interval"))
        return regelIntervalText(b.interval());
    if (ident == QLatin1String("LastBooked") || ident == QLatin1String("Ausgefuehrt"))
        return dicHas(d, QStringLiteral("RegelLastBuchDate"))
                   ? day(DayNumber(dicLong(d, QStringLiteral("RegelLastBuchDate"))))
                   : QString();
    // Identifiers not handled above, such as "Name", "Remark" or "ChangeTime", are left to the
    // base class.
    return ClBase::objectValue(ident, row);
}

QVariant ClBuchungList::cellTextColor(const QString &ident, qsizetype row) const
{
    ClBuchung &s = journalStore();
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || index >= s.count(table_))
        return {};
    const BuchStruct &b = s.buch(index, table_);
    // Checked before the column is looked at, so a pending rule is red in all its cells and its
    // account colours do not show.
    if (isRules() && pendingRule(index))
        return QColor(Qt::red);
    if (ident == QLatin1String("Von"))
        return colorOfKonto(s.geldKontoIdxForBuchung(b));
    if (ident == QLatin1String("Nach"))
        return colorOfKonto(s.gegenKontoIdxForBuchung(b));
    // The sign of the gross amount colours net and tax as well, so the three cells of a booking
    // agree. The balance goes by its own sign.
    const bool negative = ident == QLatin1String("Brutto") || ident == QLatin1String("Wert") ||
                                  ident == QLatin1String("Netto") || ident == QLatin1String("MwstBetrag")
                              ? b.wert_brutto() < 0
                          : ident == QLatin1String("Saldo") ? b.saldo() < 0
                                                            : false;
    return negative ? QVariant(QColor(Qt::red)) : QVariant();
}

// ---------------------------------------------------------------- info line and title

QString ClBuchungList::infoLine() const
{
    ClBuchung &s = journalStore();
    Amount gross = 0, net = 0;
    double shares = 0;
    qint64 marked = 0;
    // The marked rows are the selected ones (the marks are restored into the
    // selection after every pass and saved from it): only they are summed.
    for (const qsizetype row : selectedRows()) {
        const qint64 i = recordIndexOfRow(row);
        const BuchStruct &b = s.buch(i, table_);
        if (!b.mark())
            continue;
        ++marked;
        // The net is derived from the gross that buchBruttoDisp returns, not from the stored
        // amount, so both sums rest on the same basis.
        const Amount g1 = s.buchBruttoDisp(b);
        gross += g1;
        net += netFromGross(g1, b.umst());
        shares += dicDouble(s.buchDic(i, table_), QStringLiteral("Anteile"));
    }
    const QString symbol = currencySymbol(firmIsEuro());
    const auto sum = [](Amount a) { return amountText(a, QString(), true); };
    // A negative allCount_ means that no count is at hand; the line then shows 0.
    const qint64 all = allCount_ < 0 ? 0 : allCount_;
    const qint64 dics = qint64((isRules() ? ClRegel::adr4c()->data() : s.data()).count());
    if (isRules())
        return fmt("Summe: %@ %@  Markiert: %ld    Angezeigt: %ld    Alle: %ld %@", symbol, sum(gross), marked,
                   qint64(numberOfRows()), all, g.debug ? fmt("%ld %ld", s.count(table_), dics) : QString());
    return fmt("Summe: Brutto: %@ %@  Netto: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld %@", symbol,
               sum(gross), symbol, sum(net), marked, qint64(numberOfRows()), all,
               g.debug ? fmt("%ld %ld %g", s.count(table_), dics, shares) : QString());
}

// The leading "* " tells that the journal store has unsaved changes; both windows read it from
// that store, as the rules have no state of their own for it here.
QString ClBuchungList::titleText() const
{
    const QString changed = journalStore().fileChanged() ? QStringLiteral("* ") : QString();
    const QString version = versionString(g.progVersion, g.betaBuild);
    if (isRules())
        return fmt("%@%@ %@ / Regelmäßige Buchungen", changed, g.displayName, version);
    const QString period = periodText(0, 0, 0, 0);
    return fmt("%@%@ %@ / Buchungen  (%@)", changed, g.displayName, version, period);
}

void ClBuchungList::showInfoline()
{
    // The base goes first, so that the text and title set afterwards are the ones that stay.
    ClBase::showInfoline();
    markInfo->setText(infoLine());
    setWindowTitle(titleText());
}

// ---------------------------------------------------------------- filters and sorting

void ClBuchungList::changeFilter(qint64 tag)
{
    ClBase::changeFilter(tag);
    // The filter on marked accounts depends on marks set in the accounts window, so that window is
    // opened if it is not showing; raise() then brings this one back to the front. The callbacks
    // may be unset and are tested before they are called.
    if (tag == kBuchFilterMarkedKonten && kontenListShown && !kontenListShown() && openKontenList) {
        openKontenList();
        raise();
    }
    if (!isRules())
        chooseSaldoKonto();
}

// Decides which account the running balance follows: with the filter on marked accounts, the
// marked one if exactly one is marked; with an account filter, that account; otherwise none, which
// is Link 0. With tag kBuchFilterFirstKonto + 12, for example, the Link is 12, provided
// findKontoIdx still finds it.
void ClBuchungList::chooseSaldoKonto()
{
    ClKonto &k = konten();
    qint32 link = 0;
    if (aktFilter == kBuchFilterMarkedKonten) {
        qint64 marked = 0;
        for (qint64 i = 0, n = k.count(); i < n; ++i)
            if (k.konto(i).mark() && !k.konto(i).deleted()) {
                ++marked;
                link = k.konto(i).ktoLink();
            }
        // With two or more marked accounts the loop has left the last one's Link behind; it is
        // dropped, since one balance column cannot follow several accounts.
        if (marked != 1)
            link = 0;
    } else if (aktFilter >= kBuchFilterFirstKonto) {
        link = qint32(aktFilter - kBuchFilterFirstKonto);
        if (k.findKontoIdx(link) < 0)
            link = 0;
    }
    const qint32 before = k.saldoKontoLink;
    k.saldoKontoLink = link;
    // Going from no account to no account changes no balance, so the costly recalculation is
    // skipped. It does run when an account is given up, as the old balances must go.
    if (link != 0 || before != 0) {
        recalcKonten(false);
        redrawTable();
    }
}

void ClBuchungList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    ClBuchung &s = journalStore();
    // While the program is not yet running, the table may report its sort before any records are
    // loaded; there is nothing to sort then, and the stored setting is left as it is.
    if (!g.running && s.count(table_) == 0)
        return;
    const Dict root = isRules() ? dicDic(s.baseDic(), QStringLiteral("RegelBaseDic")) : s.baseDic();
    // The first sort of the rules may find no "RegelBaseDic". It is created in the base dictionary
    // and fetched again below, so that the sort is written to the dictionary that belongs to the
    // store.
    if (isRules() && !s.baseDic().contains(QStringLiteral("RegelBaseDic")))
        s.baseDic().insert(QStringLiteral("RegelBaseDic"), Value(root ? root : Dict::make()));
    const Dict sortDic = isRules() ? dicDic(s.baseDic(), QStringLiteral("RegelBaseDic")) : s.baseDic();
    sortByColumn(sortDic, key, ascending, sortKeyOf(key, isRules()), [this, &s](int sortKey, bool descending) {
        // sortBuchungen gets just the table and the key, so the direction has to be set in the
        // store beforehand.
        s.setSortDescending(table_, descending);
        s.sortBuchungen(table_, sortKey);
    });
}

// ---------------------------------------------------------------- record actions

void ClBuchungList::openEditor(qint64 index, qint64 dispPos, bool isNew)
{
    openBuchungEditor(table_, index, dispPos, isNew, QString(), this);
    calcDisp(0);
    if (!isRules())
        recalcKonten(false);
}

void ClBuchungList::newEntry(QObject *)
{
    // In the journal the Option key is taken by this switch when g.master is set, so the flip of
    // the defaults below is then reached only without the key.
    if (!isRules() && g.master && editorfields::optionKeyDown()) {
        toggleHiddenKonten();
        return;
    }
    // The saved defaults, unless the Option key says otherwise.
    const bool defaults = editorfields::optionKeyDown() != prefBool(QStringLiteral("DefaultWithoutAlt"), false);
    const qint64 index = newBuchungEntry(table_, defaults);
    // A negative index means that no record was made, so no editor is opened. The display position
    // -1 says that the new record has no row yet.
    if (index >= 0)
        openEditor(index, -1, true);
}

void ClBuchungList::newEntryOtherDefaults()
{
    const bool defaults = !prefBool(QStringLiteral("DefaultWithoutAlt"), false);
    const qint64 index = newBuchungEntry(table_, !defaults);
    if (index >= 0)
        openEditor(index, -1, true);
}

void ClBuchungList::setRecordsChanged(const QList<qint64> &indexes) { markBuchungenChanged(table_, indexes); }

void ClBuchungList::deleteEntry(QObject *)
{
    // The indexes are taken before the question and used after it, and the list is refilled once
    // at the end: refilling inside the loop could change the selection while it is being worked
    // through.
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askDelete(marked.size()))
        return;
    for (qsizetype k = marked.size() - 1; k >= 0; --k)
        journalStore().deleteBuchung(marked.at(k), true, table_);
    afterChange();
}

void ClBuchungList::duplizieren(QObject *)
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    // Of several marked records just the first in display order is duplicated, as one editor opens
    // for the copy.
    const qint64 copy = duplicateBuchung(table_, marked.first());
    if (copy < 0)
        return;
    calcDisp(0);
    // The rows must be refilled before this search, because the old ones do not contain the copy.
    // If the current filter hides it, the row stays -1 and the editor opens without a display
    // position.
    qint64 row = -1;
    for (qsizetype r = 0; r < numberOfRows(); ++r)
        if (recordIndexOfRow(r) == copy)
            row = r;
    openEditor(copy, row, true);
}

// The common ending of actions that change bookings in bulk: rows first, then in the journal the
// account sums, and the redraw last so that it paints the new balances.
void ClBuchungList::afterChange()
{
    calcDisp(0);
    if (!isRules())
        recalcKonten(false);
    redrawTable();
}

void ClBuchungList::singleClick(QMouseEvent *event)
{
    const QModelIndex at = listView()->indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers m = event->modifiers();
    // Window managers often take Alt-click: Ctrl+Shift-click does the same.
    const bool gesture = (m & Qt::AltModifier) || ((m & Qt::ControlModifier) && (m & Qt::ShiftModifier));
    if (!gesture || at.row() < 0)
        return;
    const QString ident = model()->identOf(at.column());
    if (ident == QLatin1String("Von") || ident == QLatin1String("Nach"))
        showKontoOfRow(at.row(), ident == QLatin1String("Von"));
}

// Shows the bookings of the account on one side of the row's booking: it marks that account alone,
// brings up the accounts window on the right tab and switches this list to the filter on marked
// accounts. If the row has no record or the account is not found, it returns before any mark is
// touched.
void ClBuchungList::showKontoOfRow(qsizetype row, bool geld)
{
    const qint64 index = recordIndexOfRow(row);
    if (index < 0)
        return;
    ClKonto &k = konten();
    const BuchStruct &b = journalStore().buch(index, table_);
    const qint64 konto = k.findKontoIdx(geld ? b.geldLinkNew() : b.gegenLinkNew());
    if (konto < 0)
        return;
    // Sets the one mark and clears all others in the same pass. Exactly one marked account is also
    // what chooseSaldoKonto needs to give the list a running balance.
    for (qint64 i = 0, n = k.count(); i < n; ++i)
        k.konto(i).setMark(i == konto);
    if (kontenListShown && !kontenListShown() && openKontenList)
        openKontenList();
    // The list shows the tab the account is on (a transfer's counter
    // account is a money account).
    if (showKontenTab)
        showKontenTab(k.konto(konto).geldkto());
    raise();
    activateWindow();
    // Comes after the marks are set, since the filter picks the bookings by them.
    setFilter(isRules() ? qint64(kRegelFilterMarkedKonten) : qint64(kBuchFilterMarkedKonten));
}

// The switch lies in the account store and so affects both tables: the sums are recalculated, the
// filter popup gains or loses the accounts concerned, and the rows of this list and of the rules
// store are built again.
void ClBuchungList::toggleHiddenKonten()
{
    ClKonto &k = konten();
    k.showHiddenKonten = !k.showHiddenKonten;
    recalcKonten(false);
    setKontoFilterItems();
    calcDisp(0);
    ClRegel::adr4c()->calcDisp(1);
}

void ClBuchungList::changeGegen()
{
    ClKonto &k = konten();
    qint64 konto = -1;
    // Marks in an accounts window that is not showing do not count, as the user could not see
    // which account would be used. Without the callback the window is taken as showing. The first
    // marked account that is not deleted wins.
    if (!kontenListShown || kontenListShown())
        for (qint64 i = 0, n = k.count(); i < n && konto < 0; ++i)
            if (k.konto(i).mark() && !k.konto(i).deleted())
                konto = i;
    if (konto < 0) {
        errorBox(QStringLiteral("|Es muss ein Gegenkonto||im Kontenfenster markiert sein"));
        return;
    }
    // The box returns 2 for its third button, "Ja"; any other result leaves the bookings
    // unchanged. convEuro asks in the same way.
    if (askBox(fmt("Markierte Buchungen auf Gegenkonto||%@ setzen?", dicString(k.kontoDic(konto), QStringLiteral("Name"))),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ja")) != 2)
        return;
    // The last argument picks the side: false sets the counter account, true the money account.
    setKontoOfBuchungen(table_, markedIndexes(), k.konto(konto).ktoLink(), false);
    afterChange();
}

// Here geld is the side of the booking to be set, while money in the helper below is the kind of
// account listed. The two differ for transfers: the counter account may itself be a money account,
// which is why the second menu lists both kinds.
void ClBuchungList::setKontenMenu(QMenu *menu, bool geld)
{
    menu->clear();
    ClKonto &k = konten();
    const auto addKonten = [&](bool money) {
        // Indexes are collected and sorted by account name, so the store's own order stays
        // untouched.
        QList<qint64> shown;
        for (qint64 i = 0, n = k.count(); i < n; ++i) {
            const KontoStruct &konto = k.konto(i);
            if (!konto.deleted() && konto.geldkto() == money && k.isKontoVisible(konto, false))
                shown << i;
        }
        sortByGermanTitle(shown, [&k](qint64 i) { return dicString(k.kontoDic(i), QStringLiteral("Name")); });
        for (const qint64 i : shown) {
            const KontoStruct &konto = k.konto(i);
            const Dict d = k.kontoDic(i);
            const QString name = dicString(d, QStringLiteral("Name"));
            // Grey for an inactive account, else in the account's colour.
            const QVariant color = dicBool(d, QStringLiteral("Inaktiv")) ? QVariant(QColor(Qt::gray)) : colorOfKonto(i);
            QAction *a = color.isValid() ? addColoredItem(menu, name, color.value<QColor>()) : menu->addAction(name);
            a->setData(qint64(konto.ktoLink()));
            // The Link is captured, not the index i: it names the same account even if indexes
            // have shifted by the time the item is chosen.
            const qint32 link = konto.ktoLink();
            connect(a, &QAction::triggered, this, [this, link, geld] { setKontoOfMarked(link, geld); });
        }
    };
    if (geld) {
        addKonten(true);
        return;
    }
    addKonten(false);
    // A disabled item serves as a heading between ordinary counter accounts and the money
    // accounts, whose choice turns the booking into a transfer.
    menu->addAction(QStringLiteral("******** Umbuchung ********"))->setEnabled(false);
    addKonten(true);
}

void ClBuchungList::setKontoOfMarked(qint32 kontoLink, bool geld)
{
    // Every marked booking, shown or not.
    QList<qint64> marked;
    ClBuchung &s = journalStore();
    for (qint64 i = 0, n = s.count(table_); i < n; ++i)
        if (s.buch(i, table_).mark())
            marked << i;
    // Returns how many bookings were left unchanged because money account and counter account
    // would have become the same. The list is refreshed before these are reported, so the others
    // already show their new account behind the message.
    const qsizetype kept = setKontoOfBuchungen(table_, marked, kontoLink, geld);
    afterChange();
    if (kept > 0)
        errorBox(fmt("|%@ Geldkonto und Gegenkonto wären dasselbe Konto: eine Buchung von einem Konto auf "
                     "dasselbe Konto ist nicht möglich.",
                     kept == 1 ? QStringLiteral("1 markierte Buchung behält ihre Konten:")
                               : fmt("%ld markierte Buchungen behalten ihre Konten:", qint64(kept))));
}

void ClBuchungList::copy2Regel()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    copyBuchungenToRegeln(marked);
    const QString made = countText(marked.size(), QStringLiteral("regelmäßige Buchung"),
                                   QStringLiteral("regelmäßige Buchungen"));
    errorBox(fmt("|%@ angelegt.||Sie buchen jedes Intervall bis zum Jahr 2080, solange sie nicht gelöscht "
                 "werden, und stehen im Fenster „Automatische Buchungen“.",
                 made));
}

void ClBuchungList::setZeitraum()
{
    // False means that the dialog changed nothing, so rows and balances are left alone. After a
    // new period both are needed: other bookings are shown, and the account sums cover other days.
    if (choosePeriod(nullptr, nullptr, nullptr, nullptr, false, false)) {
        calcDisp(1);
        recalcKonten(false);
    }
}

void ClBuchungList::regelBuchung()
{
    runRegelnForChosenPeriod();
    calcDisp(0);
}

void ClBuchungList::jetztBuchen()
{
    // Read once before the loop, so that all marked rules are booked up to the same day even if
    // midnight passes meanwhile.
    const DayNumber today = todayDayNumber();
    for (const qint64 i : markedIndexes())
        bookRegel(i, today);
    // The journal store is refreshed as well as this list, because booking rules concerns both:
    // the journal for the bookings, this list for "Gebucht bis" and the red of pending rules.
    journalStore().calcDisp(1);
    calcDisp(0);
    recalcKonten(false);
}

void ClBuchungList::convEuro()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    // The question names the divisor from "EuroFaktor", so the user can check it before a step
    // that cannot be undone. With a factor of 2, say, a price of 10.00 would become 5.00.
    if (askBox(fmt("|Wirklich alle markierten Buchungen|in Euro umrechnen (Preis/%@)?|Das ist nicht automatisch "
                   "rückgängig zu machen!",
                   decimalText(prefDouble(QStringLiteral("EuroFaktor"), 0.0))),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Umrechnen")) != 2)
        return;
    convertRegelnToEuro(marked);
    calcDisp(0);
}

} // namespace orv
