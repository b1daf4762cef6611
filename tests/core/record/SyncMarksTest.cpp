/*
 * Covers the marks a record carries for other stations. markChanged puts the receiving stations
 * into the record's ChangeSet and raises the Unsync counter in each receiver's partner entry;
 * clearChanged takes both back. Role, partner list and active set all live in the global prefs, so
 * they have to be set up before a record is marked.
 */
#include "core/record/SyncMarks.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// A firm in the role with partners of the numbers; the active set as the
// firm start computes it.
QList<Dict> network(qint64 role, const QList<qint64> &partners)
{
    // Role 1 makes this station the server, 2 a client. The returned entries are the same
    // dictionaries that ClientsArray holds, so a test sees the counters move through them.
    prefs = Dict::make();
    setPrefLong(QStringLiteral("ClientServer"), role);
    QList<Dict> entries;
    for (const qint64 no : partners) {
        const Dict c = Dict::make();
        setDicLong(c, QStringLiteral("ClientNo"), no);
        setDicStr(c, QStringLiteral("ClientName"), QStringLiteral("Station %1").arg(no));
        prefArray(QStringLiteral("ClientsArray")).append(Value(c));
        entries.append(c);
    }
    // The stations that receive changes: a server's clients, a client's server.
    const IndexSet active = prefIndexSet(QStringLiteral("ActiveClientsSet"));
    for (const qint64 no : partners)
        active.add(quint64(no));
    return entries;
}

QList<quint64> changeSet(const Dict &rec) { return dicObject(rec, QStringLiteral("ChangeSet")).toIndexSet().indexes(); }
} // namespace

TEST(SyncMarks, AloneOnlyTheChangeTimeIsStamped)
{
    test::FakeClock clock;
    prefs = Dict::make();
    Dict rec = Dict::make();
    // The second argument names the station a change came from; 0 means it was made here. With no
    // partners set up, nothing is queued.
    markChanged(rec, 0);
    EXPECT_EQ(dicDate(rec, QStringLiteral("ChangeTime")), nowDate());
    EXPECT_FALSE(hasSyncData(rec));
    dicIndexSet(rec, QStringLiteral("ChangeSet")).add(2);
    const Dict send = Dict::make();
    setDicLong(send, QStringLiteral("SyncClientID"), 3);
    dicArray(rec, QStringLiteral("SyncArray")).append(Value(send));
    EXPECT_TRUE(hasSyncData(rec));
    EXPECT_EQ(syncInfoText(rec), QStringLiteral("[3]")); // alone the stations are not shown
    setPrefLong(QStringLiteral("ClientServer"), 1);
    dicIndexSet(rec, QStringLiteral("ChangeSet")).add(4);
    // Stations from ChangeSet come first, the SyncClientID of each SyncArray entry follows in
    // brackets.
    EXPECT_EQ(syncInfoText(rec), QStringLiteral("2,4[3]"));
    // Drops the queued stations and the SyncArray entries, but the record keeps its time of
    // change.
    clearSyncData(rec);
    EXPECT_FALSE(hasSyncData(rec));
    EXPECT_TRUE(dicHas(rec, QStringLiteral("ChangeTime")));
}

// Who receives a change and how the counters move.
TEST(SyncMarks, MarkChangedQueuesForThePartners)
{
    test::FakeClock clock;
    struct Case {
        const char *name;
        qint64 role;
        QList<qint64> partners;
        // The station left out, since it supplied the record: with partners 2, 3, 4 and except 2,
        // the set becomes {3, 4} and the counters 0, 1, 1.
        qint64 except;
        QList<quint64> changeSet;
        QList<qint64> unsync; // per partner afterwards
    };
    const Case cases[] = {
        {"a new record on the server", 1, {2, 3}, 0, {2, 3}, {1, 1}},
        {"the server relays a record from client 2", 1, {2, 3, 4}, 2, {3, 4}, {0, 1, 1}},
        {"a client sends to the server", 2, {1}, 0, {1}, {1}},
        {"a client relays nothing back to the server", 2, {1}, 1, {}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Dict> partners = network(c.role, c.partners);
        const Dict rec = Dict::make();
        markChanged(rec, c.except);
        EXPECT_EQ(changeSet(rec), c.changeSet);
        // A relayed record gets no new stamp; only a change made here does.
        EXPECT_EQ(dicHas(rec, QStringLiteral("ChangeTime")), c.except == 0);
        for (qsizetype i = 0; i < partners.size(); ++i)
            EXPECT_EQ(dicLong(partners[i], QStringLiteral("Unsync")), c.unsync[i]) << i;
        markChanged(rec, c.except); // queued already: counted once
        for (qsizetype i = 0; i < partners.size(); ++i)
            EXPECT_EQ(dicLong(partners[i], QStringLiteral("Unsync")), c.unsync[i]) << i;
        clearChanged(rec);
        // The second call finds nothing queued and must not push a counter below zero.
        clearChanged(rec);
        EXPECT_FALSE(hasSyncData(rec));
        for (const Dict &p : partners)
            EXPECT_EQ(dicLong(p, QStringLiteral("Unsync")), 0);
    }
}
