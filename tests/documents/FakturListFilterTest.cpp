// Which documents the document list shows: every filter over one fixture
// of documents, the done, period and staff rules, the search over numbers,
// totals and texts, and the patch list's messages.

#include "documents/FakturListFilter.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"

#include <QMap>
#include <chrono>
#include <thread>
#include <optional>
#include <random>

using namespace orv;
using namespace orv::test;

namespace {

// One document of each kind in March 2026 besides an undated draft, a done,
// an old, a deleted one and one of another employee; the period is 2026.
class FakturListFilterTest : public DocumentsTest {
protected:
    FakturListFilterTest()
    {
        addPerson(7, QStringLiteral("Anna Meier"));
        addPerson(8, QStringLiteral("Bernd Krause"));
        const auto doc = [&](const char *name, int kind, DayNumber made, qint32 nr, qint64 person) {
            const qint64 i = addDoc(kind, made, nr, 0);
            store().fakt(i).setFPersLink(qint32(person));
            setDicStr(store().faktDic(i), QStringLiteral("Name"), QString::fromUtf8(name));
            names.insert(i, QString::fromUtf8(name));
            return i;
        };
        doc("quote", kAngebot, day(2026, 3, 2), 1, 7);
        doc("order", kAuftrag, day(2026, 3, 3), 2, 7);
        doc("confirmation", kBestaetigung, day(2026, 3, 4), 3, 8);
        doc("delivery", kLieferschein, day(2026, 3, 5), 4, 8);
        invoice = doc("invoice", kRechnung, day(2026, 3, 6), 5, 7);
        const qint64 reminder = doc("reminder", kMahnung, day(2026, 3, 7), 6, 0);
        setDicDate(store().faktDic(reminder), QStringLiteral("RemindTime"), dateOfDayNumber(day(2026, 3, 1)));
        doc("purchase", kBestellung, day(2026, 3, 8), 7, 0);
        doc("credit", kGutschrift, day(2026, 3, 9), 8, 0);
        doc("letter", kBrief, day(2026, 3, 10), 9, 0);
        doc("draft", kRechnung, 0, 0, 0);
        store().fakt(doc("done", kRechnung, day(2026, 3, 11), 10, 0)).setFlag(kErledigt, true);
        doc("old", kRechnung, day(2025, 6, 1), 11, 8);
        deleted = doc("deleted", kRechnung, day(2026, 3, 12), 12, 7);
        store().fakt(deleted).setDeleted(true);
        setDicBool(store().faktDic(deleted), QStringLiteral("Deleted"), true);
        setDicLong(store().faktDic(doc("other staff", kRechnung, day(2026, 3, 13), 13, 0)),
                   QStringLiteral("Mitarbeiter"), 5);
        setPrefLong(QStringLiteral("FaktTimeStart"), day(2026, 1, 1));
        setPrefLong(QStringLiteral("FaktTimeEnd"), day(2026, 12, 31));
    }
    ~FakturListFilterTest() override { setMessageSink(nullptr); }

    qint64 find(const QString &name) const { return names.key(name, -1); }
    // The names of the rows the filter shows, in row order.
    QStringList shown(qint64 tag)
    {
        filter.tag = tag;
        const qint64 rows = filter.calcDisp();
        QStringList result;
        for (qint64 r = 0; r < rows; ++r)
            result << names.value(store().fakt(r).disp());
        return result;
    }

    // The documents a filter's pass shows, in row order.
    std::vector<qint32> rowsShownBy(FakturListFilter &f)
    {
        const qint64 rows = f.calcDisp();
        std::vector<qint32> result;
        for (qint64 r = 0; r < rows; ++r)
            result.push_back(store().fakt(r).disp());
        return result;
    }
    // Those of a new filter that searches `search` under `tag` from scratch.
    std::vector<qint32> rowsOfAFreshSearch(qint64 tag, const QString &search)
    {
        FakturListFilter fresh{&store()};
        fresh.tag = tag;
        fresh.setSearch(search);
        return rowsShownBy(fresh);
    }

