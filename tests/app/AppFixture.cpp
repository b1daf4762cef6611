/*
 * Runs the real program inside the test binary and works it through its own menus, toolbars, lists
 * and dialogs. Setup builds a one-firm configuration in a temporary folder, then starts the
 * program on it; teardown ends the program before releasing the folder lock. The helpers find
 * actions by name and send mouse and key events or trigger the action. Where an action brings up a
 * modal dialog, its answer must be armed before the action is chosen, because the dialog is
 * answered while the choosing call is still running. Afterwards settle() lets pending events and
 * deletions finish before results are read.
 */
#include "tests/app/AppFixture.h"

#include <algorithm>

#include "articles/ArtikelRecord.h"
#include "articles/ui/ClArtikelWindow.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Prompter.h"
#include "core/boxes/ScriptPrompter.h"
#include "core/log/Protocol.h"
#include "core/prefs/ClientSettings.h"
#include "core/prefs/UserDefaults.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "core/ui/ClApp.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClAnzahlungBox.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ListTableModel.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace orv::test {

namespace {

// The object name decides first, then the shown text without its mnemonic marks, so "Datei" also
// finds an action labelled "&Datei".
bool matches(const QAction *a, const QString &name)
{
    if (a->isSeparator())
        return false;
    if (a->objectName() == name)
        return true;
    QString text = a->text();
    text.remove(u'&');
    return text == name;
}

// Shows the menu the way a click does, so that what it checks on opening runs.
void openMenu(QMenu *menu)
{
    // popup() returns at once, whereas exec() would block here until the menu closed.
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
}

// The item may be a path: "A/B/C" opens submenus A and B and triggers C. A failed ASSERT leaves
// only this function, so the caller carries on after it.
void chooseIn(QMenu *menu, const QString &item, const QString &where)
{
    QStringList parts = item.split(u'/');
    const QString last = parts.takeLast();
    QList<QMenu *> opened{menu};
    openMenu(menu);
    for (const QString &part : parts) {
        QAction *sub = nullptr;
        // Searched only after the menu was opened, since opening may fill it or change what is
        // enabled. Of several matches the last one wins.
        for (QAction *a : opened.last()->actions())
            if (a->menu() && matches(a, part))
                sub = a;
        ASSERT_NE(sub, nullptr) << "no submenu " << qPrintable(part) << " in " << qPrintable(where);
        ASSERT_TRUE(sub->isEnabled()) << qPrintable(part) << " is disabled in " << qPrintable(where);
        opened.append(sub->menu());
        openMenu(sub->menu());
    }
    QAction *found = nullptr;
    for (QAction *a : opened.last()->actions())
        if (matches(a, last))
            found = a;
    // Closed innermost first, and before the checks and the trigger: a missing item then leaves no
    // popup behind, and a dialog opened by the action does not come up under an open menu.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        (*it)->hide();
    ASSERT_NE(found, nullptr) << "no item " << qPrintable(item) << " in " << qPrintable(where);
    ASSERT_TRUE(found->isEnabled()) << qPrintable(item) << " is disabled in " << qPrintable(where);
    // Directly connected slots run inside this call, so a modal dialog they open must be answered
    // before it returns.
    found->trigger();
}

// The middle of the row's cell in that column, or of its first shown cell
// when that column is hidden.
QPoint rowPoint(QAbstractItemView *view, int row, int column)
{
    QAbstractItemModel *model = view->model();
    const QModelIndex index = model->index(row, column, view->rootIndex());
    // EXPECT instead of ASSERT, because ASSERT can only be used in functions returning void. The
    // point is returned even after a failure.
    EXPECT_TRUE(index.isValid()) << "no row " << row;
    // Scrolling comes first: visualRect() gives viewport coordinates, and a row scrolled out of
    // view could not be hit by a click.
    view->scrollTo(index);
    QRect rect = view->visualRect(index);
    for (int c = 0; rect.isEmpty() && c < model->columnCount(view->rootIndex()); ++c)
        rect = view->visualRect(model->index(row, c, view->rootIndex()));
    EXPECT_FALSE(rect.isEmpty()) << "row " << row << " is not shown";
    return rect.center();
}

} // namespace

