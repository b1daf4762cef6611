/*
 * Checks the protocol file: its opening lines, which entries reach it, how it is kept short and
 * who may write it. An entry passes the secret mask, goes to the listeners that ProtocolCapture
 * reads, and reaches the file only if a data folder is set and this program holds its lock. The
 * fixture takes that lock and fixes the clock, so whole lines can be compared.
 */
#include "core/log/Protocol.h"
#include "core/Globals.h"
#include "core/log/SecretMask.h"
#include "core/recordfile/DataLock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orv;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A protocol in a fresh data folder whose lock this program holds.
struct ProtocolFolder : ::testing::Test {
    QTemporaryDir dir;
    test::FakeClock clock;
    QString path;
    void SetUp() override
    {
        g.dataFolder = dir.path() + u'/';
        path = dir.filePath(QStringLiteral("Protokoll.txt"));
        // Results below zero mean that the lock was not taken, and then nothing would reach the
        // file.
        ASSERT_GE(lockDataFolder(g.dataFolder), 0);
    }
    void TearDown() override
    {
        // The protocol's state is reset while the lock is still held, so the next test starts with
        // a file of its own.
        resetProtocolFile();
        unlockDataFolder();
    }
};

} // namespace

TEST_F(ProtocolFolder, FirstEntryCreatesTheFileWithMarkerAndSystemLine)
{
    protocolInfo("Start %ld", 1);
    const QByteArray data = readAll(path);
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF* * * * * * * * Protokoll geöffnet * * * * * * * *\n"));
    // The byte order mark takes three bytes. After it come the marker, the system line, the entry
    // and an empty rest behind the last line feed.
    const QList<QByteArray> lines = data.mid(3).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(1).endsWith(" / Solo"));
    EXPECT_EQ(lines.at(2), QByteArray("2026-03-02 10:00:00.000 Start 1"));
    EXPECT_TRUE(lines.at(3).isEmpty());

    // After a rollover the next entry reopens the file without a second BOM.
    protocolRollover();
    protocolError("Fehler");
    const QByteArray again = readAll(path);
    EXPECT_EQ(again.count("\xEF\xBB\xBF"), 1);
    // Reopening writes the marker line again, but the byte order mark belongs only at the very
    // start of a file.
    EXPECT_EQ(again.count("Protokoll geöffnet"), 2);
    EXPECT_TRUE(again.endsWith("2026-03-02 10:00:00.000 Fehler\n"));
}

TEST_F(ProtocolFolder, VerboseEntriesOnlyWithProtocolOrDebug)
{
    test::ProtocolCapture log;
    protocolLog("leise");
    EXPECT_TRUE(log.all().isEmpty());
    // A suppressed entry does not even create the file.
    EXPECT_FALSE(QFile::exists(path));
    protocolInfo("info");
    g.debug = true;
    protocolLog("debug");
    // Debug goes off before protocol goes on, so each switch is shown to be enough alone.
    g.debug = false;
    g.protocol = true;
    protocolLog("protokoll");
    EXPECT_EQ(log.all(), (QStringList{QStringLiteral("info"), QStringLiteral("debug"), QStringLiteral("protokoll")}));
    const QByteArray data = readAll(path);
    EXPECT_FALSE(data.contains("leise"));
    EXPECT_TRUE(data.contains(" protokoll\n"));
}

TEST_F(ProtocolFolder, EntriesBeforeADataFolderReachTheConsoleOnly)
{
    // With no folder there is no place for a file, but the listeners still get the entry.
    g.dataFolder.clear();
    test::ProtocolCapture log;
    protocolInfo("früh");
    EXPECT_TRUE(log.contains(QStringLiteral("früh")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ProtocolFolder, RolloverCutsBackBeyondTheLimitOnly)
{
    // 1,400,000 bytes stay as they are.
    QByteArray small;
    // Each line has 35 bytes, so 40,000 of them give exactly 1,400,000.
    while (small.size() < 1400000)
        small += "eine Zeile des Protokolls mit Text\n";
    writeFile(path, small);
    protocolInfo("neu");
    protocolRollover();
    EXPECT_TRUE(readAll(path).startsWith(small));

    // Beyond 1,500,000 bytes only the newest lines stay, starting after a line feed.
    QByteArray big = small + small.left(200000);
    writeFile(path, big);
    protocolInfo("letzte");
    const QByteArray before = readAll(path);
    protocolRollover();
    const QByteArray after = readAll(path);
    // The kept length counts characters, not bytes, so the text is decoded before it is measured.
    EXPECT_LE(QString::fromUtf8(after).size(), kProtocolKeepChars);
    EXPECT_GT(after.size(), 900000);
    EXPECT_TRUE(after.startsWith("eine Zeile"));
    // What stays is an unchanged end piece of the old file.
    EXPECT_TRUE(before.endsWith(after));
    EXPECT_TRUE(after.endsWith(" letzte\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Protokoll old.txt"))));
    // Nothing of the rewrite is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QString::fromUtf8(kDataLockFileName), QStringLiteral("Protokoll.txt")}));
}

TEST_F(ProtocolFolder, AProgramThatLogsForDaysKeepsTheFileBoundedWithoutASave)
{
    const QString line(1000, u'z');
    // About 2,000 entries of some 1,030 bytes come to over 2 MB, so the file has to be cut along
    // the way without a call to protocolRollover.
    for (int i = 0; i < 2000; ++i) {
        protocolInfo("%ld %@", qint64(i), line);
        // One entry may pass the limit before the cut. It has at most 23 characters of time, a
        // space, 4 digits, a space, 1,000 letters and a line feed, which is 1,030 bytes and within
        // the 1,100 allowed.
        ASSERT_LE(QFileInfo(path).size(), kProtocolRolloverBytes + 1100) << "entry " << i;
    }
    const QByteArray data = readAll(path);
    EXPECT_TRUE(data.endsWith("1999 " + line.toUtf8() + '\n'));
    EXPECT_GT(data.size(), 900000);
    // The space before the 0 matches entry 0 alone; in 10 or 20 a digit stands there.
    EXPECT_FALSE(data.contains(" 0 zzz")) << "the oldest lines went";
}

