// The receive journal: a record this station answered survives a stop
// before the next save. The journal file itself (torn end, another
// secret), and a receiver in a process of its own that is stopped again and
// again in the middle of a pass of contacts: killed (SIGKILL), or asked to
// end (SIGTERM), when it quits as the program does, with its save.
#include "tests/sync/SyncWorld.h"

#include "core/archive/Archive.h"
#include "core/record/ListLink.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/StoreFile.h"
#include "framework/ListFunctions.h"
#include "platform/TerminationSignal.h"
#include "sync/ReceiveJournal.h"
#include "sync/SyncPass.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kSecret(kSyncSecretBytes, '\x21');

SyncBlockHeader headerFor(quint32 recId)
{
    SyncBlockHeader h;
    h.bef = 0x30200;
    h.recId = recId;
    h.changetime = 7;
    h.sendtime = 9;
    h.fileId = 0x1234;
    return h;
}

} // namespace

TEST(ReceiveJournal, KeepsRecordsAcrossRunsAndStopsAtATornEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(ReceiveJournal::fileName());
    {
        ReceiveJournal j;
        j.setPath(path);
        j.append(kSecret, 2, headerFor(1), "eins");
        j.append(kSecret, 3, headerFor(2), "zwei");
        ASSERT_TRUE(j.flush());
    }
    {
        // A later run appends behind the first one's records.
        ReceiveJournal j;
        j.setPath(path);
        j.append(kSecret, 2, headerFor(3), "drei");
        ASSERT_TRUE(j.flush());
    }
    bool whole = false;
    std::vector<ReceiveJournal::Entry> read = ReceiveJournal::read(path, kSecret, &whole);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(whole);
    EXPECT_EQ(read[1].sender, 3);
    EXPECT_EQ(read[1].header.recId, 2u);
    EXPECT_EQ(read[1].header.fileId, 0x1234u);
    EXPECT_EQ(read[2].archive, QByteArray("drei"));

    // A stop in the middle of a write leaves part of a block: the records before it count.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 5));
    f.close();
    read = ReceiveJournal::read(path, kSecret, &whole);
    EXPECT_EQ(read.size(), 2u);
    EXPECT_FALSE(whole);

    // Without the firm's secret nothing can be read.
    EXPECT_TRUE(ReceiveJournal::read(path, QByteArray(kSyncSecretBytes, '\x22'), &whole).empty());
    EXPECT_FALSE(QFile(path).readAll().contains("eins"));
}

TEST(ReceiveJournal, AReplayedRecordIsAppliedOnceAndTheSaveTakesTheJournal)
{
    QTemporaryDir dir;
    WorldStation server{1, QStringLiteral("chef@server"), 0x101};
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    const QString path = dir.filePath(ReceiveJournal::fileName());
    client.station.setReceiveJournalPath(path);
    server.station.startConnection();
    client.aimAt(server.station.listeningPort());
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return client.station.connectedCount() == 1; }));
    Dict made;
    {
        const WorldScope in(server.world);
        made = ClPerson::adr4c()->addListEntry(Dict(), true);
        setDicStr(made, QStringLiteral("Name"), QStringLiteral("Meier"));
        markChanged(made, 0);
    }
    ASSERT_TRUE(pumpUntil([&] {
        server.pass();
        return !hasSyncData(made);
    }));
    EXPECT_EQ(client.station.receivedSinceSave(), 1);

    // The client's program ends without a save; a new run has only its old files.
    WorldStation again{2, QStringLiteral("anna@kasse"), 0x203};
    again.station.setReceiveJournalPath(path);
    EXPECT_EQ(again.station.replayReceiveJournal(), 1);
    {
        const WorldScope in(again.world);
        ASSERT_EQ(ClPerson::adr4c()->data().count(), 1);
        EXPECT_EQ(dicString(ClPerson::adr4c()->data().at(0).toDict(), QStringLiteral("Name")), QStringLiteral("Meier"));
    }
    // A second replay (a stop right after the first) changes nothing.
    EXPECT_EQ(again.station.replayReceiveJournal(), 1);
    {
        const WorldScope in(again.world);
        EXPECT_EQ(ClPerson::adr4c()->data().count(), 1);
    }
    // A save that took the records in removes the journal; one that began
    // before further records arrived leaves it.
    const qint64 count = again.station.receivedSinceSave();
    EXPECT_GT(count, 0);
    again.station.receivedSaved(count - 1);
    EXPECT_TRUE(QFile::exists(path));
    again.station.receivedSaved(count);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(again.station.receivedSinceSave(), 0);
}

