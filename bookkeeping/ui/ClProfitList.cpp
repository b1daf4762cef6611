/*
 * Shows the account groups as a list and, below it, a panel with the profit and VAT figures, and
 * starts the printed statements. The list rows and the panel read the same store: recalcKonten
 * computes the sums, calcDisp renews the rows, and drawValues copies the store's results into the
 * labels and the VAT table. Actions that can change sums go through afterChange, which runs these
 * three in that order; colour, inactive marks and the inactive filter just renew the rows. Marking
 * a group's accounts reaches the account lists through the hooks kontenListsShown and
 * kontenMarked, which may be unset.
 */
#include "bookkeeping/ui/ClProfitList.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/ProfitListActions.h"
#include "bookkeeping/ui/ClEditKontengruppe.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/Period.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/MenuInserter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

QString groupMoney(Amount a) { return amountText(a, QString(), true); }

// The style is set on each call, also to nothing, so that a label that was red turns back when its
// value recovers.
void showAmount(QLabel *label, Amount value, bool red)
{
    label->setText(groupMoney(value));
    label->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
}

} // namespace

ClProfitList::ClProfitList(QWidget *parent)
    : ClFixedTableList(parent, {.title = QStringLiteral("Kontengruppen"),
                                .dragType = QStringLiteral("application/x-orvidan-Profit"),
                                .moveBefore = moveGruppenBefore})
{
    addMenuItems();
    awakeFromNib();
    // Puts its widgets into the central widget's box layout, which has to exist by now.
    buildPanel();
}

ClProfitList::~ClProfitList() = default;

// Brings the list to the stored settings and fresh sums. It uses showInaktiveBut, so iniToolbar
// must have created the check box before.
void ClProfitList::reload()
{
    attachStore();
    // The check box is connected by clicked, which setChecked does not send, so showInaktive does
    // not run here and write the preference back.
    showInaktiveBut->setChecked(prefBool(QStringLiteral("ShowInaktiveProfit"), false));
    setColumnSort(profitListRoot());
    // The sums come first, since both the rows and the panel show them.
    recalcKonten(true);
    calcDisp(0);
    drawValues();
}

// ---------------------------------------------------------------- panel

