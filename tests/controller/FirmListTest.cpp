#include "controller/ClMandant.h"
#include "controller/ClMandantBox.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace orv;
using namespace orv::test;

namespace {

// The controller with its main window, started on the firms given.
class FirmListTest : public ControllerTest {
protected:
    void startWithWindow()
    {
        controller = std::make_unique<ClOrVi>();
        controller->setTerminateAction([this] { ++terminations; });
        window = std::make_unique<QMainWindow>();
        auto *bar = new QMenuBar();
        for (const char *title : {"Datei", "Bearbeiten", "Fenster", "Netzwerk", "Hilfe"})
            bar->addMenu(QString::fromUtf8(title));
        controller->setupMainWindow(window.get(), bar);
        controller->awakeFromNib();
        ASSERT_TRUE(g.running);
    }
    void TearDown() override
    {
        controller.reset();
        window.reset();
        ControllerTest::TearDown();
    }
    // The firm items as the menu shows them (no shortcut marks).
    QStringList firmItems() const
    {
        QStringList titles;
        for (QAction *a : controller->mandantMenu->actions())
            if (a->isCheckable())
                titles << (a->isChecked() ? QStringLiteral("*") : QString()) + a->iconText();
        return titles;
    }
    // Adds a firm through the firm list: "New", the name in the add-firm
    // dialog, OK, then the list's OK.
    void addFirmNamed(const QString &name)
    {
        ModalDriver list([name](QWidget *modal) {
            auto *box = qobject_cast<ClMandantBox *>(modal);
            ASSERT_NE(box, nullptr);
            {
                ModalDriver dialog([name](QWidget *d) {
                    d->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(name);
                    ModalDriver::clickButton(d, QStringLiteral("okButton"));
                });
                box->newEntry(nullptr);
            }
            box->ok();
        });
        controller->mandantAnpassen();
    }
    std::unique_ptr<QMainWindow> window;
};

TEST_F(FirmListTest, MenuTitleChecksTheCurrentFirmAndKeepsItsFixedItems)
{
    setFirms({firmFolder(QStringLiteral("Eine"))}, 0);
    startWithWindow();
    EXPECT_EQ(controller->mandantMenu->title(), QStringLiteral("Mandant"));
    EXPECT_EQ(firmItems(), QStringList{QStringLiteral("*Firma 1")});
    EXPECT_EQ(controller->functionMenu->title(), QStringLiteral("Funktionen"));
    // The firm menu follows "Datei" and "Bearbeiten".
    EXPECT_EQ(controller->menuBar->actions().at(2)->menu(), controller->mandantMenu);
    EXPECT_EQ(window->windowTitle(), g.displayName + QStringLiteral(" – Firma 1"));

    Dict second = Dict::make();
    setDicStr(second, QStringLiteral("Name"), QStringLiteral("Köhler & Söhne"));
    setDicStr(second, QStringLiteral("Path"), firmFolder(QStringLiteral("Zweite")));
    setDicLong(second, QStringLiteral("Link"), 7);
    g.mandantList.append(Value(second));
    const qsizetype fixed = controller->mandantMenu->actions().size() - 1;
    controller->fillMandantMenu(false);
    controller->fillMandantMenu(false);
    EXPECT_EQ(controller->mandantMenu->title(), QStringLiteral("<Firma 1>"));
    // An "&" in a name is no shortcut mark.
    EXPECT_EQ(firmItems(), (QStringList{QStringLiteral("*Firma 1"), QStringLiteral("Köhler & Söhne")}));
    EXPECT_EQ(controller->mandantMenu->actions().size(), fixed + 2);
    quit();
}

// A firm added through the list gets a sub-folder of the current firm's
// folder and none of its names (another firm prints its own); switching to
// it and back keeps each firm's data apart; removing it from the list
// leaves its folder on disk.
TEST_F(FirmListTest, AddSwitchBackAndRemoveAFirm)
{
    const QString first = firmFolder(QStringLiteral("Erste"));
    setFirms({first}, 0);
    TestPrompter boxes;
    startWithWindow();
    setPrefValue(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Muster GmbH")));
    setPrefValue(QStringLiteral("OwnerVorname"), Value(QStringLiteral("Maria")));
    setPrefValue(QStringLiteral("OwnerNachname"), Value(QStringLiteral("Muster")));
    addContact(QStringLiteral("1001"), QStringLiteral("Kunde der ersten Firma"));

    addFirmNamed(QStringLiteral("Filiale"));
    const QString added = first + QStringLiteral("Filiale/");
    ASSERT_EQ(g.mandantList.count(), 2);
    const Dict entry = g.mandantList.at(1).toDict();
    EXPECT_EQ(dicString(entry, QStringLiteral("Path")), added);
    EXPECT_EQ(dicString(entry, QStringLiteral("Name")), QStringLiteral("Filiale"));
    EXPECT_TRUE(QFileInfo(added).isDir());
    EXPECT_EQ(firmItems(), (QStringList{QStringLiteral("*Firma 1"), QStringLiteral("Filiale")}));

    // The firm menu switches.
    controller->mandantMenu->actions().at(1)->trigger();
    ASSERT_EQ(g.dataFolder, added);
    // The first firm's name, owner, address and tax number stay with it.
    for (const char *key :
         {"OwnerFirma", "OwnerVorname", "OwnerNachname", "OwnerStreet", "OwnerOrt", "OwnerSteuer", "OwnerTel"})
        EXPECT_TRUE(prefObject(QString::fromLatin1(key), Value()).toString().isEmpty()) << key;
    EXPECT_TRUE(contactWithNr(QStringLiteral("1001")).isNull());
    addContact(QStringLiteral("2002"), QStringLiteral("Kunde der Filiale"));
    EXPECT_EQ(controller->mandantMenu->title(), QStringLiteral("<Filiale>"));
    setPrefValue(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Filiale KG")));

    controller->changeMandant(0);
    ASSERT_EQ(g.dataFolder, first);
    EXPECT_FALSE(contactWithNr(QStringLiteral("1001")).isNull());
    EXPECT_TRUE(contactWithNr(QStringLiteral("2002")).isNull());
    // A firm with owner names of its own keeps them.
    controller->changeMandant(1);
    EXPECT_EQ(prefObject(QStringLiteral("OwnerFirma"), Value()).toString(), QStringLiteral("Filiale KG"));
    controller->changeMandant(0);
    EXPECT_EQ(prefObject(QStringLiteral("OwnerFirma"), Value()).toString(), QStringLiteral("Muster GmbH"));

    // The current firm stays; the other one leaves the list, not the disk.
    boxes.expect(QStringLiteral("Der aktuelle Mandant kann nicht gelöscht werden."), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("den Mandanten \"Filiale\" aus der Liste"), QStringLiteral("Löschen"));
    ModalDriver list([](QWidget *modal) {
        auto *box = qobject_cast<ClMandantBox *>(modal);
        box->markRow(0, false);
        box->deleteEntry(nullptr);
        box->markRow(1, false);
        box->deleteEntry(nullptr);
        box->ok();
    });
    controller->mandantAnpassen();
    ASSERT_EQ(g.mandantList.count(), 1);
    EXPECT_EQ(firmItems(), QStringList{QStringLiteral("*Firma 1")});
    EXPECT_TRUE(QFileInfo(added + QStringLiteral("Personen")).isFile());
    EXPECT_EQ(boxes.pendingSteps(), 0);
    quit();
}

// The demo firm's owner is nobody's: a firm added from the demo firm as it
// came starts without an owner, for the firm to enter its own data.
TEST_F(FirmListTest, AFirmAddedFromTheDemoFirmHasNoOwnerData)
{
    const QString first = firmFolder(QStringLiteral("Demo"));
    setFirms({first}, 0);
    TestPrompter boxes;
    startWithWindow();
    ASSERT_EQ(prefObject(QStringLiteral("OwnerStreet"), Value()).toString(), QStringLiteral("Am Markt 5"));
    addFirmNamed(QStringLiteral("Eigene"));
    controller->mandantMenu->actions().at(1)->trigger();
    ASSERT_EQ(g.dataFolder, first + QStringLiteral("Eigene/"));
    for (const char *key : {"OwnerFirma", "OwnerVorname", "OwnerNachname", "OwnerStreet", "OwnerSteuer"})
        EXPECT_TRUE(prefObject(QString::fromLatin1(key), Value()).toString().isEmpty()) << key;
    EXPECT_EQ(boxes.pendingSteps(), 0);
    quit();
}

TEST_F(FirmListTest, AddFirmDialogRefusesMissingAndEscapingNames)
{
    setFirms({firmFolder(QStringLiteral("Basis"))}, 0);
    TestPrompter boxes;
    startWithWindow();
    ClMandant dialog;
    const Dict entry = Dict::make();
    for (const char *bad : {"", "../Nachbar", "a/b"}) {
        boxes.expect(QString::fromUtf8(*bad ? "kann nicht als Ordnername" : "Name des Mandanten fehlt"),
                     QStringLiteral("OK"));
        ModalDriver driver([bad](QWidget *d) {
            d->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QString::fromUtf8(bad));
            ModalDriver::clickButton(d, QStringLiteral("okButton"));
            ASSERT_TRUE(d->isVisible()) << bad; // still open
            ModalDriver::clickButton(d, QStringLiteral("cancelButton"));
        });
        EXPECT_EQ(dialog.openMandant(entry), ClDialog::ExitCancel);
    }
    EXPECT_FALSE(QFileInfo(tmp.path() + QStringLiteral("/Nachbar")).exists());
    EXPECT_FALSE(entry.contains(QStringLiteral("Path")));

    // An existing folder chosen without a name names the firm.
    dialog.nameField->clear();
    dialog.aktDic = entry;
    dialog.newMandantPath = firmFolder(QStringLiteral("Alte Daten"));
    dialog.addMandant();
    EXPECT_EQ(dicString(entry, QStringLiteral("Name")), QStringLiteral("Alte Daten"));
    EXPECT_EQ(dicString(entry, QStringLiteral("Path")), dialog.newMandantPath);
    EXPECT_EQ(boxes.pendingSteps(), 0);
    quit();
}

} // namespace
