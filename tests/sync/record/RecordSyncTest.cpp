// Records travelling between stations on loopback: a server and one or two
// clients in one process, each on its own data, the clock faked and every
// pass started by hand; the event loop is pumped with a hard time limit.
#include "tests/sync/SyncWorld.h"

#include "bookkeeping/ClKonto.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/log/MessageList.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "framework/ui/EditorFields.h"
#include "sync/ChangedRecords.h"
#include "sync/SyncSend.h"
#include "tests/support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QString kLink = QStringLiteral("Link");
const QString kName = QStringLiteral("Name");

class RecordSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessageSink([this](const QString &text, MessageColor) { messages << text; });
        g.syncChunk = 1000; // as at program start
        server.station.startConnection();
        ASSERT_TRUE(server.station.isListening());
    }
    void TearDown() override { setMessageSink({}); }

    // A client of the server, connected and accepted on both sides.
    void join(WorldStation &client)
    {
        const qint64 before = server.station.connectedCount();
        client.aimAt(server.station.listeningPort());
        client.station.startConnection();
        ASSERT_TRUE(pumpUntil(
            [&] { return server.station.connectedCount() == before + 1 && client.station.connectedCount() == 1; }));
    }
    static Dict contact(WorldStation &s, qint64 link)
    {
        const WorldScope in(s.world);
        return ClPerson::adr4c()->dic4sortLink(link);
    }
    static qint64 contactCount(WorldStation &s)
    {
        const WorldScope in(s.world);
        return ClPerson::adr4c()->data().count();
    }
    // A new contact, changed for the station's partners.
    static Dict newContact(WorldStation &s, const QString &name)
    {
        const WorldScope in(s.world);
        const Dict p = ClPerson::adr4c()->addListEntry(Dict(), true);
        setDicStr(p, kName, name);
        markChanged(p, 0);
        return p;
    }
    // The same contact on every station, already in step.
    static void shareContact(std::initializer_list<WorldStation *> stations, qint64 link, const QString &name)
    {
        for (WorldStation *s : stations) {
            const WorldScope in(s->world);
            const Dict p = ClPerson::adr4c()->addListEntry(Dict(), false);
            setDicLong(p, kLink, link);
            setDicStr(p, kName, name);
            setDicDate(p, QStringLiteral("ChangeTime"), nowDate());
        }
    }
    // Passes of every station until nothing is left to send or answer.
    bool settle(std::initializer_list<WorldStation *> stations, const std::function<bool()> &done)
    {
        return pumpUntil([&] {
            for (WorldStation *s : stations)
                s->pass();
            return done();
        });
    }
    bool said(const QString &fragment) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return m.contains(fragment); });
    }

    FakeClock clock;
    WorldStation server{1, QStringLiteral("chef@server"), 0x101};
    QStringList messages;
};

} // namespace

TEST_F(RecordSyncTest, ContactMadeOnTheServerArrivesWithItsLinkAndIsSettled)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    const Dict made = newContact(server, QStringLiteral("Meier"));
    const qint64 link = dicLong(made, kLink);
    EXPECT_EQ(dicLong(server.partner(2), QStringLiteral("Unsync")), 1);

    EXPECT_EQ(server.pass(), 1);
    EXPECT_FALSE(dicHas(made, QStringLiteral("ChangeSet")));
    EXPECT_TRUE(dicHas(made, QStringLiteral("SyncArray")));
    EXPECT_EQ(dicLong(server.partner(2), QStringLiteral("AnzUnsyncTO")), 1);
    ASSERT_TRUE(pumpUntil([&] { return !hasSyncData(made); }));

    const Dict arrived = contact(client, link);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(dicString(arrived, kName), QStringLiteral("Meier"));
    EXPECT_FALSE(hasSyncData(arrived)); // a client passes nothing on
    EXPECT_EQ(dicLong(server.partner(2), QStringLiteral("Unsync")), 0);
    EXPECT_EQ(dicLong(server.partner(2), QStringLiteral("AnzUnsyncTO")), 0);
    EXPECT_EQ(server.pass(), 0);
}

