/*
 * Takes a table setting through a round trip. editSetting turns the stored value into rows and
 * runs the list on them; while it is open, newEntry adds rows and ok checks them. Only a list that
 * ends with 0 has its data turned back into the stored value.
 */
#include "controller/ClPrefTableBox.h"

#include "core/boxes/Boxes.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ListTableModel.h"

#include <QAbstractItemView>
#include <QApplication>

namespace orv {

ClPrefTableBox::ClPrefTableBox(const PrefTable &table, QWidget *parent)
    : ClListbox(QString::fromLatin1(table.key), parent), table_(table)
{
    setWindowTitle(QString::fromUtf8(table.title));
    awakeFromNib();
}

QList<ColumnDef> ClPrefTableBox::tableColumns() const { return table_.columns; }

void ClPrefTableBox::newEntry(QObject *)
{
    aktDic = addListEntry(Dict(), true);
    if (!aktDic)
        return;
    calcDisp(0);
    selectLastRow(false);
    // The new row's first cell is open for typing.
    const qsizetype last = numberOfRows() - 1;
    // The position comes from the model by the column's ident; when it is negative no cell is
    // opened.
    const int first = model()->columnOf(table_.columns.first().ident);
    if (last >= 0 && first >= 0)
        listView()->edit(model()->index(int(last), first));
}

void ClPrefTableBox::ok()
{
    // Ends an edit in progress, so that its text is checked too.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // An empty text means the rows can be stored; otherwise the base class's ok is not reached.
    const QString problem = prefTableProblem(table_, data());
    if (!problem.isEmpty()) {
        errorBox(problem);
        return;
    }
    ClListbox::ok();
}

bool ClPrefTableBox::editSetting()
{
    const QString key = QString::fromLatin1(table_.key);
    rows_ = prefTableRows(table_, prefObject(key, Value()));
    if (openListbox(rows_) != 0)
        return false;
    setPrefValueOrRemove(key, prefTableValue(table_, data()));
    return true;
}

} // namespace orv
