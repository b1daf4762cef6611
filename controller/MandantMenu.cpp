// The firm menu of the main controller and the owner names a new firm takes.

#include "controller/ClMandant.h"
#include "controller/ClMandantBox.h"
#include "controller/ClOrVi.h"
#include "controller/ControllerState.h"
#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/recordfile/DataLock.h"
#include "core/text/Format.h"
#include "framework/ListFunctions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace orv {

namespace {
// The fixed items at the end of the firm menu (separator, firm list,
// window positions).
constexpr qsizetype kFixedMandantItems = 3;

// A firm's name as a menu shows it: an "&" in it is no shortcut mark.
QString menuText(QString name) { return name.replace(u'&', QLatin1String("&&")); }
} // namespace

void ClOrVi::fillMandantMenu(bool log)
{
    if (functionMenu)
        functionMenu->setTitle(dataLockFd() >= 0 && !g.dataReadOnly && !g.readOnly ? QStringLiteral("Funktionen")
                                                                                   : QStringLiteral("! Nur Lesen !"));
    updateMainTitle();
    if (!mandantMenu)
        return;
    QList<QAction *> items = mandantMenu->actions();
    for (qsizetype i = 0; i + kFixedMandantItems < items.size(); ++i) {
        mandantMenu->removeAction(items[i]);
        delete items[i];
    }
    const Array list = g.mandantList;
    QString title = QStringLiteral("Mandant");
    if (list.count() >= 2)
        title = fmt("<%@>", menuText(dicString(dic4Link(list, g.mandantLink), QStringLiteral("Name"))));
    mandantMenu->setTitle(title);
    QAction *first = mandantMenu->actions().value(0);
    for (qsizetype i = 0; i < list.count(); ++i) {
        const Dict entry = list.at(i).toDict();
        const QString name = dicString(entry, QStringLiteral("Name"));
        auto *item = new QAction(menuText(name), mandantMenu);
        item->setObjectName(QStringLiteral("mandant%1").arg(i));
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(dicLong(entry, reckey::kLink) == g.mandantLink);
        connect(item, &QAction::triggered, this, [this, i] { changeMandant(i); });
        mandantMenu->insertAction(first, item);
        if (log)
            protocolLog("%@", name);
    }
}

void ClOrVi::mandantAnpassen()
{
    if (!MandantWin)
        MandantWin = new ClMandant(mainWindow);
    if (!MandantBox) {
        MandantBox = new ClMandantBox(mainWindow);
        MandantBox->setWindowFlag(Qt::Window);
        MandantBox->mandantWin = MandantWin;
        // The box goes with the main window, after the controller.
        MandantBox->menuChanged = [main = QPointer<ClOrVi>(this)] {
            if (main)
                main->fillMandantMenu(true);
        };
    }
    MandantBox->openMandantBox();
}


} // namespace orv
