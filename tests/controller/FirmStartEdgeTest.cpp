/*
 * Starts a firm under awkward conditions and checks what the start does: damaged, missing or newer
 * files, differing passwords, a due recurring invoice, a folder already in use. The tests share
 * one pattern: a first run prepares a fresh firm folder and quits, the folder or the clock is
 * changed while nothing runs, and a second start is checked through the boxes it shows, the global
 * state, the exit code and the bytes on disk. Most of the situations sit in one table that a
 * single loop works through. The script for boxes and dialogs has to be in place before the
 * restart, because they come up while the start is still running. The termination counter is set
 * back before a start whose terminations are to be counted.
 */
#include "tests/controller/ControllerFixture.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/crypto/PasswordHash.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "core/recordfile/FileHeader.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditPassword.h"
#include "documents/ClFaktur.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orv;
using namespace orv::test;

namespace {

// One firm-start case: what the first run leaves behind (before its quit),
// what happens to the folder between the runs, the boxes of the second
// start and what must hold afterwards.
struct StartCase {
    // Goes into the failure trace, so a failed check tells which case it belongs to.
    const char *name;
    // Runs while the firm is open. What it changes reaches the disk only through the quit that
    // follows, so cases that alter data also mark the list as changed. May be empty.
    std::function<void()> firstRun;
    // Runs after the quit, when the folder can be altered as if from outside. May be empty.
    std::function<void(const QString &folder)> between;
    // Queued in this order before the second start; each step is a piece of the expected text and
    // the button to answer with.
    QList<ScriptPrompter::Step> boxes;
    // Called for every case without a test for emptiness, so it must be set. It gets the
    // terminations counted since just before the second start.
    std::function<void(const QString &folder, int terminations)> check;
};

// A file that is already absent counts as removed, so a case can clear away an ".old" copy without
// knowing whether one was made. The helper returns void because the fatal assertions need that; a
// failure leaves only the helper, not the test that called it.
void removeFile(const QString &path)
{
    ASSERT_TRUE(!QFileInfo::exists(path) || QFile::remove(path)) << qPrintable(path);
}

// A file that can't be opened reads as empty, the same as a file of no length. Where the
// difference matters the caller has to check it, as the damage step does for the old copy.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The file is closed when the helper returns, so the next read or
// start finds the bytes complete.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file with one bit of its middle flipped.
void flipABit(const QString &path)
{
    QByteArray bytes = bytesOf(path);
    // A small or missing file fails here, before anything is written back.
    ASSERT_GT(bytes.size(), 200);
    // Turns over bit 4 of one byte, for example 0x41 becomes 0x51. The length stays the same, so
    // the file size gives no hint of the damage.
    bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x10);
    writeBytes(path, bytes);
}

// Takes noon, the time farthest from both ends of the day.
DayNumber day(int y, int m, int d)
{
    return dayNumberOfDate(Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(12, 0))));
}

} // namespace

