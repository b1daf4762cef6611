// A stop by the system while the user is in the middle of something: it
// ends the program within its own quit sequence, saving what can be saved
// without a question; closing the main window quits instead of taking the
// menus away.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/ListLink.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/Prompter.h"
#include "core/ui/QtPrompter.h"
#include "output/rtf/Rtf.h"
#include "output/ui/TextEditorWindow.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

bool hasContactNamed(const QString &name)
{
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1(v.toDict(), 0).contains(name))
            return true;
    return false;
}

// Two stops by the system, the second once the first stop's question waits
// on the screen (nobody answers it); true when the program ended with no
// box left up.
::testing::AssertionResult stopTwiceWhileABoxWaits(const std::function<void()> &stop, const std::function<int()> &ended)
{
    struct PrompterEnd {
        ~PrompterEnd()
        {
            setPrompter(nullptr);
            resetBoxDismissal(); // the next test shows its boxes again
        }
    } prompterEnd;
    QtPrompter screen;
    setPrompter(&screen);
    int ticks = 0;
    int stops = 1;
    bool leftUp = false;
    QTimer watch; // the second stop once a box waits; a box left up is closed
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (boxesShown() == 0)
            return;
        if (++ticks == 2) {
            ++stops;
            stop();
        } else if (ticks > 40) {
            leftUp = true;
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        }
    });
    watch.start(50);
    stop();
    for (int i = 0; i < 100 && ended() == 0; ++i)
        QTest::qWait(50);
    watch.stop();
    if (leftUp)
        return ::testing::AssertionFailure() << "a box stayed up after the second stop";
    if (stops != 2)
        return ::testing::AssertionFailure() << "the first stop asked nothing";
    if (ended() != 1)
        return ::testing::AssertionFailure() << "the second stop did not end the program";
    return ::testing::AssertionSuccess();
}

} // namespace

// The first stop asks the open editor's question on the screen; nobody is
// there, and the second stop answers it: the contact is saved as typed and
// the program ends.
TEST_F(AppTest, SecondStopEndsTheProgramAndKeepsTheChangedContact)
{
    {
        TestPrompter boxes;
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        auto *list = visibleWindow<ClPersonList>();
        ASSERT_NE(list, nullptr);
        clickToolbar(list, QStringLiteral("New"));
    }
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    editor->firmenname->setFocus();
    QTest::keyClicks(editor->firmenname, QStringLiteral("Abendrot Signaltechnik"));

    ASSERT_TRUE(
        stopTwiceWhileABoxWaits([this] { controller()->requestTermination(); }, [this] { return terminations(); }));

    resetBoxDismissal();
    startAgain();
    EXPECT_TRUE(hasContactNamed(QStringLiteral("Abendrot Signaltechnik"))) << "the typed contact was lost";
}

// Closing the main window would take the menu bar and its shortcuts with
// it: it runs the quit sequence instead.
TEST_F(AppTest, ClosingTheMainWindowQuits)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    ASSERT_NE(visibleWindow<ClPersonList>(), nullptr);
    mainWindow()->close();
    settle();
    EXPECT_EQ(terminations(), 1) << "the menus went with the window and nothing quit";
}

// A new text was never saved and has no file: the second stop keeps it as
// a recovery copy in the data folder rather than losing it.
TEST_F(AppTest, SecondStopKeepsANewTextAsARecoveryCopy)
{
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Neuer Text"));
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    editor->textView->setFocus();
    QTest::keyClicks(editor->textView, QStringLiteral("Rueckruf bei Frau Hoffmann"));
    const QString folder = dataFolder() + QString::fromLatin1(TextEditorWindow::kRecoveryFolder);
    ASSERT_TRUE(
        stopTwiceWhileABoxWaits([this] { controller()->requestTermination(); }, [this] { return terminations(); }));
    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << qPrintable(folder);
    QFile copy(folder + u'/' + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(readRtf(copy.readAll()).text.trimmed(), QStringLiteral("Rueckruf bei Frau Hoffmann"));
}

// A stop of a firm with many contacts ends the program with its save, and
// the contacts are all there at the next start.
TEST_F(AppTest, AStopWithThirtyThousandContactsEndsTheProgramWithItsSave)
{
    TestPrompter boxes;
    ClPerson &store = *ClPerson::adr4c();
    const qint64 before = store.data().count();
    {
        const ListLinkBatch batch; // new Links without a pass over all records each
        for (int i = 0; i < 30000; ++i) {
            const Dict p = store.addListEntry(Dict(), true);
            setDicStr(p, QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i));
            setDicStr(p, QStringLiteral("Nr"), QString::number(200000 + i));
        }
    }
    store.setListChanged(true);
    controller()->requestTermination();
    for (int i = 0; i < 600 && terminations() == 0; ++i)
        QTest::qWait(50);
    ASSERT_EQ(terminations(), 1);
    startAgain();
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before + 30000);
}
