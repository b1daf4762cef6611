// The sync connection's speed: the parser over a buffer of many sealed
// blocks (cutting alone, and the whole receive path of a connection),
// blocks per second through one loopback connection, sealed and answered,
// and changed records from the server's stores into the clients' stores
// (the baseline) and from a client's into the server's, in the same run,
// with the zero TCP windows the receivers advertised meanwhile; the same
// records from the server and from a client through the server to a second
// client, with the ratio of the two; a flood of 2,000 connections from the
// clients' own address.
#include "bench/BenchMain.h"
#include "core/archive/Archive.h"
#include "core/record/SyncMarks.h"
#include "tests/support/HeapBytes.h"
#include "tests/sync/JunkFlood.h"
#include "tests/sync/SyncTestStations.h"
#include "tests/sync/SyncWorld.h"

#include "core/record/ListLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>

using namespace orv;

namespace {

const QByteArray kSecret(kSyncSecretBytes, '\x5C');

// A contact-sized record.
QByteArray recordBytes(int i)
{
    Dict d = Dict::make();
    setDicLong(d, QStringLiteral("Link"), 0x01000000 + i);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Mustermann<Erika %1").arg(i));
    setDicStr(d, QStringLiteral("Strasse"), QStringLiteral("Hauptstraße %1").arg(i));
    setDicStr(d, QStringLiteral("Ort"), QStringLiteral("12345 Musterstadt"));
    setDicStr(d, QStringLiteral("Bemerk1"), QString(200, u'x'));
    return encodeArchive(Value(d));
}

// A server and a client connection without sockets, past the handshake.
struct Pair {
    Pair()
    {
        s = server.station.addConnection(true, nullptr);
        c = client.station.addConnection(false, nullptr);
        s->open();
        c->open();
        for (int i = 0; i < 4; ++i) {
            c->receiveBytes(s->takeOutput());
            s->receiveBytes(c->takeOutput());
        }
        c->receiveBytes(s->takeOutput());
    }
    // The wire bytes of n data blocks from the server.
    QByteArray blocks(int n)
    {
        QByteArray wire;
        for (int i = 0; i < n; ++i) {
            s->sendBlock(0x30200, quint32(0x01000000 + i), 1, 2, 3, recordBytes(i), QString());
            wire += s->takeOutput();
        }
        return wire;
    }
    test::TestStation server{1, kSecret, QStringLiteral("server"), 1};
    test::TestStation client{2, kSecret, QStringLiteral("client"), 2};
    SyncConnection *s = nullptr;
    SyncConnection *c = nullptr;
};

void BM_CutBlocks(benchmark::State &state)
{
    Pair pair;
    const QByteArray wire = pair.blocks(2000);
    for (auto _ : state) {
        QByteArrayView rest(wire);
        qsizetype n = 0;
        while (!rest.isEmpty()) {
            const CutBlock cut = cutBlock(rest);
            if (cut.kind != CutBlock::Block)
                break;
            rest = rest.sliced(cut.consumed);
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * wire.size());
}
BENCHMARK(BM_CutBlocks)->Unit(benchmark::kMillisecond);

// Cut, open, decode, dispatch and answer: what a connection does per read.
void BM_ReceiveBlocks(benchmark::State &state)
{
    Pair pair;
    pair.client.dispatcher.result = SyncApplied;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray wire = pair.blocks(500);
        pair.client.dispatcher.received.clear();
        state.ResumeTiming();
        for (qsizetype at = 0; at < wire.size(); at += kSyncReadMax)
            pair.c->receiveBytes(QByteArrayView(wire).sliced(at, std::min(kSyncReadMax, wire.size() - at)));
        pair.c->takeOutput();
        bytes += wire.size();
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ReceiveBlocks)->Unit(benchmark::kMillisecond);

// Blocks sealed by the server, sent over loopback, opened and answered by
// the client, the answers opened by the server: 200 in flight at a time.
void BM_LoopbackBlocksAnswered(benchmark::State &state)
{
    test::TestStation server{1, kSecret, QStringLiteral("server"), 1};
    test::TestStation client{2, kSecret, QStringLiteral("client"), 2};
    server.station.startConnection();
    client.aimAt(server.station.listeningPort());
    client.station.startConnection();
    if (!test::pumpUntil(
            [&] { return server.station.connectedCount() == 1 && client.station.connectedCount() == 1; })) {
        state.SkipWithError("no connection");
        return;
    }
    SyncConnection *out = server.station.connections().front();
    const QByteArray record = recordBytes(1);
    constexpr int kBatch = 200;
    for (auto _ : state) {
        server.dispatcher.received.clear();
        for (int i = 0; i < kBatch; ++i)
            out->sendBlock(0x30200, quint32(0x01000000 + i), 1, 2, 3, record, QString());
        test::pumpUntil([&] { return server.dispatcher.received.size() == size_t(kBatch); }, 60000);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LoopbackBlocksAnswered)->Unit(benchmark::kMillisecond);

// A record of the mixed set: contacts, articles and documents in turn. On
// the server (link 0) a new one with its own Link; on a client the same
// record as the server's, already in step.
Dict mixedRecord(int i, qint64 link = 0)
{
    Dict d;
    if (i % 3 == 0) {
        d = ClPerson::adr4c()->addListEntry(Dict(), link == 0);
        setDicStr(d, QStringLiteral("Name"), QStringLiteral("Mustermann %1").arg(i));
        setDicStr(d, QStringLiteral("Nr"), QString::number(100000 + i));
        setDicStr(d, QStringLiteral("Ort"), QStringLiteral("12345 Musterstadt"));
    } else if (i % 3 == 1) {
        d = ClArtikel::adr4c()->addListEntry(Dict(), link == 0);
        setDicStr(d, QStringLiteral("Name"), QStringLiteral("Schraube M%1").arg(i));
        setDicStr(d, QStringLiteral("ArtklNr"), QString::number(500000 + i));
    } else {
        ClFaktur &f = *ClFaktur::adr4c();
        const qint64 at = f.newFaktur(nullptr, Dict(), link == 0);
        if (link != 0) {
            f.fakt(at).setF_link(qint32(link));
            setDicLong(f.faktDic(at), QStringLiteral("Link"), link);
        }
        d = f.faktDic(at);
        setDicStr(d, QStringLiteral("Name"), QStringLiteral("Rechnung %1").arg(i));
    }
    if (link != 0)
        setDicLong(d, QStringLiteral("Link"), link);
    return d;
}

// The zero windows the system's TCP advertised so far (TcpExt
// TCPToZeroWindowAdv of /proc/net/netstat): a receiver that did not read
// what its peer sent until its socket was full. The count is the network
// namespace's: run the bench in one of its own ("unshare -n" with lo up)
// for a count of its connections alone.
qint64 zeroWindowsAdvertised()
{
    QFile file(QStringLiteral("/proc/net/netstat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith("TcpExt:") || !lines[i + 1].startsWith("TcpExt:"))
            continue;
        const QList<QByteArray> names = lines[i].simplified().split(' ');
        const QList<QByteArray> values = lines[i + 1].simplified().split(' ');
        const qsizetype at = names.indexOf("TCPToZeroWindowAdv");
        return at >= 0 && at < values.size() ? values[at].toLongLong() : -1;
    }
    return -1;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// One run of changed records (contacts, articles and documents mixed) from
// one station to the others, through the real send passes, receivers and
// stores, each receiver keeping its receive journal on the disk: the time
// until every send is answered, and so safe on the receiver's disk. The
// passes run as in the program: one at every tick of the 0.25 s main timer,
// and the next one right after a pass that filled its share; a client's
// records count as arrived once the server's relays of them to the other
// clients are answered too.
struct ChangedRun {
    bool connected = false;
    bool done = false;
    bool lost = false; // a connection went before all were answered
    double ms = 0;
    double cpuMs = 0; // the process's processor time meanwhile; far below ms, the stations waited
    qint64 twice = 0;   // data blocks a station took in beyond one per record and receiver
    qint64 relayed = 0; // the server's copies of a client's records
    qint64 zeroWindows = 0;
    const char *error() const
    {
        return !connected ? "no connection" : lost ? "a connection was lost" : "not all records answered";
    }
};

// The clients, the records already in every station's stores, in step, the
// changed records, and the way: from the server to the clients (the
// baseline), or from the first client to the server, which takes them in
// and marks them for the other clients.
ChangedRun runChangedRecords(int clients, int existing, int records, bool toServer)
{
    ChangedRun run;
    QTemporaryDir folder;
    auto server = std::make_unique<test::WorldStation>(1, QStringLiteral("server"), 1);
    server->station.setReceiveJournalPath(folder.filePath(QStringLiteral("journal-server")));
    std::vector<std::unique_ptr<test::WorldStation>> stations;
    server->station.startConnection();
    for (int c = 0; c < clients; ++c) {
        auto client = std::make_unique<test::WorldStation>(2 + c, QStringLiteral("client%1").arg(c), 2 + c);
        client->station.setReceiveJournalPath(folder.filePath(QStringLiteral("journal%1").arg(c)));
        client->aimAt(server->station.listeningPort());
        client->station.startConnection();
        stations.push_back(std::move(client));
    }
    if (!test::pumpUntil([&] { return server->station.connectedCount() == clients; }))
        return run;
    run.connected = true;
    std::vector<qint64> links;
    {
        const test::WorldScope in(server->world);
        const ListLinkBatch batch;
        for (int i = 0; i < existing; ++i) {
            const Dict d = mixedRecord(i);
            clearSyncData(d); // in step: nothing left to send
            links.push_back(dicLong(d, QStringLiteral("Link")));
        }
    }
    for (auto &client : stations) {
        const test::WorldScope in(client->world);
        const ListLinkBatch batch;
        for (int i = 0; i < existing; ++i)
            mixedRecord(i, links[size_t(i)]);
    }
    test::WorldStation &sender = toServer ? *stations.front() : *server;
    std::vector<Dict> changed;
    {
        const test::WorldScope in(sender.world);
        const ListLinkBatch batch;
        for (int i = 0; i < records; ++i) {
            const Dict d = mixedRecord(existing + i);
            markChanged(d, 0);
            changed.push_back(d);
        }
    }
    // Every station's main timer runs its passes: the server relays what
    // it takes in to the other clients meanwhile.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        server->pass();
        for (auto &client : stations)
            client->pass();
    });
    // Checked at every turn of the loop: from the first record still
    // waiting on, as records settle in about the order they went (a check
    // over all of them each turn would cost more than the sync itself).
    const auto settledFrom = [](size_t &at, const std::vector<Dict> &list) {
        while (at < list.size() && !hasSyncData(list[at]))
            ++at;
        return at == list.size();
    };
    size_t changedAt = 0, relayedAt = 0;
    // The server's copies of a client's records, which it relays to the
    // other clients: the records are identical on every station once those
    // relays are answered too.
    std::vector<Dict> relayed;
    const bool relays = toServer && clients > 1;
    const auto relaysSettled = [&] {
        if (!relays)
            return true;
        if (relayed.empty()) {
            const test::WorldScope in(server->world);
            QSet<qint64> wanted;
            {
                const test::WorldScope atSender(sender.world);
                for (const Dict &d : changed)
                    wanted.insert(dicLong(d, QStringLiteral("Link")));
            }
            for (const Array &store : {ClPerson::adr4c()->data(), ClArtikel::adr4c()->data()})
                for (const Value &v : store.items())
                    if (wanted.contains(dicLong(v.toDict(), QStringLiteral("Link"))))
                        relayed.push_back(v.toDict());
            ClFaktur &f = *ClFaktur::adr4c();
            for (qint64 i = 0; i < f.count(); ++i)
                if (wanted.contains(dicLong(f.faktDic(i), QStringLiteral("Link"))))
                    relayed.push_back(f.faktDic(i));
        }
        return settledFrom(relayedAt, relayed);
    };
    const qint64 zeroWindowsBefore = zeroWindowsAdvertised();
    const double cpuBefore = processCpuMs();
    QElapsedTimer clock;
    clock.start();
    sender.pass();
    tick.start(250);
    bool sent = false;
    run.done = test::pumpUntil(
        [&] {
            sent = sent || settledFrom(changedAt, changed);
            return sent && relaysSettled();
        },
        600000);
    run.ms = double(clock.nsecsElapsed()) / 1e6;
    run.cpuMs = processCpuMs() - cpuBefore;
    tick.stop();
    run.zeroWindows = zeroWindowsAdvertised() - zeroWindowsBefore;
    qint64 received = 0;
    for (const auto &s : stations)
        received += std::count_if(s->dispatcher.codes.begin(), s->dispatcher.codes.end(),
                                  [](quint32 bef) { return !isAnswerBef(bef); });
    received += std::count_if(server->dispatcher.codes.begin(), server->dispatcher.codes.end(),
                              [](quint32 bef) { return !isAnswerBef(bef); });
    run.twice = received - qint64(records) * clients;
    run.relayed = qint64(relayed.size());
    run.lost = server->station.connectedCount() != clients;
    return run;
}

// Arguments: the clients, the records already in every station's stores,
// the changed records, and the way (0 from the server, 1 from the first
// client); "twice" counts the data blocks a station took in beyond one per
// record and receiver, "zero_windows" the times a receiver's socket was
// full (see zeroWindowsAdvertised).
void BM_ChangedRecordsReachTheirPeers(benchmark::State &state)
{
    const int records = int(state.range(2));
    for (auto _ : state) {
        const ChangedRun run =
            runChangedRecords(int(state.range(0)), int(state.range(1)), records, state.range(3) != 0);
        state.SetIterationTime(run.ms / 1000);
        state.counters["twice"] = double(run.twice);
        state.counters["relayed"] = double(run.relayed);
        state.counters["zero_windows"] = double(run.zeroWindows);
        state.counters["busy"] = run.ms > 0 ? run.cpuMs / run.ms : 0;
        if (!run.done) {
            state.SkipWithError(run.error());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ChangedRecordsReachTheirPeers)
    ->ArgNames({"clients", "existing", "records", "toServer"})
    ->Args({1, 0, 10000, 0})
    ->Args({2, 0, 10000, 0})
    ->Args({1, 100000, 10000, 0})
    ->Args({2, 100000, 10000, 0})
    ->Args({1, 0, 10000, 1})
    ->Args({1, 100000, 10000, 1})
    ->Args({2, 100000, 10000, 1})
    ->Args({1, 100000, 100000, 0})
    ->Args({1, 100000, 100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same records from the server to two clients and from one client
// through the server to the other, one after the other in one run: a
// client's send should cost about what the server's does ("ratio", client
// over server), whatever the count ("per_record_us" of either way stays
// flat from 10,000 to 100,000).
void BM_FromAClientAgainstFromTheServer(benchmark::State &state)
{
    const int records = int(state.range(0));
    for (auto _ : state) {
        const ChangedRun fromServer = runChangedRecords(2, 0, records, false);
        const ChangedRun fromClient = runChangedRecords(2, 0, records, true);
        state.SetIterationTime((fromServer.ms + fromClient.ms) / 1000);
        state.counters["server_ms"] = fromServer.ms;
        state.counters["client_ms"] = fromClient.ms;
        state.counters["ratio"] = fromServer.ms > 0 ? fromClient.ms / fromServer.ms : 0;
        state.counters["server_per_record_us"] = fromServer.ms * 1000 / records;
        state.counters["client_per_record_us"] = fromClient.ms * 1000 / records;
        state.counters["server_zero_windows"] = double(fromServer.zeroWindows);
        state.counters["client_zero_windows"] = double(fromClient.zeroWindows);
        state.counters["server_busy"] = fromServer.ms > 0 ? fromServer.cpuMs / fromServer.ms : 0;
        state.counters["client_busy"] = fromClient.ms > 0 ? fromClient.cpuMs / fromClient.ms : 0;
        state.counters["client_twice"] = double(fromClient.twice);
        if (!fromServer.done || !fromClient.done) {
            state.SkipWithError(!fromServer.done ? fromServer.error() : fromClient.error());
            break;
        }
    }
}
BENCHMARK(BM_FromAClientAgainstFromTheServer)
    ->ArgNames({"records"})
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

// 2,000 connections from the clients' own address (the server has the
// real limits: 256 places, 512 in line, a queue of 1,024), connecting
// again whenever the server closes them. Argument 0: idle, and a client
// restarts under the flood: "login_ms" until it is accepted and
// "first_record_ms" until a record of the server reached it. Argument 1:
// random bytes as fast as the server takes them for 20 s: "heap_peak_mb",
// what the process's heap grew by at most, the flood itself holding none
// (the flood stops once it reached 1 GB: the server holds without bound).
void BM_FloodFromTheClientsAddress(benchmark::State &state)
{
    const bool junk = state.range(0) != 0;
    constexpr int kFlood = 2000;
    constexpr qint64 kGiveUp = qint64(1) << 30;
    for (auto _ : state) {
        test::TestStation server{1, kSecret, QStringLiteral("server"), 1};
        server.station.startConnection();
        const quint16 port = server.station.listeningPort();
        {
            test::TestStation first{2, kSecret, QStringLiteral("client"), 2};
            first.aimAt(port);
            first.station.startConnection();
            if (!test::pumpUntil([&] { return first.station.connectedCount() == 1; })) {
                state.SkipWithError("no connection");
                return;
            }
        }
        test::JunkFlood flood(port, kFlood, junk ? test::JunkFlood::Mode::Junk : test::JunkFlood::Mode::Idle);
        const qint64 heapBefore = test::heapBytesInUse();
        qint64 heapPeak = 0;
        // The main timer's tick runs the station's deadlines.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { server.station.timer(); });
        tick.start(250);
        const auto pumpFlood = [&](const std::function<bool()> &done, int ms) {
            QElapsedTimer t;
            t.start();
            while (!done() && t.elapsed() < ms && heapPeak < kGiveUp) {
                flood.round();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                heapPeak = std::max(heapPeak, test::heapBytesInUse() - heapBefore);
            }
            return done();
        };
        if (junk) {
            pumpFlood([] { return false; }, 20000);
            state.counters["heap_peak_mb"] = double(heapPeak) / (1 << 20);
            state.counters["junk_mb"] = double(flood.sent()) / (1 << 20);
            continue;
        }
        pumpFlood([] { return false; }, 5000); // places, line and queue are full
        test::TestStation client{2, kSecret, QStringLiteral("client"), 3};
        client.aimAt(port);
        QElapsedTimer restart;
        restart.start();
        client.station.startConnection();
        if (!pumpFlood([&] { return client.station.connectedCount() == 1; }, 60000)) {
            state.SkipWithError("the client did not get in within 60 s");
            return;
        }
        state.counters["login_ms"] = double(restart.elapsed());
        SyncConnection *toClient = nullptr;
        for (SyncConnection *c : server.station.connections())
            if (c->statusOk())
                toClient = c;
        if (toClient)
            toClient->sendBlock(0x30200, 0x01000001, 1, 2, 3, recordBytes(1), QString());
        pumpFlood([&] { return !client.dispatcher.received.empty(); }, 60000);
        state.counters["first_record_ms"] = double(restart.elapsed());
    }
}
BENCHMARK(BM_FloodFromTheClientsAddress)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::run<QCoreApplication>(argc, argv); }
