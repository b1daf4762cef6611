/*
 * Shows the accounts in a table window and carries out the commands on them. The choice between
 * money and counter accounts lives in the ShowGeldkonten preference, which geldTab reads and
 * changeFilter writes, and it steers the figures, groups and printouts offered. Amounts and rows
 * are separate steps: recalcKonten works out the amounts in the store, calcDisp rebuilds the rows,
 * and objectValue, cellTextColor and infoLine draw on the results. An action that affects the
 * amounts therefore recalculates before it redraws. Changes are passed on through callbacks such
 * as kontenChanged, which may be unset and are tested before each call.
 */
#include "bookkeeping/ui/ClKontoList.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/KontoTabelle.h"
#include "bookkeeping/output/KontoOutputs.h"
#include "bookkeeping/ui/ClEditKontengruppe.h"
#include "bookkeeping/ui/ClEditKonto.h"
#include "bookkeeping/ui/ClPerformance.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/Period.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/Panels.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/MenuInserter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace orv {

ClKontoList::ClKontoList(QWidget *parent)
    : ClFixedTableList(
          parent, {.title = QStringLiteral("Konten"),
                   // The tabs are the first two.
                   .filters = {QStringLiteral("Geldkonten"), QStringLiteral("Gegenkonten"), QStringLiteral("Geändert"),
                               QStringLiteral("Nicht abgeglichen"), QStringLiteral("Gelöscht")},
                   .dragType = QStringLiteral("application/x-orvidan-Konto"),
                   .moveBefore = moveKontenBefore})
{
    // The base class tags the filter entries by their place in the list above, and these tags are
    // compared with the kKontoFilter constants. Inserting or moving an entry without changing the
    // constants would make the popup choose the wrong filter.
    static_assert(kKontoFilterDeleted == 4, "the filter popup lists the five filters in order");
    addMenuItems();
    awakeFromNib();
}

// The performance window is created without a parent, so Qt does not delete it along with this
// one. Deleting a null pointer is harmless when it was never opened.
ClKontoList::~ClKontoList() { delete performance_; }

ClPerformance *ClKontoList::performance() const { return performance_; }

// The preference is the only place the tab is kept, so the choice outlasts the window. Without a
// stored value the money accounts come up.
bool ClKontoList::geldTab() const { return prefBool(QStringLiteral("ShowGeldkonten"), true); }

void ClKontoList::reload()
{
    // Has to come first: the firm may have changed, and all that follows works on the store bound
    // here.
    attachStore();
    QList<qint64> hidden;
    // The filter for accounts not yet synchronised is offered only when the ClientServer
    // preference is set.
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        hidden << qint64(kKontoFilterNotSynced);
    ClBase::setToolbarFilterColumns(hidden);
    recalcKonten(false);
    // Only the two tab filters are matched to the stored tab. A filter further down the list, such
    // as the one for deleted accounts, stays chosen across a reload.
    if (aktFilter <= kKontoFilterGegen)
        setAktFilter(geldTab() ? kKontoFilterGeld : kKontoFilterGegen);
    if (const int at = filterPopup->findData(aktFilter); at >= 0)
        filterPopup->setCurrentIndex(at);
    store().sortGeldTab = geldTab();
    // setChecked does not emit clicked, so showing the stored settings here does not start
    // showBrutto or showInaktive.
    showBruttoBut->setChecked(prefBool(QStringLiteral("ShowKontoBrutto"), false));
    showInaktiveBut->setChecked(prefBool(QStringLiteral("ShowKontoInaktive"), false));
    setColumnSort(kontoListRoot());
    calcDisp(0);
}

// ---------------------------------------------------------------- menus and toolbar