    FakturListFilter filter{&store()};
    QMap<qint64, QString> names;
    qint64 invoice = -1, deleted = -1;
};

QStringList list(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *i : items)
        l << QString::fromUtf8(i);
    return l;
}

} // namespace

TEST_F(FakturListFilterTest, EachFilter)
{
    filter.groupArray = Array::make();
    for (const qint64 link : {3, 4}) {
        const Dict group = Dict::make();
        setDicLong(group, QStringLiteral("Link"), link);
        filter.groupArray.append(Value(group));
    }
    dicIndexSet(store().faktDic(find(QStringLiteral("quote"))), QStringLiteral("GroupIdxSet")).add(3);
    // The project condition of the root: group 4 required, group 3 excluded.
    dicIndexSet(store().faktDic(find(QStringLiteral("letter"))), QStringLiteral("GroupIdxSet")).add(4);
    dicIndexSet(store().faktDic(find(QStringLiteral("credit"))), QStringLiteral("GroupIdxSet")).add(3);
    dicIndexSet(store().faktDic(find(QStringLiteral("credit"))), QStringLiteral("GroupIdxSet")).add(4);
    dicIndexSet(store().baseDic(), QStringLiteral("GroupPosIdxSet")).add(4);
    dicIndexSet(store().baseDic(), QStringLiteral("GroupNegIdxSet")).add(3);
    for (qint64 i = 0; i < store().count(); ++i)
        store().faktDic(i).remove(QStringLiteral("Changed"));
    setDicBool(store().faktDic(find(QStringLiteral("quote"))), QStringLiteral("Changed"), true);
    setDicBool(store().faktDic(deleted), QStringLiteral("Changed"), true);
    dicIndexSet(store().faktDic(find(QStringLiteral("order"))), QStringLiteral("ChangeSet")).add(2);
    store().fakt(find(QStringLiteral("confirmation"))).setMark(true);
    store().fakt(deleted).setMark(true);

    struct Case {
        qint64 tag;
        QStringList rows;
    };
    const QList<Case> cases{
        {kFilterAll, list({"quote", "order", "confirmation", "delivery", "invoice", "reminder", "purchase", "credit",
                           "letter", "draft", "other staff"})},
        {kFilterQuotes, list({"quote"})},
        {kFilterOrders, list({"order"})},
        {kFilterConfirmations, list({"confirmation"})},
        {kFilterDeliveryNotes, list({"delivery"})},
        {kFilterInvoices, list({"invoice", "draft", "other staff"})},
        {kFilterReminders, list({"reminder"})},
        {kFilterPurchaseOrders, list({"purchase"})},
        {kFilterCreditNotes, list({"credit"})},
        {kFilterLetters, list({"letter"})},
        {kFilterInvoicesAndReminders, list({"invoice", "reminder", "draft", "other staff"})},
        {kFilterNothing, {}},
        {kFilterDrafts, list({"draft"})},
        {kFilterDue, list({"reminder"})},
        {kFilterChanged, list({"quote"})},
        {kFilterSyncData, list({"order"})},
        {kFilterMarked, list({"confirmation"})},
        {kFilterDeleted, list({"deleted"})},
        {kFilterNothing23, {}},
        {kFilterConditions, list({"letter"})},
        {kFilterFirstGroup, list({"quote", "credit"})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.tag).join(u','), c.rows.join(u',')) << "filter " << c.tag;
    // Every pass numbers the dictionaries by their records.
    for (qint64 i = 0; i < store().count(); ++i)
        EXPECT_EQ(dicLong(store().faktDic(i), QStringLiteral("StructIdx")), i);
}