// The order matters: globals, firm list and settings are in place and saved before the Program is
// made, and the checks after it confirm that it started on this folder.
void AppTest::SetUp()
{
    ASSERT_TRUE(tmp_.isValid());
    ASSERT_NE(theApp, nullptr);
    // Preferences left by an earlier test must not carry over. If there is no such file, remove()
    // just returns false.
    QFile::remove(userDefaultsPath());
    ClOrVi::setDemoFolder(QString::fromUtf8(ORV_DEMO_DATA_DIR));
    // One firm in an empty folder of its own: the start fills it with the demo data.
    folder_ = tmp_.path() + QStringLiteral("/Firma/");
    ASSERT_TRUE(QDir().mkpath(folder_));
    initGlobals();
    g.mandantList = Array::make();
    Dict firm = Dict::make();
    setDicStr(firm, QStringLiteral("Path"), folder_);
    setDicStr(firm, QStringLiteral("Name"), QStringLiteral("Demo"));
    setDicLong(firm, QStringLiteral("Link"), 1);
    g.mandantList.append(Value(firm));
    // The same number as the "Link" of the only firm in the list; change both together.
    g.mandantLink = 1;
    g.userDefDic = Dict::make();
    ASSERT_EQ(saveClientSettings(), 0);
    prepareFirm(folder_);

    // The process locale of many fresh machines ("C.UTF-8"): the program
    // itself must make its texts and prints German.
    QLocale::setDefault(QLocale::c());
    program_ = std::make_unique<Program>(*theApp);
    ASSERT_NE(controller(), nullptr);
    ASSERT_TRUE(g.running) << "the demo firm did not start";
    ASSERT_EQ(g.dataFolder, folder_);
    // A quit ends the test's program, not the test binary's event loop.
    controller()->setTerminateAction([this] { ++terminations_; });
    // The first tick of the program's timer flashes the welcome bar, which
    // the platform may make the active window for a moment: it runs now,
    // before the test types, not in the middle of its typing.
    theApp->timer();
    settle();
}

void AppTest::TearDown()
{
    // The program goes first, then settle() runs the deletions it left pending, and only then are
    // the lock and the protocol file released.
    program_.reset();
    settle();
    unlockDataFolder();
    resetProtocolFile();
}

ClOrVi *AppTest::controller() const { return ClOrVi::adr4c(); }

// Null when there is no controller or its window is not a QMainWindow; callers check for that.
QMainWindow *AppTest::mainWindow() const
{
    return controller() ? qobject_cast<QMainWindow *>(controller()->mainWindow) : nullptr;
}

// Looks the item up without opening a menu, so anything a menu updates on opening is not refreshed
// here. Gives nullptr when a step of the path is missing.
QAction *AppTest::menuItem(const QString &menu, const QString &item) const
{
    QMenuBar *bar = mainWindow() ? mainWindow()->menuBar() : nullptr;
    if (!bar)
        return nullptr;
    QStringList path = menu.split(u'/');
    QMenu *current = nullptr;
    for (QAction *a : bar->actions())
        if (a->menu() && matches(a, path.first()))
            current = a->menu();
    path.removeFirst();
    if (!current)
        return nullptr;
    // For menu "A/B" and item "C", A was found in the bar and "B/C" is searched below it.
    return findItem(current, path.isEmpty() ? item : path.join(u'/') + u'/' + item);
}

void AppTest::chooseMenu(const QString &menu, const QString &item)
{
    QMenuBar *bar = mainWindow() ? mainWindow()->menuBar() : nullptr;
    ASSERT_NE(bar, nullptr);
    const QString top = menu.section(u'/', 0, 0);
    QMenu *found = nullptr;
    for (QAction *a : bar->actions())
        if (a->menu() && matches(a, top))
            found = a->menu();
    ASSERT_NE(found, nullptr) << "no menu " << qPrintable(top);
    const QString rest = menu.section(u'/', 1);
    chooseIn(found, rest.isEmpty() ? item : rest + u'/' + item, menu);
}

// Unlike in chooseMenu, the menu is found by the object name of the QMenu, anywhere below the
// window, and not by its title.
void AppTest::chooseWindowMenu(QWidget *window, const QString &menu, const QString &item)
{
    ASSERT_NE(window, nullptr);
    auto *found = window->findChild<QMenu *>(menu);
    ASSERT_NE(found, nullptr) << "no menu " << qPrintable(menu);
    chooseIn(found, item, menu);
}