TEST_F(RecordSyncTest, TheServerRelaysAClientsRecordToTheOtherClientsOnly)
{
    WorldStation c{2, QStringLiteral("anna@kasse"), 0x202};
    WorldStation d{3, QStringLiteral("bert@lager"), 0x303};
    join(c);
    join(d);
    const Dict made = newContact(c, QStringLiteral("Schulz"));
    const qint64 link = dicLong(made, kLink);
    EXPECT_EQ(c.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return contact(server, link) && !hasSyncData(made); }));

    const Dict onServer = contact(server, link);
    const IndexSet pending = dicObject(onServer, QStringLiteral("ChangeSet")).toIndexSet();
    EXPECT_EQ(pending.indexes(), QList<quint64>{3});
    EXPECT_EQ(dicDate(onServer, QStringLiteral("ChangeTime")), dicDate(made, QStringLiteral("ChangeTime")));

    EXPECT_EQ(server.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return contact(d, link) && !hasSyncData(onServer); }));
    EXPECT_EQ(dicString(contact(d, link), kName), QStringLiteral("Schulz"));
    EXPECT_EQ(contactCount(c), 1); // nothing came back to its maker
    // The client took only the answer to its own send.
    EXPECT_TRUE(
        std::all_of(c.dispatcher.results.begin(), c.dispatcher.results.end(), [](int r) { return r == SyncNoAnswer; }));
}

TEST_F(RecordSyncTest, ALocalChangeMoreThanASecondNewerWinsAndAnOlderOneIsReportedAndLogged)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    shareContact({&server, &client}, 0x01000001, QStringLiteral("Alt"));
    const Dict theirs = contact(server, 0x01000001);
    const Dict mine = contact(client, 0x01000001);
    const Date serverTime = nowDate();

    // The client changed the contact two seconds after the server did.
    {
        const WorldScope in(client.world);
        setDicStr(mine, kName, QStringLiteral("Kasse"));
        markChanged(mine, 0);
        setDicDate(mine, QStringLiteral("ChangeTime"), Date{serverTime.secs + 2});
    }
    {
        const WorldScope in(server.world);
        setDicStr(theirs, kName, QStringLiteral("Server"));
        markChanged(theirs, 0);
    }
    EXPECT_EQ(server.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return !client.dispatcher.results.empty(); }));
    EXPECT_EQ(client.dispatcher.results.back(), int(SyncTargetNewer));
    EXPECT_EQ(dicString(contact(client, 0x01000001), kName), QStringLiteral("Kasse"));
    EXPECT_TRUE(hasSyncData(contact(client, 0x01000001)));

    // Half a second newer: the received record wins, and the user is told.
    setDicDate(mine, QStringLiteral("ChangeTime"), Date{serverTime.secs + 0.5});
    clock.advanceSeconds(16);
    EXPECT_EQ(server.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return client.dispatcher.results.size() == 2 && !hasSyncData(theirs); }));
    EXPECT_EQ(client.dispatcher.results.back(), int(SyncApplied));
    EXPECT_EQ(dicString(contact(client, 0x01000001), kName), QStringLiteral("Server"));
    EXPECT_TRUE(
        said(QStringLiteral("Geänderter Personen-Datensatz \"Kasse\" wurde von neuerem Datensatz überschrieben.")));
    EXPECT_EQ(dicLong(client.partner(1), QStringLiteral("Unsync")), 0);
}

TEST_F(RecordSyncTest, ARecordOpenInADialogIsRefusedAndArrivesAfterItClosesButNotBefore15Seconds)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    shareContact({&server, &client}, 0x01000002, QStringLiteral("Alt"));
    const Dict theirs = contact(server, 0x01000002);
    QObject editor;
    setDicObject(contact(client, 0x01000002), QStringLiteral("OpenDialog"), Value(ObjectRef{&editor}));
    {
        const WorldScope in(server.world);
        setDicStr(theirs, kName, QStringLiteral("Neu"));
        markChanged(theirs, 0);
    }
    EXPECT_EQ(server.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return !client.dispatcher.results.empty(); }));
    EXPECT_EQ(client.dispatcher.results.back(), int(SyncDialogOpen));
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(dicString(contact(client, 0x01000002), kName), QStringLiteral("Alt"));
    EXPECT_TRUE(hasSyncData(theirs)); // unanswered: it stays to be sent again

    contact(client, 0x01000002).remove(QStringLiteral("OpenDialog"));
    clock.advanceSeconds(15); // exactly the pause is not enough
    EXPECT_EQ(server.pass(), 0);
    clock.advanceSeconds(1);
    EXPECT_EQ(server.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return !hasSyncData(theirs); }));
    EXPECT_EQ(dicString(contact(client, 0x01000002), kName), QStringLiteral("Neu"));
}