// The documents of contacts: by the Alt-clicked contact whatever the period
// (done ones only while shown), else those of the contacts marked in the
// contact list within the period; filter 0 forgets the clicked contact.
TEST_F(FakturListFilterTest, DocumentsOfContacts)
{
    filter.contactFilterLink = 8;
    EXPECT_EQ(shown(kFilterContacts), list({"confirmation", "delivery", "old"}));
    filter.contactFilterLink = 0;
    filter.markedContacts = {7};
    EXPECT_EQ(shown(kFilterContacts), list({"quote", "order", "invoice"}));
    filter.contactFilterLink = 8;
    shown(kFilterAll);
    EXPECT_EQ(filter.contactFilterLink, 0);
}

// Done documents, the period's ends and the staff rule.
TEST_F(FakturListFilterTest, DoneDocumentsPeriodAndStaff)
{
    setPrefBool(QStringLiteral("ShowErledigteFaktur"), true);
    EXPECT_TRUE(shown(kFilterInvoices).contains(QStringLiteral("done")));
    setPrefBool(QStringLiteral("ShowErledigteFaktur"), false);

    // With the period's end 0 no dated document passes; the undated draft does.
    setPrefLong(QStringLiteral("FaktTimeEnd"), 0);
    EXPECT_EQ(shown(kFilterAll), list({"draft"}));
    setPrefLong(QStringLiteral("FaktTimeEnd"), day(2026, 3, 6));
    setPrefLong(QStringLiteral("FaktTimeStart"), day(2026, 3, 6));
    EXPECT_EQ(shown(kFilterInvoices), list({"invoice", "draft"})) << "both ends included";

    setPrefLong(QStringLiteral("FaktTimeStart"), 0);
    setPrefLong(QStringLiteral("FaktTimeEnd"), kOpenEndDay);
    setPrefBool(QStringLiteral("ShowOnlyOwnFakt"), true);
    setDicLong(secData, QStringLiteral("MitarbeiterLink"), 5);
    EXPECT_EQ(shown(kFilterAll), list({"other staff"}));
    EXPECT_EQ(shown(kFilterDeleted), list({"deleted"})) << "the deleted ones of everybody";
    EXPECT_FALSE(fakturVisibleForStaff(store().faktDic(invoice)));
    secData.remove(QStringLiteral("MitarbeiterLink"));
}

// A number finds the document, invoice and booking numbers and the gross
// total in whole units; words must all occur in the texts or lines.
TEST_F(FakturListFilterTest, Search)
{
    store().fakt(find(QStringLiteral("quote"))).setFFakt_nr(1234);
    store().fakt(invoice).setFRech_nr(1234);
    store().fakt(find(QStringLiteral("order"))).setFSum_brutto(123456);
    store().fakt(find(QStringLiteral("delivery"))).setFBuch_nr(1234);
    const Dict line = Dict::make();
    setDicStr(line, line::kBezeich, QStringLiteral("Gartenschlauch"));
    AttrString rich;
    rich.text = QStringLiteral("Lieferung frei Haus");
    line.insert(line::kText, Value(rich));
    dicArray(store().faktDic(find(QStringLiteral("letter"))), line::kLines).append(Value(line));
    store().faktDic(find(QStringLiteral("credit"))).insert(QStringLiteral("FaktZusatzText"), Value(rich));

    struct Case {
        const char *search;
        QStringList rows;
    };
    for (const Case &c :
         {Case{"1234", list({"quote", "order", "delivery", "invoice"})}, Case{"GARTEN haus", list({"letter"})},
          Case{"frei", list({"credit", "letter"})}, Case{"frei schlauch", list({"letter"})}, Case{"nirgends", {}}}) {
        filter.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(shown(kFilterAll), c.rows) << c.search;
    }
    // A changed text is found at the next pass.
    setDicStr(store().faktDic(find(QStringLiteral("quote"))), QStringLiteral("Remark"), QStringLiteral("nirgends"));
    EXPECT_EQ(shown(kFilterAll), list({"quote"}));
}

