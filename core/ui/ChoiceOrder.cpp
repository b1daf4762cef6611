/*
 * Sorts a pop-up's items in place by German order. sortChoices cuts the range at separators and
 * passes each run to sortRun, which copies the rows, sorts the copies and writes them back through
 * the model.
 */
#include "core/ui/ChoiceOrder.h"

#include "core/text/GermanOrder.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QMap>
#include <QSignalBlocker>

#include <algorithm>

namespace orv {

namespace {

// QComboBox marks the separators it inserts with this accessible description.
bool isSeparatorRow(const QAbstractItemModel *m, const QModelIndex &index)
{
    return m->data(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

struct Choice {
    QString text;
    QMap<int, QVariant> roles; // text, data, colour, icon, and the flags a standard model keeps among them
    bool current = false;
};

// Orders rows [from, to) of the pop-up's model, none of them a separator.
void sortRun(QComboBox *popup, int from, int to)
{
    if (to - from < 2)
        return;
    QAbstractItemModel *m = popup->model();
    const int column = popup->modelColumn();
    QList<Choice> run;
    for (int r = from; r < to; ++r) {
        const QModelIndex index = m->index(r, column);
        // All roles are copied before any row is written, because the write-back overwrites rows
        // still needed as sources.
        run.append({index.data().toString(), m->itemData(index), r == popup->currentIndex()});
    }
    std::stable_sort(run.begin(), run.end(),
                     [](const Choice &a, const Choice &b) { return compareGerman(a.text, b.text) < 0; });
    int current = -1;
    for (int r = from; r < to; ++r) {
        const QModelIndex index = m->index(r, column);
        const Choice &c = run.at(r - from);
        // Cleared first, so that a role the new item lacks, such as a colour, does not linger from
        // the row's former item.
        m->clearItemData(index);
        m->setItemData(index, c.roles);
        if (c.current)
            current = r;
    }
    if (current >= 0)
        popup->setCurrentIndex(current);
}

} // namespace

void sortChoices(QComboBox *popup, int first, int end)
{
    if (!popup)
        return;
    // Keeps the pop-up from reporting index changes while rows move, as the user chose nothing
    // new.
    const QSignalBlocker block(popup);
    const QAbstractItemModel *m = popup->model();
    const int last = end < 0 ? popup->count() : std::min(end, popup->count());
    int from = std::max(first, 0);
    // Runs one step past the final row to close the last run: with five rows and a separator at
    // row 2, the runs are [0, 2) and [3, 5).
    for (int r = from; r <= last; ++r) {
        if (r < last && !isSeparatorRow(m, m->index(r, popup->modelColumn())))
            continue;
        sortRun(popup, from, r);
        from = r + 1;
    }
}

} // namespace orv