TEST_F(RecordSyncTest, AnotherDataBaseIsRefusedWithItsMessage)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202, 0x7654321};
    join(client);
    const Dict made = newContact(server, QStringLiteral("Meier"));
    EXPECT_EQ(server.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return !client.dispatcher.results.empty(); }));
    EXPECT_EQ(client.dispatcher.results.back(), int(SyncWrongFileId));
    EXPECT_EQ(contactCount(client), 0);
    EXPECT_TRUE(said(QStringLiteral("Falsche Daten-Basis!\nDie Datei wurde nicht vom Server auf den Client kopiert")));
    EXPECT_TRUE(hasSyncData(made));
}

TEST_F(RecordSyncTest, TheChunkLimitSplitsChangedBookingsIntoPassesOf100)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    {
        const WorldScope in(server.world);
        for (int i = 0; i < 250; ++i)
            ASSERT_GE(ClBuchung::adr4c()->newBuchung(), 0);
    }
    g.syncChunk = 100;
    EXPECT_EQ(server.pass(), 100);
    EXPECT_EQ(server.pass(), 100);
    EXPECT_EQ(server.pass(), 50);
    EXPECT_EQ(server.pass(), 0);
    ASSERT_TRUE(pumpUntil([&] {
        const WorldScope in(client.world);
        return ClBuchung::adr4c()->count() == 250;
    }));
}

TEST_F(RecordSyncTest, ADocumentABookingAndTheAccountOrderTravelBothWays)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    qint64 docLink = 0, buchLink = 0;
    QList<qint32> accounts;
    {
        const WorldScope in(server.world);
        ClFaktur &f = *ClFaktur::adr4c();
        const qint64 i = f.newFaktur(nullptr, Dict(), true);
        setDicStr(f.faktDic(i), kName, QStringLiteral("Angebot Meier"));
        docLink = f.fakt(i).f_link();
        ClBuchung &b = *ClBuchung::adr4c();
        buchLink = b.buch(b.newBuchung()).b_link();
        ClKonto &k = *ClKonto::adr4c();
        for (int n = 0; n < 3; ++n) {
            const qint64 a = k.newKonto();
            k.konto(a).setDatev_nr(1000 + n);
            markChanged(k.kontoDic(a), 0);
            accounts << k.konto(a).ktoLink();
        }
    }
    auto onClient = [&] {
        const WorldScope in(client.world);
        return ClFaktur::adr4c()->count() == 1 && ClBuchung::adr4c()->count() == 1 && ClKonto::adr4c()->count() == 3;
    };
    ASSERT_TRUE(settle({&server, &client}, onClient));

    // Back from the client: the document renamed, the booking's amount, the order reversed.
    {
        const WorldScope in(client.world);
        ClFaktur &f = *ClFaktur::adr4c();
        EXPECT_EQ(f.fakt(0).f_link(), docLink);
        setDicStr(f.faktDic(0), kName, QStringLiteral("Auftrag Meier"));
        f.markFakturChanged(f.faktDic(0));
        ClBuchung &b = *ClBuchung::adr4c();
        EXPECT_EQ(b.buch(0).b_link(), buchLink);
        b.buch(0).setWert_brutto(4711);
        b.setBuchungChanged(0);
        ClKonto &k = *ClKonto::adr4c();
        Array order = Array::make();
        for (qsizetype n = accounts.size() - 1; n >= 0; --n)
            order.append(Value(qint64(accounts.at(n))));
        setDicObject(k.kontoDic(0), QStringLiteral("Order"), Value(order));
        markChanged(k.kontoDic(0), 0);
    }
    auto onServer = [&] {
        const WorldScope in(server.world);
        return dicString(ClFaktur::adr4c()->faktDic(0), kName) == QStringLiteral("Auftrag Meier") &&
               ClBuchung::adr4c()->buch(0).wert_brutto() == 4711 &&
               ClKonto::adr4c()->konto(0).ktoLink() == accounts.last();
    };
    ASSERT_TRUE(settle({&server, &client}, onServer));
    const WorldScope in(server.world);
    const ClKonto &k = *ClKonto::adr4c();
    EXPECT_EQ(k.konto(1).ktoLink(), accounts.at(1));
    EXPECT_EQ(k.konto(2).ktoLink(), accounts.at(0));
    EXPECT_EQ(k.konto(2).listPosition(), 3);
}

