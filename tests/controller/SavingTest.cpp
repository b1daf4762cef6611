#include "tests/controller/ControllerFixture.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonImport.h"
#include "controller/ControllerState.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "documents/ClFaktur.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>
#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

class SavingTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        first = firmFolder(QStringLiteral("Erste"));
        second = firmFolder(QStringLiteral("Zweite"));
        setFirms({first, second}, 0);
        start();
        ASSERT_TRUE(g.running);
    }
    QString first, second;
};

} // namespace

// Read-only mode never counts as saved: the save says so and keeps the
// changes, the quit asks first, and the copy into a folder still works.
TEST_F(SavingTest, ReadOnlyModeWritesNothingAndAsksBeforeQuitting)
{
    g.readOnly = true;
    addContact(QStringLiteral("777"), QStringLiteral("Nur Lesen"));
    const QByteArray before = contents(first + QStringLiteral("Personen"));
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::NotWritten);
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    EXPECT_EQ(contents(first + QStringLiteral("Personen")), before);

    const QString copy = firmFolder(QStringLiteral("Kopie"));
    EXPECT_EQ(controller->saveAllFilesInto(copy), 0);
    for (const char *name : {"Preferences", "Buchungen", "Personen", "Artikel", "Fakturierung", "Pexo Buchungen"})
        EXPECT_TRUE(QFileInfo::exists(copy + QString::fromUtf8(name))) << name;
    EXPECT_TRUE(ClPerson::adr4c()->listChanged()); // a copy is no save

    TestPrompter boxes;
    boxes.expect(QStringLiteral("Nur-Lesen-Modus"), QStringLiteral("Abbrechen"));
    controller->requestQuit();
    EXPECT_EQ(terminations, 0);
    // The question offers the copy into another folder; a cancelled folder
    // choice keeps the program running with its changes.
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.shown().last().buttons.contains(QStringLiteral("Alles sichern unter …")));
    boxes.expect(QStringLiteral("Nur-Lesen-Modus"), QStringLiteral("Alles sichern unter …"));
    {
        ModalDriver chooser([](QWidget *modal) { ModalDriver::pressKey(modal, Qt::Key_Escape); });
        controller->requestQuit();
    }
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    boxes.expect(QStringLiteral("Nur-Lesen-Modus"), QStringLiteral("Beenden"));
    controller->requestQuit();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(contents(first + QStringLiteral("Personen")), before);
}

// A firm switch whose save fails leaves the old firm open and running,
// with its changes.
TEST_F(SavingTest, FailedSaveKeepsTheOldFirmOpen)
{
    addContact(QStringLiteral("888"), QStringLiteral("Bleibt"));
    // The data file's place is taken by a folder: the replace cannot succeed.
    ASSERT_TRUE(QFile::remove(first + QStringLiteral("Personen")));
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("Personen/")));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Personen"), QStringLiteral("OK"));
        controller->changeMandant(1);
    }
    EXPECT_TRUE(g.running);
    EXPECT_EQ(g.dataFolder, first);
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    EXPECT_FALSE(contactWithNr(QStringLiteral("888")).isNull());
    EXPECT_EQ(terminations, 0);
}

// An import saves its records with it, also where the firm saves by hand.
// Where that save fails the import says so beside the save's own message;
// its contacts stay in the list, and the next save that succeeds writes them.
TEST_F(SavingTest, AnImportSavesItsRecordsOrSaysTheyAreNot)
{
    ASSERT_EQ(prefLong(QStringLiteral("AutosaveAktiv"), 0), 0);
    g.fieldSeparator = QStringLiteral(";");
    const QString personen = first + QStringLiteral("Personen");
    const qsizetype before = ClPerson::adr4c()->data().count();
    QStringList red; // the message window's red lines
    setMessageSink([&red](const QString &text, MessageColor color) {
        if (color == MessageColor::Red)
            red << text;
    });
    struct SinkBack {
        ~SinkBack() { setMessageSink({}); }
    } sinkBack;
    const struct {
        const char *name;
        std::function<void(bool)> cause; // on, then off again
        const char *box;
    } cases[] = {
        {"the data file's place taken by a folder",
         [&personen](bool on) {
             if (on) {
                 ASSERT_TRUE(QFile::rename(personen, personen + QStringLiteral(".weg")));
                 ASSERT_TRUE(QDir().mkpath(personen + u'/'));
             } else {
                 ASSERT_TRUE(QDir(personen).removeRecursively());
                 ASSERT_TRUE(QFile::rename(personen + QStringLiteral(".weg"), personen));
             }
         },
         "Personen"},
        {"read-only mode", [](bool on) { g.readOnly = on; }, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.cause(true);
        red.clear();
        {
            TestPrompter boxes;
            if (c.box)
                boxes.expect(QString::fromUtf8(c.box), QStringLiteral("OK"));
            EXPECT_EQ(importPersons(QStringLiteral("Importiert;;Weg 1;12345;Ort\n"), true), 1);
            EXPECT_EQ(boxes.pendingSteps(), 0);
        }
        EXPECT_EQ(red.filter(QStringLiteral("Die importierten Datensätze sind nicht gesichert")).size(), 1)
            << qPrintable(red.join(u'/'));
        EXPECT_TRUE(ClPerson::adr4c()->listChanged());
        c.cause(false);
    }
    red.clear();
    EXPECT_EQ(importPersons(QStringLiteral("Gesichert;;Weg 2;12345;Ort\n"), true), 1);
    setMessageSink({});
    EXPECT_TRUE(red.isEmpty()) << qPrintable(red.join(u'/'));
    EXPECT_FALSE(ClPerson::adr4c()->listChanged());
    restart(); // as after a crash
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before + 3);
}