// A record taken in, then changed here and that change taken in by the
// server: the journal still holds the received version, which a replay
// (the journal of a run that ended before its save) never puts back.
TEST(ReceiveJournal, AReplayNeverPutsAnOlderVersionOverALaterLocalChange)
{
    QTemporaryDir dir;
    WorldStation server{1, QStringLiteral("chef@server"), 0x101};
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    client.station.setReceiveJournalPath(dir.filePath(ReceiveJournal::fileName()));
    server.station.startConnection();
    client.aimAt(server.station.listeningPort());
    client.station.startConnection();
    ASSERT_TRUE(pumpUntil([&] { return client.station.connectedCount() == 1; }));
    Dict made;
    {
        const WorldScope in(server.world);
        made = ClPerson::adr4c()->addListEntry(Dict(), true);
        setDicStr(made, QStringLiteral("Name"), QStringLiteral("Meier"));
        markChanged(made, 0);
        // Made a while ago: the change below is later by whole seconds.
        setDicDate(made, QStringLiteral("ChangeTime"), dateOfSeconds(nowSeconds() - 60));
    }
    ASSERT_TRUE(pumpUntil([&] {
        server.pass();
        return !hasSyncData(made);
    }));
    const qint64 link = dicLong(made, QStringLiteral("Link"));
    Dict here;
    {
        const WorldScope in(client.world);
        here = dic4Link(ClPerson::adr4c()->data(), link);
        ASSERT_TRUE(bool(here));
        setDicStr(here, QStringLiteral("Name"), QStringLiteral("Schulze"));
        markChanged(here, 0);
    }
    ASSERT_TRUE(pumpUntil([&] {
        client.pass();
        return !hasSyncData(here);
    }));
    {
        const WorldScope in(server.world);
        EXPECT_EQ(dicString(dic4Link(ClPerson::adr4c()->data(), link), QStringLiteral("Name")),
                  QStringLiteral("Schulze"));
    }

    client.station.replayReceiveJournal();
    Dict after;
    {
        const WorldScope in(client.world);
        after = dic4Link(ClPerson::adr4c()->data(), link);
        EXPECT_EQ(dicString(after, QStringLiteral("Name")), QStringLiteral("Schulze"));
    }
    // What goes out after the replay is the later version.
    ASSERT_TRUE(pumpUntil([&] {
        client.pass();
        return !hasSyncData(after);
    }));
    const WorldScope in(server.world);
    EXPECT_EQ(dicString(dic4Link(ClPerson::adr4c()->data(), link), QStringLiteral("Name")), QStringLiteral("Schulze"));
}

// ---- Nothing answered goes again after a stop ------------------------------

namespace {

bool allSettled(WorldStation &w)
{
    const WorldScope in(w.world);
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (hasSyncData(v.toDict()))
            return false;
    return true;
}

qsizetype personCount(WorldStation &w)
{
    const WorldScope in(w.world);
    return ClPerson::adr4c()->data().count();
}

qsizetype dataBlocksReceived(const WorldStation &w)
{
    return std::count_if(w.dispatcher.codes.begin(), w.dispatcher.codes.end(),
                         [](quint32 bef) { return !isAnswerBef(bef); });
}

// The preferences a station had on the disk: its partners are known to the
// next run.
void takePreferences(WorldStation &to, const WorldStation &from)
{
    const Dict saved = decodeArchive(encodeArchive(Value(from.world.prefs)))->toDict();
    for (const QString &key : saved.keys())
        to.world.prefs.insert(key, saved.value(key));
}

} // namespace