TEST_F(RecordSyncTest, ACutInTheMiddleOfAPassLosesNothingAndDoublesNothing)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    QList<Dict> made;
    for (int i = 0; i < 300; ++i)
        made << newContact(server, QStringLiteral("Kunde %1").arg(i));
    g.syncChunk = 100;
    EXPECT_EQ(server.pass(), 100);
    client.station.stopConnection(); // before the answers came back
    ASSERT_TRUE(pumpUntil([&] { return server.station.connectedCount() == 0; }));

    g.syncChunk = 1000;
    clock.advanceSeconds(16);
    join(client);
    // Passes until every send is answered: what went out on the cut
    // connection goes again at once, what goes unanswered on the new one
    // after its pause.
    int round = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            server.pass();
            if (++round % 25 == 0)
                clock.advanceSeconds(16);
            return std::none_of(made.begin(), made.end(), [](const Dict &d) { return hasSyncData(d); });
        },
        20000));
    QSet<qint64> links;
    {
        const WorldScope in(client.world);
        for (const Value &v : ClPerson::adr4c()->data().items())
            links.insert(dicLong(v.toDict(), kLink));
        EXPECT_EQ(ClPerson::adr4c()->data().count(), 300);
    }
    EXPECT_EQ(links.size(), 300);
    {
        const WorldScope in(server.world);
        recountAllStores(server.world.prefs, false);
    }
    EXPECT_EQ(dicLong(server.partner(2), QStringLiteral("Unsync")), 0);
    EXPECT_EQ(dicLong(server.partner(2), QStringLiteral("AnzUnsyncTO")), 0);
}

// A receiver that takes its time over every record, as a server reading a
// big batch does: the clock moves on while it works.
struct SlowReceiver final : SyncDispatcher {
    SlowReceiver(SyncDispatcher &innerDispatcher, const FakeClock &fakeClock, qint64 ms)
        : inner(innerDispatcher), clock(fakeClock), msPerRecord(ms)
    {}
    int receiveSyncAll(SyncConnection &c, const SyncBlockHeader &h, const Dict &data) override
    {
        if (!isAnswerBef(h.bef))
            clock.advanceMs(msPerRecord);
        return inner.receiveSyncAll(c, h, data);
    }
    int replayRecord(ClSyncServer &station, qint64 sender, const SyncBlockHeader &h, const Dict &data) override
    {
        return inner.replayRecord(station, sender, h, data);
    }
    SyncDispatcher &inner;
    const FakeClock &clock;
    qint64 msPerRecord;
};

// Records from a client take longer than "SecNextSync" to be read by the
// server, which answers them steadily meanwhile, and on to the other
// client: each station takes every record exactly once.
TEST_F(RecordSyncTest, ASlowReceiverThatKeepsAnsweringGetsNoRecordTwice)
{
    WorldStation c{2, QStringLiteral("anna@kasse"), 0x202};
    WorldStation d{3, QStringLiteral("bert@lager"), 0x303};
    join(c);
    join(d);
    SlowReceiver slow(server.dispatcher, clock, 10);
    server.station.setDispatcher(&slow);
    constexpr int kRecords = 2000; // 20 s of the server's time
    QList<Dict> made;
    for (int i = 0; i < kRecords; ++i)
        made << newContact(c, QStringLiteral("Kunde %1").arg(i));
    const auto settled = [](const Array &records) {
        return std::none_of(records.items().begin(), records.items().end(),
                            [](const Value &v) { return hasSyncData(v.toDict()); });
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (WorldStation *s : {&c, &server, &d})
                s->pass();
            if (!std::none_of(made.begin(), made.end(), [](const Dict &r) { return hasSyncData(r); }) ||
                contactCount(server) != kRecords || contactCount(d) != kRecords)
                return false;
            const WorldScope in(server.world);
            return settled(ClPerson::adr4c()->data());
        },
        60000));
    const auto dataBlocks = [](const WorldDispatcher &w) {
        return std::count_if(w.codes.begin(), w.codes.end(), [](quint32 bef) { return !isAnswerBef(bef); });
    };
    EXPECT_EQ(dataBlocks(server.dispatcher), kRecords) << "the server took records twice";
    EXPECT_EQ(dataBlocks(d.dispatcher), kRecords) << "the other client took records twice";
}

