/*
 * Supplies the defaults of a read-only list without row dragging: cells can be selected, while
 * edits and drops are refused with false.
 */
#include "framework/ListModelSource.h"

namespace orv {

Qt::ItemFlags ListModelSource::cellFlags(const QString &, qsizetype) const
{
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ListModelSource::setCellData(const QString &, qsizetype, const QVariant &, int) { return false; }

QMimeData *ListModelSource::rowsMimeData(const QList<qsizetype> &) const { return nullptr; }

bool ListModelSource::dropRows(const QMimeData *, qsizetype) { return false; }

} // namespace orv
