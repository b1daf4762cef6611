#include "tests/core/controller/ControllerFixture.h"

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
