/*
 * Edits the program's list of firms in g.mandantList. A new entry is added first and then handed
 * to the add-firm dialog, which fills it in; deleting removes the entry after a question but
 * refuses the firm currently open. Closing with OK tells the owner through menuChanged that the
 * firm menu may need rebuilding.
 */
#include "controller/ClMandantBox.h"

#include "controller/ClMandant.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "framework/RecordStore.h"

namespace orv {

ClMandantBox::ClMandantBox(QWidget *parent) : ClListbox(QStringLiteral("MandantBox"), parent)
{
    setWindowTitle(QStringLiteral("Mandanten"));
    // Called from this constructor's body, where virtual calls already reach the overrides below,
    // such as the columns and toolbar items.
    awakeFromNib();
}

QList<ColumnDef> ClMandantBox::tableColumns() const
{
    return {{QStringLiteral("Name"), QStringLiteral("Mandant"), true, 200},
            {QStringLiteral("Path"), QStringLiteral("Daten-Ordner"), false, 360}};
}

QStringList ClMandantBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClMandantBox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

bool ClMandantBox::openMandantBox() { return openListbox(g.mandantList) != 0; }

void ClMandantBox::newEntry(QObject *)
{
    aktDic = addListEntry(Dict(), true);
    if (!aktDic)
        return;
    if (mandantWin)
        mandantWin->openMandant(aktDic);
    // The rows are recomputed first so that the new entry has a row, which is then selected as the
    // last one.
    calcDisp(0);
    selectLastRow(true);
}

void ClMandantBox::deleteEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const Dict entry = rowRecord(rows.first());
    // Firms are compared by Link, so two entries with the same name are still told apart.
    if (dicLong(entry, reckey::kLink) == g.mandantLink) {
        errorBox(QStringLiteral("Der aktuelle Mandant kann nicht gelöscht werden."));
        return;
    }
    const int answer =
        askBox(fmt("Möchten Sie wirklich den Mandanten \"%@\" aus der Liste löschen?|Der Daten-Ordner bleibt erhalten.",
                   dicString(entry, QStringLiteral("Name"))),
               localized("Nicht löschen"), QString(), QStringLiteral("Löschen"));
    // Only 2, the answer for the third label, deletes; any other answer keeps the entry.
    if (answer != 2)
        return;
    // Only the entry goes; the firm's data folder stays on disk.
    data().removeIdentical(Value(entry));
    // The index by Link may still refer to the removed entry, so it is dropped.
    store()->clearLinkIndex();
    setListChanged(true);
    calcDisp(0);
}

void ClMandantBox::ok()
{
    ClListbox::ok();
    // The callback is optional and runs after the base class has handled OK.
    if (menuChanged)
        menuChanged();
}

} // namespace orv
