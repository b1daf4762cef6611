#include "core/ui/PendingInput.h"

#include "core/boxes/UnshownBox.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>

namespace orv {

namespace {

QString columnTitle(const QModelIndex &cell)
{
    const QString title = cell.model()->headerData(cell.column(), Qt::Horizontal).toString();
    return title.isEmpty() ? QString::number(cell.column() + 1) : title;
}

} // namespace

QList<RefusedInput> commitOpenCellEdits(QWidget *window)
{
    // Only the editor the focus is in can hold text nobody committed: one
    // the focus left has committed its text then. The window keeps its
    // focus field while another window is in front.
    QWidget *focus = window ? window->focusWidget() : nullptr;
    for (QWidget *w = focus; w && w != window; w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport)
            continue;
        const QPersistentModelIndex cell = view->indexAt(w->geometry().center());
        QAbstractItemDelegate *delegate = cell.isValid() ? view->itemDelegateForIndex(cell) : nullptr;
        if (!delegate || view->indexWidget(cell) != w)
            return {};
        const QPointer<QWidget> editor = w;
        const auto *line = qobject_cast<QLineEdit *>(w);
        const RefusedInput typed{columnTitle(cell), line ? line->text() : QString(), QString()};
        // The table's own answer to the text: the box Return would have shown.
        takeUnshownBoxText();
        // What Return does: the delegate hands the text to the table, then
        // the editor goes.
        Q_EMIT delegate->commitData(editor);
        const QString reason = takeUnshownBoxText().trimmed().section(u'\n', 0, 0);
        if (editor)
            Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (reason.isEmpty())
            return {};
        return {{typed.field, typed.typed, reason}};
    }
    return {};
}

QString refusedReason(const QList<RefusedInput> &refused)
{
    QStringList parts;
    for (const RefusedInput &r : refused)
        parts << r.field + QStringLiteral(": ") + r.reason;
    return parts.join(QStringLiteral("; "));
}

QStringList withRefusedTexts(QStringList fields, const QList<RefusedInput> &refused)
{
    for (const RefusedInput &r : refused)
        if (!fields.contains(r.line()))
            fields << r.line();
    return fields;
}

} // namespace orv