// A server and two clients; the server and client C make records, the
// server passes C's on to B, and every send is answered. Then one station's
// program stops without a save and starts again from its old files and its
// journal: no record goes over the network again.
TEST(ReceiveJournal, WhatThePeersAnsweredIsNotSentAgainAfterAStopWithoutSave)
{
    constexpr int kRecords = 20;
    for (const bool serverStops : {false, true}) {
        const char *name = serverStops ? "server stopped" : "client stopped";
        QTemporaryDir dir;
        const auto journal = [&](const char *who) { return dir.filePath(QString::fromUtf8(who)); };
        auto server = std::make_unique<WorldStation>(1, QStringLiteral("chef@server"), 0x101);
        auto c = std::make_unique<WorldStation>(2, QStringLiteral("anna@kasse"), 0x202);
        auto b = std::make_unique<WorldStation>(3, QStringLiteral("bernd@lager"), 0x303);
        server->station.setReceiveJournalPath(journal("server"));
        c->station.setReceiveJournalPath(journal("c"));
        b->station.setReceiveJournalPath(journal("b"));
        const auto connectClients = [&] {
            server->station.startConnection();
            for (WorldStation *client : {c.get(), b.get()}) {
                client->aimAt(server->station.listeningPort());
                client->station.startConnection();
            }
            return pumpUntil([&] {
                return server->station.connectedCount() == 2 && c->station.connectedCount() == 1 &&
                       b->station.connectedCount() == 1;
            });
        };
        ASSERT_TRUE(connectClients()) << name;
        for (WorldStation *maker : {server.get(), c.get()}) {
            const WorldScope in(maker->world);
            for (int i = 0; i < kRecords; ++i) {
                const Dict made = ClPerson::adr4c()->addListEntry(Dict(), true);
                setDicStr(made, QStringLiteral("Name"), QStringLiteral("Meier %1").arg(i));
                markChanged(made, 0);
            }
        }
        const auto passes = [&] {
            for (WorldStation *w : {server.get(), c.get(), b.get()})
                w->pass();
        };
        ASSERT_TRUE(pumpUntil(
            [&] {
                passes();
                return personCount(*b) == 2 * kRecords && allSettled(*server) && allSettled(*c) &&
                       allSettled(*b);
            },
            20000))
            << name;
        pumpUntil([] { return false; }, 200); // the last answers' journal flush

        // The stop: nothing is saved, the next run has its old (empty) files.
        std::unique_ptr<WorldStation> &stopped = serverStops ? server : c;
        auto again = std::make_unique<WorldStation>(serverStops ? 1 : 2, stopped->station.name(), 0x404);
        takePreferences(*again, *stopped);
        again->station.setReceiveJournalPath(journal(serverStops ? "server" : "c"));
        stopped.reset();
        ASSERT_TRUE(pumpUntil([&] {
            return (!server || server->station.openConnectionCount() == 0) && c->station.openConnectionCount() == 0;
        }) || !serverStops) << name;
        stopped = std::move(again);
        stopped->station.replayReceiveJournal();
        EXPECT_EQ(personCount(*stopped), 2 * kRecords) << name << ": the records outlived the stop";
        for (WorldStation *w : {server.get(), c.get(), b.get()})
            w->dispatcher.codes.clear();
        if (serverStops) {
            ASSERT_TRUE(connectClients()) << name;
        } else {
            stopped->aimAt(server->station.listeningPort());
            stopped->station.startConnection();
            ASSERT_TRUE(pumpUntil([&] { return server->station.connectedCount() == 2; })) << name;
        }
        pumpUntil(
            [&] {
                passes();
                return false;
            },
            1500);
        EXPECT_EQ(dataBlocksReceived(*server) + dataBlocksReceived(*c) + dataBlocksReceived(*b), 0) << name;
        EXPECT_TRUE(allSettled(*server) && allSettled(*c) && allSettled(*b)) << name;
    }
}

// ---- The receiver killed in the middle of a pass --------------------------