TEST_F(RecordSyncTest, AReceivedReminderBecomesTheServersCalendarEventAndItsIdTravelsBack)
{
    QTemporaryDir calendars;
    setDicStr(server.world.prefs, QString::fromLatin1(kCalendarFolderPref), calendars.path());
    setDicStr(server.world.prefs, QString::fromLatin1(kReminderCalendarPref), QStringLiteral("Orvidan"));
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    const Date remind = *dateOfComponents(2026, 3, 20, 9, 0, 0);
    {
        const WorldScope in(client.world);
        ClFaktur &f = *ClFaktur::adr4c();
        const qint64 i = f.newFaktur(nullptr, Dict(), true);
        setDicStr(f.faktDic(i), kName, QStringLiteral("Anna Meier"));
        setDicDate(f.faktDic(i), QStringLiteral("RemindTime"), remind);
        ClBuchung &b = *ClBuchung::adr4c();
        const qint64 k = b.newBuchung();
        setDicStr(b.buchDic(k), kName, QStringLiteral("Miete März"));
        setDicDate(b.buchDic(k), QStringLiteral("RemindTime"), remind);
        markChanged(b.buchDic(k), 0);
    }
    // The client writes no events; the server does, and sends the event's id back.
    const auto idOnClient = [&](bool booking) {
        const WorldScope in(client.world);
        return booking ? dicString(ClBuchung::adr4c()->buchDic(0), QStringLiteral("IcalId"))
                       : dicString(ClFaktur::adr4c()->faktDic(0), QStringLiteral("IcalId"));
    };
    ASSERT_TRUE(settle({&server, &client}, [&] { return !idOnClient(false).isEmpty() && !idOnClient(true).isEmpty(); }));
    QFile ics(QDir(calendars.path()).filePath(QStringLiteral("Orvidan.ics")));
    ASSERT_TRUE(ics.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ics.readAll());
    EXPECT_TRUE(text.contains(idOnClient(false)));
    EXPECT_TRUE(text.contains(idOnClient(true)));
    EXPECT_TRUE(text.contains(QStringLiteral("Miete März"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-Anna Meier"))) << text.toStdString();
    {
        const WorldScope in(server.world);
        EXPECT_EQ(dicString(ClFaktur::adr4c()->faktDic(0), QStringLiteral("IcalId")), idOnClient(false));
    }
    delete g.eventStore;
    g.eventStore = nullptr;
}

TEST_F(RecordSyncTest, ChangesThatCrossOnTheWireEndAlikeAndTheLoserIsToldWhichRecord)
{
    struct Case {
        const char *name;
        qint64 clientLater; // seconds the client's change comes after the server's
        const char *winner;
        const char *loserSays; // the station whose change gave way names the record
    } cases[] = {
        {"same second: the server's wins", 0, "vom Server", "Nr. 4711"},
        {"one second later: the client's wins", 1, "vom Client", "Nr. 4711"},
    };
    qint64 link = 0x1000100;
    for (const Case &k : cases) {
        messages.clear();
        WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
        join(client);
        ++link;
        shareContact({&server, &client}, link, QStringLiteral("Meier"));
        const auto change = [&](WorldStation &s, const QString &text) {
            const WorldScope in(s.world);
            const Dict p = ClPerson::adr4c()->dic4sortLink(link);
            setDicStr(p, QStringLiteral("Nr"), QStringLiteral("4711"));
            setDicStr(p, QStringLiteral("Bemerk1"), text);
            setDicDate(p, QStringLiteral("ChangeTime"), nowDate());
            markChanged(p, 0);
        };
        change(server, QStringLiteral("vom Server"));
        clock.advanceSeconds(k.clientLater);
        change(client, QStringLiteral("vom Client"));
        // Both send before either has heard of the other.
        server.pass();
        client.pass();
        ASSERT_TRUE(settle({&server, &client}, [&] {
            return !hasSyncData(contact(server, link)) && !hasSyncData(contact(client, link));
        })) << k.name;
        EXPECT_EQ(dicString(contact(server, link), QStringLiteral("Bemerk1")), QString::fromUtf8(k.winner)) << k.name;
        EXPECT_EQ(dicString(contact(client, link), QStringLiteral("Bemerk1")), QString::fromUtf8(k.winner)) << k.name;
        EXPECT_TRUE(said(QStringLiteral("Geänderter Personen-Datensatz \"Nr. 4711"))) << k.name;
        client.station.stopConnection();
        ASSERT_TRUE(pumpUntil([&] { return server.station.connectedCount() == 0; }));
    }
}

// Client 2's change reached the server, then client 3's change of the same
// record, made before it heard of client 2's, replaces it there: client 2
// is told with the relay, by number and name, and keeps its version in the
// protocol. Every station ends with client 3's version.
TEST_F(RecordSyncTest, AClientWhoseChangeTheServerReplacedWithAnothersIsToldWhichRecord)
{
    WorldStation c{2, QStringLiteral("anna@kasse"), 0x202};
    WorldStation d{3, QStringLiteral("bert@lager"), 0x303};
    join(c);
    join(d);
    const qint64 link = 0x1000200;
    shareContact({&server, &c, &d}, link, QStringLiteral("Meier"));
    const auto change = [&](WorldStation &s, const QString &text) {
        const WorldScope in(s.world);
        const Dict p = ClPerson::adr4c()->dic4sortLink(link);
        setDicStr(p, QStringLiteral("Nr"), QStringLiteral("4711"));
        setDicStr(p, QStringLiteral("Bemerk1"), text);
        ClPerson::adr4c()->setChanged(p);
    };
    const auto remark = [&](WorldStation &s) { return dicString(contact(s, link), QStringLiteral("Bemerk1")); };
    change(c, QStringLiteral("von Anna"));
    EXPECT_EQ(c.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return remark(server) == QStringLiteral("von Anna") && !hasSyncData(contact(c, link)); }));
    clock.advanceSeconds(2);
    change(d, QStringLiteral("von Bert"));
    EXPECT_EQ(d.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return remark(server) == QStringLiteral("von Bert"); }));
    EXPECT_TRUE(said(QStringLiteral("Geänderter Personen-Datensatz \"Nr. 4711"))); // on the server

    messages.clear();
    ASSERT_TRUE(settle({&server, &c, &d}, [&] {
        return remark(c) == QStringLiteral("von Bert") && !hasSyncData(contact(server, link));
    }));
    EXPECT_TRUE(said(QStringLiteral("Geänderter Personen-Datensatz \"Nr. 4711 Meier\""))); // on client 2
    for (WorldStation *s : {&server, &c, &d}) {
        EXPECT_EQ(remark(*s), QStringLiteral("von Bert"));
        EXPECT_FALSE(dicHas(contact(*s, link), QStringLiteral("SyncOverwrote")));
    }
    EXPECT_FALSE(dicHas(contact(c, link), QStringLiteral("SyncFrom")));

    // A later relay of a change nobody crossed tells nobody.
    messages.clear();
    clock.advanceSeconds(2);
    change(d, QStringLiteral("wieder Bert"));
    ASSERT_TRUE(settle({&server, &c, &d}, [&] { return remark(c) == QStringLiteral("wieder Bert"); }));
    EXPECT_FALSE(said(QStringLiteral("überschrieben")));
}

