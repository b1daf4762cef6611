/*
 * Shows the printers stored under the document root as a list and lets the user open the inks
 * belonging to one of them. The list gains a computed colour column, which is filled from the
 * length of each printer's ink array and can't be edited. A change made in the nested ink list
 * marks this list as changed, and confirming passes that mark on to the documents object.
 */
#include "modules/printjob/ui/ClPramselDruckerBox.h"

#include "core/record/Accessors.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "framework/ui/ListTableModel.h"
#include "modules/printjob/PrintJobKeys.h"
#include "modules/printjob/ui/ClPramselTintenBox.h"

#include <QAbstractItemView>

namespace orv {

namespace {
const QString kFarbenColumn = QStringLiteral("Farben");
}

ClPramselDruckerBox::ClPramselDruckerBox(ClFaktur *documents, QWidget *parent)
    : ClListbox(QStringLiteral("PramselDruckerBox"), parent), documents_(documents)
{
    setWindowTitle(QStringLiteral("Drucker"));
    awakeFromNib();
}

QList<ColumnDef> ClPramselDruckerBox::tableColumns() const
{
    QList<ColumnDef> columns = ClListbox::tableColumns();
    // Position 3 requires the base class to supply at least three columns, since QList doesn't
    // allow inserting beyond its end.
    columns.insert(3, {kFarbenColumn, QStringLiteral("Farben"), true, 90});
    return columns;
}

QStringList ClPramselDruckerBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),           QStringLiteral("Delete"),      QStringLiteral("SetAllActive"),
            QStringLiteral("SetNoneActive"), QStringLiteral("Searchfield"), QStringLiteral("Font"),
            QStringLiteral("Color")};
}

int ClPramselDruckerBox::openDruckerBox()
{
    const Dict root = documents_->baseDic();
    return openListbox(dicArray(root, pj::kDruckerArray), root);
}

QVariant ClPramselDruckerBox::objectValue(const QString &ident, qsizetype row) const
{
    // Counted from the ink array on each request, so nothing is stored under this column's name; a
    // printer with four inks passes 4 to countText.
    if (ident == kFarbenColumn)
        return countText(dicObject(rowRecord(row), pj::kTintenArray).toArray().count(), QStringLiteral("Farbe"),
                         QStringLiteral("Farben"));
    return ClListbox::objectValue(ident, row);
}

bool ClPramselDruckerBox::shouldEditTableColumn(const QString &ident, qsizetype row) const
{
    return ident != kFarbenColumn && ClListbox::shouldEditTableColumn(ident, row);
}

bool ClPramselDruckerBox::editTinten(qsizetype row)
{
    const Dict printer = rowRecord(row);
    if (!printer)
        return false;
    ClPramselTintenBox inks(this);
    const bool changed = inks.openTintenBox(dicArray(printer, pj::kTintenArray), printer, false);
    // Without the mark, ok() wouldn't learn of an edit made only in the inks; the redraw brings
    // the colour count up to date.
    if (changed) {
        setListChanged(true);
        redrawTable();
    }
    return changed;
}

void ClPramselDruckerBox::doubleClick(QObject *sender)
{
    const QModelIndex index = listView()->currentIndex();
    if (!index.isValid())
        return;
    const QString ident = model()->identOf(index.column());
    // These two columns keep the base class's double click; a click in any other column, the
    // colour count included, opens the inks.
    if (ident == QLatin1String("Name") || ident == QLatin1String("Activ")) {
        ClListbox::doubleClick(sender);
        return;
    }
    editTinten(index.row());
}

void ClPramselDruckerBox::ok()
{
    // The flag is read after the base class has confirmed, so a change it records while doing so
    // still counts.
    ClListbox::ok();
    if (listChanged())
        documents_->setListChanged(true);
}

} // namespace orv