void ClProfitList::buildPanel()
{
    auto *panel = new QWidget(centralWidget());
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *figures = new QFormLayout();
    const auto label = [panel](const char *name) {
        auto *l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    aktiva = label("aktiva");
    passiva = label("passiva");
    vermoegen = label("vermoegen");
    einnahmen = label("einnahmen");
    ausgaben = label("ausgaben");
    gewinn = label("gewinn");
    mwst_einText = label("mwst_einText");
    mwst_ausText = label("mwst_ausText");
    umstText = label("umstText");
    figures->addRow(QStringLiteral("Aktiva:"), aktiva);
    figures->addRow(QStringLiteral("Passiva:"), passiva);
    figures->addRow(QStringLiteral("Vermögen:"), vermoegen);
    figures->addRow(QStringLiteral("Einnahmen brutto:"), einnahmen);
    figures->addRow(QStringLiteral("Ausgaben brutto:"), ausgaben);
    figures->addRow(QStringLiteral("Gewinn:"), gewinn);
    figures->addRow(QStringLiteral("Umsatzsteuer:"), mwst_einText);
    figures->addRow(QStringLiteral("Vorsteuer:"), mwst_ausText);
    figures->addRow(QStringLiteral("Zahllast:"), umstText);
    row->addLayout(figures);
    // One row for each of the seven VAT slots; drawValues fills the same seven.
    mwstTable = new QTableWidget(7, 3, panel);
    mwstTable->setObjectName(QStringLiteral("mwstTable"));
    mwstTable->setHorizontalHeaderLabels({QStringLiteral("Satz"), QStringLiteral("Netto"), QStringLiteral("MwSt")});
    mwstTable->verticalHeader()->hide();
    mwstTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mwstTable->setSelectionMode(QAbstractItemView::NoSelection);
    row->addWidget(mwstTable, 1);
    mwstWarnung = new QLabel(this);
    mwstWarnung->setObjectName(QStringLiteral("mwstWarnung"));
    mwstWarnung->setWordWrap(true);
    mwstWarnung->setStyleSheet(QStringLiteral("color: red;"));
    // Stays hidden until drawValues finds the VAT figures incomplete.
    mwstWarnung->hide();
    if (auto *layout = qobject_cast<QVBoxLayout *>(centralWidget()->layout())) {
        // Each insert goes just before the layout's last item. With the items A and B the first
        // gives A, panel, B and the second A, panel, warning, B, so the warning stands directly
        // under the panel.
        layout->insertWidget(layout->count() - 1, panel);
        layout->insertWidget(layout->count() - 1, mwstWarnung);
    }
}

// Copies the store's results into the panel without computing them, so recalcKonten has to run
// first when accounts, groups or the period changed.
void ClProfitList::drawValues()
{
    const ProfitResults &r = store().results;
    using R = ProfitResults;
    showAmount(aktiva, r.slot[R::kAktiva], false);
    showAmount(passiva, r.slot[R::kPassiva], false);
    // The net worth has no slot of its own; it is the assets less the liabilities.
    showAmount(vermoegen, r.slot[R::kAktiva] - r.slot[R::kPassiva], false);
    showAmount(einnahmen, r.slot[R::kUmsatzBrutto], false);
    showAmount(ausgaben, r.slot[R::kAufwandBrutto], false);
    showAmount(gewinn, r.gewinn(), r.gewinn() < 0);
    Amount collected = 0;
    // Adds the VAT of the seven rates, which relies on their slots following one another from
    // kMwst0.
    for (int k = 0; k < 7; ++k)
        collected += r.slot[size_t(R::kMwst0 + k)];
    const Amount input = r.slot[R::kVorsteuer];
    showAmount(mwst_einText, collected, false);
    showAmount(mwst_ausText, input, false);
    // The amount payable is the collected VAT less the input VAT: 190 collected and 250 input give
    // -60, shown in red as a refund. Incomplete VAT figures turn it red too, whatever the sign.
    showAmount(umstText, collected - input, input > collected || !r.vatComplete());
    // Appended after showAmount, which replaces the whole text of the label.
    umstText->setText(umstText->text() + r.vatIncompleteMark());
    mwstWarnung->setText(r.vatWarning());
    mwstWarnung->setVisible(!r.vatComplete());
    for (int k = 0; k < 7; ++k) {
        const auto cell = [this, k](int column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // setItem deletes the cell's former item, so drawing again leaves none behind.
            mwstTable->setItem(k, column, item);
        };
        // The rates are kept in hundredths of a percent: 1900 is divided to 19 and gets the
        // percent sign.
        cell(0, fmt("%@%%", decimalText(double(vatRateOfSlot(k)) / 100.0)));
        cell(1, groupMoney(r.slot[size_t(R::kNetto0 + k)]));
        cell(2, groupMoney(r.slot[size_t(R::kMwst0 + k)]));
    }
}

// ---------------------------------------------------------------- menus and toolbar

void ClProfitList::addMenuItems()
{
    MenuInserter entries(contextMenu, this);
    entries.add(QStringLiteral("Neue Kontengruppe"), "newEntry", [this] { newEntry(nullptr); });
    entries.add(QStringLiteral("Bearbeiten …"), "editEntry", [this] { editEntry(nullptr); });
    entries.add(QStringLiteral("Löschen"), "deleteEntry", [this] { deleteEntry(nullptr); });
    entries.add(QStringLiteral("Als geändert markieren …"), "markChanged", [this] { markChanged(); });
    // What Alt-click (or Ctrl+Shift-click) on a group does.
    entries.add(QStringLiteral("Konten der Gruppe markieren"), "markKontenOfGruppe", [this] {
        // The same conditions as in singleClick: a marked group, both hooks set and the account
        // lists shown. Of several marked groups the first one counts.
        const QList<qint64> marked = markedIndexes();
        if (marked.isEmpty() || !kontenMarked || !kontenListsShown || !kontenListsShown())
            return;
        markKontenOfGruppe(marked.first());
        // Called after the marks are set, so that the receiver finds them already changed.
        kontenMarked();
    });
    entries.separator();
    entries.add(QStringLiteral("Farbe …"), "changeColor", [this] { colorPanel(); });
    entries.add(QStringLiteral("Farbe entfernen"), "removeColor", [this] { changeColor(std::nullopt); });
    entries.add(QStringLiteral("Auf inaktiv setzen …"), "setInaktiv", [this] { setInaktiv(); });
    entries.separator();
    entries.add(QStringLiteral("Einnahme-Überschuss-Rechnung drucken …"), "printEUe",
                [this] { printKonten(kStatementEUe); });
    entries.add(QStringLiteral("Geschäftliche Gegenkonten drucken …"), "printGeschaeft",
                [this] { printKonten(kStatementBus); });
    entries.add(QStringLiteral("Private Anteile drucken …"), "printPrivat", [this] { printKonten(kStatementPrv); });
    entries.add(QStringLiteral("Bilanz drucken …"), "printBilanz", [this] { printKonten(kStatementBil); });
    entries.add(QStringLiteral("Geldkonten drucken …"), "printGeld", [this] { printKonten(kStatementGld); });
    entries.add(QStringLiteral("Zeitraum …"), "zeitraum", [this] { zeitraum(); });
    entries.separator();
    // These entries work on the whole list and stay enabled without a selected row.
    listWideItems << QStringLiteral("printEUe") << QStringLiteral("printGeschaeft") << QStringLiteral("printPrivat")
                  << QStringLiteral("printBilanz") << QStringLiteral("printGeld") << QStringLiteral("zeitraum");
}

// An entry outside listWideItems needs at least one selected row.
bool ClProfitList::validateMenuItem(const QAction *item) const
{
    if (listWideItems.contains(item->objectName()))
        return true;
    return !selectedRows().isEmpty();
}

void ClProfitList::iniToolbar()
{
    ClBase::iniToolbar();
    addPeriodToolbarItem([this] { zeitraum(); });
    // The check box is built once. A later call reuses the same widget, so showInaktiveBut stays
    // valid and the click is not connected twice.
    if (!inaktiveBox_) {
        inaktiveBox_ = new QWidget(this);
        auto *row = new QHBoxLayout(inaktiveBox_);
        row->setContentsMargins(0, 0, 0, 0);
        showInaktiveBut =
            editorfields::checkField(inaktiveBox_, "showInaktiveBut", QStringLiteral("Inaktive anzeigen"));
        row->addWidget(showInaktiveBut);
        connect(showInaktiveBut, &QCheckBox::clicked, this, [this] { showInaktive(); });
    }
    // The name "Inaktive" is the identifier by which toolbarDefaultItemIdentifiers places the
    // item.
    toolbarItem(toolbarItems, QStringLiteral("Inaktive"), QStringLiteral("Darstellung"),
                QStringLiteral("Inaktive Kontengruppen auch anzeigen"), QIcon(), inaktiveBox_, nullptr);
}

// The identifiers must match the names under which the items are registered; their order here is
// the order in the default toolbar.
QStringList ClProfitList::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),        QStringLiteral("Edit"),     QStringLiteral("Delete"),
            QStringLiteral("ActionMenu"), QStringLiteral("Zeitraum"), QStringLiteral("Inaktive"),
            QStringLiteral("Print"),      QStringLiteral("Font"),     QStringLiteral("Color")};
}