namespace {

constexpr qint64 kKillRecords = 10000;
const char kChildDir[] = "ORV_JOURNAL_CHILD_DIR";
const char kChildPort[] = "ORV_JOURNAL_CHILD_PORT";

void report(const char *what, qint64 n, qint64 distinct)
{
    std::printf("%s %lld %lld\n", what, static_cast<long long>(n), static_cast<long long>(distinct));
    std::fflush(stdout);
}

// How the receiver is stopped.
enum class Stop { Kill, Term };

// A station in a process of its own: this test binary running the named
// test, which reports what it holds as lines on its output.
struct ChildStation {
    ChildStation(const char *test, const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
    }
    ~ChildStation() { stop(Stop::Kill); }
    ChildStation(const ChildStation &) = delete;
    ChildStation &operator=(const ChildStation &) = delete;
    // True when the station ended as asked: at once on SIGKILL (no save,
    // no clean-up), by itself and without a fault on SIGTERM.
    bool stop(Stop how)
    {
        if (process.state() == QProcess::NotRunning)
            return false;
        if (how == Stop::Kill) {
            process.kill();
            return process.waitForFinished(10000);
        }
        process.terminate();
        if (process.waitForFinished(30000))
            return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        process.kill();
        process.waitForFinished(10000);
        return false;
    }
    // Hands each whole line reported since the last call, split at blanks;
    // false when the station is gone.
    template <typename Line> bool readLines(Line line)
    {
        buffer += process.readAllStandardOutput();
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            line(buffer.left(nl).split(' '));
            buffer.remove(0, nl + 1);
        }
        return process.state() != QProcess::NotRunning;
    }

    QProcess process;
    QByteArray buffer;
};

QProcessEnvironment childEnvironment(const QString &dir, quint16 port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDir), dir);
    env.insert(QString::fromLatin1(kChildPort), QString::number(port));
    return env;
}

// The receiving station: it loads its contacts' data file, takes in what a
// journal left, reports, connects and reports its contacts every 100 ms
// until it is killed or asked to end.
struct Receiver {
    Receiver(const QString &dir, quint16 port) : child("ReceiveJournalKill.Receiver", childEnvironment(dir, port)) {}
    bool stop(Stop how) { return child.stop(how); }
    // Reads what the receiver reported; false when it is gone.
    bool poll()
    {
        return child.readLines([this](const QList<QByteArray> &parts) {
            if (parts.size() != 3)
                return;
            if (parts[0] == "R") {
                replayed = parts[1].toLongLong();
                replayedDistinct = parts[2].toLongLong();
            } else if (parts[0] == "N") {
                held = parts[1].toLongLong();
                distinct = parts[2].toLongLong();
            }
        });
    }

    ChildStation child;
    qint64 replayed = -1, replayedDistinct = -1, held = -1, distinct = -1;
};

// A pass at most every 100 ms, as the main timer would start them (a pass
// that filled its share is followed by the station itself).
void pacedPass(WorldStation &s, QElapsedTimer &since)
{
    if (since.isValid() && since.elapsed() < 100)
        return;
    s.pass();
    since.start();
}

qint64 answered(WorldStation &s)
{
    const WorldScope in(s.world);
    qint64 n = 0;
    for (const Value &v : ClPerson::adr4c()->data().items())
        n += hasSyncData(v.toDict()) ? 0 : 1;
    return n;
}

} // namespace

