#pragma once
// The application test: the program's own wiring (app/Program.h) started
// on the demo firm in a fresh folder, headless, and driven the way a user
// drives it: menu items, toolbar items, double-clicks on rows, context
// menus and keys. A helper fails the test when the item is missing or
// disabled, as the user would find it. Boxes go to a TestPrompter the test
// installs; a box nobody expected fails the test.

#include "app/Program.h"
#include "core/time/TimeBase.h"

#include <QStringList>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace orv {
class ClBase;
class ClFormular;
class ClOrVi;
} // namespace orv

namespace orv::test {

class ModalDriver;

// One line of texts ("a | b"), as a test states what the windows showed.
inline std::string joined(const QStringList &texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// Answers the next booking editors ("EditBuchung"), one after the other:
// count of them with OK (the booking as shown is kept), or each with its
// button of the list ("okButton", "cancelButton"). Keeps what each showed:
// "<from> -> <to> <gross>" in shown, its day in days. A test fails when
// fewer than that came.
class BookingEditorsKept {
public:
    explicit BookingEditorsKept(int count);
    explicit BookingEditorsKept(const QStringList &buttons);
    ~BookingEditorsKept();
    QStringList shown;
    QList<DayNumber> days;

private:
    void answer(QStringList buttons);
    std::vector<std::unique_ptr<ModalDriver>> drivers_;
};

class AppTest : public ::testing::Test {
public:
    // The demo firm's first invoice (Bäckerei Krüger, two packs of
    // envelopes) by its index in the document store; -1 when there is none.
    static qint64 demoInvoice();
    // The document window's rows as it shows them, and the row of its
    // first line (-1 without one).
    static QStringList shownRows(ClFormular *window);
    static int firstLineRow(ClFormular *window);

protected:
    void SetUp() override;
    void TearDown() override;
    // Before the program starts on the (still empty) firm folder.
    virtual void prepareFirm(const QString &folder) { Q_UNUSED(folder); }

    ClOrVi *controller() const;
    // The running program's wiring.
    Program &program() const { return *program_; }
    QMainWindow *mainWindow() const;
    // The firm's data folder (ends in "/").
    QString dataFolder() const { return folder_; }

    // The menu bar item "menu" → "item" (text without "&", or objectName);
    // a submenu is named "menu/sub". Null when not there.
    QAction *menuItem(const QString &menu, const QString &item) const;
    // Opens the menu (its aboutToShow runs, as the user sees it), checks the
    // item is there and enabled, and chooses it.
    void chooseMenu(const QString &menu, const QString &item);
    // The item (text or objectName) in the window's toolbars; null when none.
    static QAction *toolbarItem(QWidget *window, const QString &item);
    // Clicks the toolbar item; it must be there and enabled.
    static void clickToolbar(QWidget *window, const QString &item);
    // Double-clicks the row with the mouse.
    static void doubleClickRow(QAbstractItemView *view, int row, int column = 0);
    // Clicks the row (selecting it).
    static void clickRow(QAbstractItemView *view, int row, int column = 0);
    // Right-clicks the row (-1: the empty room below the rows) and chooses
    // the item (text or objectName; a submenu as "sub/item") of the menu
    // that pops up; it must be enabled.
    static void chooseContextMenu(QAbstractItemView *view, int row, const QString &item);
    // Chooses the item of the window's menu with that objectName (its action
    // menu, its pop-ups); the item must be there and enabled.
    static void chooseWindowMenu(QWidget *window, const QString &menu, const QString &item);
    // The item of a menu (text or objectName, "sub/item"), or null.
    static QAction *findItem(QMenu *menu, const QString &item);
    // Lets queued events run (posted calls, deferred deletes).
    static void settle();
    // The list's row whose record is named so ("Name"); -1 when none.
    static qsizetype rowNamed(ClBase *list, const QString &name);
    // Chooses the document window's action-menu item that issues its
    // document: the stock question of an invoice is answered "no"
    // (Escape) when stockQuestion is set, and the booking editor the issued
    // document opens for each of its VAT rates (editors of them) is
    // answered with OK, so the proposed bookings are kept. Any other box
    // fails the test. What the editors showed (BookingEditorsKept).
    static QStringList issueFromActionMenu(QWidget *window, const QString &item, bool stockQuestion = true,
                                           int editors = 1);
    // Aktionen → "openAnzahlung" of the document window: a new row, its
    // amount cell double-clicked, the amount typed and Return, then OK.
    // For a document not yet booked (a booked one opens booking editors).
    // `beforeOk` runs in the down payments' window just before its OK.
    static void typeDownPayment(QWidget *window, const QString &amount, const std::function<void()> &beforeOk = {});
    // "Formular" → the kind's item (e.g. "newFaktur4"); the contact's name
    // typed into the chooser and Return. The new document's window, or
    // null (the test failed) when no document came.
    ClFormular *newDocument(const QString &item, const QString &contact);
    // The article with the number, marked in the article list and taken
    // into the document in front with "Übernehmen".
    void takeArticle(const QString &nr);

    // The front-most visible window of that class, or null.
    template <typename T> static T *visibleWindow() { return static_cast<T *>(visibleWindow(T::staticMetaObject)); }
    static QWidget *visibleWindow(const QMetaObject &cls);

    // Quits through the menu, answering its question "beenden?" with
    // "Beenden" while the warning is on; true when the quit sequence ended
    // the program.
    bool quitFromMenu();
    // A new run of the program on the same firm and machine-wide settings
    // (after quitFromMenu, or as after a crash without it).
    void startAgain();
    int terminations() const { return terminations_; }

private:
    QTemporaryDir tmp_;
    QString folder_;
    std::unique_ptr<Program> program_;
    int terminations_ = 0;
};

} // namespace orv::test
