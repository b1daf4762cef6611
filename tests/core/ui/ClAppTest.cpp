#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "core/Globals.h"
#include "core/net/SyncInterfaces.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"

#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {
struct NullDiscovery : DiscoveryService {
    bool startBonjourServer() override { return true; }
    bool stopBonjourServer() override { return true; }
    void reconnect() override {}
};
} // namespace

// One test drives the whole start-up of the application object: the
// interface files, the one timer, the discovery object and the modifiers.
TEST(ClAppStart, InterfaceFilesStartOneTimer)
{
    initGlobals();
    g.protocol = true;
    test::ProtocolCapture log;
    int made = 0;
    theApp->setDiscoveryFactory([&made] {
        ++made;
        return std::make_unique<NullDiscovery>();
    });
    int built = 0;
    theApp->registerNib(QStringLiteral("All"), [&built](QObject *) {
        ++built;
        return QObjectList{};
    });
    theApp->registerNib(QStringLiteral("Main"), [&built](QObject *) {
        ++built;
        return QObjectList{};
    });
    theApp->loadNib(QStringLiteral("All"), theApp);
    QTimer *first = theApp->mainTimer();
    theApp->loadNib(QStringLiteral("Main"), theApp);
    EXPECT_EQ(built, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(theApp->mainTimer(), first);
    EXPECT_EQ(theApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(first->interval(), 250);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log.entries(ProtocolKind::Verbose).filter(QStringLiteral("ClApp awakeFromNib")).size(), 1);
    EXPECT_EQ(log.entries(ProtocolKind::Verbose)
                  .filter(QRegularExpression(QStringLiteral("^Load Nib: (All|Main) \\d+ ms$")))
                  .size(),
              2);
    EXPECT_TRUE(theApp->loadNib(QStringLiteral("Fehlt"), theApp).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Load Nib: Fehlt nicht vorhanden")));

    // The timer ticks in the event loop; without a running firm it does nothing more.
    const qint64 ticks = theApp->ticks();
    int controller = 0;
    theApp->setControllerTimer([&controller] { ++controller; });
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(theApp->ticks() - ticks, 2);
    EXPECT_EQ(controller, 0);
    g.running = true;
    theApp->timer();
    EXPECT_EQ(controller, 1);
    g.busy = true;
    theApp->timer();
    EXPECT_EQ(controller, 1);
}

// The timer's pass runs at most once a quarter second, but a timer firing a
// little early is still a tick: at 249 ms the pass must not wait for the
// next one (that made the program tick every half second).
TEST(ClAppStart, AnEarlyTimerEventIsStillATick)
{
    initGlobals();
    test::FakeClock clock;
    g.running = true;
    int passes = 0;
    theApp->setControllerTimer([&passes] { ++passes; });
    theApp->timer();
    ASSERT_EQ(passes, 1);
    clock.advanceMs(249);
    theApp->timer();
    EXPECT_EQ(passes, 2);
    clock.advanceMs(10); // called again at once: not a tick
    theApp->timer();
    EXPECT_EQ(passes, 2);
    clock.advanceMs(240);
    theApp->timer();
    EXPECT_EQ(passes, 3);
    theApp->setControllerTimer({});
    g.running = false;
}

TEST(ClAppStart, ModifierKeysOfTheLastEvent)
{
    g.master = true;
    theApp->sendEvent(Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(g.optionKey);
    EXPECT_TRUE(g.masterOptionKey);
    EXPECT_TRUE(g.commandKey);
    EXPECT_FALSE(g.controlKey);
    theApp->sendEvent(Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_FALSE(g.optionKey);
    EXPECT_FALSE(g.masterOptionKey);
    EXPECT_TRUE(g.controlKey);
    EXPECT_TRUE(g.shiftKey);
    EXPECT_FALSE(g.functionKey);
}

namespace {
// An editor window with pop-up menus of its own, as the text and format
// editors have them.
struct PopupEditor : ClEditor {
    PopupEditor()
    {
        for (int i = 0; i < 4; ++i)
            new QMenu(this);
    }
    void openEditorText(const QString &, bool) override {}
    ClEditor *openEditorWithString(const AttrString &, qint64, QObject *, int) override { return this; }
};
} // namespace

// The editors go at the end with their pop-ups, which are windows of
// their own in the list of windows and must not be touched once freed.
TEST(ClAppEnd, EditorsGoWithTheirPopups)
{
    QList<QPointer<QWidget>> editors;
    for (int i = 0; i < 6; ++i) {
        auto *editor = new PopupEditor;
        editor->show();
        editors.append(editor);
    }
    const QPointer<QWidget> other = new QWidget;
    ClApp::deleteEditorWindows();
    for (const QPointer<QWidget> &editor : std::as_const(editors))
        EXPECT_TRUE(editor.isNull());
    ASSERT_FALSE(other.isNull()) << "a window that is no editor stays";
    delete other.data();
}
