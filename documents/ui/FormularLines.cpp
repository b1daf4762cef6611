// The document window's work on the lines through their rows: whole lines
// selected, edited, deleted, checked for stock, re-priced, given another
// article, moved into and out of stock, ordered from their suppliers, and
// the members of a bundle line. Every change rebuilds the rows and marks
// the document changed, so the next save writes it as shown.

#include "articles/ArtikelRecord.h"
#include "articles/ui/ClBundleListbox.h"
#include "bookkeeping/FakturBooking.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineOperations.h"
#include "documents/LineStock.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FormularRowModel.h"

#include <QItemSelection>
#include <QListView>
#include <QMenu>
#include <set>

namespace orv {

namespace {

// The object name given here is the key by which validateLineMenu finds the entry, so a name must
// be changed in both places. Passing target as the context ends the connection when target is
// destroyed.
QAction *lineAction(QMenu *menu, const QString &title, const QString &name, QObject *target,
                    const std::function<void()> &slot)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, target, slot);
    return action;
}

} // namespace

// Needs view_ to exist already, because the delete shortcut and the context menu both hang on it.
// The one menu serves as a submenu of actionMenu and as the context menu of the rows.
void ClFormular::buildLineMenu(QMenu *actionMenu)
{
    lineMenu = new QMenu(QStringLiteral("Zeilen"), this);
    lineMenu->setObjectName(QStringLiteral("lineMenu"));
    lineAction(lineMenu, QStringLiteral("Zeile bearbeiten …"), QStringLiteral("editEntry"), this,
               [this] { editEntry(); });
    QAction *remove = lineAction(lineMenu, QStringLiteral("Zeilen löschen"), QStringLiteral("deleteEntry"), this,
                                 [this] { deleteEntry(); });
    remove->setShortcut(QKeySequence::Delete);
    // With the widget context and the action added to the view, Delete acts only while the list
    // has the focus, so the key stays free for text fields elsewhere in the window.
    remove->setShortcutContext(Qt::WidgetShortcut);
    view_->addAction(remove);
    lineMenu->addSeparator();
    lineAction(lineMenu, QStringLiteral("Lieferbarkeit prüfen"), QStringLiteral("lieferbarkeit"), this,
               [this] { lieferbarkeit(); });
    lineAction(lineMenu, QStringLiteral("Preise aktualisieren …"), QStringLiteral("recalcPrice"), this,
               [this] { recalcPrice(); });
    lineAction(lineMenu, QStringLiteral("Artikel ersetzen …"), QStringLiteral("artikelErsetzen"), this,
               [this] { artikelErsetzen(); });
    lineMenu->addSeparator();
    lineAction(lineMenu, QStringLiteral("Vom Lagerbestand abziehen"), QStringLiteral("subLager"), this,
               [this] { subLager(); });
    lineAction(lineMenu, QStringLiteral("Zum Lagerbestand hinzufügen"), QStringLiteral("addLager"), this,
               [this] { addLager(); });
    lineAction(lineMenu, QStringLiteral("Bestellungen erzeugen"), QStringLiteral("erzeugeBestellungen"), this,
               [this] { erzeugeBestellungen(); });
    lineMenu->addSeparator();
    lineAction(lineMenu, QStringLiteral("Voucher mailen"), QStringLiteral("voucherMail"), this,
               [this] { voucherMail(); });
    lineAction(lineMenu, QStringLiteral("Voucher drucken"), QStringLiteral("voucherPrint"), this,
               [this] { voucherPrint(); });
    // Selection and status can change between two openings, so the entries are enabled anew each
    // time, for the submenu and the context menu alike.
    connect(lineMenu, &QMenu::aboutToShow, this, [this] { validateLineMenu(); });
    actionMenu->addSeparator();
    actionMenu->addMenu(lineMenu);
    // Qt sends this signal only under the CustomContextMenu policy. For a scrolling view the point
    // is in viewport coordinates, hence the mapping through viewport().
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { lineMenu->popup(view_->viewport()->mapToGlobal(at)); });
}

