/*
 * Plays two holders of one data folder's lock file within a single process. lockDataFolder tries
 * for the lock, and checkDataInUse later asks the user according to that outcome, so the calls
 * must come in this order.
 */
#include "core/recordfile/DataLock.h"
#include "core/Globals.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orv;

TEST(DataLock, SecondHolderIsAskedAndMayGoOnOrQuit)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Another program holds the lock.
    const int other =
        ::open(QFile::encodeName(folder + QString::fromUtf8(kDataLockFileName)).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // flock belongs to the open file, not to the process, so this separate descriptor blocks the
    // code under test as another program would.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(lockDataFolder(folder), kLockHeldElsewhere);
    {
        test::TestPrompter p;
        p.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Weiter"));
        EXPECT_TRUE(checkDataInUse());
        EXPECT_FALSE(g.noSaveAtQuit);
        p.expect(QStringLiteral("bereits in Bearbeitung"), QStringLiteral("Beenden"));
        // Both answers return true; only "Beenden" also sets noSaveAtQuit.
        EXPECT_TRUE(checkDataInUse());
        EXPECT_TRUE(g.noSaveAtQuit);
    }
    g.dataReadOnly = true;
    EXPECT_FALSE(checkDataInUse()); // read-only: nothing to ask
    g.dataReadOnly = false;

    ::close(other);
    // Closing the only other descriptor released its lock, so this attempt succeeds.
    EXPECT_GE(lockDataFolder(folder), 0);
    EXPECT_FALSE(checkDataInUse());
    unlockDataFolder();
    EXPECT_EQ(dataLockFd(), -1);
    // The file stays, closed: a lock dies with its descriptor, never by removing the file.
    EXPECT_TRUE(QFile::exists(folder + QString::fromUtf8(kDataLockFileName)));
}