// A pass looks at the changed records alone, and every way a record gets
// its sync marks puts it before the sender: an edit, marks that came with
// the store's records (a load), marks a cancelled edit put back, the
// server's relay of a received record. A record replaced by a received one
// leaves the list unsent.
TEST_F(RecordSyncTest, TheSenderFollowsEveryWayARecordIsMarkedAndLooksAtNothingElse)
{
    WorldStation c{2, QStringLiteral("anna@kasse"), 0x202};
    WorldStation d{3, QStringLiteral("bert@lager"), 0x303};
    join(c);
    join(d);
    for (int i = 0; i < 400; ++i)
        shareContact({&server, &c, &d}, 0x01000100 + i, QStringLiteral("Kunde %1").arg(i));
    const auto listed = [](WorldStation &s) {
        const WorldScope in(s.world);
        return syncListForBef(0x30200)->changed().size();
    };
    const auto nameOn = [](WorldStation &s, qint64 link) { return dicString(contact(s, link), kName); };
    const auto settled = [&] {
        return settle({&server, &c, &d}, [&] {
            for (WorldStation *s : {&server, &c, &d}) {
                const WorldScope in(s->world);
                for (const Value &v : ClPerson::adr4c()->data().items())
                    if (hasSyncData(v.toDict()))
                        return false;
            }
            return true;
        });
    };
    EXPECT_EQ(server.pass(), 0);
    EXPECT_EQ(listed(server), 0);

    // An edit on the server.
    {
        const WorldScope in(server.world);
        const Dict p = ClPerson::adr4c()->dic4sortLink(0x01000105);
        setDicStr(p, kName, QStringLiteral("Bearbeitet"));
        ClPerson::adr4c()->setChanged(p);
    }
    EXPECT_EQ(server.pass(), 1);
    EXPECT_EQ(listed(server), 1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(listed(server), 0);
    EXPECT_EQ(nameOn(d, 0x01000105), QStringLiteral("Bearbeitet"));

    // Records that bring their marks along in a new record array, as from the data file.
    {
        const WorldScope in(server.world);
        ClPerson &store = *ClPerson::adr4c();
        const Array loaded = deepCopyArray(store.data());
        const Dict p = loaded.at(7).toDict();
        setDicStr(p, kName, QStringLiteral("Geladen"));
        markChanged(p, 0);
        takePendingSync(); // only the array knows it now
        store.setData(loaded);
    }
    // Marks a cancelled edit puts back.
    {
        const WorldScope in(server.world);
        const Dict p = ClPerson::adr4c()->dic4sortLink(0x01000120);
        const Dict before = deepCopyDictionary(p);
        setDicStr(before, kName, QStringLiteral("Zurück"));
        markChanged(before, 0);
        takePendingSync();
        editorfields::restoreInPlace(p, before);
    }
    EXPECT_EQ(server.pass(), 2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(nameOn(c, 0x01000107), QStringLiteral("Geladen"));
    EXPECT_EQ(nameOn(d, 0x01000120), QStringLiteral("Zurück"));

    // A client's change relayed by the server; the server's own pending
    // change of that record gives way to the newer one and is not sent.
    {
        const WorldScope in(server.world);
        const Dict p = ClPerson::adr4c()->dic4sortLink(0x01000130);
        setDicStr(p, kName, QStringLiteral("Älter"));
        markChanged(p, 0);
    }
    clock.advanceSeconds(5);
    {
        const WorldScope in(c.world);
        const Dict p = ClPerson::adr4c()->dic4sortLink(0x01000130);
        setDicStr(p, kName, QStringLiteral("Neuer"));
        ClPerson::adr4c()->setChanged(p);
    }
    EXPECT_EQ(c.pass(), 1);
    ASSERT_TRUE(pumpUntil([&] { return nameOn(server, 0x01000130) == QStringLiteral("Neuer"); }));
    ASSERT_TRUE(settled()); // the relay to station 3 goes, the replaced record does not
    EXPECT_EQ(listed(server), 0);
    for (WorldStation *s : {&server, &c, &d})
        EXPECT_EQ(nameOn(*s, 0x01000130), QStringLiteral("Neuer"));
    EXPECT_EQ(contactCount(d), 400);
}

// A pass asks the listed records whether they are due only until it has
// sent its share: deleted ones first, then the others in the store's order,
// the later stores not at all; the rest wait for the next pass. A record
// found waiting for its answers is asked again only once it could be due.
TEST_F(RecordSyncTest, APassAsksTheListedRecordsOnlyAsFarAsItsShareReaches)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    std::vector<Dict> contacts;
    for (int i = 0; i < 30; ++i)
        contacts.push_back(newContact(server, QStringLiteral("Kunde %1").arg(i)));
    {
        const WorldScope in(server.world);
        setDicBool(contacts[20], QStringLiteral("Deleted"), true);
        ClFaktur &f = *ClFaktur::adr4c();
        for (int i = 0; i < 10; ++i)
            markChanged(f.faktDic(f.newFaktur(nullptr, Dict(), true)), 0);
    }
    const auto sentOnes = [&] {
        std::vector<int> sent;
        for (size_t i = 0; i < contacts.size(); ++i)
            if (hasSyncData(contacts[i]) && !dicHas(contacts[i], QStringLiteral("ChangeSet")))
                sent.push_back(int(i));
        return sent;
    };
    g.syncChunk = 5;
    EXPECT_EQ(server.pass(), 5);
    EXPECT_EQ(server.station.syncPassAsked, 5);
    EXPECT_EQ(sentOnes(), (std::vector<int>{0, 1, 2, 3, 20}));
    // The five sent ones wait for their answers (asked, not due), five more go.
    EXPECT_EQ(server.pass(), 5);
    EXPECT_EQ(server.station.syncPassAsked, 10);
    EXPECT_EQ(sentOnes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 20}));
    // Sends found waiting are not asked again before they could be due: a
    // pass asks the last pass's sends and the records it sends, not every
    // record that waits for its answer.
    for (int pass = 3; pass <= 4; ++pass) {
        EXPECT_EQ(server.pass(), 5) << pass;
        EXPECT_EQ(server.station.syncPassAsked, 10) << pass;
    }
    g.syncChunk = 1000;
    ASSERT_TRUE(settle({&server, &client}, [&] {
        const WorldScope in(client.world);
        return ClPerson::adr4c()->data().count() == 30 && ClFaktur::adr4c()->count() == 10;
    }));
}

