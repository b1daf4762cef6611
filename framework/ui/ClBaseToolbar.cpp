/*
 * Builds the toolbar of a list window and remembers which of its items the user wants to see.
 * iniToolbar describes the items in toolbarItems and has to run before buildToolbar, which makes
 * an action from each description it needs and keeps it in toolbarActions under the same id. From
 * then on showing, hiding and enabling work on those actions. The context menu writes the visible
 * ids to the preference that buildToolbar reads when the bar is made.
 */
#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/FrameworkTexts.h"
#include "framework/ui/ClBaseParts.h"
#include "framework/ui/StandardIcons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace orv {

namespace {
using clbase::loc;
} // namespace

// Needs modulName to be set already: it gives the bar its title and object name, and it is the
// first part of the preference key read below.
void ClBase::buildToolbar()
{
    toolbar = new QToolBar(modulName, this);
    toolbar->setObjectName(modulName.isEmpty() ? QStringLiteral("toolbar") : modulName);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    // Items a list allows but does not show by default are offered here.
    toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(toolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { toolbarChooser()->popup(toolbar->mapToGlobal(p)); });
    const QStringList allowed = toolbarAllowedItemIdentifiers();
    const QStringList defaults = toolbarDefaultItemIdentifiers();
    // Every allowed item is made once: the default ones in their order,
    // the others after them, hidden until the user shows them.
    QStringList order = defaults;
    // Spaces are taken from the default order alone. They get no entry in toolbarActions, so
    // showToolbarItems could not hide one that was added here at the end.
    for (const QString &id : allowed)
        if (!order.contains(id) && id != QLatin1String("Space") && id != QLatin1String("FlexibleSpace"))
            order << id;
    for (const QString &id : std::as_const(order)) {
        if (!allowed.contains(id))
            continue;
        if (id == QLatin1String("FlexibleSpace")) {
            auto *spacer = new QWidget(toolbar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar->addWidget(spacer);
            continue;
        }
        if (id == QLatin1String("Space")) {
            toolbar->addSeparator();
            continue;
        }
        // An id without a description from iniToolbar is passed over and gets no button.
        if (!toolbarItems.contains(id))
            continue;
        // This is a copy: the other tool tip for Print goes to the button, and the description in
        // toolbarItems stays as it was.
        ToolbarItem item = toolbarItems.value(id);
        if (id == QLatin1String("Print"))
            item.toolTip = QString::fromUtf8(texts::kPrintList);
        toolbarActions.insert(id, addToolbarItem(toolbar, item));
    }
    // Views not in the toolbar stay out of sight.
    for (QWidget *w : {static_cast<QWidget *>(searchField), static_cast<QWidget *>(filterPopup),
                       static_cast<QWidget *>(funktionPopup)})
        if (w->parent() == this)
            w->hide();
    QStringList shown = defaults;
    const Value stored = dicObject(prefs, modulName + QStringLiteral("ToolbarItems"));
    // A stored array replaces the defaults as a whole, even when it is empty, and then every item
    // is hidden. With "New" and "Edit" stored, just these two are shown. Without a stored array
    // the defaults hold.
    if (stored.kind() == Value::Kind::Array) {
        shown.clear();
        for (const Value &v : stored.toArray().items())
            shown << v.toString();
    }
    addToolBar(toolbar);
    showToolbarItems(shown);
}

void ClBase::showToolbarItems(const QStringList &shown)
{
    // The loop runs over the actions that exist, so a stored id that no longer has one does no
    // harm. The order of the ids in the list has no effect on the places in the bar.
    for (auto it = toolbarActions.cbegin(); it != toolbarActions.cend(); ++it)
        it.value()->setVisible(shown.contains(it.key()));
    validateToolbarItems();
}

QMenu *ClBase::toolbarChooser()
{
    if (!toolbarChooser_) {
        toolbarChooser_ = new QMenu(this);
        toolbarChooser_->setObjectName(QStringLiteral("toolbarChooser"));
    }
    // The menu object is kept and filled anew on each call, so that the check marks show the
    // visibility as it is now. Clearing deletes the old entries and their connections with them.
    toolbarChooser_->clear();
    for (auto it = toolbarActions.cbegin(); it != toolbarActions.cend(); ++it) {
        const QString id = it.key();
        QAction *a = toolbarChooser_->addAction(toolbarItems.value(id).label);
        a->setObjectName(id);
        a->setCheckable(true);
        // Set before toggled is connected; the other way round, filling the menu would already
        // write the preference.
        a->setChecked(it.value()->isVisible());
        connect(a, &QAction::toggled, this, [this, id](bool on) {
            toolbarActions.value(id)->setVisible(on);
            const Array stored = Array::make();
            // The whole set of visible ids is stored after each toggle, not just the one changed,
            // because buildToolbar takes the array as the complete choice.
            for (auto i = toolbarActions.cbegin(); i != toolbarActions.cend(); ++i)
                if (i.value()->isVisible())
                    stored.append(Value(i.key()));
            setPrefObject(modulName + QStringLiteral("ToolbarItems"), Value(stored));
            validateToolbarItems();
        });
    }
    return toolbarChooser_;
}

// An item brings either a ready view or a function to call, and the other argument is nullptr. The
// two popups and the search field are handed over as they are at this moment, so they must have
// been created before this runs.
void ClBase::iniToolbar()
{
    toolbarItems.clear();
    toolbarItem(toolbarItems, QStringLiteral("New"), loc("New"),
                loc("New Entry (also with Help/Insert key or Ctrl + N"),
                themeOrStandardIcon("list-add", QStyle::SP_FileIcon), nullptr, [this] { newEntry(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("Edit"), loc("Edit"), loc("Edit marked Entry (also with Return key)"),
                themeOrStandardIcon("document-edit", QStyle::SP_FileDialogContentsView), nullptr,
                [this] { editEntry(nullptr); });
    // Described here but not among the default identifiers below: buildToolbar makes a button for
    // it where toolbarAllowedItemIdentifiers names it.
    toolbarItem(toolbarItems, QStringLiteral("Duplicate"), loc("Duplicate"), loc("Duplicate marked Entry"),
                themeOrStandardIcon("edit-copy", QStyle::SP_FileLinkIcon), nullptr, [this] { duplizieren(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("Delete"), loc("Delete"),
                loc("Delete marked Entry (also with Delete key or ⌘⌫)"),
                themeOrStandardIcon("edit-delete", QStyle::SP_TrashIcon), nullptr, [this] { deleteEntry(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("FilterPopup"), loc("Filter"), loc("Filter the list"), QIcon(),
                filterPopup, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("ActionMenu"), loc("Action"), loc("More Functions"), QIcon(),
                funktionPopup, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("Searchfield"), loc("Search"), loc("Filter the list"), QIcon(),
                searchField, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("Color"), QStringLiteral("Farbe"), QStringLiteral("Farbe einstellen"),
                themeOrStandardIcon("color-management", QStyle::SP_DesktopIcon), nullptr, [this] { colorPanel(); });
    toolbarItem(toolbarItems, QStringLiteral("Font"), QStringLiteral("Schrift"), QStringLiteral("Schrift einstellen"),
                themeOrStandardIcon("preferences-desktop-font", QStyle::SP_FileDialogListView), nullptr,
                [this] { fontPanel(); });
    toolbarItem(toolbarItems, QStringLiteral("Print"), QStringLiteral("Drucken"), QStringLiteral("Drucken"),
                themeOrStandardIcon("document-print", QStyle::SP_DialogSaveButton), nullptr,
                [this] { print(nullptr); });
}

// The order here is the order in the bar, from left to right.
QStringList ClBase::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),       QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("ActionMenu"), QStringLiteral("Searchfield"),
            QStringLiteral("Font"),        QStringLiteral("Color"),      QStringLiteral("Print")};
}

QStringList ClBase::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

void ClBase::validateToolbarItems()
{
    // One selected row is enough. An id in selectionToolbarItems that has no action in this list
    // is skipped below.
    const bool any = listView()->selectionModel()->hasSelection();
    for (const QString &id : std::as_const(selectionToolbarItems))
        if (QAction *a = toolbarActions.value(id))
            a->setEnabled(any);
}

void ClBase::setToolbarFilterColumns(const QList<qint64> &hiddenTags)
{
    auto *view = qobject_cast<QListView *>(filterPopup->view());
    for (int i = 0; i < filterPopup->count(); ++i) {
        // Entries are matched by the tag in their item data, not by position. Rows whose tag is
        // not given are shown again, so each call replaces the choice of the one before. A hidden
        // entry stays in the combo box, and the indexes of the others do not move.
        const bool hidden = hiddenTags.contains(filterPopup->itemData(i).toLongLong());
        if (view)
            view->setRowHidden(i, hidden);
    }
}

} // namespace orv