// The patch list: the first line naming an entry selects an open order once;
// differing quantities and prices and numbers nobody ordered are reported.
TEST_F(FakturListFilterTest, PatchList)
{
    QStringList messages;
    setMessageSink([&](const QString &text, MessageColor) { messages << text; });
    const qint64 order = find(QStringLiteral("order"));
    const Dict line = Dict::make();
    setDicStr(line, line::kBezeich, QStringLiteral("Aufnäher"));
    setDicStr(line, line::kBemerk, QStringLiteral("Motiv AB-12"));
    setDicLong(line, line::kAnzahl, 300);
    setDicLong(line, line::kEkNetto, 150);
    dicArray(store().faktDic(order), line::kLines).append(Value(line));
    filter.aufnaeherArray = Array::make();
    for (const auto &[number, count, price] : {std::tuple{"ab-12", 2, 150}, std::tuple{"ZZ-9", 1, 100}}) {
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Nummer"), QString::fromUtf8(number));
        setDicLong(entry, QStringLiteral("Anzahl"), count);
        setDicLong(entry, QStringLiteral("Einzelpreis"), price);
        filter.aufnaeherArray.append(Value(entry));
    }
    EXPECT_EQ(shown(kFilterPatchList), list({"order"}));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("order: Aufnäher: Anzahl laut Import 2, laut Bestellung 3"),
                                     QStringLiteral("Für folgende Nummern gibt es keine Aufträge: ZZ-9,")}));
}

// What a filter keeps between passes (the rows of a shorter search while
// keys are typed, the cached texts, "StructIdx", the live count and the
// marked rows) follows random edits, additions, deletions and sorts: after
// each step a filter that kept them shows what a fresh one shows.
TEST_F(FakturListFilterTest, KeptStateFollowsRandomEdits)
{
    std::mt19937 random(37);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QStringList customerNames = {QStringLiteral("Bäckerei Krüger"), QStringLiteral("Gärtnerei Wagner"),
                                       QStringLiteral("Kopierpapier Nord"), QStringLiteral("Krause & Söhne"),
                                       QStringLiteral("Papierhaus Süd")};
    const QStringList searches = {QStringLiteral("kr"), QStringLiteral("papier"), QStringLiteral("a"),
                                  QStringLiteral("süd"), QStringLiteral("e k")};
    const QList<qint64> tags = {kFilterAll,     kFilterInvoices, kFilterQuotes, kFilterDrafts,
                                kFilterDeleted, kFilterChanged,  kFilterMarked};
    const auto addRandom = [&] {
        const int kind = pick(2) == 0 ? kAngebot : kRechnung;
        const qint64 i = addDoc(kind, pick(5) == 0 ? 0 : day(2026, 1 + int(pick(12)), 1 + int(pick(28))),
                                qint32(100 + store().count()), 0);
        setDicStr(store().faktDic(i), QStringLiteral("Name"), customerNames.at(pick(customerNames.size())));
    };
    for (int k = 0; k < 40; ++k)
        addRandom();

    FakturListFilter kept{&store()};
    QString search;
    qint64 tag = kFilterAll;
    for (int step = 0; step < 400; ++step) {
        // Edits are seen by the next pass, whatever runs it; a change of a
        // fixed record alone is followed by a recalculation, as in the window.
        bool pass = true, typing = false;
        const qint64 i = pick(store().count());
        switch (pick(10)) {
        case 0: // a key typed, or taken back
        case 1:
        case 2:
            typing = true;
            if (pick(3) == 0 && !search.isEmpty())
                search.chop(1);
            else
                search += QStringLiteral("aeiknprsü 10").at(pick(12)); // "1", "10": numbers too
            break;
        case 3: search = searches.at(pick(searches.size())); break;
        case 4: tag = tags.at(pick(tags.size())); break;
        case 5: // the customer, or a line's designation changed inside the line
            pass = false;
            if (pick(2) == 0) {
                setDicStr(store().faktDic(i), QStringLiteral("Name"), customerNames.at(pick(customerNames.size())));
            } else {
                const Array lines = dicArray(store().faktDic(i), line::kLines);
                if (lines.count() == 0)
                    lines.append(Value(Dict::make()));
                setDicStr(lines.at(0).toDict(), line::kBezeich, customerNames.at(pick(customerNames.size())));
            }
            break;
        case 6: // deleted, or brought back, as the store and the editor do
            pass = false;
            if (store().fakt(i).deleted()) {
                store().fakt(i).setDeleted(false);
                store().faktDic(i).remove(QStringLiteral("Deleted"));
            } else {
                store().deleteFaktur(i, true);
            }
            break;
        case 7:
            pass = false;
            addRandom();
            break;
        case 8: // sorted, or two records trading places as the sort timer moves them
            pass = false;
            if (pick(2) == 0)
                store().sortByColumn(QStringLiteral("Name"), pick(2) == 0);
            else
                std::swap(store().fakt(i), store().fakt(pick(store().count())));
            break;
        case 9:
            store().fakt(i).setFlag(kErledigt, !store().fakt(i).flag(kErledigt));
            store().fakt(i).setMark(!store().fakt(i).mark());
            setDicBool(store().faktDic(i), QStringLiteral("Changed"), pick(2) == 0);
            break;
        }
        if (!pass)
            continue;
        kept.tag = tag;
        kept.setSearch(search);
        kept.typing = typing;
        const std::vector<qint32> keptRows = rowsShownBy(kept);
        const QList<qsizetype> keptMarks = kept.markedRows();
        const qint64 keptLive = kept.liveCount();

        FakturListFilter fresh{&store()};
        fresh.tag = tag;
        fresh.setSearch(search);
        ASSERT_EQ(keptRows, rowsShownBy(fresh)) << "step " << step << " filter " << tag << " search \"" << search.toStdString()
                                       << "\"";
        // As vectors: Qt's comparison of two empty lists trips the sanitizer.
        const auto rowsOf = [](const QList<qsizetype> &l) { return std::vector<qsizetype>(l.cbegin(), l.cend()); };
        ASSERT_EQ(rowsOf(keptMarks), rowsOf(fresh.markedRows())) << "step " << step;
        ASSERT_EQ(keptLive, fresh.liveCount()) << "step " << step;
    }
}

