// The firm's data under damaged files, odd file types, failing saves, stops
// by the system, stale temporary files and passwords kept in the clear.

#include "tests/controller/ControllerFixture.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/Prompter.h"
#include "core/crypto/PasswordHash.h"
#include "core/files/AtomicFile.h"
#include "core/files/SaveTransaction.h"
#include "core/log/Protocol.h"
#include "core/prefs/Preferences.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/QtPrompter.h"
#include "documents/ClFaktur.h"
#include "framework/RecordStore.h"
#include "modules/pexo/ClPexo.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orv;
using namespace orv::test;

namespace {

class DataSafetyTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        folder = firmFolder(QStringLiteral("Firma"));
        setFirms({folder}, 0);
        start();
        ASSERT_TRUE(g.running);
        quit(); // every data file is on disk now
        terminations = 0;
    }
    QString file(const char *name) const { return folder + QString::fromUtf8(name); }
    QString folder;
};

} // namespace

// A stop by the system whose save fails ends the program anyway, with
// status 1 and a protocol entry (no box waits for an answer), and leaves
// the old files.
TEST_F(DataSafetyTest, FailingSaveUnderATerminationRequestEndsWithStatus1)
{
    struct Case {
        const char *name;
        std::function<void()> spoil; // makes the save fail
        std::function<void()> mend;
        QStringList said; // in the protocol
    };
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QByteArray personen;
    const Case cases[] = {
        {"nothing in the way", [] {}, [] {}, {}},
        {"folder in place of a file",
         [&] {
             ASSERT_TRUE(QFile::remove(file("Personen")));
             ASSERT_TRUE(QDir().mkdir(file("Personen")));
         },
         [&] {
             QDir(file("Personen")).removeRecursively();
             put(file("Personen"), personen);
         },
         {QStringLiteral("keine normale Datei"), QStringLiteral("das Sichern ist fehlgeschlagen")}},
        {"full disk",
         [&] {
             rlimit small = limit;
             small.rlim_cur = 64;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &limit); },
         {QStringLiteral("Preferences"), QStringLiteral("das Sichern ist fehlgeschlagen")}},
        {"data folder not writable",
         [] { g.dataReadOnly = true; },
         [] {},
         {QStringLiteral("der Daten-Ordner kann nicht beschrieben werden")}},
    };
    for (const Case &c : cases) {
        restart();
        ASSERT_TRUE(g.running) << c.name;
        terminations = 0;
        addContact(QStringLiteral("4711"), QStringLiteral("Verloren"));
        const QByteArray buchungen = contents(file("Buchungen"));
        personen = contents(file("Personen"));
        c.spoil();
        QString said;
        setProtocolObserver([&said](ProtocolKind, const QString &text) { said += text + u'\n'; });
        {
            TestPrompter boxes; // nobody answers: no box is shown, the protocol says it
            controller->requestTermination();
        }
        setProtocolObserver({});
        c.mend();
        EXPECT_EQ(terminations, 1) << c.name;
        EXPECT_EQ(controller->exitCode(), c.said.isEmpty() ? 0 : 1) << c.name;
        for (const QString &what : c.said)
            EXPECT_TRUE(said.contains(what)) << c.name << ": " << qPrintable(what);
        EXPECT_EQ(contents(file("Buchungen")), buchungen) << c.name;
        if (!c.said.isEmpty()) {
            EXPECT_EQ(contents(file("Personen")), personen) << c.name;
        }
    }
    std::signal(SIGXFSZ, oldHandler);
}

// A data folder that cannot be written is said at the start, with the
// lock's real name, and the start ends: nothing can be typed into a firm
// whose changes could not be saved, and nothing in the folder changes.
TEST_F(DataSafetyTest, FolderThatFailsTheWriteTestIsSaidAndTheStartEnds)
{
    const QByteArray prefs = contents(file("Preferences")), personen = contents(file("Personen"));
    setReplaceInterruptHook([](const QString &path) { return !path.endsWith(QStringLiteral("SchreibTest")); });
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("kann nicht beschrieben werden"), QStringLiteral("OK"));
        restart();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("OrVi Data in use")));
    }
    setReplaceInterruptHook(nullptr);
    EXPECT_FALSE(g.running);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(controller->exitCode(), 1);
    EXPECT_EQ(contents(file("Preferences")), prefs);
    EXPECT_EQ(contents(file("Personen")), personen);
}

