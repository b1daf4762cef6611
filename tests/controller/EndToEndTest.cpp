#include "tests/controller/ControllerFixture.h"

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

using namespace orv;
using namespace orv::test;

// The whole life of a firm: first start on an empty home, a change, a
// save, the quit, and the next start that finds the change.
TEST_F(ControllerTest, EmptyHomeStartChangeSaveQuitAndStartAgain)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents + QStringLiteral("/Orvidan")).removeRecursively();
    TestPrompter boxes;

    start();
    ASSERT_TRUE(g.running);
    const QString folder = g.dataFolder;
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Orvidan/")));
    EXPECT_EQ(dicString(g.mandantList.at(0).toDict(), QStringLiteral("Name")), QStringLiteral("Standard"));
    for (const char *name : {"Buchungen", "Personen", "Artikel", "Fakturierung", "PDFs", "Anhänge", "Formate/Konten"})
        EXPECT_TRUE(QFileInfo::exists(folder + QString::fromUtf8(name))) << name;
    EXPECT_EQ(prefLong(QStringLiteral("AutosaveMinuten"), 0), 15);
    EXPECT_GE(ClPerson::adr4c()->data().count(), 6); // the demo contacts
    EXPECT_TRUE(holdsDataLock());

    addContact(QStringLiteral("4711"), QStringLiteral("Neumann<Eva"));
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    EXPECT_FALSE(ClPerson::adr4c()->listChanged());
    setDicStr(contactWithNr(QStringLiteral("4711")), QStringLiteral("Bemerk1"), QStringLiteral("nach dem Sichern"));
    ClPerson::adr4c()->setListChanged(true);
    quit();
    EXPECT_FALSE(holdsDataLock());
    EXPECT_TRUE(QFileInfo::exists(folder + QString::fromUtf8(kDataLockFileName))); // left in place, closed

    restart();
    ASSERT_TRUE(g.running);
    EXPECT_EQ(g.dataFolder, folder);
    const Dict found = contactWithNr(QStringLiteral("4711"));
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(dicString(found, QStringLiteral("Name")), QStringLiteral("Neumann<Eva"));
    EXPECT_EQ(dicString(found, QStringLiteral("Bemerk1")), QStringLiteral("nach dem Sichern"));
    EXPECT_FALSE(controller->hasUnsavedChanges());
    quit();
}

// A firm switch saves the old firm and starts the new one; the second firm
// works single-user; switching back finds the first firm's change.
TEST_F(ControllerTest, FirmSwitchSavesAndSwitchingBackFindsTheChange)
{
    const QString first = firmFolder(QStringLiteral("Erste")), second = firmFolder(QStringLiteral("Zweite"));
    setFirms({first, second}, 0);
    TestPrompter boxes;

    start();
    ASSERT_EQ(g.dataFolder, first);
    setPrefLong(QStringLiteral("ClientServer"), 1);
    addContact(QStringLiteral("1001"), QStringLiteral("Erste Firma GmbH"));

    controller->changeMandant(1);
    ASSERT_TRUE(g.running);
    EXPECT_EQ(terminations, 0); // a switch does not end the program
    EXPECT_EQ(g.dataFolder, second);
    EXPECT_EQ(prefLong(QStringLiteral("ClientServer"), -1), 0);
    EXPECT_TRUE(contactWithNr(QStringLiteral("1001")).isNull());
    addContact(QStringLiteral("2002"), QStringLiteral("Zweite Firma KG"));

    controller->changeMandant(0);
    ASSERT_EQ(g.dataFolder, first);
    EXPECT_FALSE(contactWithNr(QStringLiteral("1001")).isNull());
    EXPECT_TRUE(contactWithNr(QStringLiteral("2002")).isNull());
    EXPECT_EQ(prefLong(QStringLiteral("ClientServer"), -1), 1); // the first firm keeps its role

    controller->changeMandant(1);
    EXPECT_FALSE(contactWithNr(QStringLiteral("2002")).isNull());
    quit();
}

// Closing the last window is a quit request like any other: it runs the
// quit sequence, which saves, instead of ending the event loop at once.
TEST_F(ControllerTest, ClosingTheLastWindowRunsTheQuitSequence)
{
    const QString folder = firmFolder(QStringLiteral("Fenster"));
    setFirms({folder}, 0);
    start();
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    QWidget window;
    controller->mainWindow = &window;
    window.show();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &window)
            w->hide();
    addContact(QStringLiteral("3003"), QStringLiteral("Beim Schließen gesichert"));
    // The last window counts only while the program's event loop runs.
    controller->setTerminateAction([this] {
        ++terminations;
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer watchdog;
    watchdog.callOnTimeout([] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(ClPerson::adr4c()->listChanged());
    controller->mainWindow = nullptr;
}