void ClKontoList::addMenuItems()
{
    QMenu *menu = contextMenu;
    MenuInserter entries(menu, this);
    // The second argument names the action. validateMenuItem goes by these names, so renaming an
    // entry also means changing listWideItems below.
    entries.add(QStringLiteral("Neues Konto"), "newEntry", [this] { newEntry(nullptr); });
    entries.add(QStringLiteral("Bearbeiten …"), "editEntry", [this] { editEntry(nullptr); });
    entries.add(QStringLiteral("Duplizieren"), "duplizieren", [this] { duplizieren(nullptr); });
    entries.add(QStringLiteral("Löschen"), "deleteEntry", [this] { deleteEntry(nullptr); });
    entries.add(QStringLiteral("Als geändert markieren …"), "markChanged", [this] { markChanged(); });
    entries.separator();
    entries.add(QStringLiteral("Farbe …"), "changeColor", [this] { colorPanel(); });
    entries.add(QStringLiteral("Farbe entfernen"), "removeColor", [this] { changeColor(std::nullopt); });
    entries.add(QStringLiteral("Auf inaktiv setzen …"), "setInaktiv", [this] { setInaktiv(); });
    groupMenu = new QMenu(QStringLiteral("Gruppe"), menu);
    groupMenu->setObjectName(QStringLiteral("groupMenu"));
    groupMenu->menuAction()->setObjectName(QStringLiteral("groupMenuItem"));
    entries.addMenu(groupMenu);
    // The groups change while the window is open: the menu is made anew each time.
    connect(groupMenu, &QMenu::aboutToShow, this, [this] { fillGroupMenu(groupMenu); });
    entries.separator();
    entries.add(QStringLiteral("Buchungen der markierten Konten"), "showBuchungen", [this] {
        if (showBuchungenOfMarked)
            showBuchungenOfMarked();
    });
    entries.add(QStringLiteral("Zeitraum …"), "zeitraum", [this] { zeitraum(); });
    entries.add(QStringLiteral("Drucken/Exportieren …"), "print", [this] { print(nullptr); });
    auto *outputs = new QMenu(QStringLiteral("Ausgabe"), menu);
    outputs->setObjectName(QStringLiteral("outputMenu"));
    outputs->menuAction()->setObjectName(QStringLiteral("outputMenuItem"));
    // One entry for each list mode between the two constants. The mode is kept in the action's
    // data for validateMenuItem and captured by value for the click, because the loop variable is
    // gone by then.
    for (int mode = kListeGeldkonten; mode <= kListeMwstAusgaben; ++mode) {
        QAction *a = outputs->addAction(kontoListTitle(mode) + QStringLiteral(" …"));
        a->setObjectName(QStringLiteral("printKonten%1").arg(mode));
        a->setData(mode);
        connect(a, &QAction::triggered, this, [this, mode] { printListe(mode); });
    }
    entries.addMenu(outputs);
    // Whether a list can be printed depends on the tab and the selection, so the entries are
    // checked again each time the submenu opens.
    connect(outputs, &QMenu::aboutToShow, this, [this, outputs] {
        for (QAction *a : outputs->actions())
            a->setEnabled(validateMenuItem(a));
    });
    entries.add(QStringLiteral("Buchungen der markierten Konten drucken …"), "printBuchungen",
                [this] { printBuchungen(); });
    entries.add(QStringLiteral("Jahrestabelle exportieren …"), "exportTabelle", [this] { exportTabelle(); });
    entries.add(QStringLiteral("Performance der Depots …"), "performance", [this] { openPerformance(); });
    // "Brutto anzeigen" clicked with Alt does the same; only with household bookings on.
    QAction *household = entries.add(QStringLiteral("Haushaltsbuchungen zur Hälfte (Brutto Haushalt)"),
                                     "toggleBruttoHaushalt", [this] { toggleBruttoHaushalt(); });
    household->setCheckable(true);
    // Both the preference and the store's switch can change while the window is open; visibility
    // and check mark are therefore read at each opening of the menu.
    connect(menu, &QMenu::aboutToShow, this, [this, household] {
        household->setVisible(prefBool(QStringLiteral("HaushaltBuchungen"), false));
        household->setChecked(store().bruttoHaushalt);
    });
    if (g.master)
        entries.add(QStringLiteral("Versteckte Konten zeigen/verbergen"), "toggleHiddenKonten",
                    [this] { toggleHiddenKonten(); });
    entries.separator();
    // These entries stay enabled without a selection. The two submenus are among them because
    // their own entries are checked one by one when they open.
    listWideItems << QStringLiteral("zeitraum") << QStringLiteral("toggleHiddenKonten")
                  << QStringLiteral("groupMenuItem") << QStringLiteral("outputMenuItem")
                  << QStringLiteral("performance") << QStringLiteral("toggleBruttoHaushalt");
}

