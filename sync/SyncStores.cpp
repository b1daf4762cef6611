/*
 * Holds one table of shared lists that both directions of the sync use. An incoming record passes
 * a role and sender check; its data code then leads either to a fixed receiver or to the table
 * entry with that code. The send pass first sorts marked records into their lists, then walks the
 * table in order, and each entry may send its store's own records ahead of itself. Table entries
 * are mostly closures that look up the open store at each call, but the owner is a plain pointer,
 * so the cached table is rebuilt when a store changes. Recounting and clearing walk the same
 * table, plus the stores that have no entry in it.
 */
#include "sync/SyncStores.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonNumbers.h"
#include "contacts/PersonStore.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "framework/ListEditorState.h"
#include "framework/RecordNumberIndex.h"
#include "framework/StoreEdits.h"
#include "sync/BookkeepingSync.h"
#include "sync/ChangedRecords.h"
#include "sync/ClSyncServer.h"
#include "sync/FakturSync.h"
#include "sync/SyncConnection.h"
#include "sync/SyncSend.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace orv {

namespace {

// An array of a root, made there when a received entry needs it.
std::function<Array(bool)> arrayIn(std::function<Dict()> root, const QString &key)
{
    // The root is asked for at each call, not when the closure is made. With create false a
    // missing array comes back null and the root stays untouched, so mere questions leave no empty
    // arrays in the data file.
    return [root = std::move(root), key](bool create) {
        const Dict r = root();
        Array a = dicArray(r, key);
        if (a.isNull() && create && r) {
            a = Array::make();
            r.insert(key, Value(a));
        }
        return a;
    };
}

// The list formats ("FormateDic" / "Formate") of a data file's root.
std::function<Array(bool)> formatsIn(std::function<Dict()> root)
{
    // Two levels may have to be made: the dictionary here, the array through arrayIn on that
    // dictionary. Without a root nothing is inserted at either level.
    return [root = std::move(root)](bool create) {
        const Dict r = root();
        Dict formats = dicDic(r, QStringLiteral("FormateDic"));
        if (formats.isNull() && create && r) {
            formats = Dict::make();
            r.insert(QStringLiteral("FormateDic"), Value(formats));
        }
        return arrayIn([formats] { return formats; }, QStringLiteral("Formate"))(create);
    };
}

// These look the store up at each call; they are passed as functions so that no closure holds on
// to a root.
Dict buchungRoot() { return ClBuchung::adr4c()->baseDic(); }
Dict personRoot() { return ClPerson::adr4c()->baseDic(); }
Dict artikelRoot() { return ClArtikel::adr4c()->baseDic(); }
Dict fakturRoot() { return ClFaktur::adr4c()->baseDic(); }

// Fills in what the lists have in common; sharedLists then overrides single fields for contacts
// and articles. The owner function is called here, once, so the entry keeps a store pointer while
// root and entries stay live lookups.
SyncList list(quint32 bef, const char *name, std::function<Array(bool)> entries, std::function<Dict()> root,
              RecordStore *(*owner)())
{
    SyncList l;
    l.bef = bef;
    l.displayName = QString::fromUtf8(name);
    l.root = std::move(root);
    l.entries = std::move(entries);
    l.owner = owner();
    // A copy of its own for the closure below, since l is a local that is handed out by value.
    const auto all = l.entries;
    l.openInEditor = [all] { return isListOpenInEditor(all(false)); };
    // The owner's windows follow a received entry the way they follow a
    // received document or booking: through the store's list-changed flag.
    RecordStore *store = l.owner;
    l.afterReceive = [store] {
        if (store)
            store->setListChanged(true);
    };
    return l;
}

// Plain functions because list takes a function pointer for the owner; the upcast to RecordStore
// happens in the return.
RecordStore *buchungStore() { return ClBuchung::adr4c(); }
RecordStore *personStore() { return ClPerson::adr4c(); }
RecordStore *artikelStore() { return ClArtikel::adr4c(); }
RecordStore *fakturStore() { return ClFaktur::adr4c(); }

// The numbers of a store's records, kept from one received record to the
// next; built anew when the store's records changed otherwise (an edit, a
// new or removed record, another record array). One index per store: the
// record tests run several firms' stores side by side.
class KeptNumbers {
public:
    KeptNumbers(QString key, qint64 (*numberOf)(const QString &), Qt::CaseSensitivity sensitivity)
        : key_(std::move(key)), numberOf_(numberOf), sensitivity_(sensitivity)
    {}
    // The pointer belongs to this object and is good only until the next rebuild for the same
    // store, so callers fetch it again for each use instead of keeping it.
    RecordNumberIndex *forStore(RecordStore &store)
    {
        // A store seen for the first time gets an empty entry here; its null index forces the
        // first build.
        Kept &k = kept_[&store];
        const Array records = store.data();
        if (!k.index || !k.records.same(records) || k.edits != storeEditCount(&store)) {
            k.index = std::make_unique<RecordNumberIndex>(records, key_, numberOf_, sensitivity_);
            k.records = records;
            k.edits = storeEditCount(&store);
        }
        return k.index.get();
    }
    // The postTrans hook may mark the record changed itself (a calendar
    // event); the index knows that change already.
    void keep(RecordStore &store)
    {
        // Example: the index was built at edit count 10 and the hook raised it to 11. Taking over
        // 11 lets the next received record reuse the index; otherwise each such record would build
        // it anew. Call it only when the index already knows the edits made since forStore. A
        // store without an entry is left without one.
        const auto it = kept_.find(&store);
        if (it != kept_.end())
            it->second.edits = storeEditCount(&store);
    }

private:
    struct Kept {
        std::unique_ptr<RecordNumberIndex> index;
        Array records;
        quint64 edits = 0;
    };
    QString key_;
    qint64 (*numberOf_)(const QString &);
    Qt::CaseSensitivity sensitivity_;
    std::map<const RecordStore *, Kept> kept_;
};

// Lives from its first use to the end of the program, across changes of the open firm; entries are
// told apart by store address.
KeptNumbers &personNumbers()
{
    static KeptNumbers kept(QStringLiteral("Nr"), &leadingInteger, Qt::CaseInsensitive);
    return kept;
}

KeptNumbers &artikelNumbers()
{
    static KeptNumbers kept(artkey::kNr, &artklNumberValue, Qt::CaseSensitive);
    return kept;
}

// The changed records of a store whose records are its list's entries.
ChangedRecords &changedListRecords(quint32 bef, RecordStore &store)
{
    // The closures hold the store by reference, so it has to outlive them. They ask for data()
    // each time and thus follow a record array that was replaced.
    ChangedRecords::Access access;
    access.store = &store;
    access.array = [&store] { return store.data(); };
    access.count = [&store] { return qint64(store.data().count()); };
    access.dic = [&store](qint64 i) { return store.data().at(i).toDict(); };
    return ChangedRecords::of(bef, access);
}

// A record as a message names it: "Nr. 4711 Meier", or the name alone.
QString numberAndName(const QString &number, const QString &name)
{
    // The trim matters for a record with a number but no name: "Nr. 4711 " becomes "Nr. 4711".
    return number.isEmpty() ? name : fmt("Nr. %@ %@", number, name).trimmed();
}

// Made anew for every use: the stores are the open firm's. The order of
// registration is the order of a pass: the stores in turn (bookkeeping,
// contacts, articles, documents), each with its lists and its own records.
std::vector<SyncList> sharedLists()
{
    std::vector<SyncList> lists;
    SyncList bookingFormats = list(0x30140, "Buchungs Formate", formatsIn(buchungRoot), buchungRoot, buchungStore);
    // Bookkeeping records have no table entries of their own and go out through this hook, ahead
    // of the booking formats. Account groups and accounts precede bookings and rules, and the
    // assets come last; the separate statements keep that order.
    bookingFormats.recordsBefore = [](ClSyncServer &station) {
        qint64 sent = sendSyncKontengruppen(station) + sendSyncKonten(station);
        sent += sendSyncBuchungen(station) + sendSyncRegeln(station);
        return sent + sendSyncAfa(station);
    };
    lists.push_back(bookingFormats);

    lists.push_back(list(0x30210, "Personengruppen/Projekte", arrayIn(personRoot, QStringLiteral("GroupArray")),
                         personRoot, personStore));
    lists.push_back(list(0x30220, "Zahlarten", arrayIn(personRoot, zahlartkey::kArray), personRoot, personStore));
    lists.push_back(list(0x30230, "Personen Formate", formatsIn(personRoot), personRoot, personStore));
    SyncList persons = list(
        0x30200, "Personen", [](bool) { return ClPerson::adr4c()->data(); }, personRoot, personStore);
    persons.recordStore = true;
    // Only contacts and articles set this. sendAllStores collects it from the table, while
    // bookings and documents are added there by hand.
    persons.changed = []() -> ChangedRecords & { return changedListRecords(0x30200, *ClPerson::adr4c()); };
    // Takes out the editor test that list() put in for ordinary lists.
    persons.openInEditor = {};
    persons.preTrans = [](const Dict &d) { ClPerson::adr4c()->preTrans(d); };
    persons.numbers = [] { return personNumbers().forStore(*ClPerson::adr4c()); };
    persons.describe = [](const Dict &p) {
        QString name = getPersName1(p, 0);
        if (name.isEmpty())
            name = dicString(p, QStringLiteral("Name"));
        return numberAndName(dicString(p, QStringLiteral("Nr")), name);
    };
    // The index is lent to the number lookup just for this one hook and withdrawn right after, so
    // no pointer is left there when a later rebuild frees the index. keep comes last, to cover the
    // edits the hook made.
    persons.postTrans = [](const Dict &d) {
        ClPerson &store = *ClPerson::adr4c();
        setPersonNumberIndex(personNumbers().forStore(store));
        store.postTrans(d);
        setPersonNumberIndex(nullptr);
        personNumbers().keep(store);
    };
    lists.push_back(persons);
    // The entries live in the program's preferences, not in the contacts' data file, though root
    // and owner are those of the contacts.
    lists.push_back(list(0x30250, "Serien-E-Mail-Texte",
                         arrayIn([] { return prefs; }, QStringLiteral("EmailTextArray")), personRoot, personStore));

    lists.push_back(
        list(0x30320, "Artikelgruppen", arrayIn(artikelRoot, QStringLiteral("GroupArray")), artikelRoot, artikelStore));
    SyncList articles = list(
        0x30300, "Artikel", [](bool) { return ClArtikel::adr4c()->data(); }, artikelRoot, artikelStore);
    articles.recordStore = true;
    articles.changed = []() -> ChangedRecords & { return changedListRecords(0x30300, *ClArtikel::adr4c()); };
    articles.openInEditor = {};
    articles.preTrans = [](const Dict &d) { ClArtikel::adr4c()->preTrans(d); };
    articles.numbers = [] { return artikelNumbers().forStore(*ClArtikel::adr4c()); };
    articles.describe = [](const Dict &a) {
        QString name = dicString(a, artkey::kBezeich);
        if (name.isEmpty())
            name = dicString(a, QStringLiteral("Name"));
        return numberAndName(dicString(a, artkey::kNr), name);
    };
    // Same sequence as for contacts: lend the index, run the hook, withdraw it, then take over the
    // edit count.
    articles.postTrans = [](const Dict &d) {
        ClArtikel &store = *ClArtikel::adr4c();
        setArtikelNumberIndex(artikelNumbers().forStore(store));
        store.postTrans(d);
        setArtikelNumberIndex(nullptr);
        artikelNumbers().keep(store);
    };
    lists.push_back(articles);
    lists.push_back(list(0x30310, "Artikel Formate", formatsIn(artikelRoot), artikelRoot, artikelStore));

    lists.push_back(list(0x30410, "Formular Formate", arrayIn(fakturRoot, QStringLiteral("FormularFormatArray")),
                         fakturRoot, fakturStore));
    lists.push_back(
        list(0x30430, "Zusatz-Status", arrayIn(fakturRoot, QStringLiteral("SubStatusArray")), fakturRoot, fakturStore));
    lists.push_back(
        list(0x30440, "Zusatztext", arrayIn(fakturRoot, QStringLiteral("ZusatztextArray")), fakturRoot, fakturStore));
    lists.push_back(list(0x30420, "Faktur Formate", formatsIn(fakturRoot), fakturRoot, fakturStore));
    SyncList mailTexts = list(0x30450, "Wetlinhof E-Mail-Texte", arrayIn(fakturRoot, QStringLiteral("WetlinEmailArray")),
                              fakturRoot, fakturStore);
    // Changed documents go out here, after the other document lists and before these texts. Moving
    // this entry in the table moves the documents in the pass too.
    mailTexts.recordsBefore = [](ClSyncServer &station) { return sendChangedFaktur(station); };
    lists.push_back(mailTexts);
    return lists;
}

// The lists of the stores open now, made once for them (every received
// block and every pass asks).
const std::vector<SyncList> &currentLists()
{
    static std::vector<SyncList> lists;
    // Addresses are only compared, never followed, so a store that is gone does no harm here.
    static std::array<const void *, 4> madeFor{};
    const std::array<const void *, 4> stores{ClBuchung::adr4c(), ClPerson::adr4c(), ClArtikel::adr4c(),
                                             ClFaktur::adr4c()};
    // A rebuild replaces the elements, so a pointer got from listFor or syncListForBef must not be
    // kept across a change of stores.
    if (lists.empty() || stores != madeFor) {
        lists = sharedLists();
        madeFor = stores;
    }
    return lists;
}

const SyncList *listFor(quint32 code)
{
    for (const SyncList &l : currentLists())
        if (l.bef == code)
            return &l;
    return nullptr;
}

} // namespace