TEST(ReceiveJournalKill, Receiver)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "the receiver of the kill test, started by it";
    // SIGTERM ends the run as it ends the program's: through the event loop.
    platform::TerminationSignal termination;
    bool asked = false;
    QObject::connect(&termination, &platform::TerminationSignal::requested, [&](int) { asked = true; });
    ASSERT_TRUE(termination.installed());
    // The data file as the program writes and reads it.
    g.keyedArchiver = true;
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x2000 + QCoreApplication::applicationPid()};
    const QString dataFile = dir + QStringLiteral("/Personen");
    {
        const WorldScope in(client.world);
        ClPerson &persons = *ClPerson::adr4c();
        persons.setFilepath(dataFile);
        if (QFile::exists(dataFile))
            ASSERT_EQ(persons.load(), 0);
        else
            persons.markNew();
    }
    client.station.setReceiveJournalPath(dir + u'/' + ReceiveJournal::fileName());
    const auto counts = [&](const char *what) {
        const WorldScope in(client.world);
        QSet<qint64> links;
        const Array all = ClPerson::adr4c()->data();
        for (const Value &v : all.items())
            links.insert(dicLong(v.toDict(), QStringLiteral("Link")));
        report(what, all.count(), links.size());
    };
    client.station.replayReceiveJournal();
    counts("R");
    client.aimAt(quint16(qEnvironmentVariableIntValue(kChildPort)));
    client.station.startConnection();
    QElapsedTimer t, reported;
    t.start();
    reported.start();
    while (!asked && t.elapsed() < 110000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (reported.elapsed() >= 100) {
            counts("N");
            reported.restart();
        }
    }
    if (!asked)
        return;
    // The program's quit: a last pass, every data file written, then the
    // journal the save took in removed, the connection closed.
    client.pass();
    const qint64 received = client.station.receivedSinceSave();
    {
        const WorldScope in(client.world);
        ClPerson &persons = *ClPerson::adr4c();
        const std::optional<QList<StoreBlock>> blocks = persons.saveBlocks(false);
        ASSERT_TRUE(blocks.has_value());
        persons.clean(true);
        ASSERT_EQ(saveStoreFile(dataFile, *blocks, persons.baseDic(), false), 0);
    }
    if (received > 0)
        client.station.receivedSaved(received);
    client.station.stopConnection();
}

// Killed and asked to end in turn: after a SIGTERM the receiver starts
// from its saved file, after a SIGKILL from the file and the journal.
TEST(ReceiveJournalKill, EveryAnsweredRecordOutlivesAReceiverKilledOrEnded)
{
    QTemporaryDir dir;
    WorldStation server{1, QStringLiteral("chef@server"), 0x101};
    // Sends the stopped receiver never answered go again after 5 s.
    setDicLong(server.world.prefs, QStringLiteral("SecNextSync"), 5);
    g.syncChunk = 1000;
    server.station.startConnection();
    ASSERT_TRUE(server.station.isListening());
    const quint16 port = server.station.listeningPort();

    auto receiver = std::make_unique<Receiver>(dir.path(), port);
    ASSERT_TRUE(pumpUntil([&] { return server.station.connectedCount() == 1; }, 30000));
    QElapsedTimer since;
    {
        const WorldScope in(server.world);
        const ListLinkBatch links;
        for (qint64 i = 0; i < kKillRecords; ++i) {
            const Dict p = ClPerson::adr4c()->addListEntry(Dict(), true);
            setDicStr(p, QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i));
            setDicStr(p, QStringLiteral("Nr"), QString::number(10000 + i));
            markChanged(p, 0);
        }
    }
    const struct {
        qint64 point;
        Stop how;
    } stops[] = {
        {kKillRecords / 20, Stop::Term},    {kKillRecords / 4, Stop::Kill},
        {kKillRecords / 2, Stop::Term},     {kKillRecords * 3 / 4, Stop::Kill},
        {kKillRecords * 19 / 20, Stop::Term},
    };
    for (const auto &[point, how] : stops) {
        const char *stopped = how == Stop::Kill ? "killed" : "ended";
        ASSERT_TRUE(pumpUntil(
            [&] {
                pacedPass(server, since);
                return !receiver->poll() || receiver->held >= point;
            },
            60000))
            << "at " << point << ": the receiver holds " << receiver->held << ", " << answered(server)
            << " answered, connections " << server.station.connectedCount();
        EXPECT_TRUE(receiver->stop(how)) << stopped << " at " << point;
        ASSERT_TRUE(pumpUntil([&] { return server.station.connectedCount() == 0; }, 10000));
        const qint64 told = answered(server);
        receiver = std::make_unique<Receiver>(dir.path(), port);
        ASSERT_TRUE(pumpUntil([&] { return !receiver->poll() || receiver->replayed >= 0; }, 30000));
        // Everything the server heard was received is there again after the restart.
        EXPECT_GE(receiver->replayed, told) << stopped << " at " << point;
        EXPECT_EQ(receiver->replayedDistinct, receiver->replayed) << stopped << " at " << point; // none twice
        ASSERT_TRUE(pumpUntil([&] { return server.station.connectedCount() == 1; }, 30000));
    }
    ASSERT_TRUE(pumpUntil(
        [&] {
            pacedPass(server, since);
            receiver->poll();
            return answered(server) == kKillRecords && receiver->held == kKillRecords;
        },
        60000));
    receiver->stop(Stop::Kill);
    EXPECT_EQ(receiver->distinct, kKillRecords); // every record exactly once
    const WorldScope in(server.world);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), kKillRecords);
}

