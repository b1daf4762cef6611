/*
 * Shows the fixed assets as a table whose rows come from the asset store and whose cells are
 * formatted on request. reload() attaches the store, sets the sort and recomputes the rows; the
 * actions for new, edit and delete change the store and then call calcDisp(0) so that the table
 * follows. The sort state is kept in a dictionary of the booking store, shared by reload() and the
 * click on a column header. Printing works on the marked rows and keeps its preview window for the
 * next printout.
 */
#include "bookkeeping/ui/ClAfaList.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/output/AfaTabelle.h"
#include "bookkeeping/ui/ClEditAfA.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/MenuInserter.h"
#include "output/draw/RowPainter.h"
#include "output/ui/ClGraphic.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace orv {

namespace {

// Returns the dictionary of the asset list's sort state and creates it on first use. A Dict refers
// to shared entries, so the insert through the local root reaches the booking store's own
// dictionary and later calls find the same one.
Dict afaSortDic()
{
    const Dict root = ClBuchung::adr4c()->baseDic();
    if (!root.contains(QStringLiteral("AfaBaseDic")))
        root.insert(QStringLiteral("AfaBaseDic"), Value(Dict::make()));
    return dicDic(root, QStringLiteral("AfaBaseDic"));
}

} // namespace

ClAfaList::ClAfaList(QWidget *parent)
    : ClFixedTableList(parent, {.title = QStringLiteral("Abschreibung für Abnutzung (AfA)"),
                                .filters = {QStringLiteral("Alle"), QStringLiteral("Geändert"),
                                            QStringLiteral("Nicht abgeglichen"), QStringLiteral("Gelöscht")}})
{
    addMenuItems();
    awakeFromNib();
}

// preview_ stays null until the first printout, and deleting null does nothing.
ClAfaList::~ClAfaList() { delete preview_; }

// calcDisp(0) has to come last, so that the rows are computed with the store attached and the sort
// already set.
void ClAfaList::reload()
{
    attachStore();
    QList<qint64> hidden;
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        hidden << 2;
    ClBase::setToolbarFilterColumns(hidden);
    setColumnSort(afaSortDic());
    calcDisp(0);
}

void ClAfaList::addMenuItems()
{
    MenuInserter entries(contextMenu, this);
    entries.add(QStringLiteral("Neue Anlage"), "newEntry", [this] { newEntry(nullptr); });
    entries.add(QStringLiteral("Bearbeiten …"), "editEntry", [this] { editEntry(nullptr); });
    entries.add(QStringLiteral("Löschen"), "deleteEntry", [this] { deleteEntry(nullptr); });
    entries.add(QStringLiteral("Als geändert markieren …"), "markChanged", [this] { markChanged(); });
    entries.add(QStringLiteral("AfA-Tabelle drucken …"), "print", [this] { print(nullptr); });
    entries.separator();
}

// The item is recognised by its object name, so the text here must stay equal to the one given to
// the entry in addMenuItems().
bool ClAfaList::validateMenuItem(const QAction *item) const
{
    // Without a selection only a new asset.
    return item->objectName() == QLatin1String("newEntry") || !selectedRows().isEmpty();
}

QStringList ClAfaList::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("Print"),       QStringLiteral("Font"),        QStringLiteral("Color")};
}

// The store picks the rows for the current filter and search text and returns how many there are.
void ClAfaList::fillDisp()
{
    displayedCount = store().calcAfaRows(aktFilter, searchstring);
    countLiveRecords();
}

