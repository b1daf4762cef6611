// Received records that no peer of the same version sends: each is refused
// or tamed before anything of it is used.
#include "tests/sync/SyncWorld.h"

#include "bookkeeping/ClBuchung.h"
#include "core/archive/Archive.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "sync/BookkeepingSync.h"
#include "sync/FakturSync.h"
#include "sync/ListSync.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Feeds hand-built sync records straight into the receive functions, with no network between, and
// checks what the station's lists hold afterwards. The helpers put a block header and a dictionary
// together separately, so that header, dictionary and packed struct can be made to contradict one
// another. Each receiving test opens a client station's world first, because the lists reached
// through adr4c() are those of the world in scope. The last test needs no station: it runs the
// reordering of a list on plain arrays.
SyncBlockHeader header(quint32 bef, quint32 recId)
{
    SyncBlockHeader h;
    h.bef = bef;
    h.recId = recId;
    h.fileId = quint32(kWorldFileId);
    h.changetime = toHeaderTime(nowSeconds());
    return h;
}

// The Link given here is independent of the one packed inside the bytes; a case can therefore let
// the two disagree.
Dict withStruct(const QByteArray &bytes, qint64 link)
{
    Dict d = Dict::make();
    setDicLong(d, QStringLiteral("Link"), link);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Fremd"));
    d.insert(QStringLiteral("StructData"), Value(bytes));
    return d;
}

// Takes the values a sender could have left in its own copy. The result is exactly kSize bytes, so
// one appended byte is enough to make the length wrong.
QByteArray document(qint32 link, qint16 kind, qint32 disp, bool mark)
{
    FaktStruct r;
    r.setF_link(link);
    r.setFStatus(kind);
    r.setDisp(disp);
    r.setMark(mark);
    // Not zero on purpose: the later check for 0 would otherwise pass even if the sender's index
    // were kept.
    r.setFDicIdx(4711);
    return QByteArray(r.bytes(), faktfield::kSize);
}

// Cuts the packed struct or pads it with 0x7F to reach the wanted size; the Link in front stays
// valid, which leaves the length as the reason for refusal.
QByteArray booking(qint32 link, qsizetype size)
{
    BuchStruct b;
    b.setB_link(link);
    QByteArray bytes(b.bytes(), buchfield::kSize);
    bytes.resize(size, '\x7F');
    return bytes;
}

} // namespace

