/*
 * Carries out the record actions of a list window on its selected rows. The edit action reads the
 * selection, and either hands the first record to the caller's editor callback or, after a
 * question, passes the marked records one by one to the change callback.
 */
#include "framework/ui/MarkedActions.h"
#include "core/text/CountText.h"

#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/text/Format.h"
#include "framework/ui/ClBase.h"

namespace orv {

QList<Dict> markedRecords(const ClBase &list)
{
    // Rows whose record is empty are left out, so the result can be shorter than the selection.
    QList<Dict> records;
    for (const qsizetype row : list.selectedRows())
        if (const Dict r = list.rowRecord(row))
            records << r;
    return records;
}

bool askYes(const QString &text) { return askBox(text, localized("No"), QString(), localized("Yes")) == 2; }

bool editorMissing(bool present, const QString &editor)
{
    if (present)
        return false;
    errorBox(fmt("|%@ ist in dieser Version noch nicht enthalten.", editor));
    return true;
}

void editMarked(ClBase &list, bool option, const std::function<void(const Dict &record, qint64 dispPos)> &open,
                const std::function<void(const Dict &record)> &markChanged)
{
    const QList<qsizetype> rows = list.selectedRows();
    if (rows.isEmpty())
        return;
    if (!option) {
        open(list.rowRecord(rows.first()), rows.first());
        return;
    }
    if (!askYes(countText(qint64(rows.size()), QStringLiteral("markierten Datensatz"),
                          QStringLiteral("markierte Datensätze")) +
                QStringLiteral(" als geändert markieren?")))
        return;
    for (const Dict &r : markedRecords(list))
        markChanged(r);
}

void selectRecordRow(ClBase &list, const Dict &record)
{
    // The row is looked up only after the recalculation, because positions from before it may no
    // longer fit.
    list.calcDisp(0);
    if (const qsizetype row = list.disp().indexOfIdentical(Value(record)); row >= 0)
        list.markRow(row, false);
}

} // namespace orv
