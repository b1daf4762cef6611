/*
 * Drives the periodic work of a running firm by a settable clock and checks what falls due:
 * autosave by interval or by time of day, sync passes, the warning about unsaved data and the
 * lapse of the data password. The fixture starts a firm; a test then sets preferences or globals,
 * moves the clock and runs one controller pass, so no test waits for real time. The unsaved-data
 * test calls the application's timer instead, and the pacing rule is also checked alone, without a
 * firm.
 */
#include "tests/controller/ControllerFixture.h"

#include "contacts/ClPerson.h"
#include "controller/TimerRules.h"
#include "core/Globals.h"
#include "core/crypto/PasswordHash.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/net/SyncInterfaces.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "platform/SystemInfo.h"
#include "sync/SyncPass.h"
#include "tests/support/ProtocolCapture.h"

using namespace orv;
using namespace orv::test;

namespace {

class MainTimerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Set before the firm starts, so the start already runs at this time and the day cannot
        // change within a short test.
        clock.setWall(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        setFirms({firmFolder(QStringLiteral("Uhr"))}, 0);
        start();
        ASSERT_TRUE(g.running);
        g.protocol = true; // the autosave entries are verbose
    }
    void TearDown() override
    {
        // The pacing test points this global at a station local to its body, which is gone by now;
        // it must be cleared before the base class tears down.
        syncServer = nullptr;
        ControllerTest::TearDown();
    }
    // One controller pass after the clock moved on.
    void passAfter(qint64 ms)
    {
        clock.advanceMs(ms);
        controller->timer();
    }
    // The counter gives each added contact a name of its own.
    void change() { addContact(QStringLiteral("%1").arg(++changes), QStringLiteral("Änderung")); }
    bool saved() const { return !ClPerson::adr4c()->listChanged(); }

    int changes = 0;
};

} // namespace

TEST_F(MainTimerTest, IntervalAutosaveSavesChangesOnlyAfterTheInterval)
{
    setPrefLong(QStringLiteral("AutosaveAktiv"), 1);
    setPrefLong(QStringLiteral("AutosaveMinuten"), 15);
    ProtocolCapture log;
    passAfter(0); // the first pass starts the interval
    change();
    passAfter(14 * 60000);
    EXPECT_FALSE(saved());
    // 14 minutes plus 60001 ms is one millisecond past the 15 minutes.
    passAfter(60001);
    EXPECT_TRUE(saved());
    EXPECT_EQ(log.entries(ProtocolKind::Verbose).filter(QStringLiteral("automatische Sicherung Start")).size(), 1);

    // An unchanged firm is never saved, and counts as saved all the time.
    for (int i = 0; i < 8; ++i)
        passAfter(16 * 60000);
    // Eight passes 16 minutes apart outlast the interval each time, yet the count stays at the one
    // save from above.
    EXPECT_EQ(log.entries(ProtocolKind::Verbose).filter(QStringLiteral("automatische Sicherung Start")).size(), 1);
    EXPECT_EQ(g.lastSaveTime, nowSeconds());
}

TEST_F(MainTimerTest, MasterModeNeverSavesByInterval)
{
    setPrefLong(QStringLiteral("AutosaveAktiv"), 1);
    setPrefLong(QStringLiteral("AutosaveMinuten"), 15);
    g.master = true;
    passAfter(0);
    change();
    passAfter(16 * 60000);
    passAfter(16 * 60000);
    EXPECT_FALSE(saved());
    // The flag is a global, so it is put back before teardown.
    g.master = false;
}

TEST_F(MainTimerTest, DailyAutosaveOnceAfterItsTime)
{
    setPrefLong(QStringLiteral("AutosaveAktiv"), 2);
    setPrefLong(QStringLiteral("AutosaveClock"), 64800); // 18:00
    clock.setWall(QDateTime(QDate(2026, 3, 2), QTime(17, 0)));
    change();
    passAfter(0);
    passAfter(59 * 60000); // 17:59
    EXPECT_FALSE(saved());
    passAfter(90000); // 18:00:30
    EXPECT_TRUE(saved());
    change();
    passAfter(60 * 60000); // 19:00:30, the same day
    EXPECT_FALSE(saved());
    // The change made after yesterday's save is still pending; the new day alone makes the save
    // due again.
    clock.setWall(QDateTime(QDate(2026, 3, 3), QTime(18, 1)));
    passAfter(0);
    EXPECT_TRUE(saved());
}