const SyncList *syncListForBef(quint32 bef) { return listFor(bef); }

std::vector<quint32> syncListCodes()
{
    // Table order, not numeric order: 0x30140, 0x30210, 0x30220, 0x30230, and only then 0x30200.
    std::vector<quint32> codes;
    for (const SyncList &l : currentLists())
        codes.push_back(l.bef);
    return codes;
}

int RecordDispatcher::receiveSyncAll(SyncConnection &connection, const SyncBlockHeader &header, const Dict &data)
{
    return replayRecord(connection.station(), connection.clientNo(), header, data);
}

int RecordDispatcher::replayRecord(ClSyncServer &station, qint64 sender, const SyncBlockHeader &header,
                                   const Dict &data)
{
    // A single station takes no record from a peer; what its journal
    // holds from before (it was a server or client then) it takes in.
    if (station.role() == 0 && !station.replaying())
        return SyncNoAnswer;
    // Refused before the activity time is set, so such a block does not count as sync activity.
    if (sender == 0) {
        protocolError("Befehl ohne Client-ID empfangen");
        if (g.master)
            errList(QStringLiteral("Befehl ohne Client-ID"), MessageColor::Red);
        return SyncNoAnswer;
    }
    g.lastSyncActivity = nowSeconds();
    const SyncReceipt r{station, sender, header, data};
    // The low four bits play no part in finding the owner: 0x30203 gives 0x30200, the contacts.
    // The receivers still get the whole header through r.
    const quint32 code = header.bef & ~0xFu;
    // These six codes have no table entry. All others go to the table below, and a code unknown
    // there ends in SyncNoAnswer as well.
    switch (code) {
    case 0x30100: return receiveBuchung(r, false);
    case 0x30600: return receiveBuchung(r, true);
    case 0x30110: return receiveKonto(r);
    case 0x30120: return receiveKontengruppe(r);
    case 0x30130: return receiveAfa(r);
    case 0x30400: return receiveFaktur(r);
    default: break;
    }
    if (const SyncList *l = listFor(code))
        return receiveListEntry(*l, r);
    return SyncNoAnswer;
}