// A damaged file that need not stop the start is read-only for the run:
// not even the full save of a new program version writes it.
TEST_F(DataSafetyTest, DamagedFileThatDidNotLoadIsNeverSaved)
{
    const QByteArray damaged = QByteArray(100, 'x');
    put(file("Pexo Buchungen"), damaged);
    QFile::remove(file("Pexo Buchungen.old"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Pexo Buchungen"), QStringLiteral("OK"));
        restart();
    }
    ASSERT_TRUE(g.running);
    g.newVersionStart = true;
    controller->Pexo->setListChanged(true);
    EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    quit();
    EXPECT_EQ(contents(file("Pexo Buchungen")), damaged);
    EXPECT_FALSE(QFileInfo::exists(file("Pexo Buchungen.old")));
}

// Something other than a regular file in a data file's place stops the
// start with a clear message; it is never offered as missing nor written.
TEST_F(DataSafetyTest, OddFileTypesStopTheStartAndAreNeverWritten)
{
    const QString pipe = folder + QStringLiteral("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString outside = firmFolder(QStringLiteral("Anderswo")) + QStringLiteral("ziel");
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        const char *box;
    };
    const Case cases[] = {
        {"folder", [](const QString &p) { QDir().mkdir(p); }, "(ein Ordner)"},
        {"pipe", [&](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, "(eine Pipe)"},
        {"link to a pipe", [&](const QString &p) { QFile::link(pipe, p); }, "(eine Pipe)"},
        {"link to a device", [](const QString &p) { QFile::link(QStringLiteral("/dev/null"), p); }, "(ein Gerät)"},
        {"dangling link", [&](const QString &p) { QFile::link(outside, p); }, "(ein Verweis ohne Ziel)"},
    };
    const QString path = file("Artikel");
    put(path + QStringLiteral(".old"), contents(path));
    for (const Case &c : cases) {
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.make(path);
        const QFileInfo before(path);
        {
            TestPrompter boxes;
            boxes.expect(QString::fromUtf8(c.box), QStringLiteral("OK"));
            restart();
            EXPECT_EQ(boxes.shown().size(), 1) << c.name; // no "missing" question
        }
        EXPECT_FALSE(g.running) << c.name;
        EXPECT_TRUE(g.noSaveAtQuit) << c.name;
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.name;
        EXPECT_EQ(after.isDir(), before.isDir()) << c.name;
        EXPECT_FALSE(after.isFile() && !before.isFile()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.name;
    }
    QFile::remove(path);
}

// Temporary files of our own saves that a stop half-way left behind go at
// the next start; hidden files of the same look but another name stay.
TEST_F(DataSafetyTest, StaleTemporaryFilesGoAtTheNextStart)
{
    const QStringList stale = {QStringLiteral(".Personen.Ab12Cd"), QStringLiteral(".Pexo Buchungen.x1y2z3"),
                               QStringLiteral(".Preferences.old.QQQQQQ")};
    const QStringList foreign = {QStringLiteral(".Notizen.Ab12Cd"), QStringLiteral(".Personen.kurz")};
    for (const QString &name : stale + foreign)
        put(folder + name, QByteArray(1000, 'x'));
    restart();
    ASSERT_TRUE(g.running);
    for (const QString &name : stale)
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    for (const QString &name : foreign)
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
}

// A data password an older data file keeps in the clear is replaced by the
// preferences' hash at the next save, and no ".old" copy keeps the clear form.
TEST_F(DataSafetyTest, ClearDataPasswordInEachDataFileIsHashedAtTheNextSave)
{
    restart();
    const QString hash = hashPassword(QStringLiteral("Geheim"));
    setDicStr(secData, QStringLiteral("MasterPW"), hash);
    struct Case {
        const char *file;
        RecordStore *store;
    };
    const Case cases[] = {{"Buchungen", controller->Buchung},
                          {"Personen", controller->Person},
                          {"Artikel", controller->Artikel},
                          {"Fakturierung", controller->Faktur}};
    for (const Case &c : cases) {
        setDicStr(c.store->baseDic(), QStringLiteral("MasterPW"), QStringLiteral("Geheim"));
        c.store->setListChanged(true);
    }
    ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved); // the clear form as older files have it
    quit();
    restart();
    ASSERT_TRUE(g.running);
    for (const Case &c : cases) {
        EXPECT_EQ(dicString(c.store->baseDic(), QStringLiteral("MasterPW")), hash) << c.file;
        EXPECT_TRUE(c.store->listChanged()) << c.file;
    }
    ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    for (const Case &c : cases)
        EXPECT_EQ(contents(file(c.file) + QStringLiteral(".old")), contents(file(c.file))) << c.file;
    quit();
    restart();
    ASSERT_TRUE(g.running);
    for (const Case &c : cases) {
        EXPECT_EQ(dicString(c.store->baseDic(), QStringLiteral("MasterPW")), hash) << c.file;
        EXPECT_FALSE(c.store->listChanged()) << c.file;
    }
}

// The save of a firm is all or nothing: when one file can't be written,
// the preferences and the files before it keep their old content too, so a
// pending password change can't leave a firm whose files disagree.
TEST_F(DataSafetyTest, FailingFileLeavesTheWholeFirmAsItWasAlsoWithAPasswordChange)
{
    const QStringList names = {QStringLiteral("Preferences"), QStringLiteral("Buchungen"), QStringLiteral("Personen"),
                               QStringLiteral("Artikel"), QStringLiteral("Fakturierung")};
    restart();
    setPrefObject(QStringLiteral("WeckerPW"), Value(hashPassword(QStringLiteral("geheim"))));
    ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    QList<QByteArray> before;
    for (const QString &name : names)
        before.append(contents(folder + name));
    restart(); // the change is carried out in memory: every file has changed
    ASSERT_TRUE(g.running);

    struct HookEnd {
        ~HookEnd() { setReplaceInterruptHook(nullptr); }
    } hookEnd;
    setReplaceInterruptHook([](const QString &path) { return !path.endsWith(QStringLiteral("/Artikel")); });
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Artikel"), QStringLiteral("OK"));
        EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Refused);
    }
    setReplaceInterruptHook(nullptr);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(contents(folder + names[i]), before[i]) << names[i].toStdString();
    EXPECT_EQ(removeStaleTempFiles(folder, names), 0);
    EXPECT_TRUE(controller->Person->listChanged());

    restart(); // starts without "nicht alle Dateien mit dem gleichen Passwort"
    EXPECT_TRUE(g.running);
}

