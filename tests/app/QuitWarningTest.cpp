// "Vor dem Beenden warnen" on the settings page "Programm": the user's own
// quit (the menu item, the main window's close button) asks first and
// "Abbrechen" keeps the program running; unticked, the quit asks nothing.

#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QTest>

using namespace orv;
using namespace orv::test;

// Each round scripts one answer, starts the quit and then reads the fixture's count of
// terminations. The cancelled rounds run first, because the confirmed one at the end raises that
// count.
TEST_F(AppTest, TheQuitAsksFirstAndAbbrechenKeepsTheProgramRunning)
{
    for (const bool menu : {true, false}) {
        const char *way = menu ? "the menu item" : "the close button";
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Möchten Sie Orvidan X beenden?"), QStringLiteral("Abbrechen"));
        if (menu)
            chooseMenu(QStringLiteral("Datei"), QStringLiteral("%1 beenden").arg(g.displayName));
        else
            mainWindow()->close();
        settle();
        // A quit that silently did nothing would also leave the count at 0 and the program
        // running; only the used-up step proves that the question came.
        EXPECT_EQ(boxes.pendingSteps(), 0) << way << " did not ask";
        EXPECT_EQ(terminations(), 0) << way;
        EXPECT_TRUE(g.running) << way;
    }
    // Both cancelled rounds left the count at 0, so exactly 1 below belongs to this close.
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Möchten Sie Orvidan X beenden?"), QStringLiteral("Beenden"));
    mainWindow()->close();
    settle();
    EXPECT_EQ(terminations(), 1);
}

TEST_F(AppTest, UntickedTheQuitAsksNothing)
{
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *prefs = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(choosePrefPage(prefs, QStringLiteral("Programm")));
    auto *check = prefs->findChild<QCheckBox *>(QStringLiteral("quitWarningButton"));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isChecked()) << "the warning is on in a new firm";
    // A check box reacts only over its box and label, so the click goes near the left edge; the
    // centre of a wide one can miss both.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    ASSERT_FALSE(check->isChecked());
    QTest::mouseClick(prefs->okButton, Qt::LeftButton);
    settle();
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(prefBool(QStringLiteral("QuitWarning"), true));

    TestPrompter boxes;
    EXPECT_TRUE(quitFromMenu());
}