// ---- The sender killed in the middle of a pass ----------------------------

namespace {

// Records each run of the sender makes (an import) before it sends.
constexpr qint64 kSenderRecords = 1000;
const char kSenderMake[] = "ORV_JOURNAL_SENDER_MAKE";

// The sums that tell two stations' contacts apart: how many, how many
// distinct Links, the sum of the Links, and those still to be sent.
struct Held {
    qint64 count = -1, distinct = -1, sum = -1, pending = -1;
};

Held heldBy(WorldStation &s)
{
    const WorldScope in(s.world);
    Held h{0, 0, 0, 0};
    QSet<qint64> links;
    for (const Value &v : ClPerson::adr4c()->data().items()) {
        const qint64 link = dicLong(v.toDict(), QStringLiteral("Link"));
        links.insert(link);
        h.sum += link;
        h.pending += hasSyncData(v.toDict()) ? 1 : 0;
        ++h.count;
    }
    h.distinct = links.size();
    return h;
}

void reportHeld(const char *what, WorldStation &s)
{
    const Held h = heldBy(s);
    std::printf("%s %lld %lld %lld %lld\n", what, static_cast<long long>(h.count), static_cast<long long>(h.distinct),
                static_cast<long long>(h.sum), static_cast<long long>(h.pending));
    std::fflush(stdout);
}

// The client: every run takes in its file and what its journal holds,
// makes new records (an import), sends, and reports what it holds every
// 100 ms.
QProcessEnvironment senderEnvironment(const QString &dir, quint16 port)
{
    QProcessEnvironment env = childEnvironment(dir, port);
    env.insert(QString::fromLatin1(kSenderMake), QString::number(kSenderRecords));
    return env;
}

struct Sender {
    Sender(const QString &dir, quint16 port) : child("ReceiveJournalKill.Sender", senderEnvironment(dir, port)) {}
    bool stop(Stop how) { return child.stop(how); }
    bool poll()
    {
        return child.readLines([this](const QList<QByteArray> &parts) {
            if (parts.size() != 5)
                return;
            const Held h{parts[1].toLongLong(), parts[2].toLongLong(), parts[3].toLongLong(), parts[4].toLongLong()};
            if (parts[0] == "R")
                replayed = h;
            else if (parts[0] == "N")
                held = h;
        });
    }

    ChildStation child;
    Held replayed, held;
};

} // namespace