// A stop at any point of moving the files into place is finished at the
// next start from the save's journal: every file then holds the new save
// (what was already moved, or the hidden file that was waiting).
TEST_F(DataSafetyTest, StopAtEachRenameIsFinishedAtTheNextStart)
{
    struct HookEnd {
        ~HookEnd() { setCommitStopHook(nullptr); }
    } hookEnd;
    QStringList names = {QStringLiteral("Preferences")};
    for (const DataFile &f : dataFiles())
        names.append(f.fileName());
    for (int stop = 0; stop < names.size(); ++stop) {
        SCOPED_TRACE(stop);
        restart();
        ASSERT_TRUE(g.running);
        const QString nr = QString::number(4700 + stop);
        addContact(nr, QStringLiteral("Halb gesichert"));
        for (const DataFile &f : dataFiles())
            f.store()->setFileChanged(true);
        setCommitStopHook([stop](int renamed) { return renamed < stop; });
        {
            TestPrompter boxes;
            boxes.expect(QStringLiteral("interrupted"), QStringLiteral("OK"));
            EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Refused);
        }
        setCommitStopHook(nullptr);
        ASSERT_TRUE(QFileInfo::exists(folder + kSaveJournalName));
        // What each file must hold once the save is finished.
        QMap<QString, QByteArray> expected;
        const QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            expected[name] = contents(folder + name);
            for (const QString &entry : hidden)
                if (isStaleTempName(entry, name))
                    expected[name] = contents(folder + entry);
        }

        restart();
        ASSERT_TRUE(g.running);
        EXPECT_TRUE(contactWithNr(nr));
        EXPECT_FALSE(QFileInfo::exists(folder + kSaveJournalName));
        for (const QString &name : names)
            EXPECT_EQ(contents(folder + name), expected[name]) << name.toStdString();
        EXPECT_EQ(removeStaleTempFiles(folder, names), 0);
    }
}