// Runs each table entry in a firm folder of its own: start, prepare, quit, alter the folder, start
// again, check. The lambdas of the table refer to the locals declared before it, so those must
// come first and live as long as the table. To add a case, add an entry; the loop needs no change.
TEST_F(ControllerTest, FirmStartCases)
{
    // Hashed once and shared, because the password cases compare the stored hash as a string.
    const QString geheim = hashPassword(QStringLiteral("geheim"));
    // A damaged "Artikel" beside its good ".old" copy from the save before:
    // the bytes of both as they were before the start.
    QByteArray damaged, oldCopy;
    // Builds a "between" step from a way of damaging a file. The way is captured by value, since
    // the parameter is gone when the step runs; the two byte arrays are captured by reference, so
    // the checks see what the latest step recorded. It takes a plain function pointer, so only
    // functions and lambdas without captures fit.
    const auto damage = [&](void (*how)(const QString &)) {
        return [&, how](const QString &folder) {
            how(folder + QStringLiteral("Artikel"));
            // Read after the damage, so this is the state the second start meets.
            damaged = bytesOf(folder + QStringLiteral("Artikel"));
            oldCopy = bytesOf(folder + QStringLiteral("Artikel.old"));
            // Without an old copy the comparisons in the checks would hold for a missing file too.
            // The copy exists because the first run marks the articles as changed and its quit
            // saves them over the earlier file.
            ASSERT_FALSE(oldCopy.isEmpty());
        };
    };
    // The header of a newer program version: whole (its checksum made
    // anew), or with only the version changed.
    const auto newer = [](const QString &path) {
        QByteArray bytes = bytesOf(path);
        FileHeader header = FileHeader::decode(bytes.left(FileHeader::kSize));
        // One above the running program is the smallest version that counts as newer.
        header.version = qint32(g.progVersion + 1);
        bytes.replace(0, FileHeader::kSize, header.encode());
        writeBytes(path, bytes);
    };
    const auto newerVersionOnly = [](const QString &path) {
        QByteArray bytes = bytesOf(path);
        // Kept from before the change, because encoding the header makes a new checksum. Putting
        // the old one back leaves a header whose version no longer agrees with its checksum.
        const QByteArray checksum = bytes.mid(FileHeader::kChecksum, 4);
        FileHeader header = FileHeader::decode(bytes.left(FileHeader::kSize));
        header.version = qint32(g.progVersion + 1);
        bytes.replace(0, FileHeader::kSize, header.encode());
        bytes.replace(FileHeader::kChecksum, 4, checksum);
        writeBytes(path, bytes);
    };
    // The only step in the cases that use it: after this box the start ends without a question
    // about the old copy.
    const ScriptPrompter::Step newerRefused{QStringLiteral("von einer neueren Programmversion geschrieben"),
                                            QStringLiteral("OK")};
    // Both reads are done before the file is truncated for writing, as arguments are evaluated
    // before the call. 1001 bytes become 500.
    const auto cutInHalf = [](const QString &path) { writeBytes(path, bytesOf(path).left(bytesOf(path).size() / 2)); };
    // The file stays in place with no length, which is a different case from a file that is
    // missing.
    const auto empty = [](const QString &path) { writeBytes(path, QByteArray()); };
    // After the restore the data file and the old copy hold the same bytes: the old copy is
    // copied, not moved. The damaged bytes live on under a name of their own.
    const auto restored = [&](const QString &folder, int) {
        EXPECT_TRUE(g.running);
        EXPECT_GT(ClArtikel::adr4c()->data().count(), 0);
        EXPECT_EQ(bytesOf(folder + QStringLiteral("Artikel")), oldCopy);
        EXPECT_EQ(bytesOf(folder + QStringLiteral("Artikel.old")), oldCopy);
        EXPECT_EQ(bytesOf(folder + QStringLiteral("Artikel.beschädigt")), damaged) << "the damaged file is kept";
    };
    // The counterpart for a start that ends: one termination, a failure status, both files byte
    // for byte as before, and no set-aside copy, since nothing was replaced.
    const auto untouched = [&, this](const QString &folder, int ended) {
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(g.running);
        EXPECT_EQ(controller->exitCode(), 1);
        EXPECT_EQ(bytesOf(folder + QStringLiteral("Artikel")), damaged);
        EXPECT_EQ(bytesOf(folder + QStringLiteral("Artikel.old")), oldCopy);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Artikel.beschädigt")));
    };
    // The closing quote belongs to the fragment: a message about "/Artikel.old" does not contain
    // it, so the two files can't be mixed up.
    const ScriptPrompter::Step loadRefused{QStringLiteral("/Artikel\""), QStringLiteral("OK")};
    // Follows the refusal as a second box. One case reuses the fragment with the answer "Beenden"
    // to turn the offer down.
    const ScriptPrompter::Step oldOffered{QStringLiteral("\"Artikel\" im Daten-Ordner"),
                                          QStringLiteral("Wiederherstellen")};
    const StartCase cases[] = {
        {"a data file with a flipped bit is replaced by its old copy when the user says so",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         damage(flipABit),
         {loadRefused, oldOffered},
         restored},
        {"a data file cut short is replaced by its old copy when the user says so",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         damage(cutInHalf),
         {loadRefused, oldOffered},
         restored},
        {"an emptied data file is replaced by its old copy when the user says so",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         damage(empty),
         {loadRefused, oldOffered},
         restored},
        {"a damaged data file whose old copy is not taken ends the start and stays as it was",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         damage(flipABit),
         {loadRefused, {oldOffered.fragment, QStringLiteral("Beenden")}},
         untouched},
        {"a data file of a newer program version is said to be one, no old copy is offered and both stay",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         damage(newer),
         {newerRefused},
         untouched},
        {"a data file whose version alone is newer is said to be one and no old copy is offered",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         damage(newerVersionOnly),
         {newerRefused},
         untouched},
        {"a damaged data file with a damaged old copy ends the start, nothing written",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         [&](const QString &folder) {
             // The old copy is damaged first, because the next step records the bytes of both
             // files and the check compares with them.
             flipABit(folder + QStringLiteral("Artikel.old"));
             damage(flipABit)(folder);
         },
         {loadRefused, {QStringLiteral("/Artikel.old\""), QStringLiteral("OK")}},
         untouched},
        {"a stored sync port of 46 reads 46411",
         [] { setPrefLong(QStringLiteral("TcpPort"), 46); },
         {},
         {},
         [](const QString &, int) { EXPECT_EQ(prefLong(QStringLiteral("TcpPort"), 0), 46411); }},
        {"a pending password change reaches every file",
         [&] { setPrefObject(QStringLiteral("WeckerPW"), Value(geheim)); },
         {},
         {},
         [&](const QString &, int) {
             // The start takes the pending hash out of the preferences, so the change is carried
             // out once.
             EXPECT_FALSE(prefHas(QStringLiteral("WeckerPW")));
             EXPECT_EQ(dicString(secData, QStringLiteral("MasterPW")), geheim);
             // All four files have to carry the same password, so all four are marked for the next
             // save, not only the one looked at below.
             EXPECT_TRUE(ClBuchung::adr4c()->listChanged() && ClPerson::adr4c()->listChanged() &&
                         ClArtikel::adr4c()->listChanged() && ClFaktur::adr4c()->listChanged());
             EXPECT_FALSE(firmState.passwordGiven);
             EXPECT_EQ(dicString(ClPerson::adr4c()->baseDic(), QStringLiteral("MasterPW")), geheim);
         }},
        {"files with different passwords stop the start without saving, with a failure status",
         [&] {
             // Only the contacts get the password. The quit saves it, and at the next start the
             // four files disagree.
             setDicStr(ClPerson::adr4c()->baseDic(), QStringLiteral("MasterPW"), geheim);
             ClPerson::adr4c()->setListChanged(true);
         },
         {},
         {{QStringLiteral("nicht alle Dateien mit dem gleichen Passwort"), QStringLiteral("OK")}},
         [this](const QString &, int ended) {
             EXPECT_EQ(ended, 1);
             // Keeps the quit from writing over files whose passwords don't match.
             EXPECT_TRUE(g.noSaveAtQuit);
             EXPECT_FALSE(g.running);
             EXPECT_EQ(controller->exitCode(), 1);
         }},
        {"a refused data file stops the start with a failure status and stays as it was",
         {},
         [](const QString &folder) {
             QFile f(folder + QStringLiteral("Personen"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // 200 equal bytes hold no usable header, and they are easy to recognise when the
             // check reads the file again.
             f.write(QByteArray(200, 'x'));
         },
         {{QStringLiteral("ist eine falsche oder beschädigte Datei"), QStringLiteral("OK")}},
         [this](const QString &folder, int ended) {
             EXPECT_EQ(ended, 1);
             EXPECT_FALSE(g.running);
             EXPECT_EQ(controller->exitCode(), 1);
             QFile f(folder + QStringLiteral("Personen"));
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             EXPECT_EQ(f.readAll(), QByteArray(200, 'x'));
         }},
        {"a missing data file is restored from its old copy",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         [](const QString &folder) { removeFile(folder + QStringLiteral("Artikel")); },
         {{QStringLiteral("\"Artikel\" fehlt"), QStringLiteral("Wiederherstellen")}},
         [](const QString &folder, int) {
             EXPECT_TRUE(g.running);
             EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Artikel")));
             EXPECT_GT(ClArtikel::adr4c()->data().count(), 0);
         }},
        {"a missing data file without restoring quits and keeps the old copy",
         [] { ClArtikel::adr4c()->setListChanged(true); },
         [](const QString &folder) { removeFile(folder + QStringLiteral("Artikel")); },
         {{QStringLiteral("\"Artikel\" fehlt"), QStringLiteral("Beenden")}},
         [this](const QString &folder, int ended) {
             EXPECT_EQ(ended, 1);
             EXPECT_EQ(controller->exitCode(), 1);
             EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Artikel")));
             // The refused restore uses nothing up: the old copy is still there.
             EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Artikel.old")));
         }},
        {"a data file lost with its old copy in a firm that has the others is named; the start ends on that word",
         {},
         [](const QString &folder) {
             removeFile(folder + QStringLiteral("Fakturierung"));
             // With the old copy gone too, there is nothing to restore from, and the choice is
             // between ending and starting with an empty file.
             removeFile(folder + QStringLiteral("Fakturierung.old"));
         },
         {{QStringLiteral("\"Fakturierung\" fehlt"), QStringLiteral("Beenden")}},
         [this](const QString &folder, int ended) {
             EXPECT_EQ(ended, 1);
             EXPECT_FALSE(g.running);
             EXPECT_EQ(controller->exitCode(), 1);
             // Ending at the question must not leave a new empty file, or the loss would go
             // unnoticed at the next start.
             EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Fakturierung")));
         }},
        {"a data file lost with its old copy starts empty only when the user says so",
         {},
         [](const QString &folder) {
             removeFile(folder + QStringLiteral("Fakturierung"));
             removeFile(folder + QStringLiteral("Fakturierung.old"));
         },
         {{QStringLiteral("\"Fakturierung\" fehlt"), QStringLiteral("Leer neu anfangen")}},
         [](const QString &, int) {
             EXPECT_TRUE(g.running);
             EXPECT_EQ(ClFaktur::adr4c()->count(), 0);
             // Only the lost file starts empty; the contacts are loaded as usual.
             EXPECT_GT(ClPerson::adr4c()->data().count(), 0);
         }},
        {"a save journal that can't be carried out stops the start with a failure status",
         {},
         [](const QString &folder) {
             QFile f(folder + QStringLiteral(".Sicherung.journal"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The one entry names a file this step does not create and a target outside the
             // firm's folder.
             f.write("Orvidan-Sicherung 1\n1\t.x.Ab12Cd\t../anderswo\n");
         },
         {{QStringLiteral("kann nicht abgeschlossen"), QStringLiteral("OK")}},
         [this](const QString &folder, int ended) {
             EXPECT_EQ(ended, 1);
             EXPECT_FALSE(g.running);
             EXPECT_EQ(controller->exitCode(), 1);
             // The journal is left in place, not dropped, when its entries can't be carried out.
             EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral(".Sicherung.journal")));
         }},
        {"a folder in the place of the preferences stops the start with a failure status",
         {},
         [](const QString &folder) {
             // The file has to go first, as a folder can't be made under a name that is taken.
             removeFile(folder + QStringLiteral("Preferences"));
             ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("Preferences")));
         },
         {{QStringLiteral("Preferences"), QStringLiteral("OK")}},
         [this](const QString &folder, int ended) {
             EXPECT_EQ(ended, 1);
             EXPECT_FALSE(g.running);
             EXPECT_EQ(controller->exitCode(), 1);
             EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Preferences")).isDir());
             QDir(folder + QStringLiteral("Preferences")).removeRecursively();
         }},
        {"an existing firm that lost all its files gets no demo data",
         {},
         [](const QString &folder) {
             // The rest of the folder stays, and by it the start can tell an existing firm from a
             // new one, which would get the demo contacts.
             for (const char *name : {"Buchungen", "Personen", "Artikel", "Fakturierung"}) {
                 removeFile(folder + QString::fromUtf8(name));
                 removeFile(folder + QString::fromUtf8(name) + QStringLiteral(".old"));
             }
         },
         {},
         [](const QString &folder, int) {
             EXPECT_TRUE(g.running);
             EXPECT_EQ(ClPerson::adr4c()->data().count(), 0);
             // The start leaves the files absent; it does not write empty ones by itself.
             EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Personen")));
         }},
        {"a recurring invoice is offered when due and carried on by the copy",
         [] {
             Dict doc = Dict::make();
             setDicStr(doc, QStringLiteral("Name"), QStringLiteral("Bäckerei Krüger"));
             setDicLong(doc, QStringLiteral("FaktInterval"), 2);
             setDicLong(doc, QStringLiteral("FaktIntervalUnit"), 1);
             const qint64 i = ClFaktur::adr4c()->appendDocument(doc);
             // Two weeks after 1 March is 15 March, the day the loop's clock shows at 12:00, so
             // the invoice is due. The first start is already over when the document is added, so
             // the offer comes with the second one.
             ClFaktur::adr4c()->setDateOld(i, 4, day(2026, 3, 1));
             ClFaktur::adr4c()->setListChanged(true);
         },
         {},
         {{QStringLiteral("Neue Rechnung an Bäckerei Krüger ist fällig"), QStringLiteral("Erstellen")}},
         [](const QString &, int) {
             ClFaktur &f = *ClFaktur::adr4c();
             // Stays -1 when no document has a source, and the assertion below then stops the
             // check before the value is used as an index.
             qint64 copy = -1; // beside the demo documents
             for (qint64 i = 0; i < f.count(); ++i)
                 if (dicLong(f.faktDic(i), QStringLiteral("SourceLink")) != 0)
                     copy = i;
             ASSERT_GE(copy, 0);
             // The source is found through its link, not its position.
             const qint64 source = f.faktIdxForLink(dicLong(f.faktDic(copy), QStringLiteral("SourceLink")));
             // The interval moves from the source to the copy. If both kept it, two documents
             // would come due for the same series.
             EXPECT_EQ(dicLong(f.faktDic(source), QStringLiteral("FaktInterval")), 0);
             EXPECT_EQ(dicLong(f.faktDic(copy), QStringLiteral("FaktInterval")), 2);
             EXPECT_NE(f.link(copy), f.link(source));
             EXPECT_EQ(f.dateOld(copy, 4), 0); // the copy is a draft until it is printed
             EXPECT_TRUE(f.listChanged());
         }},
    };
    int n = 0;
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so the due date of the recurring invoice does not depend on the
        // day the test runs.
        clock.setWall(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
        // The number is raised first, so the folders are "Fall1", "Fall2" and so on, and no case
        // meets the files of another.
        const QString folder = firmFolder(QStringLiteral("Fall%1").arg(++n));
        setFirms({folder}, 0);
        terminations = 0;
        restart();
        ASSERT_TRUE(g.running);
        if (c.firstRun)
            c.firstRun();
        quit();
        if (c.between)
            c.between(folder);
        // Leaves out what the first run's quit has counted.
        terminations = 0;
        {
            // Lives only for the second start and its check, so no step is carried into the next
            // case.
            TestPrompter boxes;
            for (const ScriptPrompter::Step &s : c.boxes)
                boxes.expect(s.fragment, s.answer);
            restart();
            c.check(folder, terminations);
        }
        // A start that was stopped has nothing left to quit. A running firm is ended without a
        // save, so changes still pending after the check are not written.
        if (g.running) {
            g.noSaveAtQuit = true;
            quit();
        }
    }
}