TEST(ProtocolTail, CutsAtTheFirstLineStartWithinTheKeptRange)
{
    struct Case {
        QString text;
        // Counted in UTF-16 units, so the emoji takes two.
        qsizetype keep;
        QString tail;
    };
    // With 7 kept, the range is "bbb", a line feed and "cc", and the cut falls after that line
    // feed. With 8 the range starts exactly at "bbbb", yet that line goes too, because only line
    // feeds inside the range are looked for. Without one the range stays as it is, as with
    // "bbbbbb". Keeping 1 unit would split the emoji, so nothing is left.
    const std::vector<Case> cases = {
        {QStringLiteral("kurz\n"), 10, QStringLiteral("kurz\n")},
        {QStringLiteral("aaaa\nbbbb\ncc\n"), 7, QStringLiteral("cc\n")},
        {QStringLiteral("aaaa\nbbbb\ncc\n"), 8, QStringLiteral("cc\n")},
        {QStringLiteral("aaaa\nbbbbbbbbbb"), 6, QStringLiteral("bbbbbb")},
        {QStringLiteral("x\nab\U0001F600"), 3, QStringLiteral("b\U0001F600")},
        {QStringLiteral("abc\U0001F600"), 1, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(protocolTail(c.text, c.keep), c.tail) << qPrintable(c.text);
}

TEST_F(ProtocolFolder, UnwritableFolderIsReportedOnceThenConsoleOnly)
{
    // The folder goes away while its lock is held.
    g.dataFolder = dir.filePath(QStringLiteral("weg/"));
    ASSERT_TRUE(QDir().mkpath(g.dataFolder));
    ASSERT_GE(lockDataFolder(g.dataFolder), 0);
    // Linux allows the removal of a folder whose lock file is still open, so the lock stays held
    // while the file can no longer be created.
    ASSERT_TRUE(QDir(g.dataFolder).removeRecursively());
    test::ProtocolCapture log;
    test::TestPrompter p;
    // One message is expected for three entries: the first failure shows it, and later ones stay
    // quiet while the listeners still get their text.
    p.expect(QStringLiteral("Protokolldatei"), QStringLiteral("OK"));
    protocolInfo("eins");
    protocolInfo("zwei");
    protocolError("drei");
    EXPECT_EQ(p.shown().size(), 1);
    EXPECT_EQ(log.entries(ProtocolKind::Info), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
}

TEST_F(ProtocolFolder, SecretsNeverReachTheLog)
{
    g.protocol = true;
    test::ProtocolCapture log;
    registerSecret(QStringLiteral("Geheim123"));
    // Masking so short a text would also hit ordinary words, such as the "ab" in the entry below.
    registerSecret(QStringLiteral("ab")); // too short to mask
    protocolLog("Passwort Geheim123 gesetzt, ab jetzt");
    // Nine characters become eight stars, so the mask does not show the secret's length.
    EXPECT_EQ(log.all().value(0), QStringLiteral("Passwort ******** gesetzt, ab jetzt"));
    EXPECT_FALSE(readAll(path).contains("Geheim123"));
    // Once forgotten, the text passes unmasked again, which also keeps it out of later tests.
    forgetSecret(QStringLiteral("Geheim123"));
    EXPECT_EQ(maskSecrets(QStringLiteral("Geheim123")), QStringLiteral("Geheim123"));
}

TEST_F(ProtocolFolder, BannerIsTitleThenSystemLine)
{
    test::ProtocolCapture log;
    logBanner(QStringLiteral("Start"));
    const QStringList info = log.entries(ProtocolKind::Info);
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info.at(0), QString(44, u'*') + QStringLiteral(" Start ") + QString(44, u'*'));
    EXPECT_TRUE(info.at(1).endsWith(QStringLiteral(" / Solo")));
}

// Only the program holding the folder's lock writes the file: entries of a
// start before the lock follow once it is taken; those of a program that
// finds the lock held elsewhere never reach the file.
TEST_F(ProtocolFolder, OnlyTheLockHolderWritesTheFile)
{
    unlockDataFolder();
    // The entry is held back in memory until the lock is taken, and then written before the newer
    // one.
    protocolInfo("vor dem Sperren");
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_GE(lockDataFolder(g.dataFolder), 0);
    protocolInfo("gesperrt");
    const QByteArray ours = readAll(path);
    ASSERT_TRUE(ours.contains("vor dem Sperren"));
    EXPECT_LT(ours.indexOf("vor dem Sperren"), ours.indexOf("gesperrt"));

    resetProtocolFile();
    unlockDataFolder();
    // An flock lock belongs to the open file and not to the process, so a second open in the same
    // program conflicts just as another program would.
    const int other =
        ::open(QFile::encodeName(g.dataFolder + QString::fromUtf8(kDataLockFileName)).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    protocolInfo("vor dem Versuch");
    // The refused lock also settles the entry held back just before: it must not reach the other
    // program's file.
    EXPECT_EQ(lockDataFolder(g.dataFolder), kLockHeldElsewhere);
    protocolInfo("Zweitprogramm");
    ::close(other);
    // Comparing all bytes shows that neither late entry was written, nor another marker line.
    EXPECT_EQ(readAll(path), ours);
}
