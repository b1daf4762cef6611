/*
 * Tests the progress window and the import callbacks built on it. A determinate bar runs a pass of
 * the event loop when it advances, and during that pass the program is marked busy, the sync
 * connections are held and foreign input is kept back. To look inside such a pass, the tests queue
 * a zero timer beforehand; it fires while the bar is still at work. Other tests cover the second
 * line, the estimate of the remaining time, and the log entries.
 */
#include "core/Globals.h"
#include "core/net/SyncPause.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/ImportTimebar.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {
struct Timebar : ::testing::Test {
    test::FakeClock clock;
    ClTimebarWindow *bar = new ClTimebarWindow();
    void SetUp() override
    {
        initGlobals();
        // theApp takes the new bar in place of the old one, so calls through theApp and through
        // bar reach the same window.
        delete theApp->timebar;
        theApp->timebar = bar;
    }
    void TearDown() override { bar->close(); }
};
} // namespace

TEST_F(Timebar, BusyIsSetExactlyForItsOwnPassOfTheLoop)
{
    g.running = true;
    int controller = 0;
    theApp->setControllerTimer([&controller] { ++controller; });
    bool busyInside = false;
    QTimer::singleShot(0, theApp, [&] {
        busyInside = g.busy;
        // With the busy mark set, the timer's pass must not run the controller, even though a firm
        // is marked as running.
        theApp->timer(); // the main timer firing inside the pass
    });
    ClTimebarWindow *shown = theApp->showTimebar(QStringLiteral("Laden"), 0);
    EXPECT_EQ(shown, bar);
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(controller, 0);
    EXPECT_FALSE(g.busy);

    // Advancing a determinate bar spins again; an animated bar does not.
    bool fired = false;
    QTimer::singleShot(0, theApp, [&] { fired = g.busy; });
    bar->doTimebar(100);
    EXPECT_TRUE(fired);
    // A last argument of 1 makes the animated bar, 0 the determinate one.
    bar->showTimebar(QStringLiteral("Prüfen"), 1);
    fired = false;
    QTimer::singleShot(0, theApp, [&] { fired = true; });
    bar->doTimebar(100);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(g.busy);
    // The callback refers to a local counter, so it is removed before the test returns.
    theApp->setControllerTimer({});
    g.running = false;
    // The zero timer queued for the animated bar is still waiting. It writes to the local variable
    // fired, so it has to run now, while that variable exists.
    QCoreApplication::processEvents();
}

TEST_F(Timebar, EveryPassHoldsTheSyncConnections)
{
    // A bar with "Abbrechen" lets its own input through, but no sync block
    // may be handled inside the work it shows, as in any other pass.
    bool plain = false;
    QTimer::singleShot(0, theApp, [&] { plain = syncPaused(); });
    bar->showTimebar(QStringLiteral("Laden"), 0);
    bar->showCancellable(QStringLiteral("Importiere Artikel"));
    bool cancellable = false;
    QTimer::singleShot(0, theApp, [&] { cancellable = syncPaused(); });
    bar->doTimebar(50);
    EXPECT_TRUE(plain);
    EXPECT_TRUE(cancellable);
    // The pause covers just the pass and ends with it.
    EXPECT_FALSE(syncPaused());
}

TEST_F(Timebar, SecondLineAndBar)
{
    bar->showTimebar(QStringLiteral("Sichern"), 0);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Orvidan X"));
    EXPECT_EQ(bar->textline1->text(), QStringLiteral("Sichern"));
    EXPECT_TRUE(bar->barWave->isHidden());
    EXPECT_FALSE(bar->barScale->isHidden());
    clock.advanceSeconds(10);
    // 512 is half of the whole bar, so after 10 seconds another 10 are expected.
    bar->doTimebar(512);
    EXPECT_EQ(bar->textline2->text(), QStringLiteral("Noch etwa 10 Sekunden"));
    EXPECT_EQ(bar->barScale->value(), 512);
    // A negative progress clears the second line, since nothing can be estimated from it.
    bar->doTimebar(-1);
    EXPECT_TRUE(bar->textline2->text().isEmpty());
    EXPECT_LT(bar->barScale->value(), 0); // drawn empty
    // A text given by the caller takes the place of the estimate.
    bar->doTimebar(700, QStringLiteral("Personen"));
    EXPECT_EQ(bar->textline2->text(), QStringLiteral("Personen"));

    bar->showTimebar(QStringLiteral("Import"), 1);
    EXPECT_TRUE(bar->textline2->text().isEmpty());
    EXPECT_TRUE(bar->barScale->isHidden());
    bar->doTimebar(10, QStringLiteral("Zeile 10"));
    EXPECT_EQ(bar->textline2->text(), QStringLiteral("Zeile 10"));
}

