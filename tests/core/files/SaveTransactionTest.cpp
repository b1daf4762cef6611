#include "core/files/SaveTransaction.h"
#include "core/files/AtomicFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QStringList kNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// Three files with old content, staged with new content ("A neu" ...).
class SaveTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + u'/';
        putOld();
    }
    // Only the three files with their old content.
    void putOld()
    {
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(folder + name);
        for (const QString &name : kNames)
            put(folder + name, name.toUtf8() + " alt");
    }
    void TearDown() override
    {
        setReplaceInterruptHook(nullptr);
        setCommitStopHook(nullptr);
    }
    int stageAll(SaveTransaction &save)
    {
        for (const QString &name : kNames)
            if (save.stage(name, name.toUtf8() + " neu", true) != 0)
                return -1;
        return 0;
    }
    QStringList entries() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
    QString folder;
};

} // namespace

// The second of three files fails while it is written: nothing in the
// folder changes, and no temporary file is left.
TEST_F(SaveTransactionTest, FailingSecondFileKeepsEveryOldFile)
{
    setReplaceInterruptHook([](const QString &path) { return !path.endsWith(u"/B"); });
    {
        SaveTransaction save(folder);
        EXPECT_EQ(stageAll(save), -1);
    }
    for (const QString &name : kNames)
        EXPECT_EQ(contents(folder + name), name.toUtf8() + " alt") << name.toStdString();
    EXPECT_EQ(entries(), kNames);
}

// A file written into its temporary file piece by piece, its head patched
// last; a write that fails leaves nothing staged and no temporary file.
TEST_F(SaveTransactionTest, StreamedFileIsStagedAndAFailedOneLeavesNothing)
{
    SaveTransaction save(folder);
    auto streamed = [](AtomicFileWriter &w, QString *error) {
        return w.write("xxxx", 4, error) == 0 && w.write(" neu", 4, error) == 0 && w.writeAt(0, "A", 1, error) == 0 &&
                       w.writeAt(1, "   ", 3, error) == 0
                   ? 0
                   : -1;
    };
    ASSERT_EQ(save.stage(QStringLiteral("A"), streamed, false), 0);
    QString error;
    auto outside = [](AtomicFileWriter &w, QString *e) {
        return w.write("B", 1, e) == 0 ? w.writeAt(1, "x", 1, e) : 0;
    };
    EXPECT_EQ(save.stage(QStringLiteral("B"), outside, false, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(save.stagedCount(), 1);
    ASSERT_EQ(save.commit(&error), 0) << error.toStdString();
    EXPECT_EQ(contents(folder + QStringLiteral("A")), QByteArray("A    neu"));
    EXPECT_EQ(contents(folder + QStringLiteral("B")), QByteArray("B alt"));
    EXPECT_EQ(entries(), kNames);
}

TEST_F(SaveTransactionTest, CommitReplacesAllAndKeepsTheOldCopies)
{
    SaveTransaction save(folder);
    ASSERT_EQ(stageAll(save), 0);
    for (const QString &name : kNames) // staged, not yet in place
        EXPECT_EQ(contents(folder + name), name.toUtf8() + " alt");
    ASSERT_EQ(save.commit(), 0);
    for (const QString &name : kNames) {
        EXPECT_EQ(contents(folder + name), name.toUtf8() + " neu");
        EXPECT_EQ(contents(folder + name + QStringLiteral(".old")), name.toUtf8() + " alt");
    }
    EXPECT_EQ(entries(), QStringList({"A", "A.old", "B", "B.old", "C", "C.old"}));
}

// A stop after the first rename leaves one new and two old files; the next
// start finishes the moves from the journal.
TEST_F(SaveTransactionTest, StopBetweenRenamesIsFinishedFromTheJournal)
{
    setCommitStopHook([](int renamed) { return renamed < 1; });
    {
        SaveTransaction save(folder);
        ASSERT_EQ(stageAll(save), 0);
        EXPECT_EQ(save.commit(), -1);
    }
    setCommitStopHook(nullptr);
    EXPECT_EQ(contents(folder + QStringLiteral("A")), "A neu");
    EXPECT_EQ(contents(folder + QStringLiteral("B")), "B alt");
    EXPECT_TRUE(QFile::exists(folder + kSaveJournalName));

    EXPECT_EQ(finishInterruptedSave(folder, kNames), 2);
    for (const QString &name : kNames) {
        EXPECT_EQ(contents(folder + name), name.toUtf8() + " neu") << name.toStdString();
        EXPECT_EQ(contents(folder + name + QStringLiteral(".old")), name.toUtf8() + " alt") << name.toStdString();
    }
    EXPECT_EQ(entries(), QStringList({"A", "A.old", "B", "B.old", "C", "C.old"}));
    EXPECT_EQ(finishInterruptedSave(folder, kNames), 0); // nothing left to do
}

// A file the new files make obsolete (a journal of what they now hold) is
// gone exactly when every new file is in place: a stop at any step of the
// commit leaves it, and finishing the commit removes it.
TEST_F(SaveTransactionTest, AnObsoleteFileGoesExactlyWhenTheNewFilesAreInPlace)
{
    const QStringList own = kNames + QStringList{QStringLiteral("J")};
    for (int stop = 0; stop <= int(kNames.size()); ++stop) {
        SCOPED_TRACE(stop);
        putOld();
        put(folder + QStringLiteral("J"), "Journal");
        setCommitStopHook([stop](int renamed) { return renamed < stop; });
        {
            SaveTransaction save(folder);
            ASSERT_EQ(stageAll(save), 0);
            save.removeWithCommit(QStringLiteral("J"));
            EXPECT_EQ(save.commit(), -1);
        }
        setCommitStopHook(nullptr);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("J")));
        EXPECT_GE(finishInterruptedSave(folder, own), 0);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("J")));
        for (const QString &name : kNames)
            EXPECT_EQ(contents(folder + name), name.toUtf8() + " neu") << name.toStdString();
        EXPECT_FALSE(QFile::exists(folder + kSaveJournalName));
    }
    putOld();
    put(folder + QStringLiteral("J"), "Journal");
    SaveTransaction save(folder);
    ASSERT_EQ(stageAll(save), 0);
    save.removeWithCommit(QStringLiteral("J"));
    EXPECT_EQ(save.commit(), 0);
    EXPECT_EQ(entries(), QStringList({"A", "A.old", "B", "B.old", "C", "C.old"}));
}