// Every data file of the table comes back whole through the controller's
// save: its root, a record of its list and the bytes of its fixed records.
TEST_F(DataSafetyTest, EveryDataFileRoundTripsThroughTheSave)
{
    restart();
    ASSERT_TRUE(g.running);
    struct Saved {
        qint64 link = 0;
        QList<QByteArray> slots;
    };
    QMap<QString, Saved> saved;
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        setDicStr(store->baseDic(), QStringLiteral("Rundreise"), f.fileName());
        if (!store->fileLayout()->dataArray.isEmpty()) {
            const Dict record = store->addListEntry(Dict::make(), true);
            ASSERT_TRUE(record) << f.fileName().toStdString();
            setDicStr(record, QStringLiteral("Rundreise"), f.fileName());
            saved[f.fileName()].link = dicLong(record, QStringLiteral("Link"));
        }
        store->setFileChanged(true);
    }
    ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    // The records in use of each slot (beyond them a slot holds room to grow).
    auto inUse = [](RecordStore *store, int i) {
        return store->slotRecords(i).left(store->slotDesc(i).count * store->fileLayout()->slots[i].structSize);
    };
    for (const DataFile &f : dataFiles())
        for (int i = 0; i < f.store()->fileLayout()->slots.size(); ++i)
            saved[f.fileName()].slots.append(inUse(f.store(), i));

    restart();
    ASSERT_TRUE(g.running);
    for (const DataFile &f : dataFiles()) {
        const std::string name = f.fileName().toStdString();
        RecordStore *store = f.store();
        EXPECT_EQ(dicString(store->baseDic(), QStringLiteral("Rundreise")), f.fileName()) << name;
        if (const qint64 link = saved[f.fileName()].link) {
            EXPECT_EQ(dicString(store->dic4sortLink(link), QStringLiteral("Rundreise")), f.fileName()) << name;
        }
        const QList<SlotLayout> &slots = f.store()->fileLayout()->slots;
        for (int i = 0; i < slots.size(); ++i) {
            if (slots[i].records && slots[i].saved != SavedCount::None) {
                EXPECT_EQ(inUse(store, i), saved[f.fileName()].slots.value(i)) << name << " slot " << i;
            }
        }
    }
}

// A logout is refused while the data can't be saved: the program, its
// changes and every old file stay, also when the logout arrives while a
// quit's box is up.
TEST_F(DataSafetyTest, LogoutWhoseSaveFailsIsRefused)
{
    struct HookEnd {
        ~HookEnd() { setReplaceInterruptHook(nullptr); }
    } hookEnd;
    // Answers the quit's box only after asking the session's question.
    class LogoutInBox : public TestPrompter {
    public:
        explicit LogoutInBox(ClOrVi *c) : controller(c) {}
        int show(const BoxRequest &request) override
        {
            if (!asked) {
                asked = true;
                sessionEnded = controller->endSession();
            }
            return TestPrompter::show(request);
        }
        ClOrVi *controller;
        bool asked = false;
        bool sessionEnded = true;
    };
    for (const bool duringQuit : {false, true}) {
        SCOPED_TRACE(duringQuit);
        restart();
        ASSERT_TRUE(g.running);
        terminations = 0;
        addContact(QStringLiteral("4712"), QStringLiteral("Abgemeldet"));
        const QByteArray personen = contents(file("Personen"));
        setReplaceInterruptHook([](const QString &path) { return !path.endsWith(QStringLiteral("/Personen")); });
        if (duringQuit) {
            LogoutInBox boxes(controller.get());
            boxes.expect(QStringLiteral("Personen"), QStringLiteral("OK"));
            controller->requestQuit();
            EXPECT_FALSE(boxes.sessionEnded);
        } else {
            TestPrompter boxes;
            boxes.expect(QStringLiteral("Personen"), QStringLiteral("OK"));
            EXPECT_FALSE(controller->endSession());
        }
        setReplaceInterruptHook(nullptr);
        EXPECT_EQ(terminations, 0);
        EXPECT_TRUE(g.running);
        EXPECT_EQ(controller->exitCode(), 0);
        EXPECT_TRUE(controller->Person->listChanged());
        EXPECT_EQ(contents(file("Personen")), personen);
        // Once the save works again, the logout ends the program.
        EXPECT_TRUE(controller->endSession());
        EXPECT_EQ(terminations, 1);
    }
}