// Decides in three steps: entries for the whole list are always enabled, printouts go by their
// mode, and everything else needs at least one selected row.
bool ClKontoList::validateMenuItem(const QAction *item) const
{
    if (listWideItems.contains(item->objectName()))
        return true;
    // The overviews and VAT lists need no selection; the bookings of the
    // marked accounts only go with the tab's kind.
    if (const int mode = item->data().toInt(); item->objectName().startsWith(QLatin1String("printKonten")))
        return (mode != kListeBuchungenGeld || geldTab()) && (mode != kListeBuchungenGegen || !geldTab()) &&
               (mode < kListeBuchungenGeld || mode > kListeBuchungenGegen || !selectedRows().isEmpty());
    return !selectedRows().isEmpty();
}

void ClKontoList::fillGroupMenu(QMenu *menu)
{
    // clear also deletes the actions the menu owns, and their connections with them, so repeated
    // openings do not pile up entries.
    menu->clear();
    const ClProfit &gruppen = *ClProfit::adr4c();
    const bool geld = geldTab();
    const bool any = !selectedRows().isEmpty();
    for (qint64 i = 0, n = gruppen.count(); i < n; ++i) {
        const KontengruppeStruct &grp = gruppen.gruppe(i);
        if (grp.deleted() || (grp.geld() != 0) != geld)
            continue;
        const Dict d = gruppen.gruppeDic(i);
        QAction *a = menu->addAction(fmt("%02ld %@", qint64(grp.nr()), dicString(d, QStringLiteral("Name"))));
        // The entry stands for the group's index in the store, not its place in the menu; the two
        // differ once a deleted group or one of the other kind was skipped.
        a->setData(i);
        a->setEnabled(any);
        if (const Value c = d.value(QStringLiteral("Color")); c.kind() == Value::Kind::Color) {
            QPixmap swatch(12, 12);
            swatch.fill(toQColor(c.toColor()));
            a->setIcon(QIcon(swatch));
        }
        connect(a, &QAction::triggered, this, [this, i] { setKontengruppe(i); });
    }
    menu->addSeparator();
    QAction *edit = menu->addAction(QStringLiteral("Gruppe des Kontos bearbeiten …"));
    edit->setObjectName(QStringLiteral("editKontengruppe"));
    edit->setEnabled(any);
    connect(edit, &QAction::triggered, this, [this] { editKontengruppe(); });
    QAction *add = menu->addAction(QStringLiteral("Neue Kontengruppe …"));
    add->setObjectName(QStringLiteral("newKontengruppe"));
    connect(add, &QAction::triggered, this, [this] { newKontengruppe(); });
}

void ClKontoList::iniToolbar()
{
    ClBase::iniToolbar();
    addPeriodToolbarItem([this] { zeitraum(); });
    // The widget is made only once. A further call finds it and only enters it in the toolbar
    // again, which keeps the check marks and avoids connecting the handlers twice.
    if (!checkBoxes_) {
        checkBoxes_ = new QWidget(this);
        auto *row = new QHBoxLayout(checkBoxes_);
        row->setContentsMargins(0, 0, 0, 0);
        showBruttoBut = editorfields::checkField(checkBoxes_, "showBruttoBut", QStringLiteral("Brutto anzeigen"));
        showInaktiveBut = editorfields::checkField(checkBoxes_, "showInaktiveBut", QStringLiteral("Inaktive anzeigen"));
        row->addWidget(showBruttoBut);
        row->addWidget(showInaktiveBut);
        // clicked fires for the user's clicks but not for setChecked, which lets reload and
        // showBrutto set the boxes without calling these handlers again.
        connect(showBruttoBut, &QCheckBox::clicked, this, [this] { showBrutto(); });
        connect(showInaktiveBut, &QCheckBox::clicked, this, [this] { showInaktive(); });
    }
    toolbarItem(toolbarItems, QStringLiteral("CheckBoxes"), QStringLiteral("Darstellung"),
                QStringLiteral("Brutto-Werte anzeigen"), QIcon(), checkBoxes_, nullptr);
}

QStringList ClKontoList::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("CheckBoxes"),
            QStringLiteral("ActionMenu"),  QStringLiteral("Zeitraum"),    QStringLiteral("Print"),
            QStringLiteral("Font"),        QStringLiteral("Color")};
}

// ---------------------------------------------------------------- rows