// Entries named in neither branch keep their state: the price update and the two stock moves work
// on the whole document and need no selection.
void ClFormular::validateLineMenu()
{
    const bool selected = !selectedLines().isEmpty();
    for (QAction *action : lineMenu->actions()) {
        const QString name = action->objectName();
        // Statuses are compared by their order: each value up to and including kLetzteMahnung
        // allows the check, whatever is selected.
        if (name == QStringLiteral("lieferbarkeit"))
            action->setEnabled(fakt().fStatus() <= kLetzteMahnung);
        else if (name == QStringLiteral("editEntry") || name == QStringLiteral("deleteEntry") ||
                 name == QStringLiteral("erzeugeBestellungen") || name == QStringLiteral("artikelErsetzen") ||
                 name == QStringLiteral("voucherMail") || name == QStringLiteral("voucherPrint"))
            action->setEnabled(selected);
    }
}

// ---------------------------------------------------------------- selection

int ClFormular::firstRowOfLine(qint64 line) const
{
    // The kind is tested as well as the number, so a row outside the lines cannot match by its
    // objectIndex alone. The result is -1 when the line has no row.
    const PrintData &rows = printData();
    for (int r = 0; r < rows.size(); ++r)
        if (isLineRow(rows[r]) && rows[r].objectIndex == line)
            return r;
    return -1;
}

qint64 ClFormular::neighbourLine(qint64 line, bool forward) const
{
    const PrintData &rows = printData();
    const int from = firstRowOfLine(line);
    if (from < 0)
        return -1;
    // Forward up to the row before the last, backward to the first.
    for (int r = forward ? from + 1 : from - 1; forward ? r < rows.size() - 1 : r >= 0; forward ? ++r : --r)
        if (rows[r].kind == u'>' && rows[r].objectIndex != line)
            return rows[r].objectIndex;
    return -1;
}

// Selects the line's first row only and lets markBundleText widen that to the whole line. An
// unknown line leaves the selection empty.
void ClFormular::markLine(qint64 line)
{
    view_->clearSelection();
    const int first = firstRowOfLine(line);
    if (first < 0)
        return;
    view_->selectionModel()->select(model_->index(first), QItemSelectionModel::Select);
    markBundleText(-1);
    view_->scrollTo(model_->index(first));
}

// Makes the selection cover whole lines: a selected line row brings in the other rows of its line,
// and a selected row of another kind is dropped. If only is 0 or more, just that row is examined
// and the other selected rows stay as they are. A second run finds nothing left to change.
void ClFormular::markBundleText(int only)
{
    QItemSelectionModel *selection = view_->selectionModel();
    const PrintData &rows = printData();
    std::set<qint64> lines;
    QItemSelection off;
    for (int r = 0; r < rows.size(); ++r) {
        if ((only >= 0 && r != only) || !selection->isRowSelected(r))
            continue;
        if (isLineRow(rows[r]))
            lines.insert(rows[r].objectIndex);
        else
            off.select(model_->index(r), model_->index(r));
    }
    // Both changes are collected first and applied after the loops, because selecting while
    // looping would alter what isRowSelected answers for later rows.
    QItemSelection on;
    for (int r = 0; r < rows.size(); ++r)
        if (isLineRow(rows[r]) && lines.count(rows[r].objectIndex) && !selection->isRowSelected(r))
            on.select(model_->index(r), model_->index(r));
    selection->select(off, QItemSelectionModel::Deselect);
    selection->select(on, QItemSelectionModel::Select);
}

QList<qint64> ClFormular::selectedLines() const
{
    QList<int> selectedRows;
    for (const QModelIndex &index : view_->selectionModel()->selectedRows())
        selectedRows << index.row();
    std::sort(selectedRows.begin(), selectedRows.end());
    QList<qint64> lines;
    for (const int r : selectedRows) {
        const RowRecord *row = model_->row(r);
        if (row && isLineRow(*row) && row->objectIndex >= 0 && !lines.contains(row->objectIndex))
            lines << row->objectIndex;
    }
    return lines;
}

// ---------------------------------------------------------------- actions

void ClFormular::editEntry()
{
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The selection lists its rows in no guaranteed order, so the topmost one is searched for.
    int first = rows.first().row();
    for (const QModelIndex &index : rows)
        first = std::min(first, index.row());
    editRow(first, 0);
}

