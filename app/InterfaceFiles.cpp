#include "app/InterfaceFiles.h"

#include "core/Globals.h"
#include "core/ui/ClApp.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace orv {

namespace {

QObjectList buildAll(ClApp &app)
{
    auto *bar = new QMenuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    QMenu *appMenu = bar->addMenu(g.displayName);
    app.aboutMenuItem = appMenu->addAction(QStringLiteral("Über %1").arg(g.displayName));
    appMenu->addSeparator();
    app.hideMenuItem = appMenu->addAction(QStringLiteral("%1 ausblenden").arg(g.displayName));
    app.quitMenuItem = appMenu->addAction(QStringLiteral("%1 beenden").arg(g.displayName));
    app.quitMenuItem->setShortcut(QKeySequence::Quit);
    app.quitMenuItem->setMenuRole(QAction::QuitRole);
    QObject::connect(app.quitMenuItem, &QAction::triggered, &app, &QApplication::closeAllWindows);
    app.netzwerkMenu = bar->addMenu(QStringLiteral("Netzwerk"));
    app.netzwerkMenuTitle = app.netzwerkMenu->menuAction();
    app.clearSyncMenuItem = app.netzwerkMenu->addAction(QStringLiteral("Abgleichdaten löschen"));
    app.optimizePicMenuItem = appMenu->addAction(QStringLiteral("Bilder optimieren"));
    app.headerContextMenu = new QMenu();
    app.headerContextMenu->setObjectName(QStringLiteral("headerContextMenu"));
    app.menuBar = bar;
    return {bar, app.headerContextMenu};
}

QObjectList buildMain(ClApp &app)
{
    auto *window = new QMainWindow();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(g.displayName);
    if (app.menuBar)
        window->setMenuBar(app.menuBar);
    window->resize(800, 500);
    window->show();
    return {window};
}

} // namespace

void registerInterfaceFiles(ClApp &app)
{
    app.registerNib(QStringLiteral("All"), [&app](QObject *) { return buildAll(app); });
    app.registerNib(QStringLiteral("Listbox"), [](QObject *) { return QObjectList{}; });
    app.registerNib(QStringLiteral("Main"), [&app](QObject *) { return buildMain(app); });
}

} // namespace orv