namespace {

// A folder in a file's place makes the rename over it fail for real.
void blockWithFolder(const QString &path)
{
    QFile::remove(path);
    QDir().mkdir(path);
    put(path + QStringLiteral("/im Weg"), QByteArray("x"));
}

void unblock(const QString &path, const QByteArray &bytes)
{
    QDir(path).removeRecursively();
    put(path, bytes);
}

} // namespace

// Two failed saves in one run: the second first finishes what the first
// left half moved into place (its journal is never replaced nor lost), so
// the folder never mixes two saves; the boxes say what is true.
TEST_F(DataSafetyTest, SecondFailedSaveFinishesTheHalfMovedOneFirst)
{
    struct HookEnd {
        ~HookEnd() { setCommitStopHook(nullptr); }
    } hookEnd;
    QStringList names = {QStringLiteral("Preferences")};
    for (const DataFile &f : dataFiles())
        names.append(f.fileName());
    ASSERT_GT(names.size(), 5);
    restart();
    ASSERT_TRUE(g.running);
    addContact(QStringLiteral("4801"), QStringLiteral("Erste Sicherung"));
    for (const DataFile &f : dataFiles()) {
        setDicStr(f.store()->baseDic(), QStringLiteral("Rundreise"), QStringLiteral("erste Sicherung"));
        f.store()->setFileChanged(true);
    }

    // The fifth rename fails; the files before it hold the new save.
    const QString fifth = folder + names[4];
    const QByteArray fifthBefore = contents(fifth);
    setCommitStopHook([&](int renamed) {
        if (renamed == 4)
            blockWithFolder(fifth);
        return true;
    });
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("schon gesichert"), QStringLiteral("OK"));
        EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Refused);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_FALSE(boxes.shown().first().text.contains(QStringLiteral("unverändert")));
    }
    setCommitStopHook(nullptr);
    unblock(fifth, fifthBefore);
    ASSERT_TRUE(QFileInfo::exists(folder + kSaveJournalName));
    QMap<QString, QByteArray> expected; // the first save, whole
    const QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        expected[name] = contents(folder + name);
        for (const QString &entry : hidden)
            if (isStaleTempName(entry, name))
                expected[name] = contents(folder + entry);
    }
    EXPECT_NE(expected[names[4]], fifthBefore);

    // The quit's save fails at its first rename.
    const QString prefsPath = folder + names[0];
    setCommitStopHook([&](int renamed) {
        if (renamed == 0)
            blockWithFolder(prefsPath);
        return true;
    });
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("kann nicht angelegt werden"), QStringLiteral("OK"));
        EXPECT_EQ(controller->saveAllFiles(true), SaveOutcome::Refused);
    }
    setCommitStopHook(nullptr);
    unblock(prefsPath, expected[names[0]]);

    restart();
    ASSERT_TRUE(g.running);
    EXPECT_TRUE(contactWithNr(QStringLiteral("4801")));
    EXPECT_FALSE(QFileInfo::exists(folder + kSaveJournalName));
    for (const QString &name : names)
        EXPECT_EQ(contents(folder + name), expected[name]) << name.toStdString();
}