TEST_F(SavingTest, QuitWithoutSaving)
{
    // Nothing changed: no question.
    controller->quitNoSave();
    EXPECT_EQ(terminations, 1);

    restart();
    addContact(QStringLiteral("999"), QStringLiteral("Verworfen"));
    g.syncedSinceSave = true;
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Ende ohne Sichern ist nicht möglich"), QStringLiteral("OK"));
        controller->quitNoSave();
    }
    EXPECT_EQ(terminations, 1);
    g.syncedSinceSave = false;
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich ohne Sichern beenden?"), QStringLiteral("Return"));
        controller->quitNoSave();
    }
    EXPECT_EQ(terminations, 2);
    restart();
    EXPECT_TRUE(contactWithNr(QStringLiteral("999")).isNull());
}

// Files are written when changed, when they have no file id yet, and all
// of them at the first run of a newer program version.
TEST_F(SavingTest, WhichFilesAreWritten)
{
    const QStringList files = {QStringLiteral("Buchungen"), QStringLiteral("Personen"), QStringLiteral("Artikel"),
                               QStringLiteral("Fakturierung")};
    auto snapshot = [&] {
        QList<QByteArray> s;
        for (const QString &f : files)
            s.append(contents(first + f));
        return s;
    };
    const QList<QByteArray> start = snapshot();
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    EXPECT_EQ(snapshot(), start); // nothing changed, every file has its id

    ClBuchung::adr4c()->baseDic().remove(QStringLiteral("FileId"));
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    QList<QByteArray> now = snapshot();
    EXPECT_NE(now[0], start[0]);
    EXPECT_EQ(now.mid(1), start.mid(1));
    EXPECT_TRUE(dicHas(ClBuchung::adr4c()->baseDic(), QStringLiteral("FileId")));

    g.newVersionStart = true;
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    const QList<QByteArray> all = snapshot();
    for (int i = 1; i < files.size(); ++i)
        EXPECT_NE(all[i], now[i]) << qPrintable(files[i]);
    EXPECT_TRUE(QFileInfo::exists(first + QStringLiteral("Pexo Buchungen")));
    g.newVersionStart = false;

    // A new file id: every data file loses its id and is written with a new one.
    const qint64 oldId = dicLong(ClPerson::adr4c()->baseDic(), QStringLiteral("FileId"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("neue Datei-ID erstellen"), QStringLiteral("Neue Datei-ID"));
        controller->newFileID();
    }
    EXPECT_TRUE(ClPerson::adr4c()->listChanged() && ClArtikel::adr4c()->listChanged() &&
                ClFaktur::adr4c()->listChanged() && ClBuchung::adr4c()->listChanged());
    clock.advanceMs(5000);
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    EXPECT_NE(dicLong(ClPerson::adr4c()->baseDic(), QStringLiteral("FileId")), oldId);
}

// A firm switch records which windows were open before it closes them, so
// coming back to the firm opens them again.
TEST_F(SavingTest, FirmSwitchRemembersTheOpenWindowsBeforeClosingThem)
{
    QWidget personen, artikel;
    controller->registerWindow(QStringLiteral("Personen"), &personen);
    controller->registerWindow(QStringLiteral("Artikel"), &artikel);
    personen.show();
    setPrefBool(QStringLiteral("PersonenOpen"), false);
    setPrefBool(QStringLiteral("ArtikelOpen"), true);

    controller->changeMandant(1);
    ASSERT_EQ(g.dataFolder, second);
    EXPECT_FALSE(personen.isVisible());

    controller->changeMandant(0);
    ASSERT_EQ(g.dataFolder, first);
    EXPECT_TRUE(prefBool(QStringLiteral("PersonenOpen"), false));
    EXPECT_FALSE(prefBool(QStringLiteral("ArtikelOpen"), true));
    EXPECT_TRUE(personen.isVisible());
    EXPECT_FALSE(artikel.isVisible());
}

// Packing the documents shows no time estimate: the progress window's
// second line is empty when "Fakturierung packen" closes.
TEST_F(SavingTest, PackingTheDocumentsShowsNoEstimate)
{
    struct Recorder : QObject {
        QStringList closed; // "first line|second line" of each progress window that closed
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide) {
                const auto *bar = static_cast<ClTimebarWindow *>(watched);
                closed << bar->textline1->text() + u'|' + bar->textline2->text();
            }
            return false;
        }
    } recorder;
    theApp->showTimebar(QStringLiteral("Vorher"), 1)->hideTimebar(QStringLiteral("Vorher"));
    theApp->timebar->installEventFilter(&recorder);
    ClFaktur::adr4c()->setListChanged(true);
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    theApp->timebar->removeEventFilter(&recorder);
    EXPECT_TRUE(recorder.closed.contains(QStringLiteral("Fakturierung packen|")))
        << recorder.closed.join(u',').toStdString();
}

// The open windows are remembered at quit unless the saved positions rule.
TEST_F(SavingTest, OpenWindowsAreRememberedUnlessPositionsAreFixed)
{
    QWidget personen;
    controller->registerWindow(QStringLiteral("Personen"), &personen);
    personen.show();
    setPrefBool(QStringLiteral("OpenDefaultPos"), true);
    setPrefBool(QStringLiteral("PersonenOpen"), false);
    controller->requestQuit();
    EXPECT_FALSE(prefBool(QStringLiteral("PersonenOpen"), true));

    restart();
    controller->registerWindow(QStringLiteral("Personen"), &personen);
    personen.show();
    controller->saveWindowPositions(1); // back to remembering
    controller->requestQuit();
    restart();
    EXPECT_TRUE(prefBool(QStringLiteral("PersonenOpen"), false));
}