// The receiver keeps its index of the documents' Links from one read to the
// next: a document received after the client sorted its documents, added
// and removed its own, replaces its copy there and is never added twice.
TEST_F(RecordSyncTest, AReceivedDocumentFindsItsCopyAfterTheClientsOwnChangesOfItsDocuments)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    std::vector<qint32> links;
    {
        const WorldScope in(server.world);
        ClFaktur &f = *ClFaktur::adr4c();
        for (int i = 0; i < 6; ++i) {
            const qint64 at = f.newFaktur(nullptr, Dict(), true);
            setDicStr(f.faktDic(at), kName, QStringLiteral("Beleg %1").arg(i));
            links.push_back(f.fakt(at).f_link());
        }
    }
    const auto clientDocs = [&] {
        const WorldScope in(client.world);
        return ClFaktur::adr4c()->count();
    };
    ASSERT_TRUE(settle({&server, &client}, [&] { return clientDocs() == 6; }));
    const auto changeOnServer = [&](qint32 link, const QString &name) {
        const WorldScope in(server.world);
        ClFaktur &f = *ClFaktur::adr4c();
        for (qint64 i = 0; i < f.count(); ++i)
            if (f.fakt(i).f_link() == link) {
                setDicStr(f.faktDic(i), kName, name);
                f.markFakturChanged(f.faktDic(i));
            }
    };
    const auto nameOnClient = [&](qint32 link) {
        const WorldScope in(client.world);
        const ClFaktur &f = *ClFaktur::adr4c();
        QStringList names;
        for (qint64 i = 0; i < f.count(); ++i)
            if (f.fakt(i).f_link() == link)
                names << dicString(f.faktDic(i), kName);
        return names.join(u'|');
    };
    struct Step {
        const char *what;
        std::function<void(ClFaktur &)> onClient;
    } steps[] = {
        {"sorted backwards", [](ClFaktur &f) { f.sortByColumn(kLink, false); }},
        {"an own document added", [](ClFaktur &f) { f.newFaktur(nullptr, Dict(), true); }},
        {"its first document removed", [](ClFaktur &f) { ASSERT_TRUE(f.deleteFaktur(0, false)); }},
    };
    int n = 0;
    for (const Step &s : steps) {
        {
            const WorldScope in(client.world);
            s.onClient(*ClFaktur::adr4c());
        }
        const qint64 before = clientDocs();
        for (const qint32 link : links) {
            if (nameOnClient(link).isEmpty())
                continue; // the one the client removed
            const QString name = QStringLiteral("Geändert %1").arg(++n);
            changeOnServer(link, name);
            ASSERT_TRUE(settle({&server, &client}, [&] { return nameOnClient(link) == name; }))
                << s.what << ": " << nameOnClient(link).toStdString();
        }
        EXPECT_EQ(clientDocs(), before) << s.what;
    }
}