// A list opened a moment ago answers its first keys before the texts of
// all documents are read, and reads the rest a part at a time: after every
// key, with preferences written, documents changed and parts read in
// between, under the due filter too, it shows what a fresh filter shows.
TEST_F(FakturListFilterTest, KeysTypedBeforeTheTextsAreAllReadFindWhatAFreshSearchFinds)
{
    std::mt19937 random(59);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QStringList customerNames = {QStringLiteral("Bäckerei Krüger"), QStringLiteral("Kopierpapier Nord"),
                                       QStringLiteral("Krause & Söhne 12"), QStringLiteral("Papierhaus Süd")};
    addZahlart(1, 14, 0, 0, 10);
    setPrefLong(QStringLiteral("FristAngebot"), 7);
    const auto addRandom = [&] {
        const qint64 i = addDoc(pick(2) == 0 ? kAngebot : kRechnung, DayNumber(g.date - 40 + pick(60)),
                                qint32(100 + store().count()), 0);
        store().fakt(i).setFZahlartLink(1);
        setDicStr(store().faktDic(i), QStringLiteral("Name"), customerNames.at(pick(customerNames.size())));
        if (pick(2) == 0) {
            const Dict line = Dict::make();
            setDicStr(line, line::kBezeich, customerNames.at(pick(customerNames.size())));
            const Array lines = Array::make();
            lines.append(Value(line));
            setDicObject(store().faktDic(i), line::kLines, Value(lines));
        }
    };
    for (int k = 0; k < 200; ++k)
        addRandom();
    setPrefLong(QStringLiteral("FaktTimeStart"), 0);
    const QList<qint64> tags = {kFilterAll, kFilterDue, kFilterInvoices};
    std::optional<FakturListFilter> kept;
    QString search;
    qint64 tag = kFilterAll;
    for (int step = 0; step < 300; ++step) {
        bool typing = true;
        if (step % 25 == 0) { // the list opened again, on one of its filters, with the texts partly read
            kept.emplace(&store());
            search.clear();
            tag = tags.at(pick(tags.size()));
            typing = false;
            int asked = 0;
            const qsizetype parts = pick(4);
            if (parts > 0)
                kept->readSearchTextsAhead([&] { return ++asked >= parts; });
        } else {
            switch (pick(8)) {
            case 0:
            case 1:
            case 2:
                if (pick(3) == 0 && !search.isEmpty())
                    search.chop(1);
                else
                    search += QStringLiteral("aeikprsü 12").at(pick(11));
                break;
            case 3: // a preference written, as the rows' paint may
                setPrefLong(QStringLiteral("UnitTestPref%1").arg(pick(3)), step);
                break;
            case 4: { // a part of the read, as a tick
                int asked = 0;
                kept->readSearchTextsAhead([&] { return ++asked >= 2; });
                break;
            }
            case 5: { // the customer, or a line's designation changed: to one the search finds, or another
                const Dict d = store().faktDic(pick(store().count()));
                const QString text =
                    pick(2) == 0 ? QStringLiteral("Neu ") + search : customerNames.at(pick(customerNames.size()));
                const Array lines = dicArray(d, line::kLines);
                if (lines.count() > 0 && pick(2) == 0)
                    setDicStr(lines.at(0).toDict(), line::kBezeich, text);
                else
                    setDicStr(d, QStringLiteral("Name"), text);
                break;
            }
            case 6: tag = tags.at(pick(tags.size())); break;
            case 7: addRandom(); break;
            }
        }
        kept->tag = tag;
        kept->setSearch(search);
        kept->typing = typing;
        ASSERT_EQ(rowsShownBy(*kept), rowsOfAFreshSearch(tag, search)) << "step " << step << " filter " << tag << " search \""
                                       << search.toStdString() << "\"";
    }
}

