/*
 * Builds the menu bar's standard menus and routes their commands to the window the user works in.
 * A command asks commandWindow for its target, tries the window types it can serve one after the
 * other, and most beep when none fits. Two guarded pointers are shared: the menu bar, set by
 * buildStandardMenus, and the last work window in front, kept up to date by a focus handler that
 * the same call installs. Edit commands take another path and reach the focused field as key
 * events.
 */
#include "app/MenuCommands.h"

#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/system/QuitRequest.h"
#include "core/ui/ClApp.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FakturOutput.h"
#include "framework/ui/ClBase.h"
#include "output/ui/TextEditorWindow.h"
#include "platform/Beep.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace orv {

namespace {

QPointer<QMenuBar> menuBar_;
// The program window last in front other than the main window.
QPointer<QWidget> lastFront_;

// Asked anew each time, because the bar is built before it goes into the main window; until then
// window() gives the bar itself.
QWidget *mainWindowOfBar() { return menuBar_ ? menuBar_->window() : nullptr; }

// Null gives false, so callers may pass the active window unchecked.
bool isWorkWindow(const QWidget *w)
{
    // A window shown without taking the keys (a progress bar) is no place
    // for a command, even where the platform activated it.
    return w && w->isWindow() && w != mainWindowOfBar() && !(w->windowType() == Qt::Popup) &&
           !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
           !(w->windowType() == Qt::ToolTip) && !qobject_cast<const QMenu *>(w);
}

void followFrontWindow()
{
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        // When the focus goes to no widget, now is null and the active window is asked instead.
        QWidget *w = now ? now->window() : QApplication::activeWindow();
        // The main window and menus fail this test and leave lastFront_ as it was, so a click in
        // the menu bar does not lose the window in use before it.
        if (isWorkWindow(w))
            lastFront_ = w;
    });
}

// Null when there is no command window or it is of another type, so callers can chain the types
// they serve.
template <typename T> T *front() { return qobject_cast<T *>(commandWindow()); }

void newRecord(ClApp &app)
{
    if (auto *list = front<ClBase>())
        list->newEntry(nullptr);
    else if (front<TextEditorWindow>())
        app.newText();
    else
        platform::beep();
}

void openRecord(ClApp &app)
{
    // Unlike newRecord this does not beep: with anything but a list in front, or nothing at all,
    // it opens a text.
    if (auto *list = front<ClBase>())
        list->openEntry();
    else
        app.openText();
}

void printFront()
{
    if (auto *list = front<ClBase>())
        list->print(nullptr);
    else if (auto *document = front<ClFormular>())
        document->output(FormOutputMode::Print);
    else if (auto *editor = front<TextEditorWindow>())
        editor->print();
    else
        platform::beep();
}

void findInFront()
{
    // A list without a search field fails this test too and goes on to the next ones.
    if (auto *list = front<ClBase>(); list && list->searchField) {
        // The main window may be the active one when the command comes from its menu bar; the
        // field gets the keys only once its own window is active.
        list->activateWindow();
        list->searchField->setFocus(Qt::ShortcutFocusReason);
        // With the old search text selected, typing replaces it.
        list->searchField->selectAll();
    } else if (auto *editor = front<TextEditorWindow>()) {
        editor->showFindBar();
    } else {
        platform::beep();
    }
}

void closeFront()
{
    QWidget *w = commandWindow();
    // commandWindow falls back to the main window when no other is in front; this test keeps the
    // command from closing it.
    if (w && w != mainWindowOfBar())
        w->close();
    else
        platform::beep();
}