void ClFormular::deleteEntry()
{
    // The guard must be created before the edit and outlive redraw(): its destructor compares the
    // sums at the end of the method and may undo the change. After an early return the sums are
    // equal and it stays silent.
    const IssuedTotalsGuard issued = keepIssuedTotals();
    const QList<qint64> lines = selectedLines();
    // The Delete key can arrive without the menu having been opened, so an empty selection is
    // caught here too.
    if (lines.isEmpty() || !askDelete(lines.size()))
        return;
    // The indexes go over in one call, because removing lines one by one would shift the positions
    // of those behind.
    store_->removeLines(f_pos_, lines);
    view_->clearSelection();
    markChanged();
    redraw();
}

void ClFormular::lieferbarkeit()
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    const qint64 missing =
        store_->updateLinesStock(f_pos_, dicArray(faktDic_, line::kLines), 100, kStockDeliverability, 0);
    // The document counts as changed even when nothing is missing, since the check works on the
    // lines themselves.
    markChanged();
    redraw();
    errorBox(missing == 0 ? QStringLiteral("|Alle Artikel sind lieferbar.")
                          : fmt("|%@ nicht lieferbar; das Formular führt sie als „entfällt“.",
                                countText(missing, QStringLiteral("Position ist"), QStringLiteral("Positionen sind"))));
}

void ClFormular::recalcPrice()
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    // The answer counts only the buttons that have a text: with the middle one empty, "Ja" is 2.
    // Anything else leaves the prices alone.
    if (askBox(QStringLiteral("Preise durch aktuelle Beträge aus den Stammdaten ersetzen?"),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ja")) != 2)
        return;
    recalcLinePrices(*store_, f_pos_);
    markChanged();
    redraw();
}

void ClFormular::artikelErsetzen()
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    const Array lines = dicArray(faktDic_, line::kLines);
    // The article comes from another window through a hook; without the hook, or with nothing
    // marked there, chosen is empty.
    const Dict chosen = formularHooks().markedArticle ? formularHooks().markedArticle() : Dict();
    for (const qint64 index : selectedLines()) {
        if (!chosen) {
            errorBox(QStringLiteral("Es ist kein Artikel in den Stammdaten markiert"));
            continue;
        }
        const Dict l = lines.at(index).toDict();
        // All three buttons have a text here, so 1 cancels, 2 replaces the article but keeps the
        // line's text, and 3 replaces the text too.
        const int answer = askBox(
            fmt("\"%@\" durch \"%@\" ersetzen?", dicString(l, line::kBezeich), dicString(chosen, artkey::kBezeich)),
            QStringLiteral("Abbrechen"), QStringLiteral("Text behalten"), QStringLiteral("Ersetzen"));
        if (answer == 1)
            return;
        replaceLineArticle(l, chosen, answer == 3);
        markChanged();
        redraw();
        return;
    }
}

void ClFormular::subLager()
{
    // On false the method ends without marking the document changed or rebuilding the rows.
    if (!subtractDocumentStock(*store_, f_pos_))
        return;
    markChanged();
    redraw();
}

void ClFormular::addLager()
{
    if (!addDocumentStock(*store_, f_pos_))
        return;
    // A purchase order goes into the books at once when the firm wants it.
    if (fakt().fStatus() == kBestellung && prefLong(QStringLiteral("SofortBuchen"), 0) == 1) {
        // The kGebucht flag picks the booking: a document not yet booked is booked itself, one
        // already booked gets a payment booking instead.
        if (!fakt().flag(kGebucht))
            bookFaktur(*store_, f_pos_, false);
        else
            bookZahlung(*store_, f_pos_, false);
    }
    markChanged();
    store_->recalcOrderedQuantities(true);
    redraw();
    errorBox(QStringLiteral("|Die Mengen des Formulars sind zum Lagerbestand hinzugefügt."));
}

void ClFormular::erzeugeBestellungen()
{
    const QList<qint64> lines = selectedLines();
    if (lines.isEmpty())
        return;
    // With this preference the lines go into a single order built here; otherwise the store makes
    // the orders and may return several, or none.
    if (prefBool(QStringLiteral("VostekModul"), false)) {
        purchaseOrdersVostek(lines);
        return;
    }
    const Array all = dicArray(faktDic_, line::kLines);
    const Array chosen = Array::make();
    for (const qint64 index : lines)
        chosen.append(all.at(index));
    const QList<qint64> made = store_->purchaseOrdersFromLines(f_pos_, chosen);
    for (const qint64 order : made)
        if (formularHooks().openFaktur)
            formularHooks().openFaktur(order);
    if (made.isEmpty())
        return;
    // The new documents take their places at the next timer step; every
    // open window then follows its own document.
    store_->sortDelay = 1;
    if (fakturOutputHooks().redrawList)
        fakturOutputHooks().redrawList();
}