// The texts are read ahead only in a pause of the typing: a part read
// between two keys would hold up the second.
TEST_F(FakturListFilterTest, ReadsTheTextsAheadOnlyInAPauseOfTheTyping)
{
    filter.tag = kFilterAll;
    filter.calcDisp();
    filter.setSearch(QStringLiteral("i"));
    filter.typing = true;
    EXPECT_EQ(filter.calcDisp(), 5);
    filter.readSearchTextsAhead();
    EXPECT_FALSE(filter.searchTextsRead()) << "a key typed a moment ago";
    std::this_thread::sleep_for(std::chrono::milliseconds(FakturListFilter::kTypingPause_ms + 20));
    filter.readSearchTextsAhead();
    EXPECT_TRUE(filter.searchTextsRead());
}

// The sort timer reorders the fixed records without a change to any
// dictionary: a key typed after it still shows what a fresh filter shows.
TEST_F(FakturListFilterTest, KeyTypedAfterTheSortTimerMovedTheRecords)
{
    const auto rowNames = [this](FakturListFilter &f, const QString &search, bool typing) {
        f.tag = kFilterAll;
        f.setSearch(search);
        f.typing = typing;
        const qint64 rows = f.calcDisp();
        QStringList out;
        for (qint64 r = 0; r < rows; ++r)
            out << dicString(store().faktDic(store().fakt(r).disp()), QStringLiteral("Name"));
        return out;
    };
    FakturListFilter kept{&store()};
    rowNames(kept, QString(), false);
    EXPECT_EQ(rowNames(kept, QStringLiteral("l"), true), list({"delivery", "letter"}));
    // The letter's date changed in its fixed record alone, then sorted by
    // date: it moves from the rows' middle to their end.
    store().fakt(find(QStringLiteral("letter"))).setDateOld(kBrief, day(2026, 1, 2));
    store().sortFaktur(kSortDatum);
    FakturListFilter fresh{&store()};
    const QStringList expected = rowNames(fresh, QStringLiteral("le"), false);
    ASSERT_EQ(expected, list({"letter"}));
    EXPECT_EQ(rowNames(kept, QStringLiteral("le"), true), expected);
}