// Walks the path one part per call. A match without a submenu is passed over while parts remain;
// once a submenu is entered, its result is final.
QAction *AppTest::findItem(QMenu *menu, const QString &item)
{
    const QString first = item.section(u'/', 0, 0);
    const QString rest = item.section(u'/', 1);
    for (QAction *a : menu->actions()) {
        if (!matches(a, first))
            continue;
        if (rest.isEmpty())
            return a;
        if (a->menu())
            return findItem(a->menu(), rest);
    }
    return nullptr;
}

QAction *AppTest::toolbarItem(QWidget *window, const QString &item)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (matches(a, item))
                return a;
    return nullptr;
}

void AppTest::clickToolbar(QWidget *window, const QString &item)
{
    QAction *action = toolbarItem(window, item);
    ASSERT_NE(action, nullptr) << "no toolbar item " << qPrintable(item);
    // Checked explicitly, because clicking a disabled button or triggering a disabled action does
    // nothing and reports nothing.
    ASSERT_TRUE(action->isEnabled()) << "toolbar item " << qPrintable(item) << " is disabled";
    // The button the user sees, when the item has one; the action otherwise.
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (QWidget *button = bar->widgetForAction(action); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    action->trigger();
}

void AppTest::clickRow(QAbstractItemView *view, int row, int column)
{
    ASSERT_NE(view, nullptr);
    const QPoint at = rowPoint(view, row, column);
    // Sent to the viewport, as the coordinates from rowPoint() are the viewport's and not the
    // view's.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void AppTest::doubleClickRow(QAbstractItemView *view, int row, int column)
{
    ASSERT_NE(view, nullptr);
    const QPoint at = rowPoint(view, row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void AppTest::chooseContextMenu(QAbstractItemView *view, int row, const QString &item)
{
    ASSERT_NE(view, nullptr);
    // Row -1: the empty room below the rows (an empty list is all of it).
    const QPoint at = row < 0 ? QPoint(8, view->viewport()->height() - 4) : rowPoint(view, row, 0);
    if (row < 0) {
        // A list whose rows fill the viewport fails here, instead of opening a row's menu by
        // mistake. With a height of 200 the point tested is (8, 196).
        ASSERT_FALSE(view->indexAt(at).isValid()) << "no empty room below the rows";
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The event is built by hand, and sendEvent() returns only once it is handled. The menu must
    // therefore be shown without blocking, or the lookup of the active popup would come too late.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu came up";
    chooseIn(menu, item, QStringLiteral("context menu"));
}

// One round is not enough in general: handling events can schedule deletions, and deletions can
// post new events. The fixed number of rounds also ends when a timer keeps posting.
void AppTest::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // processEvents() alone may leave deleteLater() objects alive, so their deletion is forced
        // for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The first row whose "Name" is exactly equal, or -1.
qsizetype AppTest::rowNamed(ClBase *list, const QString &name)
{
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (dicString(list->rowRecord(r), QStringLiteral("Name")) == name)
            return r;
    return -1;
}

// A count of 2 becomes two "okButton" answers. Zero or a negative count gives an empty list, and
// no editor is waited for.
BookingEditorsKept::BookingEditorsKept(int count)
    : BookingEditorsKept(QStringList(qMax(count, 0), QStringLiteral("okButton")))
{
}

BookingEditorsKept::BookingEditorsKept(const QStringList &buttons) { answer(buttons); }

BookingEditorsKept::~BookingEditorsKept() = default;

// Arms one driver for the first button and hands the rest on. With two buttons, the first editor
// uses one and arms a driver for the other; the empty list ends the chain.
void BookingEditorsKept::answer(QStringList buttons)
{
    if (buttons.isEmpty())
        return;
    const QString button = buttons.takeFirst();
    // The callback holds this, so the object must stay in place while editors may come. It also
    // adds to drivers_ while its own driver is running; that works because the vector moves only
    // the pointers, not the drivers.
    drivers_.push_back(std::make_unique<ModalDriver>([this, button, buttons](QWidget *modal) {
        auto *editor = qobject_cast<ClEditBuchung *>(modal);
        ASSERT_NE(editor, nullptr) << "not the booking editor: " << qPrintable(modal->objectName());
        // Read before the click, which may close the editor. An entry looks like "A -> B 119,00":
        // from account, to account, gross amount.
        shown << editor->aktVonKontoTxt->text() + QStringLiteral(" -> ") + editor->aktNachKontoTxt->text() +
                     QLatin1Char(' ') + editor->bruttoField->text();
        days << editor->buchDate->dayNumber();
        // The next one is waited for once this one is answered.
        answer(buttons);
        // Comes last, since the click may bring up the next editor before it returns, and the
        // driver for that one must already be waiting.
        ModalDriver::clickButton(modal, button);
    }));
}

// Both the prompter and the editor answers exist before the menu item is chosen. The editors
// argument is also the expected number: fewer recorded editors fail the test, but the texts are
// still returned.
QStringList AppTest::issueFromActionMenu(QWidget *window, const QString &item, bool stockQuestion, int editors)
{
    TestPrompter boxes;
    if (stockQuestion)
        boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Escape"));
    BookingEditorsKept bookings(editors);
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), item);
    settle();
    EXPECT_EQ(bookings.shown.size(), editors) << "booking editors for " << qPrintable(item);
    return bookings.shown;
}

void AppTest::typeDownPayment(QWidget *window, const QString &amount, const std::function<void()> &beforeOk)
{
    // The captures by reference are valid because the driver is a local that ends with this call.
    ModalDriver payments([&amount, &beforeOk](QWidget *w) {
        auto *box = qobject_cast<ClAnzahlungBox *>(w);
        ASSERT_NE(box, nullptr) << "no down payments came up";
        // Typed keys need an active window, which the platform may grant late, so activation is
        // requested again on each try until it holds.
        ASSERT_TRUE(QTest::qWaitFor([box] {
            QApplication::setActiveWindow(box);
            return box->isActiveWindow();
        }));
        clickToolbar(box, QStringLiteral("New"));
        QAbstractItemView *view = box->listView();
        // The row just added is taken to be the last one: with 3 rows, row 2 is opened.
        doubleClickRow(view, int(box->numberOfRows()) - 1, box->model()->columnOf(QStringLiteral("Betrag")));
        // The double click must have opened an inline editor in the current cell; otherwise
        // indexWidget() gives null.
        auto *cell = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
        ASSERT_NE(cell, nullptr) << "the amount cell did not open";
        // Selects what the cell already holds, so that typing replaces it instead of adding to it.
        QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cell, amount);
        QTest::keyClick(cell, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The callback is optional, and calling an empty std::function would throw. It runs with
        // the amount entered and the box still open.
        if (beforeOk)
            beforeOk();
        ModalDriver::clickButton(box, QStringLiteral("okButton"));
    });
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("openAnzahlung"));
    settle();
    // Without this check a box that never came up would go unnoticed, as the checks inside the
    // driver would not have run.
    EXPECT_TRUE(payments.acted()) << "no down payments came up";
}

// Returns the window of the document created, or nullptr, which callers must check for.
ClFormular *AppTest::newDocument(const QString &item, const QString &contact)
{
    ClFaktur &docs = *controller()->Faktur;
    const qint64 before = docs.count();
    // The new document is found by its record: a re-sort the timer runs
    // meanwhile (after a copy, say) can move another document to its index.
    QList<Dict> earlier;
    for (qint64 i = 0; i < before; ++i)
        earlier << docs.faktDic(i);
    ModalDriver chooser([contact](QWidget *w) {
        auto *popup = w->findChild<QComboBox *>(QStringLiteral("personPopup"));
        ASSERT_NE(popup, nullptr) << "no contact chooser";
        QTest::keyClick(popup->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(popup->lineEdit(), contact);
        QTest::keyClick(popup->lineEdit(), Qt::Key_Return);
        // Return may already have closed the chooser, so OK is clicked only while it is still
        // shown.
        if (w->isVisible())
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    chooseMenu(QStringLiteral("Formular"), item);
    settle();
    // With 5 documents before, there must now be exactly 6. ADD_FAILURE with a return stands in
    // for ASSERT, which a function returning a value cannot use.
    if (docs.count() != before + 1) {
        ADD_FAILURE() << "no new document from " << qPrintable(item);
        return nullptr;
    }
    // A record that is the same as none of the earlier ones is the new document, and its present
    // index opens the window.
    for (qint64 i = 0; i < docs.count(); ++i) {
        const Dict d = docs.faktDic(i);
        if (std::none_of(earlier.cbegin(), earlier.cend(), [&d](const Dict &e) { return e.same(d); }))
            return controller()->getFormularWindow(i);
    }
    return nullptr;
}

// The first invoice not marked deleted, or -1 when there is none or no store exists.
qint64 AppTest::demoInvoice()
{
    ClFaktur *store = ClFaktur::adr4c();
    for (qint64 i = 0; store && i < store->count(); ++i)
        if (store->fakt(i).fStatus() == kRechnung && !store->isDeleted(i))
            return i;
    return -1;
}

// Picks the article through the list window: its row is found by exact number, selected with a
// click, then handed over with the "Take" tool.
void AppTest::takeArticle(const QString &nr)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr);
    int row = -1;
    for (int r = 0; r < int(articles->numberOfRows()); ++r)
        if (dicString(articles->rowRecord(r), artkey::kNr) == nr)
            row = r;
    ASSERT_GE(row, 0) << "no article " << qPrintable(nr) << " in the list";
    clickRow(articles->listView(), row, 1);
    clickToolbar(articles, QStringLiteral("Take"));
    settle();
}

// Texts of the first column, top-level rows only.
QStringList AppTest::shownRows(ClFormular *window)
{
    QStringList rows;
    const QAbstractItemModel *m = window->outlineView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->index(r, 0).data().toString();
    return rows;
}

// An index into printData(), or -1 when no entry has the kind '>'.
int AppTest::firstLineRow(ClFormular *window)
{
    for (int r = 0; r < window->printData().size(); ++r)
        if (window->printData()[r].kind == u'>')
            return r;
    return -1;
}

QWidget *AppTest::visibleWindow(const QMetaObject &cls) { return theApp->getTopDialog(cls); }

// Folder, saved settings and the termination count are kept, so a test can see what survives a
// restart.
void AppTest::startAgain()
{
    // Ended explicitly first: assigning the new program directly would construct it while the old
    // one still existed.
    program_.reset();
    program_ = std::make_unique<Program>(*theApp);
    ASSERT_NE(controller(), nullptr);
    ASSERT_TRUE(g.running) << "the demo firm did not start again";
    // Set again because the action given in SetUp belonged to the previous controller.
    controller()->setTerminateAction([this] { ++terminations_; });
    // The first tick of the program's timer flashes the welcome bar, which
    // the platform may make the active window for a moment: it runs now,
    // before the test types, not in the middle of its typing.
    theApp->timer();
    settle();
}

bool AppTest::quitFromMenu()
{
    const int before = terminations_;
    // "Vor dem Beenden warnen" asks first; the user answers "Beenden".
    const bool asks = prefBool(QStringLiteral("QuitWarning"), true);
    // A script the test has already installed gets the extra step; otherwise a local one is put in
    // place for this quit only.
    auto *script = dynamic_cast<ScriptPrompter *>(&prompter());
    ScriptPrompter own;
    if (asks && script) {
        script->expectNext(QStringLiteral("beenden?"), QStringLiteral("Beenden"));
    } else if (asks) {
        own.expect(QStringLiteral("beenden?"), QStringLiteral("Beenden"));
        setPrompter(&own);
    }
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("%1 beenden").arg(g.displayName));
    if (asks && !script) {
        // Taken out before the local prompter goes out of scope, so no pointer to it remains.
        setPrompter(nullptr);
        EXPECT_EQ(own.pendingSteps(), 0) << "the quit did not ask";
        EXPECT_TRUE(own.unexpected().isEmpty()) << qPrintable(own.unexpected().join(QStringLiteral(" / ")));
    }
    // True only for exactly one termination, say from 0 to 1. The program object itself lives on,
    // since the terminate action merely counts.
    return terminations_ == before + 1;
}

} // namespace orv::test
