// Every list window of a fresh firm opens with its frame, title bar and
// borders included, inside a 1366×768 screen, as a real window manager
// places it. The window manager runs only in the entry "app_window_frames"
// (window-frames.sh: Xvfb and openbox, one program start for the table);
// on the offscreen platform of the other entries there is no frame to read.

#include "tests/app/AppFixture.h"

#include "core/record/PrefAccessors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The program's windows in sight besides the main window.
QList<QWidget *> otherWindows(const QWidget *mainWindow)
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != mainWindow && !qobject_cast<QMenu *>(w))
            shown << w;
    return shown;
}

std::string rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class WindowFramesTest : public AppTest {};

} // namespace

TEST_F(WindowFramesTest, EveryListWindowOpensInsideA1366x768Screen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager: runs in the test entry app_window_frames";
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->geometry().size(), QSize(1366, 768));
    const QRect room = screen->availableGeometry();
    setPrefBool(QStringLiteral("RadhandelModul"), true); // for "Pexo-Buchungen"

    const struct {
        const char *item;
        const char *title;
    } lists[] = {
        {"openFakturierung", "Fakturierung"}, {"openPersonen", "Personen/Firmen"},
        {"openArtikel", "Artikel"},           {"openBuchungen", "Buchungen"},
        {"openRegel", "Regelmäßige Buchungen"}, {"openKonten", "Konten"},
        {"openProfit", "Kontengruppen"},      {"openAfa", "AfA"},
        {"openPexo", "Pexo-Buchungen"},
    };
    for (const auto &list : lists) {
        // Each list opens on its own, as on a fresh firm.
        for (QWidget *open : otherWindows(mainWindow()))
            open->close();
        settle();
        chooseMenu(QStringLiteral("Fenster"), QString::fromLatin1(list.item));
        QWidget *w = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<QWidget *> opened = otherWindows(mainWindow());
                w = opened.isEmpty() ? nullptr : opened.constFirst();
                return w != nullptr;
            },
            5000))
            << list.title;
        // The window manager has framed the window once the frame is larger
        // than the inner area; where it put it is then known.
        const bool framed = QTest::qWaitFor(
            [&] { return w->isVisible() && w->frameGeometry().height() > w->geometry().height(); }, 5000);
        ASSERT_TRUE(framed) << list.title << ": no frame from the window manager";
        EXPECT_TRUE(room.contains(w->frameGeometry()))
            << list.title << ": frame at " << rectText(w->frameGeometry()) << ", screen " << rectText(room);
    }
}