// ---------------------------------------------------------------- rows and cells

void ClProfitList::fillDisp()
{
    // Shift in Master mode: the groups not yet in step with the other stations.
    const bool unsynced = g.master && (QApplication::keyboardModifiers() & Qt::ShiftModifier);
    // The preference is read on each fill, so showInaktive has to store it before it calls
    // calcDisp.
    displayedCount = calcGruppeRows(prefBool(QStringLiteral("ShowInaktiveProfit"), false), unsynced);
    countLiveRecords();
}

// The idents are the keys that objectValue, cellTextColor and the sorting compare; the second text
// is just the header. "Gruppe", for example, has the header "Nr.".
QList<ColumnDef> ClProfitList::tableColumns() const
{
    return {
        {QStringLiteral("Pos"), QStringLiteral("Pos"), false, 40},
        {QStringLiteral("Typ"), QStringLiteral("Typ"), true, 30},
        {QStringLiteral("Gruppe"), QStringLiteral("Nr."), true, 50},
        {QStringLiteral("Name"), QStringLiteral("Bezeichnung"), true, 200},
        {QStringLiteral("Summe"), QStringLiteral("Summe"), true, 100},
        {QStringLiteral("Aktiva"), QStringLiteral("Aktiva"), true, 100},
        {QStringLiteral("Passiva"), QStringLiteral("Passiva"), true, 100},
        {QStringLiteral("Soll"), QStringLiteral("Soll"), true, 100},
        {QStringLiteral("Haben"), QStringLiteral("Haben"), true, 100},
        {QStringLiteral("Soll Priv"), QStringLiteral("Soll privat"), false, 100},
        {QStringLiteral("Haben Priv"), QStringLiteral("Haben privat"), false, 100},
        {QStringLiteral("Remark"), QStringLiteral("Bemerkung"), false, 150},
        {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
    };
}

// Gives the text of one cell. Sums and numbers come from the group's struct, the remark from its
// dictionary; "Name" and "ChangeTime" are not handled here and fall through to ClBase.
QVariant ClProfitList::objectValue(const QString &ident, qsizetype row) const
{
    ClProfit &s = store();
    const qint64 index = recordIndexOfRow(row);
    // A row whose record index lies outside the store shows asterisks, so that no group is read
    // with a bad index.
    if (index < 0 || index >= s.count())
        return QStringLiteral("***");
    const KontengruppeStruct &grp = s.gruppe(index);
    const Dict d = s.gruppeDic(index);
    if (ident == QLatin1String("Pos"))
        return positionText(grp, d);
    if (ident == QLatin1String("Typ"))
        return grp.geld() != 0 ? QStringLiteral("G") : QStringLiteral(" ");
    if (ident == QLatin1String("Gruppe"))
        return QString::number(grp.nr());
    if (ident == QLatin1String("Summe"))
        return groupMoney(grp.summe());
    if (ident == QLatin1String("Aktiva"))
        return groupMoney(grp.summe_aktiva());
    if (ident == QLatin1String("Passiva"))
        return groupMoney(grp.summe_passiva());
    if (ident == QLatin1String("Soll"))
        return groupMoney(grp.soll_sum());
    if (ident == QLatin1String("Haben"))
        return groupMoney(grp.haben_sum());
    if (ident == QLatin1String("Soll Priv"))
        return groupMoney(grp.soll_sum_privat());
    if (ident == QLatin1String("Haben Priv"))
        return groupMoney(grp.haben_sum_privat());
    // The column's ident and the record's key differ: "Remark" reads "Bemerk".
    if (ident == QLatin1String("Remark"))
        return dicString(d, QStringLiteral("Bemerk"));
    return ClBase::objectValue(ident, row);
}

QVariant ClProfitList::cellTextColor(const QString &ident, qsizetype row) const
{
    ClProfit &s = store();
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || index >= s.count())
        return {};
    // Tested before the inactive state, so an inactive group with a negative sum has that one cell
    // in red and the rest of its row in grey.
    if (ident == QLatin1String("Summe") && s.gruppe(index).summe() < 0)
        return QColor(Qt::red);
    if (dicBool(s.gruppeDic(index), QStringLiteral("Inaktiv")))
        return QColor(Qt::gray);
    // An empty value means that this list sets no colour of its own.
    return {};
}