void ClFormular::purchaseOrdersVostek(const QList<qint64> &lines)
{
    // The order's remark cites this document's number, so a document still numbered 0 cannot be
    // ordered from.
    if (fakt().fFakt_nr() == 0) {
        errorBox(QStringLiteral("||Formular hat noch keine Faktur-Nr."));
        return;
    }
    const Array all = dicArray(faktDic_, line::kLines);
    // The first selected line decides the supplier for the whole order; the suppliers of the other
    // lines are not looked at.
    const Dict firstLine = all.at(lines.first()).toDict();
    const Dict article =
        store_->articles.article(dicLong(firstLine, line::kArtklLink), dicString(firstLine, line::kBezeich));
    const Dict supplier =
        article
            ? faktcontacts::persDicForLink(getLiefLong(article, dicLong(firstLine, line::kLiefPos), artkey::kLiefLink))
            : Dict();
    // Asked before the order is made, so no order without supplier is left behind.
    if (!supplier) {
        errorBox(fmt("Artikel||%@||hat keinen Lieferanten!", dicString(firstLine, line::kBezeich)));
        return;
    }
    const QString number = store_->faktNrText(f_pos_);
    const qint64 order = store_->newFaktur(nullptr, Dict(), true);
    if (order < 0)
        return;
    const Dict orderDic = store_->faktDic(order);
    setDicStr(orderDic, faktkey::kRemark, fmt("Auftrag Nr. %@", number));
    const Array copies = Array::make();
    // Deep copies keep the two documents apart: with shared dictionaries, editing a line of the
    // order would also change the line here.
    for (const qint64 index : lines)
        copies.append(Value(deepCopyDictionary(all.at(index).toDict())));
    orderDic.insert(line::kLines, Value(copies));
    store_->fillFakturFromPerson(order, supplier, kBestellung, false);
    store_->markFakturChanged(orderDic);
    if (formularHooks().openFaktur)
        formularHooks().openFaktur(order);
    store_->sortDelay = 1;
    if (fakturOutputHooks().redrawList)
        fakturOutputHooks().redrawList();
}

void ClFormular::editFormBundleMember(int row)
{
    const RowRecord *r = model_->row(row);
    if (!r || r->objectIndex < 0)
        return;
    const Dict l = dicArray(faktDic_, line::kLines).at(r->objectIndex).toDict();
    if (!l)
        return;
    // Such a line is edited through the calculation hook instead of the bundle box, and the rows
    // are rebuilt only if the hook reports a change.
    if (opensKalkulation(l)) {
        if (formularHooks().openKalkulation(f_pos_, r->objectIndex))
            redraw();
        return;
    }
    // The box works on the array held by the line itself. A line without members gets an empty
    // array first, which is taken out again below if it is still empty, also after a cancel.
    Array members = dicObject(l, line::kBundle).toArray();
    if (!members) {
        members = Array::make();
        l.insert(line::kBundle, Value(members));
    }
    const bool scaled = prefBool(QStringLiteral("PramselModul"), false);
    // The old sum has to be taken before the box opens, because the members are edited in place
    // and it could not be worked out afterwards. Without the preference, applyBundleSums receives
    // no old sum.
    const std::optional<Amount> oldSale =
        scaled ? std::optional<Amount>(bundleSaleSum(*store_, f_pos_, l)) : std::nullopt;
    ClBundleListbox box(this);
    const bool changed = box.openBundleBox(members, 0, fakt().flag(kNetto), l, false);
    if (members.count() == 0)
        l.remove(line::kBundle);
    if (!changed)
        return;
    if (prefBool(QStringLiteral("BundleCalcPrice"), false))
        applyBundleSums(*store_, f_pos_, l, oldSale);
    markChanged();
    redraw();
}

} // namespace orv