void ClKontoList::fillDisp()
{
    // Set before the rows are worked out, so that the store sorts for the tab now shown.
    store().sortGeldTab = geldTab();
    displayedCount = calcKontoRows(aktFilter, searchstring);
    countLiveRecords();
}

// ---------------------------------------------------------------- cells

QList<ColumnDef> ClKontoList::tableColumns() const
{
    // The first text of each column is the ident that objectValue and cellTextColor compare, so a
    // rename has to be made there too. Idents without a branch of their own in objectValue, such
    // as WKN or ChangeTime, are answered by the base class.
    return {
        {QStringLiteral("Pos"), QStringLiteral("Pos"), false, 40},
        {QStringLiteral("Nr"), QStringLiteral("Nr."), true, 60},
        {QStringLiteral("Name"), QStringLiteral("Bezeichnung"), true, 220},
        {QStringLiteral("Abkuerzung"), QStringLiteral("Abk."), false, 80},
        {QStringLiteral("Gruppe"), QStringLiteral("Gruppe"), true, 50},
        {QStringLiteral("Aktuell"), QStringLiteral("Saldo"), true, 100},
        {QStringLiteral("Anfang"), QStringLiteral("Anfang"), false, 100},
        {QStringLiteral("Gesamt"), QStringLiteral("Summe"), true, 100},
        {QStringLiteral("Geschaeft"), QStringLiteral("Geschäftlich"), false, 100},
        {QStringLiteral("Privat"), QStringLiteral("Privat"), false, 100},
        {QStringLiteral("Anteil"), QStringLiteral("Privatanteil"), false, 60},
        {QStringLiteral("Mwst"), QStringLiteral("MwSt"), true, 60},
        {QStringLiteral("Mwstbetrag"), QStringLiteral("MwSt-Betrag"), false, 90},
        {QStringLiteral("ProzAnteil"), QStringLiteral("Anteil"), false, 60},
        {QStringLiteral("Einnahmetyp"), QStringLiteral("Typ"), false, 70},
        {QStringLiteral("Remark"), QStringLiteral("Bemerkung"), false, 150},
        {QStringLiteral("WKN"), QStringLiteral("WKN"), false, 80},
        {QStringLiteral("FondAnteile"), QStringLiteral("Anteile"), false, 70},
        {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
        {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
        {QStringLiteral("Link"), QStringLiteral("Link"), false, 80},
    };
}

// The one amount that counts for an account: the balance of a money account, the sum of a counter
// account. The share column, its total and the info line all use it, so they stay comparable.
Amount ClKontoList::rowAmount(qint64 index) const
{
    const KontoStruct &k = store().konto(index);
    return k.geldkto() ? k.stand() : k.summe();
}

QVariant ClKontoList::objectValue(const QString &ident, qsizetype row) const
{
    ClKonto &s = store();
    const qint64 index = recordIndexOfRow(row);
    // A row can fail to lead to a record; it then shows asterisks instead of reading outside the
    // table.
    if (index < 0 || index >= s.count())
        return QStringLiteral("***");
    const KontoStruct &k = s.konto(index);
    const Dict d = s.kontoDic(index);
    const auto money = [](Amount a) { return amountText(a, QString(), true); };
    // Decides by the account's own kind rather than the tab. Columns that belong to the other kind
    // stay empty.
    const bool geld = k.geldkto();
    if (ident == QLatin1String("Pos"))
        return positionText(k, d);
    if (ident == QLatin1String("Nr"))
        return QString::number(k.datev_nr());
    if (ident == QLatin1String("Einnahmetyp"))
        return k.einnahme() && !geld ? QStringLiteral("Einnahme") : QString();
    if (ident == QLatin1String("Abkuerzung"))
        return dicString(d, QStringLiteral("Abk"));
    if (ident == QLatin1String("Remark"))
        return dicString(d, QStringLiteral("Bemerk"));
    if (ident == QLatin1String("Gruppe")) {
        const ClProfit &gruppen = *ClProfit::adr4c();
        // The account holds the group's Link, so the number has to be looked up. A Link of 0 ends
        // the loop before its first step, and a deleted group counts as none.
        for (qint64 i = 0, n = gruppen.count(); i < n && k.gruppeLink() != 0; ++i)
            if (gruppen.gruppe(i).p_link() == k.gruppeLink() && !gruppen.gruppe(i).deleted())
                return QString::number(gruppen.gruppe(i).nr());
        return QString();
    }
    if (ident == QLatin1String("Aktuell"))
        return geld ? money(k.stand()) : QString();
    if (ident == QLatin1String("Anfang"))
        return geld ? money(s.kontoAnfang(k)) : QString();
    if (ident == QLatin1String("Gesamt"))
        return geld ? QString() : money(k.summe());
    if (ident == QLatin1String("Geschaeft"))
        return geld ? QString() : money(amountTimesQuantity(k.summe(), 10000 - k.priv_proz()));
    if (ident == QLatin1String("Privat"))
        return geld ? QString() : money(amountTimesQuantity(k.summe(), k.priv_proz()));
    if (ident == QLatin1String("Anteil"))
        return geld ? QString() : fmt("%@%%", decimalText(double(k.priv_proz()) / 100.0));
    if (ident == QLatin1String("Mwst"))
        return geld ? QString() : fmt("%@%%", decimalText(double(vatRateOfSlot(k.umst_satz())) / 100.0));
    // umst_satz is a slot of the VAT table, not a rate. vatRateOfSlot gives hundredths of a
    // percent, so 1900 shows as 19 percent.
    if (ident == QLatin1String("Mwstbetrag"))
        return geld ? QString() : money(k.umst_betrag());
    if (ident == QLatin1String("ProzAnteil")) {
        // No share of an empty sum.
        if (dispSum_ == 0)
            return QString();
        // An account of 2500 in a total of 10000 gives 25.0 percent. The value is also written
        // into the account's dictionary, so drawing this cell changes that key.
        const double share = double(rowAmount(index)) * 100.0 / double(dispSum_);
        setDicDouble(d, QStringLiteral("ProzAnteil"), share);
        // QString::number writes a point whatever the language, hence the replacement by the
        // locale's own decimal sign.
        return fmt("%@%%", QString::number(share, 'f', 1).replace(u'.', QLocale().decimalPoint()));
    }
    return ClBase::objectValue(ident, row);
}

QVariant ClKontoList::cellTextColor(const QString &ident, qsizetype row) const
{
    ClKonto &s = store();
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || index >= s.count())
        return {};
    const KontoStruct &k = s.konto(index);
    const bool geld = k.geldkto();
    // An amount column of the other kind is empty and counts as 0, so it does not turn red. The
    // business and private columns use the sign of the whole sum, as a share between 0 and 100
    // percent cannot reverse it.
    const Amount shown = ident == QLatin1String("Aktuell")      ? (geld ? k.stand() : 0)
                         : ident == QLatin1String("Anfang")     ? (geld ? s.kontoAnfang(k) : 0)
                         : ident == QLatin1String("Gesamt")     ? (geld ? 0 : k.summe())
                         : ident == QLatin1String("Geschaeft")  ? (geld ? 0 : k.summe())
                         : ident == QLatin1String("Privat")     ? (geld ? 0 : k.summe())
                         : ident == QLatin1String("Mwstbetrag") ? (geld ? 0 : k.umst_betrag())
                                                                : 0;
    // Tested before the inactive state: an inactive account with a negative balance shows that
    // balance in red and its other cells in gray.
    if (shown < 0)
        return QColor(Qt::red);
    if (dicBool(s.kontoDic(index), QStringLiteral("Inaktiv")))
        return QColor(Qt::gray);
    return {};
}

// ---------------------------------------------------------------- info line and title

QString ClKontoList::infoLine() const
{
    ClKonto &s = store();
    const bool geld = geldTab();
    Amount sum = 0, business = 0, privat = 0;
    qint64 marked = 0;
    // Goes through the displayed rows, not the store, so an account that is marked but filtered
    // out adds neither to the sums nor to the marked count.
    for (qsizetype row = 0; row < numberOfRows(); ++row) {
        const qint64 i = recordIndexOfRow(row);
        const KontoStruct &k = s.konto(i);
        if (!k.mark())
            continue;
        ++marked;
        sum += rowAmount(i);
        business += amountTimesQuantity(k.summe(), 10000 - k.priv_proz());
        privat += amountTimesQuantity(k.summe(), k.priv_proz());
    }
    const QString symbol = currencySymbol(firmIsEuro());
    const auto text = [](Amount a) { return amountText(a, QString(), true); };
    // A negative count means that the live records have not been counted yet; it shows as 0.
    const qint64 all = allCount_ < 0 ? 0 : allCount_;
    const QString debug = debugCounts();
    // The split into business and private is left out for money accounts, although the loop has
    // added it up.
    if (geld)
        return fmt("Summe: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@", symbol, text(sum), marked,
                   qint64(numberOfRows()), all, debug);
    return fmt("Summe: %@ %@ (Geschäft: %@ Privat: %@)   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@", symbol,
               text(sum), text(business), text(privat), marked, qint64(numberOfRows()), all, debug);
}

QString ClKontoList::titleText() const
{
    return fmt("%@%@ %@ / Konten (%@)", unsavedMark(), g.displayName, versionString(g.progVersion, g.betaBuild),
               periodText(0, 0, 0, 0));
}

void ClKontoList::showInfoline()
{
    ClKonto &s = store();
    const bool geld = geldTab();
    // The total behind the share column takes in every live account of the tab's kind, whatever
    // the search text or the chosen filter. Narrowing the rows therefore leaves the percentages
    // alone. Hidden accounts count only while they are being shown.
    dispSum_ = 0;
    for (qint64 i = 0, n = s.count(); i < n; ++i) {
        const KontoStruct &k = s.konto(i);
        if (!k.deleted() && k.geldkto() == geld && (!k.hide() || s.showHiddenKonten))
            dispSum_ += rowAmount(i);
    }
    ClBase::showInfoline();
    // Set after the base class has done its part, so that this text is the one that remains.
    markInfo->setText(infoLine());
    setWindowTitle(titleText());
    if (markedKontenChanged)
        markedKontenChanged();
}

// ---------------------------------------------------------------- filters and sorting

void ClKontoList::changeFilter(qint64 tag)
{
    // Only the two tab filters change the stored kind. With one of the others chosen, geldTab
    // still gives the last tab, and the info line and the group menu follow that. The preference
    // is written before the base class acts on the filter, since the rows are built from it.
    if (tag == kKontoFilterGeld || tag == kKontoFilterGegen) {
        setPrefBool(QStringLiteral("ShowGeldkonten"), tag == kKontoFilterGeld);
        store().sortGeldTab = tag == kKontoFilterGeld;
    }
    ClBase::changeFilter(tag);
}

void ClKontoList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    sortStoreByColumn(kontoListRoot(), key, ascending, kontoSortKeyOf(key));
}