// A journal is carried out only for our own files and their own temporary
// files in the folder; anything else is refused and nothing moves.
TEST_F(SaveTransactionTest, JournalNamingForeignFilesIsRefused)
{
    put(folder + QStringLiteral(".A.abc123"), "A neu");
    put(folder + QStringLiteral("fremd"), "fremd");
    const struct {
        const char *name;
        QByteArray journal;
    } cases[] = {
        {"unknown format", "etwas anderes\n1\t.A.abc123\tA\n"},
        {"target not ours", "Orvidan-Sicherung 1\n1\t.A.abc123\tfremd\n"},
        {"temporary file of another target", "Orvidan-Sicherung 1\n1\tfremd\tA\n"},
        {"path outside the folder", "Orvidan-Sicherung 1\n1\t../.A.abc123\tA\n"},
        {"broken line", "Orvidan-Sicherung 1\n.A.abc123\tA\n"},
        // The second move would push the original out of "A.old".
        {"one target twice", "Orvidan-Sicherung 1\n1\t.A.abc123\tA\n1\t.A.xyz789\tA\n"},
        {"removal of a file not ours", "Orvidan-Sicherung 1\n1\t.A.abc123\tA\nx\tfremd\n"},
        {"removal outside the folder", "Orvidan-Sicherung 1\nx\t../A\n"},
    };
    put(folder + QStringLiteral(".A.xyz789"), "A neuer");
    put(folder + QStringLiteral("A.old"), "A ursprünglich");
    for (const auto &c : cases) {
        put(folder + kSaveJournalName, c.journal);
        QString error;
        EXPECT_EQ(finishInterruptedSave(folder, kNames, &error), -1) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(contents(folder + QStringLiteral("A")), "A alt") << c.name;
        EXPECT_EQ(contents(folder + QStringLiteral("fremd")), "fremd") << c.name;
        EXPECT_EQ(contents(folder + QStringLiteral("A.old")), "A ursprünglich") << c.name;
    }
}