// Typed keys narrow the rows of the shorter search, the empty one too: a
// number typed onto nothing still finds its document, and a document marked
// done in its fixed record alone, with the change marked in the store, is
// gone at the next key.
TEST_F(FakturListFilterTest, TypedKeysFollowAChangeMarkedInTheStore)
{
    const auto typed = [this](const char *search) {
        filter.setSearch(QString::fromUtf8(search));
        filter.typing = true;
        return shown(kFilterAll);
    };
    const QStringList all = shown(kFilterAll);
    EXPECT_EQ(typed("5"), list({"invoice"}));
    EXPECT_EQ(typed(""), all);
    EXPECT_EQ(typed("l"), list({"delivery", "letter"}));
    EXPECT_EQ(typed("le"), list({"letter"}));
    store().fakt(find(QStringLiteral("letter"))).setFlag(kErledigt, true);
    store().setListChanged(true);
    EXPECT_EQ(typed("let"), QStringList());
    EXPECT_EQ(typed("l"), list({"delivery"}));
}

// A number typed on narrows the rows of the shorter search and adds the
// documents of that number or total it did not find: the rows are those a
// fresh filter finds after every key, also typed back, after a total
// changed between two keys and under another filter.
TEST_F(FakturListFilterTest, NumberTypedOnFindsWhatAFreshSearchFinds)
{
    // Found by "1" in their texts: a hall whose name holds "12" and "123",
    // a store room that holds "1" alone. The invoice is found by its total
    // of 12.34 only, so "12" finds it where "1" did not.
    setDicStr(store().faktDic(find(QStringLiteral("order"))), QStringLiteral("Name"), QStringLiteral("Halle 123"));
    setDicStr(store().faktDic(find(QStringLiteral("letter"))), QStringLiteral("Name"), QStringLiteral("Lager 1"));
    store().fakt(invoice).setFSum_brutto(1234);
    names[find(QStringLiteral("order"))] = QStringLiteral("Halle 123");
    names[find(QStringLiteral("letter"))] = QStringLiteral("Lager 1");
    const auto freshRows = [this](qint64 tag, const QString &search) {
        FakturListFilter fresh{&store()};
        fresh.tag = tag;
        fresh.setSearch(search);
        const qint64 rows = fresh.calcDisp();
        QStringList result;
        for (qint64 r = 0; r < rows; ++r)
            result << names.value(store().fakt(r).disp());
        return result;
    };
    enum Before { Nothing, TotalChanged, OtherFilter };
    struct Key {
        const char *search;
        Before before;
        std::optional<QStringList> rows; // none: whatever a fresh filter finds
    };
    const QList<Key> keys{
        {"", Nothing, std::nullopt},
        {"1", Nothing, list({"quote", "Halle 123", "Lager 1"})},
        {"12", Nothing, list({"Halle 123", "invoice"})},
        {"123", Nothing, list({"Halle 123"})},
        {"12", Nothing, list({"Halle 123", "invoice"})},
        {"1", Nothing, list({"quote", "Halle 123", "Lager 1"})},
        // The quote's total is 12.99 now, the change marked in the store.
        {"12", TotalChanged, list({"quote", "Halle 123", "invoice"})},
        {"12 ", Nothing, list({"quote", "Halle 123", "invoice"})},
        {"12 h", Nothing, list({"quote", "Halle 123", "invoice"})},
        {"12 ha", Nothing, list({"quote", "Halle 123", "invoice"})},
        {"1", Nothing, std::nullopt},
        {"12", OtherFilter, list({"invoice"})},
        {"123", Nothing, QStringList()},
    };
    qint64 tag = kFilterAll;
    for (const Key &key : keys) {
        if (key.before == TotalChanged) {
            store().fakt(find(QStringLiteral("quote"))).setFSum_brutto(1299);
            store().setListChanged(true);
        }
        if (key.before == OtherFilter)
            tag = kFilterInvoices;
        const QString search = QString::fromUtf8(key.search);
        filter.setSearch(search);
        filter.typing = true;
        const QStringList typed = shown(tag);
        const QStringList expected = freshRows(tag, search);
        EXPECT_EQ(typed, expected) << "\"" << key.search << "\"";
        if (key.rows) {
            EXPECT_EQ(typed, *key.rows) << "\"" << key.search << "\"";
        }
    }
}