// ---------------------------------------------------------------- drag and drop

bool ClKontoList::dropRows(const QMimeData *mime, qsizetype row)
{
    // The base class does the actual move. When it refuses the drop, nothing has changed and
    // nobody needs to be told.
    if (!ClBookkeepingList::dropRows(mime, row))
        return false;
    if (kontenChanged)
        kontenChanged();
    return true;
}

// ---------------------------------------------------------------- record actions

void ClKontoList::openEditor(qint64 index, qint64 dispPos, bool isNew)
{
    openKontoEditor(index, dispPos, isNew, geldTab(), this);
    // Runs whatever the exit code: Cancel of a new account removes its record, so the rows have to
    // be rebuilt then too.
    afterChange();
}

void ClKontoList::afterChange()
{
    calcDisp(0);
    if (kontenChanged)
        kontenChanged();
}

void ClKontoList::newEntry(QObject *)
{
    // With the master setting on, the option key turns this command into the switch for hidden
    // accounts, and no account is created.
    if (g.master && editorfields::optionKeyDown()) {
        toggleHiddenKonten();
        return;
    }
    const qint64 index = store().newKonto();
    if (index < 0)
        return;
    // The kind goes into the stored record before the editor opens, because prepare copies that
    // record and collectData does not set this flag itself.
    store().konto(index).setFlag(kKontoGeld, geldTab());
    openEditor(index, -1, true);
}

