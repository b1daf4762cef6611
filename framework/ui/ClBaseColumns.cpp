/*
 * Keeps the list's columns in step between the model, the header view, the settings array and the
 * saved layout. applyColumns() puts the columns into the model first, since the later steps find
 * them there by ident, then applies settings through setColumn() and the saved order and widths
 * through restoreColumnLayout(). manageColumns() and clearColumnColor() change settings and pass
 * them through setColumn() again. The layout is stored apart from the settings, and
 * restoringLayout_ keeps a restore from being saved halfway.
 */
#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/ui/ClApp.h"
#include "core/ui/ColorConvert.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListFunctions.h"
#include "framework/ui/ClColumnBox.h"
#include "framework/ui/ListTableModel.h"

#include <QHeaderView>

#include <algorithm>

namespace orv {

namespace {
using reckey::kDeleted;
using reckey::kColor;
} // namespace

void ClBase::applyColumns()
{
    const QList<ColumnDef> columns = tableColumns();
    model_->setColumns(columns);
    // A column opens at least as wide as its header's title, so no title
    // shows cut before the user narrows it.
    QHeaderView *header = listHeader();
    for (int i = 0; i < columns.size(); ++i) {
        // A hidden section reports a size hint of 0, so it is shown while it is measured and
        // hidden again afterwards. With a defined width of 40 and a title needing 72 the column
        // gets 72; with 120 it keeps 120.
        header->setSectionHidden(i, false);
        header->resizeSection(i, std::max(columns.at(i).width, header->sectionSizeHint(i)));
        header->setSectionHidden(i, !columns.at(i).visible);
    }
    // Column settings; "Link" and "Debug" show only with the Debug switch.
    const Array settings = fillColumnArray();
    for (const char *ident : {"Link", "Debug"}) {
        const Dict entry = columnEntry(settings, QString::fromLatin1(ident));
        // Written on every call, so the Debug switch overrides what the user chose for these two.
        // A list may lack either column.
        if (entry)
            setDicBool(entry, QStringLiteral("Hide"), !g.debug);
    }
    setColumn(settings);
    // Comes after setColumn() because it gives no width to columns that are hidden at that moment.
    restoreColumnLayout();
}

// ---------------------------------------------------------------- columns

Array ClBase::fillColumnArray()
{
    // The header knows what is shown now, so its state replaces the visibility the columns were
    // defined with.
    QList<ColumnDef> columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i)
        columns[i].visible = !listHeader()->isSectionHidden(i);
    // The qualifier is needed: without it the name would find this member function instead of the
    // free one.
    return orv::fillColumnArray(modulName, columns);
}

void ClBase::setColumn(const Array &settings)
{
    // Rebuilt from nothing, so a column whose colour was taken out of the settings loses it here
    // too.
    columnColors_.clear();
    for (const Value &v : settings.items()) {
        const Dict entry = v.toDict();
        if (dicBool(entry, kDeleted))
            continue;
        const QString ident = dicString(entry, QStringLiteral("Ident"));
        const int column = model_->columnOf(ident);
        // Settings may name columns this list does not have; those entries are passed over.
        if (column < 0)
            continue;
        listHeader()->setSectionHidden(column, !columnShown(entry));
        model_->setColumnTitle(ident, dicString(entry, QStringLiteral("Name")));
        // If an ident occurs twice, the first colour stays, while visibility and title follow the
        // last entry.
        if (dicHas(entry, kColor) && !columnColors_.contains(ident))
            columnColors_.insert(ident, toQColor(dicColor(entry, kColor)));
    }
    model_->refreshAll();
}

void ClBase::manageColumns()
{
    const Array settings = fillColumnArray();
    // Created at first use and then shared by all lists through theApp.
    if (!theApp->ColumnBox) {
        theApp->ColumnBox = new ClColumnBox();
        theApp->keepForRun(theApp->ColumnBox);
    }
    theApp->ColumnBox->runModal(settings);
    // The array given to the box is applied once runModal() returns, so changes made in it show up
    // here.
    setColumn(settings);
}

void ClBase::clearColumnColor(bool allSettings)
{
    const Array settings = prefArray(columnArrayKey(modulName));
    if (allSettings) {
        // Only the answer 3 goes on; any other leaves settings and columns as they are.
        if (askBox(QString::fromUtf8(texts::kClearColumns), QString(), QString::fromUtf8(texts::kCancel),
                   QString::fromUtf8(texts::kDelete)) != 3)
            return;
        settings.clear();
        // Back to the window's own columns, as a new list starts.
        const QList<ColumnDef> columns = tableColumns();
        for (int i = 0; i < columns.size(); ++i) {
            const ColumnDef &c = columns.at(i);
            // The same rule as in applyColumns(): "Link" and "Debug" stay hidden without the Debug
            // switch, even if defined as visible.
            const bool hidden =
                !c.visible || ((c.ident == QLatin1String("Link") || c.ident == QLatin1String("Debug")) && !g.debug);
            listHeader()->setSectionHidden(model_->columnOf(c.ident), hidden);
            model_->setColumnTitle(c.ident, c.title);
        }
        // The array is empty by now, so this only drops the column colours and refreshes the
        // model.
        setColumn(settings);
    } else {
        // Takes out the colours alone; names and hidden flags in the entries survive.
        for (const Value &v : settings.items())
            v.toDict().remove(kColor);
        setColumn(settings);
    }
    redrawTable();
}

// ---------------------------------------------------------------- column layout

void ClBase::saveColumnLayout()
{
    // Moving and resizing sections during a restore must not store the half-restored layout over
    // the saved one.
    if (restoringLayout_ || !awake_)
        return;
    const QString key = tableAutosaveName() + QStringLiteral("ColumnLayout");
    const Array old = dicObject(prefs, key).toArray();
    QHeaderView *header = listHeader();
    const Array layout = Array::make();
    // Walks in visual order, so an entry's place in the array is the column's position and needs
    // no field of its own.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString ident = model_->identOf(logical);
        qint64 width = header->sectionSize(logical);
        // The header reports 0 for a hidden section. A column saved at 90 and then hidden is
        // stored with 90 again, taken from the previous layout.
        if (width <= 0) // a hidden column keeps the width it had
            width = dicLong(columnEntry(old, ident), QStringLiteral("Width"));
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Ident"), ident);
        setDicLong(entry, QStringLiteral("Width"), width);
        layout.append(Value(entry));
    }
    setPrefObject(key, Value(layout));
}

void ClBase::restoreColumnLayout()
{
    const Array layout = dicObject(prefs, tableAutosaveName() + QStringLiteral("ColumnLayout")).toArray();
    if (layout.count() == 0)
        return;
    restoringLayout_ = true;
    QHeaderView *header = listHeader();
    int visual = 0;
    for (const Value &v : layout.items()) {
        const int logical = model_->columnOf(dicString(v.toDict(), QStringLiteral("Ident")));
        // A column that no longer exists uses up no position: with A, B, C saved and B gone, A
        // goes to 0 and C to 1.
        if (logical < 0)
            continue;
        // Positions are filled from the left, so columns the layout does not know end up behind
        // the saved ones.
        header->moveSection(header->visualIndex(logical), visual++);
        const qint64 width = dicLong(v.toDict(), QStringLiteral("Width"));
        if (width > 0 && !header->isSectionHidden(logical))
            header->resizeSection(logical, int(width));
    }
    restoringLayout_ = false;
}

} // namespace orv