TEST(HostileRecords, AreRefusedOrTamedBeforeUse)
{
    FakeClock clock;
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    const WorldScope in(client.world);
    ClFaktur &f = *ClFaktur::adr4c();
    ClBuchung &b = *ClBuchung::adr4c();

    struct Case {
        const char *what;
        quint32 bef;
        quint32 recId;
        Dict data;
        int result;
    };
    // A record's identity appears up to three times: as recId, as the dictionary's Link and inside
    // the struct. "Another Link" has 0x02000002 in the first two and 0x02000099 in the struct.
    // Only the last case is to be applied, under a Link no other case uses.
    const Case cases[] = {
        {"booking of 95 bytes", 0x30100, 0x02000001, withStruct(booking(0x02000001, 95), 0x02000001), SyncNoAnswer},
        {"booking of 97 bytes", 0x30100, 0x02000001, withStruct(booking(0x02000001, 97), 0x02000001), SyncNoAnswer},
        {"booking without bytes", 0x30100, 0x02000001, withStruct(QByteArray(), 0x02000001), SyncNoAnswer},
        {"document of 257 bytes", 0x30400, 0x02000002,
         withStruct(document(0x02000002, 4, 0, false) + QByteArray(1, 'x'), 0x02000002), SyncNoAnswer},
        {"document of kind 14", 0x30400, 0x02000002, withStruct(document(0x02000002, 14, 0, false), 0x02000002),
         SyncNoAnswer},
        {"document under another Link", 0x30400, 0x02000002, withStruct(document(0x02000099, 4, 0, false), 0x02000002),
         SyncNoAnswer},
        {"document with display slot and mark of its sender", 0x30400, 0x02000003,
         withStruct(document(0x02000003, 4, 99999, true), 0x02000003), SyncApplied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SyncBlockHeader h = header(c.bef, c.recId);
        // The receiver gets a deep copy, so nothing it changes or keeps reaches the table.
        const SyncReceipt r{client.station, 1, h, deepCopyDictionary(c.data)};
        const int result = c.bef == 0x30400 ? receiveFaktur(r) : receiveBuchung(r, false);
        EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(b.count(), 0);
    // Fatal on failure, since the checks below read slot 0. The one document must be the last
    // case's, with slot 99999, the mark and index 4711 all reset.
    ASSERT_EQ(f.count(), 1);
    EXPECT_EQ(f.fakt(0).f_link(), 0x02000003);
    EXPECT_EQ(f.fakt(0).disp(), 0);
    EXPECT_FALSE(f.fakt(0).mark());
    EXPECT_EQ(f.fakt(0).fDicIdx(), 0);
    EXPECT_EQ(dicLong(f.faktDic(0), QStringLiteral("StructIdx")), 0);

    // A list entry that names another record than its block.
    SyncList groups;
    groups.bef = 0x30210;
    groups.displayName = QStringLiteral("Personengruppen/Projekte");
    const Array entries = Array::make();
    // The captured Array shares its content with the local one, so an entry added by the receiver
    // would show in the count below.
    groups.entries = [entries](bool) { return entries; };
    groups.root = [] { return ClPerson::adr4c()->baseDic(); };
    Dict foreign = Dict::make();
    setDicLong(foreign, QStringLiteral("Link"), 0x02000005);
    const SyncBlockHeader h = header(0x30210, 0x02000004);
    EXPECT_EQ(receiveListEntry(groups, SyncReceipt{client.station, 1, h, foreign}), SyncNoAnswer);
    EXPECT_EQ(entries.count(), 0);
}

TEST(HostileRecords, AnUnknownAccountOnAReceivedBookingStaysAsReceived)
{
    FakeClock clock;
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    const WorldScope in(client.world);
    BuchStruct bytes;
    bytes.setB_link(0x01000007);
    bytes.setGeldLinkNew(0x01000999);
    bytes.setBuch_nr(12);
    const SyncBlockHeader h = header(0x30100, 0x01000007);
    Dict d = withStruct(QByteArray(bytes.bytes(), buchfield::kSize), 0x01000007);
    ASSERT_EQ(receiveBuchung(SyncReceipt{client.station, 1, h, d}, false), SyncApplied);
    ClBuchung &b = *ClBuchung::adr4c();
    ASSERT_EQ(b.count(), 1);
    EXPECT_EQ(b.buch(0).geldLinkNew(), 0x01000999);
    // No account carries Link 0x01000999 in this world, so the lookup gives -1 while the booking
    // keeps the number.
    EXPECT_EQ(b.geldKontoIdxForBuchung(b.buch(0)), -1);
    EXPECT_FALSE(hasSyncData(b.buchDic(0))); // a client passes nothing on
    EXPECT_EQ(b.sortCountdown, 1000);
}

TEST(ListOrder, FollowsTheOrderAsFarAsItReachesAndLeavesUnknownLinksAlone)
{
    auto entries = [](std::initializer_list<qint64> links) {
        Array a = Array::make();
        for (const qint64 l : links) {
            Dict d = Dict::make();
            setDicLong(d, QStringLiteral("Link"), l);
            a.append(Value(d));
        }
        return a;
    };
    auto links = [](const Array &a) {
        QList<qint64> out;
        for (const Value &v : a.items())
            out << dicLong(v.toDict(), QStringLiteral("Link"));
        return out;
    };
    auto order = [](std::initializer_list<qint64> wanted) {
        Array a = Array::make();
        for (const qint64 l : wanted)
            a.append(Value(l));
        return a;
    };
    const Array three = entries({1, 2, 3});
    applyListOrder(three, order({3, 1, 2, 7, 8}));
    EXPECT_EQ(links(three), (QList<qint64>{3, 1, 2}));
    const Array four = entries({1, 2, 3, 4});
    // 9 matches no entry and is skipped. 1 and 4 are not named and keep the first and last place;
    // 3 and 2 share out the two places between them in the order given.
    applyListOrder(four, order({9, 3, 2}));
    EXPECT_EQ(links(four), (QList<qint64>{1, 3, 2, 4}));
}