void ClKontoList::duplizieren(QObject *)
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    ClKonto &s = store();
    // A copy by value, not a reference: newKonto adds to the very table the source lies in, and a
    // reference could be left dangling if the records move. Only the first of the marked accounts
    // is duplicated.
    const KontoStruct source = s.konto(marked.first());
    const qint64 copy = s.newKonto(&source, s.kontoDic(marked.first()), true);
    if (copy >= 0)
        openEditor(copy, -1, true);
}

void ClKontoList::deleteEntry(QObject *)
{
    if (!deleteMarkedRecords(kontoDeleteRefusal))
        return;
    // The amounts are worked out without the deleted accounts before the rows are rebuilt from
    // them.
    recalcKonten(false);
    afterChange();
}

void ClKontoList::changeColor(const std::optional<QColor> &color)
{
    // An empty optional removes the colour; the menu entry for that passes std::nullopt.
    colorMarkedRecords(color);
    afterChange();
}

void ClKontoList::setInaktiv()
{
    if (!setMarkedRecordsInaktiv(QStringLiteral("Alle markierten Konten auf Inaktiv setzen?")))
        return;
    calcDisp(1);
    if (kontenChanged)
        kontenChanged();
}

void ClKontoList::showBrutto()
{
    if (prefBool(QStringLiteral("HaushaltBuchungen"), false) && editorfields::optionKeyDown()) {
        // The click has already flipped the box. It is put back to the stored setting, because
        // with the option key only the household switch is meant: stored off, flipped on by the
        // click, off again here.
        showBruttoBut->setChecked(prefBool(QStringLiteral("ShowKontoBrutto"), false));
        toggleBruttoHaushalt();
        return;
    }
    // Stored before the recalculation, so that this already finds the new setting.
    setPrefBool(QStringLiteral("ShowKontoBrutto"), showBruttoBut->isChecked());
    recalcKonten(true);
    redrawTable();
    showInfoline();
}