QList<ColumnDef> ClAfaList::tableColumns() const
{
    return {
        {QStringLiteral("Datum"), QStringLiteral("Kaufdatum"), true, 80},
        {QStringLiteral("Name"), QStringLiteral("Beschreibung"), true, 220},
        {QStringLiteral("Nettopreis"), QStringLiteral("Netto"), true, 100},
        {QStringLiteral("Mwstbetrag"), QStringLiteral("MwSt"), true, 90},
        {QStringLiteral("Jahre"), QStringLiteral("Jahre"), true, 50},
        {QStringLiteral("GeldName"), QStringLiteral("Anlagekonto"), false, 140},
        {QStringLiteral("GegenName"), QStringLiteral("Abschreibungskonto"), false, 140},
        {QStringLiteral("Remark"), QStringLiteral("Bemerkung"), false, 150},
        {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
        {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
        {QStringLiteral("Link"), QStringLiteral("Link"), false, 80},
    };
}

QVariant ClAfaList::objectValue(const QString &ident, qsizetype row) const
{
    const qint64 index = recordIndexOfRow(row);
    // A row without a record behind it shows asterisks instead of reading outside the store.
    if (index < 0 || index >= store().count())
        return QStringLiteral("***");
    const AfaStruct &a = store().afa(index);
    // Amounts stay in the asset's own currency; the symbol is put in front only where that differs
    // from the firm's currency.
    const auto money = [&a](Amount v) {
        const QString text = amountText(v, QString(), true);
        return a.euro() == firmIsEuro() ? text : fmt("%@ %@", currencySymbol(a.euro()), text);
    };
    // Day number 0 stands for no purchase day and leaves the cell empty.
    if (ident == QLatin1String("Datum"))
        return a.kaufdatum() == 0 ? QString() : dayNumberText(a.kaufdatum(), 1);
    if (ident == QLatin1String("Nettopreis"))
        return money(a.nettopreis());
    // The VAT is the gross amount less the net price, so net and VAT add up exactly to the gross:
    // 100.00 net at 19 percent gives 119.00 gross and shows 19.00.
    if (ident == QLatin1String("Mwstbetrag"))
        return money(grossFromNet(a.nettopreis(), a.mwst()) - a.nettopreis());
    if (ident == QLatin1String("Jahre"))
        return fmt("%ld", qint64(a.jahre()));
    // Columns that need no special formatting, such as "Name" or "Remark", are left to the base
    // class.
    return ClBase::objectValue(ident, row);
}

QString ClAfaList::infoLine() const
{
    Amount sum = 0;
    // The sum goes over all records of the store and takes those with the mark bit, while
    // "Markiert" below counts the selected table rows. Each price is converted to the firm's
    // currency before it is added, as assets in different currencies can be marked together.
    for (qint64 i = 0, n = store().count(); i < n; ++i)
        if (const AfaStruct &a = store().afa(i); a.mark())
            sum += convertCurrency(a.nettopreis(), a.euro(), firmIsEuro());
    // A negative allCount_ is shown as 0.
    const qint64 all = allCount_ < 0 ? 0 : allCount_;
    return fmt("Summe: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld%@", currencySymbol(firmIsEuro()),
               amountText(sum, QString(), true), qint64(selectedRows().size()), qint64(numberOfRows()), all,
               debugCounts());
}

// The base class goes first, so that the text set here is the one that stays in markInfo.
void ClAfaList::showInfoline()
{
    ClBase::showInfoline();
    markInfo->setText(infoLine());
    setWindowTitle(fmt("%@%@ %@/ Abschreibung für Abnutzung (AfA)", unsavedMark(), g.displayName,
                       versionString(g.progVersion, g.betaBuild)));
}

void ClAfaList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    sortStoreByColumn(afaSortDic(), key, ascending, afaSortKeyOf(key));
}

// A new asset comes with dispPos -1 because it has no table row yet. The list is recomputed after
// the editor call whether or not anything was changed.
void ClAfaList::openEditor(qint64 index, qint64 dispPos, bool isNew)
{
    openAfaEditor(index, dispPos, isNew, this);
    calcDisp(0);
}

// A negative index means that no asset was created, and no editor opens then.
void ClAfaList::newEntry(QObject *)
{
    const qint64 index = store().newAfa(nullptr, Dict(), true);
    if (index >= 0)
        openEditor(index, -1, true);
}

// The rows are recomputed only when deleteMarkedRecords() reports true; otherwise the table stays
// as it is.
void ClAfaList::deleteEntry(QObject *)
{
    if (deleteMarkedRecords())
        calcDisp(0);
}

void ClAfaList::print(QObject *)
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty()) {
        errorBox(QStringLiteral("|Bitte Datensätze markieren"));
        return;
    }
    OutputState o;
    // When the table cannot be placed, the method ends before a preview is created or changed.
    if (!placeAfaTabelle(o, marked))
        return;
    if (!preview_)
        preview_ = new ClGraphic();
    preview_->setData(o.printData, QStringLiteral("AfA Tabelle"), false, drawGeometryOf(o));
    preview_->showWindow(true);
    preview_->print();
}

} // namespace orv