TEST(ReceiveJournalKill, Sender)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "the sender of the kill test, started by it";
    platform::TerminationSignal termination;
    bool asked = false;
    QObject::connect(&termination, &platform::TerminationSignal::requested, [&](int) { asked = true; });
    ASSERT_TRUE(termination.installed());
    g.keyedArchiver = true;
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    g.syncChunk = 500;
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x2000 + QCoreApplication::applicationPid()};
    const QString dataFile = dir + QStringLiteral("/Personen");
    {
        const WorldScope in(client.world);
        ClPerson &persons = *ClPerson::adr4c();
        persons.setFilepath(dataFile);
        if (QFile::exists(dataFile))
            ASSERT_EQ(persons.load(), 0);
        else
            persons.markNew();
    }
    client.station.setReceiveJournalPath(dir + u'/' + ReceiveJournal::fileName());
    // As the firm start: the stations changes go to are known first.
    updateActiveClients(client.world.prefs);
    client.station.replayReceiveJournal();
    reportHeld("R", client);
    if (const qint64 make = qEnvironmentVariableIntValue(kSenderMake); make > 0) {
        const WorldScope in(client.world);
        const ListLinkBatch links;
        for (qint64 i = 0; i < make; ++i) {
            const Dict p = ClPerson::adr4c()->addListEntry(Dict(), true);
            setDicStr(p, QStringLiteral("Name"),
                      QStringLiteral("Importiert %1/%2").arg(QCoreApplication::applicationPid()).arg(i));
            markChanged(p, 0);
        }
    }
    client.aimAt(quint16(qEnvironmentVariableIntValue(kChildPort)));
    client.station.startConnection();
    QElapsedTimer t, reported, since;
    t.start();
    reported.start();
    while (!asked && t.elapsed() < 110000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pacedPass(client, since);
        if (reported.elapsed() >= 100) {
            reportHeld("N", client);
            reported.restart();
        }
    }
    if (!asked)
        return;
    // The program's quit: every data file written, the journal gone.
    const qint64 received = client.station.receivedSinceSave();
    {
        const WorldScope in(client.world);
        ClPerson &persons = *ClPerson::adr4c();
        const std::optional<QList<StoreBlock>> blocks = persons.saveBlocks(false);
        ASSERT_TRUE(blocks.has_value());
        persons.clean(true);
        ASSERT_EQ(saveStoreFile(dataFile, *blocks, persons.baseDic(), false), 0);
    }
    if (received > 0)
        client.station.receivedSaved(received);
    client.station.stopConnection();
}

// The client that made the records is killed and ended in turn while it
// sends them: after every restart it holds again all the server took in
// from it, and in the end both hold the same records.
TEST(ReceiveJournalKill, StationsHoldTheSameRecordsAfterTheSenderWasKilledOrEnded)
{
    QTemporaryDir dir;
    WorldStation server{1, QStringLiteral("chef@server"), 0x101};
    setDicLong(server.world.prefs, QStringLiteral("SecNextSync"), 5);
    server.station.startConnection();
    ASSERT_TRUE(server.station.isListening());
    const quint16 port = server.station.listeningPort();

    auto sender = std::make_unique<Sender>(dir.path(), port);
    // Each run is stopped half-way through sending what it made.
    const Stop stops[] = {Stop::Kill, Stop::Term, Stop::Kill, Stop::Kill};
    for (const Stop how : stops) {
        const char *stopped = how == Stop::Kill ? "killed" : "ended";
        const qint64 point = heldBy(server).count + kSenderRecords / 2;
        ASSERT_TRUE(pumpUntil(
            [&] {
                sender->poll();
                return heldBy(server).count >= point;
            },
            60000))
            << "at " << point << ": the server holds " << heldBy(server).count << ", the sender " << sender->held.count
            << " (" << sender->held.pending << " to send), connections " << server.station.connectedCount();
        EXPECT_TRUE(sender->stop(how)) << stopped << " at " << point;
        ASSERT_TRUE(pumpUntil([&] { return server.station.connectedCount() == 0; }, 10000));
        const Held taken = heldBy(server);
        sender = std::make_unique<Sender>(dir.path(), port);
        ASSERT_TRUE(pumpUntil([&] { return !sender->poll() || sender->replayed.count >= 0; }, 30000));
        // All the server took in is at home again.
        EXPECT_GE(sender->replayed.count, taken.count) << stopped << " at " << point;
        EXPECT_EQ(sender->replayed.distinct, sender->replayed.count) << stopped << " at " << point;
    }
    ASSERT_TRUE(pumpUntil(
        [&] {
            sender->poll();
            const Held there = heldBy(server);
            return sender->held.pending == 0 && there.count == sender->held.count && there.sum == sender->held.sum;
        },
        60000))
        << "the sender holds " << sender->held.count << " (" << sender->held.pending << " to send), the server "
        << heldBy(server).count;
    EXPECT_TRUE(sender->stop(Stop::Term));
    sender->poll();
    const Held there = heldBy(server);
    EXPECT_EQ(there.distinct, there.count);
    EXPECT_EQ(sender->held.count, there.count);
    EXPECT_EQ(sender->held.sum, there.sum);
}