// Every shared list that is registered is sent, and a pass sends the stores
// in the order of the protocol: bookkeeping, contacts, articles, documents,
// each store's lists and records in their fixed order.
TEST_F(RecordSyncTest, APassSendsEveryRegisteredListInTheOrderOfTheProtocol)
{
    WorldStation client{2, QStringLiteral("anna@kasse"), 0x202};
    join(client);
    {
        const WorldScope in(server.world);
        qint64 link = 0x01000700;
        for (const quint32 code : syncListCodes()) {
            const SyncList *l = syncListForBef(code);
            ASSERT_TRUE(l);
            Dict d;
            if (l->recordStore) {
                d = l->owner->addListEntry(Dict(), true);
            } else {
                d = Dict::make();
                setDicLong(d, kLink, ++link);
                l->entries(true).append(Value(d));
            }
            setDicStr(d, kName, l->displayName);
            markChanged(d, 0);
        }
        ClFaktur &f = *ClFaktur::adr4c();
        f.newFaktur(nullptr, Dict(), true);
        ClBuchung &b = *ClBuchung::adr4c();
        b.newBuchung();
        ClKonto &k = *ClKonto::adr4c();
        markChanged(k.kontoDic(k.newKonto()), 0);
    }
    EXPECT_EQ(server.pass(), 17);
    ASSERT_TRUE(pumpUntil([&] { return client.dispatcher.codes.size() == 17; }));
    const std::vector<quint32> protocolOrder{
        0x30110, 0x30100, 0x30140,                                    // accounts, bookings, booking formats
        0x30210, 0x30220, 0x30230, 0x30200, 0x30250,                  // contacts
        0x30320, 0x30300, 0x30310,                                    // articles
        0x30410, 0x30430, 0x30440, 0x30420, 0x30400, 0x30450,         // documents
    };
    EXPECT_EQ(client.dispatcher.codes, protocolOrder);
    const std::vector<quint32> listed = syncListCodes();
    std::vector<quint32> listsSent;
    std::copy_if(client.dispatcher.codes.begin(), client.dispatcher.codes.end(), std::back_inserter(listsSent),
                 [&](quint32 c) { return std::find(listed.begin(), listed.end(), c) != listed.end(); });
    EXPECT_EQ(listsSent, listed) << "every registered list goes out, in the order of registration";
}