// A recurring invoice is due from 12:00 of its next date on (two weeks
// after 1 March: 15 March); a unit the program does not know adds nothing.
TEST_F(ControllerTest, RecurringInvoiceDueFromNoonOfItsNextDate)
{
    setFirms({firmFolder(QStringLiteral("Serie"))}, 0);
    clock.setWall(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    restart();
    Dict doc = Dict::make();
    setDicStr(doc, QStringLiteral("Name"), QStringLiteral("Hoffmann"));
    setDicLong(doc, QStringLiteral("FaktInterval"), 2);
    setDicLong(doc, QStringLiteral("FaktIntervalUnit"), 1);
    const qint64 i = ClFaktur::adr4c()->appendDocument(doc);
    ClFaktur::adr4c()->setDateOld(i, 4, day(2026, 3, 1));
    ClFaktur::adr4c()->setListChanged(true);
    // Remembered because the link finds the document again after the restarts, whatever its index
    // is then.
    const qint64 link = ClFaktur::adr4c()->link(i);
    const qint64 documents = ClFaktur::adr4c()->count();
    quit();

    // One minute before the due time; together with the start at 12:00 below, this pins the limit
    // from both sides.
    clock.setWall(QDateTime(QDate(2026, 3, 15), QTime(11, 59)));
    restart(); // not yet due: no box
    g.noSaveAtQuit = true;
    quit();
    clock.setWall(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    {
        TestPrompter boxes;
        // "Später" leaves the interval as it is, so the same invoice can be offered again further
        // down.
        boxes.expect(QStringLiteral("Neue Rechnung an Hoffmann"), QStringLiteral("Später"));
        restart();
    }
    const Dict recurring = ClFaktur::adr4c()->faktDic(ClFaktur::adr4c()->faktIdxForLink(link));
    // With a unit that adds nothing, the next date is the invoice's own date, 1 March. The clock
    // is therefore set back to noon of that day, when a two-week interval would not be due yet.
    setDicLong(recurring, QStringLiteral("FaktIntervalUnit"), 5);
    clock.setWall(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Neue Rechnung an Hoffmann"), QStringLiteral("Nicht mehr"));
        // Asked directly, without a restart, so the check works on the unit just changed in
        // memory.
        controller->dueRecurringInvoices();
    }
    // "Nicht mehr" ends the series by clearing the interval. The unchanged count shows that
    // neither answer created an invoice.
    EXPECT_EQ(dicLong(recurring, QStringLiteral("FaktInterval")), 0);
    EXPECT_EQ(ClFaktur::adr4c()->count(), documents);
    quit();
}

// The protocol of every start opens with the program's banner and the
// system line.
TEST_F(ControllerTest, StartProtocolOpensWithTheProgramBanner)
{
    setFirms({firmFolder(QStringLiteral("Banner"))}, 0);
    // Must exist before the start, since the banner is written during it.
    ProtocolCapture log;
    start();
    const QStringList info = log.entries(ProtocolKind::Info);
    const auto banner = std::find_if(info.begin(), info.end(),
                                     [](const QString &line) { return line.contains(QStringLiteral("*** ")); });
    // Ends the test before the iterator is dereferenced when no entry has the mark.
    ASSERT_NE(banner, info.end());
    EXPECT_TRUE(banner->contains(QStringLiteral(" Programm Start "))) << banner->toStdString();
    quit();
}

// A second program on the same firm: the in-use question; ending there
// writes nothing, not even into the first program's protocol; going on
// ("Weiter") writes nothing, neither a save nor the quit, until the user
// ends without saving.
TEST_F(ControllerTest, SecondInstanceIsAskedAndWritesNothing)
{
    const QString folder = firmFolder(QStringLiteral("Geteilt"));
    setFirms({folder}, 0);
    restart();
    setPrefBool(QStringLiteral("Protocol"), true); // verbose entries go to the protocol
    quit();
    terminations = 0;
    const QByteArray lockName = QFile::encodeName(folder + QString::fromUtf8(kDataLockFileName));
    // Opened without O_CREAT: the quit leaves the lock file in place, so it has to be there.
    const int other = ::open(lockName.constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // An flock belongs to the open file description, not to the process, so this descriptor can
    // play the second program within the same process. LOCK_NB makes the test fail instead of hang
    // if the lock is still held.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto contents = [&](const char *name) {
        QFile f(folder + QString::fromUtf8(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Read while no firm is running, as the state that all later starts and quits must leave
    // unchanged.
    const QByteArray before = contents("Personen"), protocolBefore = contents("Protokoll.txt");
    {
        TestPrompter boxes; // ended at the question itself
        boxes.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Beenden"));
        restart();
        EXPECT_FALSE(g.running);
        EXPECT_EQ(terminations, 1);
    }
    EXPECT_EQ(contents("Protokoll.txt"), protocolBefore);
    terminations = 0;
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Weiter"));
        restart();
        ASSERT_TRUE(g.running);
        EXPECT_FALSE(holdsDataLock());
        addContact(QStringLiteral("5555"), QStringLiteral("Zweitplatz"));
        // The question comes up again at each attempt to save or quit, so a new step is queued
        // before each one.
        boxes.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Weiter"));
        EXPECT_EQ(controller->saveAllFiles(false), SaveOutcome::Refused);
        boxes.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Weiter"));
        controller->requestQuit();
        EXPECT_EQ(terminations, 0); // nothing was saved, so the program stays
        boxes.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Beenden"));
        controller->requestQuit();
        EXPECT_EQ(terminations, 1);
    }
    // The contact added above exists only in memory.
    EXPECT_EQ(contents("Personen"), before);
    EXPECT_EQ(contents("Protokoll.txt"), protocolBefore); // its protocol went to the console only
    ::close(other);
}

// A firm that starts only with its data password: the right one starts it,
// a wrong one stops the start without saving.
TEST_F(ControllerTest, StartOnlyWithPassword)
{
    setFirms({firmFolder(QStringLiteral("Passwort"))}, 0);
    restart();
    const QString hash = hashPassword(QStringLiteral("geheim"));
    setDicStr(secData, QStringLiteral("MasterPW"), hash);
    setDicBool(secData, QStringLiteral("StartOnlyWithPW"), true);
    // All four files get the same hash, because a start stops when their passwords differ. Only
    // the contacts are marked as changed below, so the others depend on the flag set before the
    // quit.
    for (const Dict &root : {ClBuchung::adr4c()->baseDic(), ClPerson::adr4c()->baseDic(), ClArtikel::adr4c()->baseDic(),
                             ClFaktur::adr4c()->baseDic()})
        setDicStr(root, QStringLiteral("MasterPW"), hash);
    ClPerson::adr4c()->setListChanged(true);
    g.newVersionStart = true; // every file carries the password after this save
    quit();

    ClEditPassword dialog;
    // Set before the restart, as the start itself asks for the password through this dialog.
    theApp->EditPassword = &dialog;
    // Makes the handler that fills in and confirms the dialog. The text is copied into it, because
    // it runs later, while the restart waits for the dialog.
    auto typing = [](const QString &text) {
        return [text](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(text);
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        };
    };
    {
        ModalDriver driver(typing(QStringLiteral("geheim")));
        terminations = 0;
        restart();
    }
    EXPECT_TRUE(g.running);
    EXPECT_EQ(terminations, 0);
    // Leaves the files as the first run saved them, so the wrong password below is tried on the
    // same data.
    g.noSaveAtQuit = true;
    quit();
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Das Passwort war falsch"), QStringLiteral("OK"));
        ModalDriver driver(typing(QStringLiteral("falsch")));
        terminations = 0;
        restart();
    }
    EXPECT_FALSE(g.running);
    EXPECT_TRUE(g.noSaveAtQuit);
    EXPECT_EQ(terminations, 1);
    // The dialog is a local object, so the application must not keep a pointer to it after the
    // test.
    theApp->EditPassword = nullptr;
}
