// The bookkeeping of sends and answers on one station's preferences.
#include "sync/SyncSend.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncBlock.h"
#include "sync/SyncReceive.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// A station with the given role and one ClientsArray entry per partner. It works on the same
// dictionary as p, so counter() reads back what the sends and answers changed.
struct Station {
    Station(qint64 role, std::initializer_list<qint64> partners) : station(QString(), QString(), QString(), 0)
    {
        setDicLong(p, QStringLiteral("ClientServer"), role);
        Array clients = Array::make();
        for (const qint64 no : partners) {
            Dict c = Dict::make();
            setDicLong(c, QStringLiteral("ClientNo"), no);
            clients.append(Value(c));
        }
        setDicObject(p, QStringLiteral("ClientsArray"), Value(clients));
        station.setPreferences(p);
    }
    qint64 counter(qint64 no, const char *key) const { return dicLong(syncPartner(p, no), QString::fromLatin1(key)); }
    Dict p = Dict::make();
    ClSyncServer station;
};

} // namespace

TEST(MarkSent, AnAnswerSettlesOnlyTheLatestSend)
{
    test::FakeClock clock;
    Station s(1, {2, 3});
    const Dict record = Dict::make();
    // With true the call notes a send, with false it settles one. The second send to partner 2
    // replaces the first entry, so both the array and the counter stay at 1.
    markSent(s.station, record, 2, 1000, true);
    markSent(s.station, record, 2, 1020, true); // sent again meanwhile
    EXPECT_EQ(dicArray(record, QStringLiteral("SyncArray")).count(), 1);
    EXPECT_EQ(s.counter(2, "AnzUnsyncTO"), 1);

    // The entry now carries 1020, so an answer for 1000 matches nothing and leaves it waiting.
    markSent(s.station, record, 2, 1000, false); // the answer to the first send
    EXPECT_EQ(dicArray(record, QStringLiteral("SyncArray")).count(), 1);
    markSent(s.station, record, 3, 1020, false); // another station never got it
    EXPECT_EQ(dicArray(record, QStringLiteral("SyncArray")).count(), 1);
    // Partner and time both match: the last entry goes, the emptied array is removed from the
    // record, and the counter drops to 0.
    markSent(s.station, record, 2, 1020, false);
    EXPECT_FALSE(dicHas(record, QStringLiteral("SyncArray")));
    EXPECT_EQ(s.counter(2, "AnzUnsyncTO"), 0);
    // With no entry left, the counter must stay at 0 and not fall below it.
    markSent(s.station, record, 2, 1020, false); // a late second answer
    EXPECT_FALSE(dicHas(record, QStringLiteral("SyncArray")));
    EXPECT_EQ(s.counter(2, "AnzUnsyncTO"), 0);
}

// The server sent its own version, took a client's newer one that crossed
// it and relayed that within the same second: the late answer to its own
// version must leave the relay waiting for its answer.
TEST(SettleAnswer, SettlesOnlyTheSendOfTheVersionItAnswers)
{
    test::FakeClock clock;
    Station s(1, {2, 3});
    const Dict record = Dict::make();
    const Seconds1904 sent = s.station.now();
    // Both sends go out at the same second and differ in ChangeTime alone, five seconds apart, so
    // the send time cannot tell which version an answer means.
    setDicDate(record, QStringLiteral("ChangeTime"), dateOfSeconds(sent - 5));
    markSent(s.station, record, 3, sent, true);
    const quint32 older = headerChangeTime(record);
    setDicDate(record, QStringLiteral("ChangeTime"), dateOfSeconds(sent));
    markSent(s.station, record, 3, sent, true);

    SyncBlockHeader h;
    h.bef = 0x30200 + BJ_AKN;
    h.sendtime = toHeaderTime(sent);
    // Same partner and send time as the waiting entry, but the older version: the answer is passed
    // over and the entry stays.
    h.changetime = older;
    EXPECT_EQ(settleAnswer(SyncReceipt{s.station, 3, h, Dict()}, record), SyncNoAnswer);
    EXPECT_EQ(dicArray(record, QStringLiteral("SyncArray")).count(), 1);
    h.changetime = headerChangeTime(record);
    settleAnswer(SyncReceipt{s.station, 3, h, Dict()}, record);
    EXPECT_FALSE(dicHas(record, QStringLiteral("SyncArray")));
    EXPECT_EQ(s.counter(3, "AnzUnsyncTO"), 0);
}

TEST(Recount, CountsPendingChangesAndUnansweredSendsPerPartner)
{
    test::FakeClock clock;
    Station s(1, {2, 3});
    const Dict a = Dict::make();
    IndexSet set = IndexSet::make();
    // Record a waits for partners 2 and 3, which makes two pending changes; record b adds one
    // unanswered send to partner 3. Together that is the 3 returned by the recount, while each
    // partner's own counters show its share.
    set.add(2);
    set.add(3);
    a.insert(QStringLiteral("ChangeSet"), Value(set));
    const Dict b = Dict::make();
    markSent(s.station, b, 3, 5, true);
    Array records = Array::make();
    records.append(Value(a));
    records.append(Value(b));
    EXPECT_EQ(recountChangedArray(s.p, records, true), 3);
    EXPECT_EQ(s.counter(2, "Unsync"), 1);
    EXPECT_EQ(s.counter(3, "Unsync"), 1);
    EXPECT_EQ(s.counter(3, "AnzUnsyncTO2"), 1);
}

TEST(CleanClientsArray, KeepsOneEntryPerStationOfTheRightKind)
{
    struct Case {
        qint64 role;
        std::initializer_list<qint64> before;
        QList<qint64> after;
    };
    // A client (role 2) keeps the server, number 1, once. A server (role 1) drops 0 and itself,
    // and of the two entries for 2 the later one stays, which is why {0, 1, 2, 3, 2} becomes {3,
    // 2} and not {2, 3}. Role 0 drops the 1 as well.
    const Case cases[] = {
        {2, {1, 3, 1}, {1}},
        {1, {0, 1, 2, 3, 2}, {3, 2}},
        {0, {1, 2}, {2}},
    };
    for (const Case &c : cases) {
        Station s(c.role, c.before);
        cleanClientsArray(s.p);
        QList<qint64> left;
        for (const Value &v : dicArray(s.p, QStringLiteral("ClientsArray")).items())
            left << dicLong(v.toDict(), QStringLiteral("ClientNo"));
        EXPECT_EQ(left, c.after) << "role " << c.role;
    }
}
