// The main window: on Linux the menu bar needs a window, so the main
// controller's window carries the menu bar, a toolbar with the actions
// that open the main record windows (the same actions as the window menu),
// the open firm's name in its title, the frame of the last run, and as its
// content the start page (controller/StartPage.h).

#include "controller/ClOrVi.h"
#include "controller/StartPage.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/TradeModules.h"
#include "framework/ListFunctions.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <functional>

namespace orv {

namespace {

const QString kFrameKey = QStringLiteral("MainWindowFrame");

// Keeps the main window's frame in the machine-wide settings, which every
// save and quit writes.
class FrameKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !g.userDefDic.isNull()) {
            const auto *w = static_cast<QWidget *>(watched);
            if (w->isVisible())
                setDicStr(g.userDefDic, kFrameKey, QString::fromLatin1(w->saveGeometry().toBase64()));
        }
        return QObject::eventFilter(watched, event);
    }
};

// Closing the main window takes the menu bar with it: the user's close
// becomes the quit (with its questions) instead; the quit itself and a
// firm switch close the window as usual.
class CloseToQuit : public QObject {
public:
    CloseToQuit(QObject *parent, std::function<bool()> quit) : QObject(parent), quit_(std::move(quit)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && quit_()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> quit_; // true when the close was turned into a quit request
};

QMenu *menuTitled(QMenuBar *bar, const QString &title)
{
    for (QAction *a : bar->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

QAction *addItem(QMenu *menu, const QString &title, const QString &name, ClOrVi *target, void (ClOrVi::*slot)())
{
    QAction *item = menu->addAction(title);
    item->setObjectName(name);
    QObject::connect(item, &QAction::triggered, target, slot);
    return item;
}

} // namespace

void ClOrVi::setupMainWindow(QMainWindow *w, QMenuBar *bar)
{
    mainWindow = w;
    menuBar = bar;
    w->installEventFilter(new FrameKeeper(w));
    w->installEventFilter(new CloseToQuit(w, [this] {
        if (inQuit_ || switching_ || starting_ || !g.running)
            return false;
        QTimer::singleShot(0, this, &ClOrVi::quitByUser);
        return true;
    }));
    if (!bar)
        return;
    w->setMenuBar(bar);

    // The record windows, in the window menu and (the main ones) in the toolbar.
    QMenu *windows = menuTitled(bar, QStringLiteral("Fenster"));
    if (!windows)
        windows = bar->addMenu(QStringLiteral("Fenster"));
    windows->addSeparator();
    QAction *personen = addItem(windows, QStringLiteral("Personen/Firmen"), QStringLiteral("openPersonen"), this,
                                &ClOrVi::openPersonWindow);
    personen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    QAction *artikel =
        addItem(windows, QStringLiteral("Artikel"), QStringLiteral("openArtikel"), this, &ClOrVi::openArtikelWindow);
    artikel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    QAction *faktur = addItem(windows, QStringLiteral("Fakturierung"), QStringLiteral("openFakturierung"), this,
                              &ClOrVi::openFakturWindow);
    faktur->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    QAction *buchung = addItem(windows, QStringLiteral("Buchungen"), QStringLiteral("openBuchungen"), this,
                               &ClOrVi::openBuchungWindow);
    buchung->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_4));
    addItem(windows, QStringLiteral("Automatische Buchungen"), QStringLiteral("openRegel"), this,
            &ClOrVi::openRegelWindow);
    QAction *konten =
        addItem(windows, QStringLiteral("Konten"), QStringLiteral("openKonten"), this, &ClOrVi::openKontoWindow);
    addItem(windows, QStringLiteral("Kontengruppen/Gewinn"), QStringLiteral("openProfit"), this,
            &ClOrVi::openProfitWindow);
    addItem(windows, QStringLiteral("AfA"), QStringLiteral("openAfa"), this, &ClOrVi::openAfaWindow);
    setTradeModule(addItem(windows, QStringLiteral("Pexo"), QStringLiteral("openPexo"), this, &ClOrVi::openPexoWindow),
                   "RadhandelModul");
    addItem(windows, QStringLiteral("Vorderstes Formular"), QStringLiteral("topFormular"), this,
            &ClOrVi::topFormularWindow);
    followTradeModules(windows);
    // The windows registered with a menu title before the menu was there.
    for (const auto &[name, title] : std::as_const(windowMenuTitles_))
        addWindowMenuItem(name, title);

    // The firm menu: the firms (filled at every firm start), then its three fixed items.
    mandantMenu = new QMenu(QStringLiteral("Mandant"), bar);
    mandantMenu->setObjectName(QStringLiteral("mandantMenu"));
    mandantMenu->addSeparator();
    addItem(mandantMenu, QStringLiteral("Mandanten bearbeiten …"), QStringLiteral("mandantAnpassen"), this,
            &ClOrVi::mandantAnpassen);
    QAction *positions = mandantMenu->addAction(QStringLiteral("Fensterpositionen merken"));
    positions->setObjectName(QStringLiteral("saveWindowPositions"));
    connect(positions, &QAction::triggered, this, [this] { saveWindowPositions(0); });

