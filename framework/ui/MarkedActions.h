#pragma once
// What the record actions of the list windows share: the marked records in
// display order, the question with "Yes" first, the note that an editor is
// not there, the edit action (the editor on the first marked record, or
// with the Option key every marked record marked changed so that the
// network sends it again) and the selection of a new record's row.

#include "core/record/Value.h"

#include <QList>
#include <QString>
#include <functional>

namespace orv {

class ClBase;

// The records of the selected rows, in display order.
QList<Dict> markedRecords(const ClBase &list);

// The question with "Yes" first (the default) and "No" second; true for "Yes".
bool askYes(const QString &text);

// False when the editor is there; else says that it is not (the editor's
// name, as in "Der Artikel-Editor") and answers true.
bool editorMissing(bool present, const QString &editor);

// The edit action: without option the editor opens on the first marked
// record with its display position; with option every marked record is
// marked changed after the question. Nothing happens when none is marked.
void editMarked(ClBase &list, bool option, const std::function<void(const Dict &record, qint64 dispPos)> &open,
                const std::function<void(const Dict &record)> &markChanged);

// Recomputes the display and selects the record's row when it is shown.
void selectRecordRow(ClBase &list, const Dict &record);

} // namespace orv