void ClKontoList::toggleBruttoHaushalt()
{
    ClKonto &s = store();
    // The switch is held in the store and not in the preferences. The box keeps its check mark and
    // only its label tells which mode is on.
    s.bruttoHaushalt = !s.bruttoHaushalt;
    showBruttoBut->setText(s.bruttoHaushalt ? QStringLiteral("Brutto Haushalt") : QStringLiteral("Brutto anzeigen"));
    recalcKonten(true);
    redrawTable();
    showInfoline();
}

void ClKontoList::showInaktive()
{
    // Only the choice of rows changes, not the amounts, so the rows are rebuilt without a
    // recalculation.
    setPrefBool(QStringLiteral("ShowKontoInaktive"), showInaktiveBut->isChecked());
    calcDisp(0);
    if (kontenChanged)
        kontenChanged();
}

void ClKontoList::zeitraum()
{
    if (choosePeriod(nullptr, nullptr, nullptr, nullptr, false, false)) {
        // The amounts depend on the period and come before the rows. When the dialog is left
        // without a choice, both stay as they are.
        recalcKonten(false);
        calcDisp(0);
    }
}

void ClKontoList::toggleHiddenKonten()
{
    ClKonto &s = store();
    s.showHiddenKonten = !s.showHiddenKonten;
    recalcKonten(false);
    calcDisp(0);
    if (kontenChanged)
        kontenChanged();
    // The rules are worked out anew as well, so that they follow the switch.
    ClRegel::adr4c()->calcDisp(1);
}

void ClKontoList::setKontengruppe(qint64 groupIndex)
{
    const ClProfit &gruppen = *ClProfit::adr4c();
    // The index comes from a menu entry made earlier, so it is checked against the present table.
    if (groupIndex < 0 || groupIndex >= gruppen.count())
        return;
    // The accounts are given the group's Link, not its index. After a refusal the message appears,
    // and the recalculation and redraw below still run.
    if (!setKontengruppeOfKonten(markedIndexes(), gruppen.gruppe(groupIndex).p_link()))
        errorBox(QStringLiteral("Das Konto für reine Steuerbeträge kann keiner Gruppe zugeordnet werden"));
    recalcKonten(false);
    redrawTable();
}

void ClKontoList::editKontengruppe()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    const qint32 link = store().konto(marked.first()).gruppeLink();
    const ClProfit &gruppen = *ClProfit::adr4c();
    qint64 group = -1;
    // Link 0 skips the search, so an account without a group ends in the message below, just like
    // one whose group was deleted. With several marked accounts the first one decides.
    for (qint64 i = 0, n = gruppen.count(); i < n && link != 0; ++i)
        if (gruppen.gruppe(i).p_link() == link && !gruppen.gruppe(i).deleted())
            group = i;
    if (group < 0) {
        errorBox(QStringLiteral("|Das Konto gehört zu keiner Kontengruppe."));
        return;
    }
    openKontengruppeEditor(group, -1, false, this);
    recalcKonten(false);
    redrawTable();
}