    functionMenu = new QMenu(QStringLiteral("Funktionen"), bar);
    functionMenu->setObjectName(QStringLiteral("functionMenu"));
    newFormularMenuItem = addItem(functionMenu, QStringLiteral("Neues Angebot, Rechnung, ..."),
                                  QStringLiteral("neuesFormular"), this, &ClOrVi::neuesFormular);
    addItem(functionMenu, QStringLiteral("Neuer Brief"), QStringLiteral("neuerBrief"), this, &ClOrVi::neuerBrief);
    functionMenu->addSeparator();
    addItem(functionMenu, QStringLiteral("Aufträge importieren …"), QStringLiteral("importAuftrag"), this,
            &ClOrVi::importAuftrag);
    importStratoMenuItem = addItem(functionMenu, QStringLiteral("Strato Bestellungen importieren …"),
                                   QStringLiteral("importStrato"), this, &ClOrVi::importStrato);
    importAmazonMenuItem = addItem(functionMenu, QStringLiteral("Amazon importieren …"),
                                   QStringLiteral("importQuandeltAmazon"), this, &ClOrVi::importQuandeltAmazon);
    functionMenu->addSeparator();
    tagesjournalMenuItem = addItem(functionMenu, QStringLiteral("Tagesjournal"), QStringLiteral("tagesjournal"), this,
                                   &ClOrVi::tagesjournal);
    addItem(functionMenu, QStringLiteral("Scanner …"), QStringLiteral("openScanner"), this, &ClOrVi::openScanner);
    addItem(functionMenu, QStringLiteral("Einstellungen …"), QStringLiteral("preferences"), this, &ClOrVi::preferences);
    functionMenu->addSeparator();
    addItem(functionMenu, QStringLiteral("Daten an den Support mailen …"), QStringLiteral("sendEmailWithFiles"), this,
            &ClOrVi::sendEmailWithFiles);

    // The firm menu follows "Datei" and "Bearbeiten", the functions follow it.
    const QList<QAction *> top = bar->actions();
    QAction *before = nullptr;
    for (qsizetype i = 0; i < top.size(); ++i)
        if (top.at(i)->menu() && top.at(i)->text() == QStringLiteral("Bearbeiten"))
            before = top.value(i + 1);
    bar->insertMenu(before, mandantMenu);
    bar->insertMenu(before, functionMenu);

    if (theApp && theApp->optimizePicMenuItem) {
        functionMenu->insertAction(functionMenu->findChild<QAction *>(QStringLiteral("preferences")),
                                   theApp->optimizePicMenuItem);
        connect(theApp->optimizePicMenuItem, &QAction::triggered, this, &ClOrVi::optimizePics);
    }

    mainToolbar = w->addToolBar(QStringLiteral("Fenster"));
    mainToolbar->setObjectName(QStringLiteral("mainToolbar"));
    mainToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {personen, artikel, faktur, buchung, konten})
        mainToolbar->addAction(a);
    startPage = new StartPage(windows, w);
    w->setCentralWidget(startPage);
    // The menu bar lives in the main window, but its keys work from every
    // window of the program.
    std::function<void(const QList<QAction *> &)> appWide = [&appWide](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            // The edit items only show the keys the focused field handles itself.
            if (!a->shortcut().isEmpty() && !a->property("fieldKey").toBool())
                a->setShortcutContext(Qt::ApplicationShortcut);
            if (a->menu())
                appWide(a->menu()->actions());
        }
    };
    appWide(bar->actions());
    updateMainTitle();
}

void ClOrVi::addWindowMenuItem(const QString &name, const QString &title)
{
    if (!windowMenuTitles_.contains({name, title}))
        windowMenuTitles_.append({name, title});
    QMenu *windows = menuBar ? menuTitled(menuBar, QStringLiteral("Fenster")) : nullptr;
    if (!windows)
        return; // added when the main window is set up
    const QString objectName = QStringLiteral("open") + QString(name).remove(u' ');
    for (const QAction *a : windows->actions())
        if (a->objectName() == objectName)
            return;
    QAction *item = windows->addAction(title);
    item->setObjectName(objectName);
    connect(item, &QAction::triggered, this, [this, name, title] {
        if (!openRegistered(name, name))
            windowMissing(title);
    });
}

void ClOrVi::updateMainTitle()
{
    if (!mainWindow)
        return;
    const QString name = dicString(dic4Link(g.mandantList, g.mandantLink), QStringLiteral("Name"));
    mainWindow->setWindowTitle(name.isEmpty() ? g.displayName : g.displayName + QStringLiteral(" – ") + name);
    if (startPage)
        startPage->refresh();
}

void ClOrVi::restoreMainFrame()
{
    if (mainFrameRestored_ || !mainWindow)
        return;
    mainFrameRestored_ = true;
    const QString frame = dicString(g.userDefDic, kFrameKey);
    if (!frame.isEmpty())
        mainWindow->restoreGeometry(QByteArray::fromBase64(frame.toLatin1()));
}

} // namespace orv