// The edit commands go to the focused field as its own key, so that every
// field (text, number, table) does what the key does there.
void sendKeyToFocus(const QKeySequence &keys)
{
    QWidget *w = commandWindow();
    // A window remembers its focus child while it is inactive, so the field is still found after a
    // click in the menu bar. Without a window the application's focus widget is taken.
    QWidget *field = w ? w->focusWidget() : QApplication::focusWidget();
    // The sequence is empty when the platform has no key for the command; keys[0] below needs at
    // least one.
    if (!field || keys.isEmpty()) {
        platform::beep();
        return;
    }
    // Only the first combination of a sequence is sent: for Ctrl+C that is the key C with the Ctrl
    // modifier.
    const QKeyCombination combination = keys[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    // sendEvent returns only after the field has handled the event, so an event on the stack is
    // enough.
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(field, &release);
}

QAction *addCommand(QMenu *menu, const QString &title, const QString &name, const QKeySequence &keys,
                    const std::function<void()> &run)
{
    QAction *item = menu->addAction(title);
    item->setObjectName(name);
    if (!keys.isEmpty())
        item->setShortcut(keys);
    // The menu is the connection's context, so the call ends with the menu; run is copied into the
    // lambda.
    QObject::connect(item, &QAction::triggered, menu, [run] { run(); });
    return item;
}

// An edit item shows its key, but the key itself stays with the focused
// field (a line edit's own Strg+C, a table's own selection).
void addEditCommand(QMenu *menu, const QString &title, const QString &name, QKeySequence::StandardKey key)
{
    const QKeySequence keys(key);
    QAction *item = addCommand(menu, title, name, keys, [keys] { sendKeyToFocus(keys); });
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setProperty("fieldKey", true);
}

} // namespace

QWidget *commandWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (isWorkWindow(active))
        return active;
    // A destroyed window has become null here and a closed or hidden one is not visible; neither
    // gets commands.
    if (lastFront_ && lastFront_->isVisible())
        return lastFront_;
    // This can be the main window, a popup or null, so callers must check what they get.
    return active;
}