// A termination whose save fails half-way says that part of the save is in
// place and the rest follows at the next start, and the start completes it.
TEST_F(DataSafetyTest, TerminationAfterAHalfMovedSaveSaysTheRestFollows)
{
    struct HookEnd {
        ~HookEnd() { setCommitStopHook(nullptr); }
    } hookEnd;
    restart();
    ASSERT_TRUE(g.running);
    terminations = 0;
    addContact(QStringLiteral("4802"), QStringLiteral("Halb beendet"));
    for (const DataFile &f : dataFiles())
        f.store()->setFileChanged(true);
    const QString personen = folder + dataFiles().first().fileName(); // the second to move
    const QByteArray personenBefore = contents(personen);
    setCommitStopHook([&](int renamed) {
        if (renamed == 1)
            blockWithFolder(personen);
        return true;
    });
    QString said;
    setProtocolObserver([&said](ProtocolKind, const QString &text) { said += text + u'\n'; });
    {
        TestPrompter boxes; // nobody answers: no box is shown, the protocol says it
        controller->requestTermination();
    }
    setProtocolObserver({});
    EXPECT_TRUE(said.contains(QStringLiteral("schon gesichert"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("nächsten Start nachgeholt"))) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("unverändert"))) << qPrintable(said);
    setCommitStopHook(nullptr);
    unblock(personen, personenBefore);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(controller->exitCode(), 1);
    restart();
    ASSERT_TRUE(g.running);
    EXPECT_TRUE(contactWithNr(QStringLiteral("4802")));
}

// Preferences of an older program keep the data password in the clear in
// their protected settings: after the next save neither the file nor its
// ".old" copy does, also when the clear copy is only the ".old" one.
TEST_F(DataSafetyTest, ClearDataPasswordLeavesThePreferencesAndTheirOldCopy)
{
    restart();
    ASSERT_TRUE(g.running);
    setDicStr(secData, QStringLiteral("MasterPW"), QStringLiteral("Geheim"));
    for (const DataFile &f : dataFiles())
        if (f.firmKeys) {
            setDicStr(f.store()->baseDic(), QStringLiteral("MasterPW"), QStringLiteral("Geheim"));
            f.store()->setListChanged(true);
        }
    ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved); // as an older program wrote it
    const QByteArray clearCopy = contents(file("Preferences"));
    ASSERT_TRUE(preferencesKeepClearPassword(file("Preferences")));
    quit();
    for (const char *left : {"the file itself", "only its old copy"}) {
        SCOPED_TRACE(left);
        restart();
        ASSERT_TRUE(g.running);
        ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
        EXPECT_FALSE(preferencesKeepClearPassword(file("Preferences")));
        EXPECT_FALSE(preferencesKeepClearPassword(file("Preferences.old")));
        quit();
        put(file("Preferences.old"), clearCopy); // left by an earlier program's save
    }
}

// A stop by the system while the failing quit-save's box is on screen: the
// box is answered as cancelled, no further box shows, nothing more is
// written, and the program ends with status 1.
TEST_F(DataSafetyTest, TerminationWhileTheQuitsBoxIsUpEndsTheProgram)
{
    struct HookEnd {
        ~HookEnd()
        {
            setReplaceInterruptHook(nullptr);
            setPrompter(nullptr);
        }
    } hookEnd;
    restart();
    ASSERT_TRUE(g.running);
    terminations = 0;
    addContact(QStringLiteral("4803"), QStringLiteral("Signal im Dialog"));
    const QByteArray personen = contents(file("Personen"));
    setReplaceInterruptHook([](const QString &path) { return !path.endsWith(QStringLiteral("/Personen")); });
    QtPrompter screen;
    setPrompter(&screen);
    int shown = 0;
    bool leftUp = false;
    QTimer watch; // notes each box, stops the system once, and ends a box left up
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (boxesShown() == 0)
            return;
        if (++shown == 1) {
            controller->requestTermination();
        } else if (shown > 40) {
            leftUp = true;
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        }
    });
    watch.start(50);
    controller->requestQuit();
    watch.stop();
    EXPECT_FALSE(leftUp);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(controller->exitCode(), 1);
    EXPECT_EQ(contents(file("Personen")), personen);
}