RecordDispatcher &recordDispatcher()
{
    static RecordDispatcher dispatcher;
    return dispatcher;
}

qint64 sendAllStores(ClSyncServer &station)
{
    const quint64 t0 = msTimer();
    const std::vector<SyncList> &lists = currentLists();
    // The records marked since the last pass join the lists of their stores.
    const ChangedRecords::Pass pass(station.now(), resendSeconds(station));
    // Bookings and documents are no table entries, so their change lists are named here; the loop
    // adds those of contacts and articles. Sorting has to be done before the first send below.
    std::vector<ChangedRecords *> changed{&changedBookingRecords(false), &changedBookingRecords(true),
                                          &changedFakturRecords()};
    for (const SyncList &l : lists)
        if (l.changed)
            changed.push_back(&l.changed());
    sortMarkedIntoLists(changed);

    // What each store sent, and the time it took, in the order of the pass.
    struct Share {
        RecordStore *owner;
        qint64 sent = 0;
        quint64 ms = 0;
    };
    std::vector<Share> shares;
    for (const SyncList &l : lists) {
        const quint64 t = msTimer();
        qint64 sent = l.recordsBefore ? l.recordsBefore(station) : 0;
        sent += sendSyncList(station, l);
        // A new share starts when the owner changes, so the lists of one store must stand together
        // in the table. Split up, a store would get two shares, and the four times in the log
        // line, read by position, would land under the wrong names.
        if (shares.empty() || shares.back().owner != l.owner)
            shares.push_back({l.owner});
        shares.back().sent += sent;
        shares.back().ms += msTimer() - t;
    }
    qint64 total = 0;
    for (const Share &s : shares) {
        // The store's window follows what went out.
        if (s.sent && s.owner)
            s.owner->setListChanged(true);
        total += s.sent;
    }
    if (g.debug) {
        const auto ms = [&](size_t i) { return i < shares.size() ? qint64(shares[i].ms) : 0; };
        protocolLog("SyncAll:%lld Buch:%lld Pers:%lld Artkl:%lld Fakt:%lld ms, %lld geprüft", qint64(msTimer() - t0),
                    ms(0), ms(1), ms(2), ms(3), station.syncPassAsked);
    }
    return total;
}