// ---------------------------------------------------------------- info line and title

QString ClProfitList::infoLine() const
{
    ClProfit &s = store();
    Amount sum = 0;
    qint64 marked = 0;
    // Goes through the displayed rows, so a marked group that the filter hides adds nothing to the
    // sum or the count.
    for (qsizetype row = 0; row < numberOfRows(); ++row) {
        const qint64 i = recordIndexOfRow(row);
        const KontengruppeStruct &grp = s.gruppe(i);
        if (!grp.mark())
            continue;
        ++marked;
        // The group's sum plus both debit sums less both credit sums: 1000 + 200 + 50 - 300 - 20
        // gives 930. A marked group that is deleted counts as marked but is left out of the sum.
        if (!grp.deleted())
            sum += grp.summe() + grp.soll_sum() + grp.soll_sum_privat() - grp.haben_sum() - grp.haben_sum_privat();
    }
    // A negative allCount_ is shown as 0.
    const qint64 all = allCount_ < 0 ? 0 : allCount_;
    return fmt("Summe: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@", currencySymbol(firmIsEuro()),
               groupMoney(sum), marked, qint64(numberOfRows()), all, debugCounts());
}

QString ClProfitList::titleText() const
{
    return fmt("%@%@ %@ / Kontengruppen / Steuer- & Gewinnberechnung (%@)", unsavedMark(), g.displayName,
               versionString(g.progVersion, g.betaBuild), periodText(0, 0, 0, 0));
}

