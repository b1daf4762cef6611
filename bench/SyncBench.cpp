// The sync connection's speed: the parser over a buffer of many sealed
// blocks (cutting alone, and the whole receive path of a connection), and
// blocks per second through one loopback connection, sealed and answered.
#include "bench/BenchMain.h"
#include "core/archive/Archive.h"
#include "core/record/SyncMarks.h"
#include "tests/sync/SyncTestStations.h"
#include "tests/sync/SyncWorld.h"

#include <QCoreApplication>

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

// 10,000 changed records (contacts, articles and documents) from a server
// to a client, pass after pass as the main timer runs them, until every
// send is answered.
void BM_ServerToClient10000Records(benchmark::State &state)
{
    constexpr int kRecords = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<test::WorldStation>(1, QStringLiteral("server"), 1);
        auto client = std::make_unique<test::WorldStation>(2, QStringLiteral("client"), 2);
        server->station.startConnection();
        client->aimAt(server->station.listeningPort());
        client->station.startConnection();
        if (!test::pumpUntil(
                [&] { return server->station.connectedCount() == 1 && client->station.connectedCount() == 1; })) {
            state.SkipWithError("no connection");
            return;
        }
        std::vector<Dict> changed;
        {
            const test::WorldScope in(server->world);
            for (int i = 0; i < kRecords; ++i) {
                Dict d;
                if (i % 3 == 0) {
                    d = ClPerson::adr4c()->addListEntry(Dict(), true);
                    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Mustermann %1").arg(i));
                    setDicStr(d, QStringLiteral("Ort"), QStringLiteral("12345 Musterstadt"));
                } else if (i % 3 == 1) {
                    d = ClArtikel::adr4c()->addListEntry(Dict(), true);
                    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Schraube M%1").arg(i));
                } else {
                    ClFaktur &f = *ClFaktur::adr4c();
                    d = f.faktDic(f.newFaktur(nullptr, Dict(), true));
                    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Rechnung %1").arg(i));
                }
                markChanged(d, 0);
                changed.push_back(d);
            }
        }
        state.ResumeTiming();
        const bool done = test::pumpUntil(
            [&] {
                server->pass();
                return std::none_of(changed.begin(), changed.end(), [](const Dict &d) { return hasSyncData(d); });
            },
            120000);
        state.PauseTiming();
        if (!done)
            state.SkipWithError("not all records answered");
        client.reset();
        server.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ServerToClient10000Records)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) { return bench::run<QCoreApplication>(argc, argv); }