TEST(TimebarEstimate, RemainingSeconds)
{
    struct Case {
        double elapsed;
        long progress;
        QString text;
    };
    // The rest is the elapsed time multiplied by what is left and divided by what is done, out of
    // 1024. For no progress the result is that of a progress of 0.1: 1 * 1023.9 / 0.1 = 10239.
    const std::vector<Case> cases = {
        {10, 512, QStringLiteral("Noch etwa 10 Sekunden")},
        {1, 0, QStringLiteral("Noch etwa 10239 Sekunden")}, // no division by zero
        {30, 1024, QStringLiteral("Noch etwa 0 Sekunden")},
        {0, 10, QStringLiteral("Noch etwa 0 Sekunden")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClTimebarWindow::estimateText(c.elapsed, c.progress), c.text) << c.elapsed << " " << c.progress;
}

TEST_F(Timebar, ShowAndHideAreLoggedWithTheElapsedTime)
{
    g.protocol = true;
    test::ProtocolCapture log;
    bar->showTimebar(QStringLiteral("Packen"), 1);
    clock.advanceMs(1234);
    bar->hideTimebar(QStringLiteral("Packen fertig"));
    // The elapsed time runs from showTimebar to hideTimebar and is given in milliseconds.
    EXPECT_EQ(log.entries(ProtocolKind::Verbose),
              (QStringList{QStringLiteral("showTB: Packen"), QStringLiteral("hideTB: Packen fertig 1234 ms")}));
    EXPECT_FALSE(bar->isVisible());
}

namespace {

// Sends a press and a release at the widget's centre through the application, so its event filters
// see them like real input. The release carries no pressed buttons, as Qt reports it after the
// only button is let go.
void click(QWidget *w)
{
    const QPointF pos(w->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

} // namespace

// An import's progress: a determinate bar with "Abbrechen"; a click on it
// during a pass of the loop cancels, a click into another window is dropped.
TEST_F(Timebar, ImportProgressCanBeCancelledAndHoldsOtherInputBack)
{
    ImportProgress progress = importTimebar(*theApp);
    progress.started(QStringLiteral("Importiere Artikel"));
    ASSERT_TRUE(bar->cancelButton->isVisible());
    QPushButton other(QStringLiteral("Anderes"));
    other.show();
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    click(&other); // outside any pass: delivered
    ASSERT_EQ(otherClicks, 1);
    bool cancelAsked = false;
    // Both clicks are queued to arrive inside the pass that advance runs; the one on the foreign
    // button comes first and must get lost.
    QTimer::singleShot(0, theApp, [&] {
        click(&other);
        click(bar->cancelButton);
        cancelAsked = true;
    });
    clock.advanceMs(200);
    // False tells the importer to stop; the cancel click came in during this very call.
    EXPECT_FALSE(progress.advance(50, 100));
    EXPECT_TRUE(cancelAsked);
    EXPECT_EQ(otherClicks, 1);
    // 50 of 100 rows are scaled to half of the bar's range, and the bar still moves although the
    // import was cancelled.
    EXPECT_EQ(bar->barScale->value(), int(ClTimebarWindow::kWhole / 2));
    progress.finished(QStringLiteral("Artikel sind importiert"));
    EXPECT_FALSE(bar->cancelButton->isVisible());
    // The next bar starts without the cancel.
    bar->showTimebar(QStringLiteral("Laden"), 0);
    EXPECT_FALSE(bar->cancelled());
}