// Must run before anything that uses the outlets set here, such as app.netzwerkMenu, which
// buildAll fills right afterwards.
void buildStandardMenus(ClApp &app, QMenuBar *bar)
{
    menuBar_ = bar;
    followFrontWindow();

    // addSavingItems finds this menu by its exact title; with another title the saving items would
    // be left out.
    QMenu *fileMenu = bar->addMenu(QStringLiteral("Datei"));
    fileMenu->setObjectName(QStringLiteral("dateiMenu"));
    addCommand(fileMenu, QStringLiteral("Neu"), QStringLiteral("newRecord"), QKeySequence::New,
               [&app] { newRecord(app); });
    addCommand(fileMenu, QStringLiteral("Öffnen …"), QStringLiteral("openRecord"), QKeySequence::Open,
               [&app] { openRecord(app); });
    fileMenu->addSeparator();
    QObject::connect(fileMenu->addAction(QStringLiteral("Neuer Text")), &QAction::triggered, &app, &ClApp::newText);
    QObject::connect(fileMenu->addAction(QStringLiteral("Text öffnen …")), &QAction::triggered, &app, &ClApp::openText);
    fileMenu->addSeparator();
    // The page layout of every print: paper, orientation and the printer
    // the next print takes. The saving items go in before it.
    QAction *pageSetup = fileMenu->addAction(QStringLiteral("Seite einrichten …"));
    // addSavingItems looks up this name and "quit" among the menu's children to place its items
    // before them.
    pageSetup->setObjectName(QStringLiteral("pageSetup"));
    QObject::connect(pageSetup, &QAction::triggered, &app, &ClApp::runPageLayout);
    addCommand(fileMenu, QStringLiteral("Drucken …"), QStringLiteral("printFront"), QKeySequence::Print, printFront);
    fileMenu->addSeparator();
    addCommand(fileMenu, QStringLiteral("Fenster schließen"), QStringLiteral("closeWindow"),
               QKeySequence(Qt::CTRL | Qt::Key_W), closeFront);
    fileMenu->addSeparator();
    // The name is read once, so the globals must be set by then; Program calls initGlobals before
    // it loads the interface files.
    app.quitMenuItem = fileMenu->addAction(QStringLiteral("%1 beenden").arg(g.displayName));
    app.quitMenuItem->setObjectName(QStringLiteral("quit"));
    app.quitMenuItem->setShortcut(QKeySequence::Quit);
    app.quitMenuItem->setMenuRole(QAction::QuitRole);
    // Every quit goes through the main controller's one quit sequence; the
    // user's own quit asks first when the settings say so.
    QObject::connect(app.quitMenuItem, &QAction::triggered, &app, [] {
        // Without a main controller there is no quit sequence to run, so the request goes out
        // directly.
        if (ClOrVi *controller = ClOrVi::adr4c())
            controller->quitByUser();
        else
            requestQuit();
    });

    QMenu *editMenu = bar->addMenu(QStringLiteral("Bearbeiten"));
    editMenu->setObjectName(QStringLiteral("bearbeitenMenu"));
    addEditCommand(editMenu, QStringLiteral("Rückgängig"), QStringLiteral("undo"), QKeySequence::Undo);
    addEditCommand(editMenu, QStringLiteral("Wiederholen"), QStringLiteral("redo"), QKeySequence::Redo);
    editMenu->addSeparator();
    addEditCommand(editMenu, QStringLiteral("Ausschneiden"), QStringLiteral("cut"), QKeySequence::Cut);
    addEditCommand(editMenu, QStringLiteral("Kopieren"), QStringLiteral("copy"), QKeySequence::Copy);
    addEditCommand(editMenu, QStringLiteral("Einfügen"), QStringLiteral("paste"), QKeySequence::Paste);
    addEditCommand(editMenu, QStringLiteral("Alles auswählen"), QStringLiteral("selectAll"), QKeySequence::SelectAll);
    editMenu->addSeparator();
    addCommand(editMenu, QStringLiteral("Suchen"), QStringLiteral("find"), QKeySequence::Find, findInFront);

    QMenu *windowMenu = bar->addMenu(QStringLiteral("Fenster"));
    QObject::connect(windowMenu->addAction(QStringLiteral("Meldungen")), &QAction::triggered, &app,
                     &ClApp::openMeldungen);

    // Stays empty here; its entries are added by the caller.
    app.netzwerkMenu = bar->addMenu(QStringLiteral("Netzwerk"));

    QMenu *helpMenu = bar->addMenu(QStringLiteral("Hilfe"));
    helpMenu->setObjectName(QStringLiteral("hilfeMenu"));
    QAction *manual = helpMenu->addAction(QStringLiteral("Dokumentation"));
    manual->setObjectName(QStringLiteral("documentation"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(manual, &QAction::triggered, &app, &ClApp::documentation);
    QObject::connect(helpMenu->addAction(QStringLiteral("Änderungen")), &QAction::triggered, &app, &ClApp::changes);
    helpMenu->addSeparator();
    QObject::connect(helpMenu->addAction(QStringLiteral("Homepage")), &QAction::triggered, &app, &ClApp::homepage);
    QObject::connect(helpMenu->addAction(QStringLiteral("E-Mail an den Support")), &QAction::triggered, &app,
                     &ClApp::email);
    helpMenu->addSeparator();
    // The help menu owns this action and app only points to it; Program's destructor clears the
    // pointer.
    app.checkUpdateMenuItem = helpMenu->addAction(QStringLiteral("Nach neuer Version suchen …"));
    app.checkUpdateMenuItem->setObjectName(QStringLiteral("checkUpdate"));
    QObject::connect(app.checkUpdateMenuItem, &QAction::triggered, &app, &ClApp::checkUpdate);
    app.aboutMenuItem = helpMenu->addAction(QStringLiteral("Über %1").arg(g.displayName));
    app.aboutMenuItem->setObjectName(QStringLiteral("about"));
    app.aboutMenuItem->setMenuRole(QAction::AboutRole);
    QObject::connect(app.aboutMenuItem, &QAction::triggered, &app, &ClApp::about);
}

} // namespace orv
