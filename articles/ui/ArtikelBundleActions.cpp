/*
 * Adds bundle and target-stock entries to the article list's context menu and carries them out on
 * the selected rows. The two bundle actions read the selection afresh at each call and do nothing
 * when it is empty. The target-stock choice is kept in the preferences, and the ticks in its
 * submenu are set from there. Each action ends by refreshing the list, since it works on records
 * the list shows.
 */
#include "articles/ui/ArtikelBundleActions.h"

#include "articles/BundleBuilding.h"
#include "articles/TargetStock.h"
#include "articles/ui/ClArtikelWindow.h"
#include "core/boxes/Boxes.h"
#include "core/record/PrefAccessors.h"

#include <QAction>
#include <QMenu>

namespace orv {

namespace {

const QString kSollIntervall = QStringLiteral("SollIntervall");

// The target-stock windows by their "SollIntervall" value.
const char *const kSollTitles[] = {
    "Soll-Bestand manuell",
    "Verkauf der letzten 14 Tage",
    "Verkauf der letzten 30 Tage",
    "Verkauf der letzten 60 Tage",
    "Verkauf der letzten 90 Tage",
    "Monatsdurchschnitt der letzten 90 Tage",
    "Verkauf im gleichen Monat des Vorjahres",
    "Monatsdurchschnitt im gleichen Quartal des Vorjahres",
    "Alle Verkäufe",
};

// Gives the records of the selected rows; a row that yields no record is left out, so the result
// can be shorter than the selection.
QList<Dict> markedArticles(const ClArtikelWindow &list)
{
    QList<Dict> articles;
    for (const qsizetype row : list.selectedRows())
        if (const Dict a = list.rowRecord(row))
            articles << a;
    return articles;
}

} // namespace

ArtikelBundleActions::ArtikelBundleActions(ClArtikelWindow *list) : QObject(list), list_(list)
{
    QMenu *menu = list->contextMenu;
    if (!menu)
        return;
    menu->addSeparator();
    menu->addAction(QStringLiteral("Bundle aus Markierten erstellen"), this, [this] { buildBundle(); })
        ->setObjectName(QStringLiteral("buildBundle"));
    menu->addAction(QStringLiteral("Bundle-Preise neu berechnen …"), this, [this] { calcBundlePrice(); })
        ->setObjectName(QStringLiteral("calcBundlePrice"));
    calcSollMenu = menu->addMenu(QStringLiteral("Soll-Bestand"));
    calcSollMenu->setObjectName(QStringLiteral("calcSollMenu"));
    qint64 tag = 0;
    for (const char *title : kSollTitles) {
        // The lambda copies tag before setData raises it, so both hold the title's index: "Verkauf
        // der letzten 30 Tage" gets 2. That index is what the preference stores, so reordering
        // kSollTitles would change the meaning of saved choices.
        QAction *item = calcSollMenu->addAction(QString::fromUtf8(title), this, [this, tag] { calcSoll(tag); });
        item->setCheckable(true);
        item->setData(tag++);
    }
    checkSollItem();
}

void ArtikelBundleActions::buildBundle()
{
    const QList<Dict> marked = markedArticles(*list_);
    if (marked.isEmpty())
        return;
    const Dict bundle = buildBundleFrom(marked);
    // The display is rebuilt before the editor opens, because the position passed along is looked
    // up in the new display order.
    list_->calcDisp(0);
    if (openEditor)
        openEditor(bundle, list_->disp().indexOfIdentical(Value(bundle)), true, false);
}

void ArtikelBundleActions::calcBundlePrice()
{
    const QList<Dict> marked = markedArticles(*list_);
    if (marked.isEmpty())
        return;
    // "Neu berechnen" is the first button (2), "Abbrechen" the second.
    if (askBox(QStringLiteral("|Wirklich die Preise für alle markierten Bundles neu berechnen?"),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Neu berechnen")) != 2)
        return;
    recalcBundlePrices(marked);
    list_->redrawTable();
}

void ArtikelBundleActions::calcSoll(qint64 tag)
{
    setPrefLong(kSollIntervall, tag);
    // Tag 0 is the manual target stock, so nothing is computed for it.
    if (tag != 0)
        calcSollAuto();
    list_->calcDisp(0);
    checkSollItem();
}

void ArtikelBundleActions::checkSollItem()
{
    const qint64 current = prefLong(kSollIntervall, 0);
    // Qt toggles a checkable item on click and these share no exclusive group, so every tick is
    // set anew; choosing the ticked item again leaves it ticked.
    for (QAction *item : calcSollMenu->actions())
        item->setChecked(item->data().toLongLong() == current);
}

} // namespace orv