// A stop by the system at any point of the start (every protocol entry of
// the start stands for a step) ends the program without writing a file
// that was not read: the data files stay byte for byte, the preferences
// too while the firm was not loaded yet, and the next start opens the firm.
TEST_F(DataSafetyTest, StopAtEveryStepOfTheStartLeavesTheFirmAsItWas)
{
    restart();
    ASSERT_TRUE(g.running);
    // The detailed protocol names every step; the preferences are those of
    // a plain quit, so a stop after the load changes nothing new.
    setPrefBool(QStringLiteral("Protocol"), true);
    quit();
    QStringList dataNames;
    for (const DataFile &f : dataFiles())
        dataNames << f.fileName() << f.fileName() + QStringLiteral(".old");
    const QStringList prefNames = {QStringLiteral("Preferences"), QStringLiteral("Preferences.old")};
    QMap<QString, QByteArray> before;
    for (const QString &name : dataNames + prefNames)
        before[name] = contents(folder + name);

    int entries = 0;
    setProtocolObserver([&](ProtocolKind, const QString &) { ++entries; });
    restart();
    setProtocolObserver({});
    ASSERT_TRUE(g.running);
    ASSERT_GT(entries, 5);
    const qsizetype persons = ClPerson::adr4c()->data().count();

    for (int step = 0; step <= entries; ++step) {
        SCOPED_TRACE(step);
        int seen = 0;
        bool fired = false;
        bool loadedAtStop = false;
        setProtocolObserver([&](ProtocolKind, const QString &) {
            if (fired || seen++ != step)
                return;
            fired = true;
            loadedAtStop = ClOrVi::firmLoaded() && g.dataFolder == folder;
            controller->requestTermination();
        });
        terminations = 0;
        {
            TestPrompter boxes; // a stop is answered without boxes
            restart();
        }
        setProtocolObserver({});
        if (!fired)
            continue;
        EXPECT_EQ(terminations, 1) << "the stop did not end the program";
        for (const QString &name : dataNames)
            EXPECT_EQ(contents(folder + name), before[name]) << name.toStdString();
        if (!loadedAtStop) {
            for (const QString &name : prefNames)
                EXPECT_EQ(contents(folder + name), before[name]) << name.toStdString();
        }
        terminations = 0;
        restart();
        ASSERT_TRUE(g.running) << "the firm no longer opens";
        EXPECT_EQ(ClPerson::adr4c()->data().count(), persons);
        quit();
        for (const QString &name : prefNames)
            before[name] = contents(folder + name);
    }
}

// The same during a firm switch: a stop at any step of the switch ends the
// program, and the firm switched to is never written with what it did not
// load (nor with the other firm's data).
TEST_F(DataSafetyTest, StopDuringAFirmSwitchLeavesTheOtherFirmAsItWas)
{
    const QString second = firmFolder(QStringLiteral("Zweite"));
    setFirms({folder, second}, 1);
    restart();
    ASSERT_EQ(g.dataFolder, second);
    setPrefBool(QStringLiteral("Protocol"), true);
    quit();
    QStringList names = {QStringLiteral("Preferences")};
    for (const DataFile &f : dataFiles())
        names << f.fileName();
    QMap<QString, QByteArray> before;
    for (const QString &name : names)
        before[name] = contents(second + name);

    int entries = 0;
    setFirms({folder, second}, 0);
    restart();
    setProtocolObserver([&](ProtocolKind, const QString &) { ++entries; });
    controller->changeMandant(1);
    setProtocolObserver({});
    ASSERT_EQ(g.dataFolder, second);
    before[QStringLiteral("Preferences")] = contents(second + QStringLiteral("Preferences"));

    for (int step = 0; step < entries; ++step) {
        SCOPED_TRACE(step);
        setFirms({folder, second}, 0);
        restart();
        ASSERT_EQ(g.dataFolder, folder);
        terminations = 0;
        int seen = 0;
        bool secondLoaded = false;
        setProtocolObserver([&](ProtocolKind, const QString &) {
            if (seen++ != step)
                return;
            secondLoaded = g.dataFolder == second && ClOrVi::firmLoaded();
            controller->requestTermination();
        });
        {
            TestPrompter boxes;
            controller->changeMandant(1);
        }
        setProtocolObserver({});
        EXPECT_EQ(terminations, 1) << "the stop did not end the program";
        for (const QString &name : names) {
            if (name != QStringLiteral("Preferences") || !secondLoaded) {
                EXPECT_EQ(contents(second + name), before[name]) << name.toStdString();
            }
        }
        before[QStringLiteral("Preferences")] = contents(second + QStringLiteral("Preferences"));
    }
}
