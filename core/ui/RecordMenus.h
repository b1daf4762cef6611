#pragma once
// Menus and pop-ups filled from an array of record dictionaries ("Name",
// "Link", optional "Color" and "Deleted"): the firm menu, the group entries
// of the list filters and the record choosers of the editors.

#include "core/record/Value.h"

#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QObject;

namespace orv {

// The item data of every filled item is its tag.
using RecordMenuAction = std::function<void(QAction *)>;

// Keeps the first `first` and the last `trailing` items and puts one item per
// record not flagged "Deleted" between them. Tag: first + array position
// (byPosition) or the record's "Link". The item of selectedLink is ticked;
// the result is its menu index (0 when none).
qsizetype fillRecordMenu(QMenu *menu, qsizetype first, qsizetype trailing, const Array &records,
                         const QString &titleKey, const RecordMenuAction &action, bool byPosition, qint64 selectedLink,
                         QObject *target = nullptr);

// The same for a pop-up button; the item of selectedLink is not selected
// here (selectTag does that), its index is returned.
qsizetype fillRecordCombo(QComboBox *popup, qsizetype first, qsizetype trailing, const Array &records,
                          const QString &titleKey, bool byPosition, qint64 selectedLink);

} // namespace orv