TEST(SyncPacing, PauseFollowsThePassDuration)
{
    const struct {
        // With nothing sent, the pause is 50 times the pass, held between 1000 and 10000 ms: 150
        // gives 7500, 5 would give 250 and is raised, 300 would give 15000 and is cut. Once
        // something was sent it is 10 ms, however long the pass took.
        qint64 passMs, sent, pause;
    } cases[] = {{5, 0, 1000}, {150, 0, 7500}, {300, 0, 10000}, {0, 0, 1000}, {150, 1, 10}, {5000, 12, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(nextSyncPause(c.passMs, c.sent), c.pause) << c.passMs << " ms, " << c.sent << " sent";
}

TEST_F(MainTimerTest, SyncPassIsPacedByItsDuration)
{
    int passes = 0;
    qint64 passMs = 150, sent = 0;
    // A station with one accepted peer whose pass takes passMs.
    struct Station : SyncEndpoint {
        std::function<qint64()> pass;
        void startConnection() override {}
        void stopConnection() override {}
        qint64 connectedCount() const override { return 1; }
        qint64 sendSyncAll() override { return pass(); }
    } station;
    station.pass = [&] {
        ++passes;
        // The clock moves inside the pass, which is how the controller comes to measure 150 ms.
        clock.advanceMs(passMs);
        return sent;
    };
    syncServer = &station;
    passAfter(g.nextSync_ms + 1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(g.nextSync_ms, 7500);
    passAfter(7000); // still within the pause
    EXPECT_EQ(passes, 1);
    g.syncNow = true; // a document output asks for a pass at once
    sent = 4;
    // Some 7 seconds into a pause of 7500 ms, so only the request can have caused this pass.
    passAfter(10);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(g.nextSync_ms, 10);
    EXPECT_FALSE(g.syncNow);
}

TEST_F(MainTimerTest, TwentyFourHourWarningOnlyWhileDataStayUnsaved)
{
    ProtocolCapture log;
    const QString warning = QStringLiteral("seit 24 Stunden nicht gesichert");
    // Unchanged data follow the clock: no warning however long the program runs.
    for (int i = 0; i < 26; ++i) {
        clock.advanceSeconds(3600);
        theApp->timer();
    }
    EXPECT_FALSE(log.contains(warning));

    change();
    // One second more than 24 hours (86400 s).
    g.lastSaveTime = nowSeconds() - 86401;
    clock.advanceSeconds(1);
    theApp->timer();
    EXPECT_TRUE(log.contains(warning));
    EXPECT_EQ(g.lastSaveTime, nowSeconds()); // the next warning comes 24 hours later
}

TEST_F(MainTimerTest, DataPasswordLapses)
{
    setDicStr(secData, QStringLiteral("MasterPW"), hashPassword(QStringLiteral("geheim")));
    setDicLong(secData, QStringLiteral("CheckPasswordMs"), 60000);
    firmState.passwordGiven = true;
    firmState.passwordTime_ms = qint64(msTimer());
    passAfter(30000);
    EXPECT_TRUE(firmState.passwordGiven);
    // 61 seconds since the password was given, past the limit of 60000 ms.
    passAfter(31000);
    EXPECT_FALSE(firmState.passwordGiven);

    // Without "CheckPasswordMs" it lapses at the next pass.
    secData.remove(QStringLiteral("CheckPasswordMs"));
    firmState.passwordGiven = true;
    firmState.passwordTime_ms = qint64(msTimer());
    passAfter(1);
    EXPECT_FALSE(firmState.passwordGiven);
}