void ClProfitList::showInfoline()
{
    // The base runs first, so that the text and the title set here are the ones that remain.
    ClBase::showInfoline();
    markInfo->setText(infoLine());
    setWindowTitle(titleText());
}

// ---------------------------------------------------------------- sorting

void ClProfitList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    // Sorts under the same root from which reload takes the column sort, so the two must go on
    // using profitListRoot.
    sortStoreByColumn(profitListRoot(), key, ascending, gruppeSortKeyOf(key));
}

// ---------------------------------------------------------------- record actions

void ClProfitList::openEditor(qint64 index, qint64 dispPos, bool isNew)
{
    openKontengruppeEditor(index, dispPos, isNew, this);
    // Runs whatever came of the editor, as its result is not looked at here.
    afterChange();
}

// The common end of actions that can change sums: compute, renew the rows, then draw the panel.
// With drawValues before recalcKonten the panel would show the old figures.
void ClProfitList::afterChange()
{
    recalcKonten(true);
    calcDisp(0);
    drawValues();
}

void ClProfitList::newEntry(QObject *)
{
    // In Master mode the option key turns this action into a switch for the hidden accounts: no
    // group is created. The flag lives in the shared ClKonto store, and the sums are computed
    // again after the change.
    if (g.master && editorfields::optionKeyDown()) {
        ClKonto &k = *ClKonto::adr4c();
        k.showHiddenKonten = !k.showHiddenKonten;
        afterChange();
        return;
    }
    const qint64 index = store().newKontengruppe();
    // A negative index means that there is no new group, and then no editor opens. The -1 stands
    // in place of a display position, since the new group was not opened from a row.
    if (index >= 0)
        openEditor(index, -1, true);
}

void ClProfitList::deleteEntry(QObject *)
{
    // gruppeDeleteRefusal is handed in as the check that can refuse a group. The sums are computed
    // again just when the call reports true.
    if (deleteMarkedRecords(gruppeDeleteRefusal))
        afterChange();
}

// Without a value the colour is removed, as the menu entry "Farbe entfernen" does. A colour does
// not touch the sums, so renewing the rows is enough.
void ClProfitList::changeColor(const std::optional<QColor> &color)
{
    colorMarkedRecords(color);
    calcDisp(0);
}

void ClProfitList::setInaktiv()
{
    // The rows are renewed just when the call returns true; the sums are not computed again.
    if (setMarkedRecordsInaktiv(QStringLiteral("Alle markierten Kontengruppen auf Inaktiv setzen?")))
        calcDisp(1);
}

void ClProfitList::showInaktive()
{
    // Stored before calcDisp, because fillDisp reads the preference and not the check box.
    setPrefBool(QStringLiteral("ShowInaktiveProfit"), showInaktiveBut->isChecked());
    calcDisp(0);
}

void ClProfitList::zeitraum()
{
    // The rows, the panel and the title depend on the period, so a changed one needs the full
    // afterChange. When the dialog returns false nothing is computed.
    if (choosePeriod(nullptr, nullptr, nullptr, nullptr, false, true))
        afterChange();
}

// An Alt-click marks the accounts of the first marked group and then tells the account lists.
// Other clicks do nothing here, nor does an Alt-click while a hook is unset or no account list is
// shown.
void ClProfitList::singleClick(QMouseEvent *event)
{
    // The hooks are tested before kontenListsShown is called, since calling an empty std::function
    // throws.
    if (!isAltClick(event) || !kontenMarked || !kontenListsShown || !kontenListsShown())
        return;
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    markKontenOfGruppe(marked.first());
    kontenMarked();
}

// The general print command gives the same statement as the menu entry for the business counter
// accounts; the other statements have their own entries.
void ClProfitList::print(QObject *) { printKonten(kStatementBus); }

// Prints the statement chosen by the code, which sets both the title and the content, and passes
// the output's result on to the caller.
BookkeepingOutput::Result ClProfitList::printKonten(quint32 code)
{
    // The sums are computed just before the output, so that the statement does not rest on figures
    // from an earlier display.
    recalcKonten(true);
    return output.run(statementTitle(code), false, [code](OutputState &o) { return placeStatement(o, code); });
}

} // namespace orv