void ClKontoList::newKontengruppe()
{
    ClProfit &gruppen = *ClProfit::adr4c();
    const qint64 group = gruppen.newKontengruppe();
    if (group < 0)
        return;
    // Set before the editor opens, so that the new group belongs to the tab it was created from
    // and turns up in that tab's group menu.
    gruppen.gruppe(group).setGeld(geldTab() ? 1 : 0);
    openKontengruppeEditor(group, -1, true, this);
    recalcKonten(false);
    redrawTable();
}

void ClKontoList::singleClick(QMouseEvent *event)
{
    // A click below the last row gives an invalid index with row -1 and is ignored.
    if (isAltClick(event) && listView()->indexAt(event->position().toPoint()).row() >= 0 && showBuchungenOfMarked)
        showBuchungenOfMarked();
}

// ---------------------------------------------------------------- outputs

int ClKontoList::printListe(int mode)
{
    // The day journal asks for a period of its own, so it leaves before anything is calculated
    // here.
    if (mode == kListeTagesjournal)
        return printTagesjournal();
    recalcKonten(false);
    const QList<qint64> marked = markedIndexes();
    // The mode and the marked indexes are captured by value, so the output works with the
    // selection as it was at the start.
    const BookkeepingOutput::Result result = output.run(
        kontoListTitle(mode), true, [mode, marked](OutputState &o) { return placeKontoListe(o, mode, marked); });
    calcDisp(0);
    // Only a failed output gives -1; any other result counts as 0.
    return result == BookkeepingOutput::Failed ? -1 : 0;
}

// Picks the mode that goes with the tab, the same pairing that validateMenuItem enforces for the
// output menu.
int ClKontoList::printBuchungen() { return printListe(geldTab() ? kListeBuchungenGeld : kListeBuchungenGegen); }

int ClKontoList::printTagesjournal()
{
    const ClKonto &k = store();
    // The lookup is skipped for an empty store, and konto is then -1.
    const qint64 konto = k.count() > 0 ? k.indexOfNumber(1000, true, -1) : -1;
    // Local values that start as the single day g.date. choosePeriod gets their addresses, and the
    // journal is printed for what they hold afterwards. Leaving that dialog returns 0, as it is no
    // failure.
    qint64 start = g.date, end = g.date, kind = kPeriodDefined, year = yearOfDayNumber(g.date);
    if (!choosePeriod(&start, &end, &kind, &year, false, false))
        return 0;
    const BookkeepingOutput::Result result =
        output.run(kontoListTitle(kListeTagesjournal), true, [konto, start, end](OutputState &o) {
            return placeTagesjournal(o, konto, DayNumber(start), DayNumber(end));
        });
    return result == BookkeepingOutput::Failed ? -1 : 0;
}

void ClKontoList::exportTabelle()
{
    // Starts from the period kept in the preferences, handed over in local variables.
    qint64 start = prefLong(QStringLiteral("TimeStart"), 0), end = prefLong(QStringLiteral("TimeEnd"), 0);
    qint64 kind = prefLong(QStringLiteral("Zeitraum"), 0), year = prefLong(QStringLiteral("AktJahr"), 0);
    if (!choosePeriod(&start, &end, &kind, &year, true, false))
        return;
    const std::optional<QString> path =
        savePanel(QStringLiteral("LastTabelleDirectory"), QStringLiteral("Tabelle sichern"),
                  QStringLiteral("OrVi Tabelle"), QStringLiteral("txt"), QString(), QString());
    if (!path) {
        recalcKonten(false);
        return;
    }
    // Only the years of the two days count: a period from March of one year to February of the
    // next covers both years.
    const QString text = kontoJahresTabelle(markedIndexes(), geldTab(), yearOfDayNumber(DayNumber(start)),
                                            yearOfDayNumber(DayNumber(end)));
    writeText(text, *path, 0);
    calcDisp(0);
}

void ClKontoList::openPerformance()
{
    // Created at the first use and kept until this window is destroyed. Later calls bring the same
    // window to the front, and its figures are worked out again each time.
    if (!performance_)
        performance_ = new ClPerformance();
    performance_->show();
    performance_->raise();
    performance_->calcPerformance();
    redrawTable();
}

} // namespace orv
