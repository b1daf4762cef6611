#include "bookkeeping/ui/ClBookkeepingList.h"

#include "framework/ui/MarkedActions.h"
#include "core/text/Format.h"
#include "framework/ui/EditorFields.h"

#include <QAbstractItemView>

namespace orv {

QList<qint64> ClBookkeepingList::markedIndexes() const
{
    QList<qint64> indexes;
    for (const qsizetype row : selectedRows())
        if (const qint64 i = recordIndexOfRow(row); i >= 0 && i < recordCount())
            indexes << i;
    return indexes;
}

void ClBookkeepingList::editEntry(QObject *)
{
    if (editorfields::optionKeyDown()) {
        markChanged();
        return;
    }
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (const qint64 index = recordIndexOfRow(rows.first()); index >= 0)
        openEditor(index, rows.first(), false);
}

void ClBookkeepingList::doubleClick(QObject *)
{
    const int row = listView()->currentIndex().row();
    if (const qint64 index = recordIndexOfRow(row); index >= 0)
        openEditor(index, row, false);
}

void ClBookkeepingList::markChanged()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askYes(fmt("%ld markierte Datensätze als geändert markieren?", qint64(marked.size()))))
        return;
    setRecordsChanged(marked);
    calcDisp(0);
}

} // namespace orv