// A journal still in the folder is never written over by the next commit:
// that commit changes nothing, and the pending save can still be finished.
TEST_F(SaveTransactionTest, PendingJournalIsNeverReplaced)
{
    setCommitStopHook([](int renamed) { return renamed < 1; });
    {
        SaveTransaction save(folder);
        ASSERT_EQ(stageAll(save), 0);
        EXPECT_EQ(save.commit(), -1);
        EXPECT_TRUE(save.partlyCommitted());
    }
    setCommitStopHook(nullptr);
    const QByteArray journal = contents(folder + kSaveJournalName);
    {
        SaveTransaction second(folder);
        ASSERT_EQ(second.stage(QStringLiteral("C"), "C zweite", true), 0);
        QString error;
        EXPECT_EQ(second.commit(&error), -1);
        EXPECT_FALSE(second.partlyCommitted());
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(contents(folder + kSaveJournalName), journal);
    EXPECT_EQ(contents(folder + QStringLiteral("C")), "C alt");
    EXPECT_EQ(finishInterruptedSave(folder, kNames), 2);
    for (const QString &name : kNames)
        EXPECT_EQ(contents(folder + name), name.toUtf8() + " neu") << name.toStdString();
}

// A rename that fails on the first file leaves the old save whole; one that
// fails later leaves the journal, and the next start completes the save.
TEST_F(SaveTransactionTest, FailingRenameLeavesOneWholeSave)
{
    for (const QString &blocked : {QStringLiteral("A"), QStringLiteral("B")}) {
        SCOPED_TRACE(blocked.toStdString());
        putOld();
        {
            SaveTransaction save(folder);
            ASSERT_EQ(stageAll(save), 0);
            // A non-empty folder can't be renamed over.
            ASSERT_TRUE(QFile::remove(folder + blocked));
            ASSERT_TRUE(QDir(folder).mkpath(blocked + QStringLiteral("/x")));
            QString error;
            EXPECT_EQ(save.commit(&error), -1);
            EXPECT_FALSE(error.isEmpty());
        }
        QDir(folder + blocked).removeRecursively();
        put(folder + blocked, blocked.toUtf8() + " alt");
        if (blocked == u"A") {
            EXPECT_FALSE(QFile::exists(folder + kSaveJournalName));
            EXPECT_EQ(finishInterruptedSave(folder, kNames), 0);
            for (const QString &name : kNames)
                EXPECT_EQ(contents(folder + name), name.toUtf8() + " alt") << name.toStdString();
        } else {
            EXPECT_EQ(finishInterruptedSave(folder, kNames), 2);
            for (const QString &name : kNames)
                EXPECT_EQ(contents(folder + name), name.toUtf8() + " neu") << name.toStdString();
        }
        for (const QString &entry : entries())
            for (const QString &name : kNames)
                EXPECT_FALSE(isStaleTempName(entry, name)) << entry.toStdString();
    }
}

// A file that is a link to a regular file elsewhere is replaced at the
// link's target, also when the next start finishes the save.
TEST_F(SaveTransactionTest, LinkedFileIsFinishedAtItsTarget)
{
    QTemporaryDir elsewhere;
    const QString real = elsewhere.path() + QStringLiteral("/echt");
    put(real, "A alt");
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("A")));
    ASSERT_TRUE(QFile::link(real, folder + QStringLiteral("A")));
    setCommitStopHook([](int) { return false; });
    {
        SaveTransaction save(folder);
        ASSERT_EQ(stageAll(save), 0);
        EXPECT_EQ(save.commit(), -1);
    }
    setCommitStopHook(nullptr);
    EXPECT_EQ(contents(real), "A alt");
    EXPECT_EQ(finishInterruptedSave(folder, kNames), 3);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("A")).isSymLink());
    EXPECT_EQ(contents(real), "A neu");
    EXPECT_EQ(contents(folder + QStringLiteral("B")), "B neu");
}

// Temporary files a stop left beside a linked file's target, outside the
// folder, go as well; other files there stay.
TEST_F(SaveTransactionTest, StaleTemporaryFilesBesideALinkedTargetGo)
{
    QTemporaryDir elsewhere;
    const QString real = elsewhere.path() + QStringLiteral("/echt");
    put(real, "A alt");
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("A")));
    ASSERT_TRUE(QFile::link(real, folder + QStringLiteral("A")));
    put(elsewhere.path() + QStringLiteral("/.echt.Ab12Cd"), "halb");
    put(elsewhere.path() + QStringLiteral("/.andere.Ab12Cd"), "fremd");
    EXPECT_EQ(removeStaleTempFiles(folder, kNames), 1);
    EXPECT_FALSE(QFile::exists(elsewhere.path() + QStringLiteral("/.echt.Ab12Cd")));
    EXPECT_TRUE(QFile::exists(elsewhere.path() + QStringLiteral("/.andere.Ab12Cd")));
    EXPECT_EQ(contents(real), "A alt");
}