// The due filter reads the reminder times and value dates the store keeps:
// after random changes of those, of kinds, dates, done flags and payment
// methods, additions, deletions and sorts it shows exactly the documents
// the document-by-document answer calls due.
TEST_F(FakturListFilterTest, DueFilterFollowsChanges)
{
    std::mt19937 random(11);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    addZahlart(1, 14, 0, 0, 10);
    addZahlart(2, 30, 0, 0, 20);
    setPrefLong(QStringLiteral("FristAngebot"), 7);
    setPrefLong(QStringLiteral("FaktTimeStart"), 0);
    const int kinds[] = {kAngebot, kRechnung, kMahnung, kLieferschein, kBrief};
    const auto someDay = [&] { return DayNumber(g.date - 40 + pick(60)); };
    for (int k = 0; k < 30; ++k)
        store().fakt(addDoc(kinds[pick(5)], someDay(), qint32(100 + k))).setFZahlartLink(qint32(1 + pick(2)));
    filter.tag = kFilterDue;
    const auto expectDue = [&](int step) {
        std::vector<qint32> expected;
        for (qint64 i = 0; i < store().count(); ++i)
            if (!store().isDeleted(i) && store().isFakturDue(i) && fakturPeriodTest(store(), i))
                expected.push_back(qint32(i));
        std::vector<qint32> shownRows = rowsShownBy(filter);
        std::sort(shownRows.begin(), shownRows.end());
        ASSERT_EQ(shownRows, expected) << "step " << step;
    };
    expectDue(-1);
    for (int step = 0; step < 300; ++step) {
        const qint64 i = pick(store().count());
        const Dict d = store().faktDic(i);
        FaktStruct &r = store().fakt(i);
        switch (pick(8)) {
        case 0: // a reminder set in the past or the future, or taken away
            if (pick(3) == 0)
                d.remove(QStringLiteral("RemindTime"));
            else
                setDicDate(d, QStringLiteral("RemindTime"), dateOfDayNumber(someDay()));
            break;
        case 1:
            if (pick(3) == 0)
                d.remove(QStringLiteral("ValutaDate"));
            else
                setDicDate(d, QStringLiteral("ValutaDate"), dateOfDayNumber(someDay()));
            break;
        case 2:
            r.setFStatus(qint16(kinds[pick(5)]));
            r.setDateOld(r.fStatus(), pick(6) == 0 ? 0 : someDay());
            break;
        case 3: r.setFlag(kErledigt, !r.flag(kErledigt)); break;
        case 4: r.setFZahlartLink(qint32(1 + pick(3))); break; // 3 does not exist: the first stands in
        case 5: store().fakt(addDoc(kinds[pick(5)], someDay(), qint32(200 + step))).setFZahlartLink(1); break;
        case 6: store().deleteFaktur(i, pick(2) == 0); break;
        case 7: store().sortByColumn(QStringLiteral("Name"), pick(2) == 0); break;
        }
        expectDue(step);
    }
}