void recountAllStores(const Dict &stationPrefs, bool second)
{
    const QString sentKey = second ? QStringLiteral("AnzUnsyncTO2") : QStringLiteral("AnzUnsyncTO");
    for (const Value &v : dicArray(stationPrefs, QStringLiteral("ClientsArray")).items()) {
        // The old counters go first, because the recounts below run over many arrays for the same
        // partners.
        v.toDict().remove(QStringLiteral("Unsync"));
        v.toDict().remove(sentKey);
    }
    ClBuchung &b = *ClBuchung::adr4c();
    // The arrays without a table entry; contacts and articles come with the lists below.
    for (const Array &records : {b.data(), ClRegel::adr4c()->data(), ClKonto::adr4c()->data(),
                                 ClProfit::adr4c()->data(), ClAfa::adr4c()->data(), ClFaktur::adr4c()->data()})
        recountChangedArray(stationPrefs, records, second);
    for (const SyncList &l : sharedLists())
        recountChangedArray(stationPrefs, l.entries(false), second);
}

void clearAllStoresSyncData()
{
    const auto clearAll = [](const Array &records) {
        for (const Value &v : records.items())
            clearSyncData(v.toDict());
    };
    ClBuchung &b = *ClBuchung::adr4c();
    // The casts give the braced list one element type, which a range-for over it needs.
    for (RecordStore *store : {static_cast<RecordStore *>(&b), static_cast<RecordStore *>(ClRegel::adr4c()),
                               static_cast<RecordStore *>(ClKonto::adr4c()), static_cast<RecordStore *>(ClProfit::adr4c()),
                               static_cast<RecordStore *>(ClAfa::adr4c()), static_cast<RecordStore *>(ClFaktur::adr4c())}) {
        clearAll(store->data());
        store->setListChanged(true);
    }
    for (const SyncList &l : sharedLists()) {
        clearAll(l.entries(false));
        if (l.owner)
            l.owner->setListChanged(true);
    }
}

} // namespace orv
