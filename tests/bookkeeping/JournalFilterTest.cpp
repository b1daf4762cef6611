// Which bookings the journal and the rules list show: every filter kind
// over one small journal, the search over text, number and amount, and a
// search typed on after the records moved; the running balance a transfer
// shows for the account the journal follows.

#include "bookkeeping/BuchungActions.h"
#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/Konten.h"
#include "core/money/Currency.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <random>

using namespace orv;
using namespace orv::test;

namespace {

class JournalFilterTest : public BookkeepingTest {
protected:
    enum : qint32 { kBank = 1, kKasse = 2, kErloese = 10, kBuero = 11, kVersteckt = 12 };

    JournalFilterTest()
    {
        addKonto(kBank, kKontoGeld, 0, 0, QStringLiteral("Bank"), 100000);
        addKonto(kKasse, kKontoGeld, 0, 0, QStringLiteral("Kasse"));
        addKonto(kErloese, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse"));
        addKonto(kBuero, 0, 2, 0, QStringLiteral("Bürobedarf"));
        konten().konto(addKonto(kVersteckt, 0, 2, 0, QStringLiteral("Alt"))).setFlag(kKontoHide, true);
        b[0] = addBuchung(day(2026, 2, 1), 11900, kBank, kErloese, 1900, 1);
        b[1] = addBuchung(day(2025, 12, 31), 2000, kBank, kBuero, 1900, 5);
        b[2] = addBuchung(day(2026, 3, 1), 5950, kKasse, kBuero, 1900, 2);
        b[3] = addBuchung(day(2026, 4, 1), 3000, kBank, kVersteckt, 0, 3);
        b[4] = addBuchung(day(2026, 5, 1), 20000, kBank, kKasse, 0, 4);
        b[5] = addBuchung(day(2026, 6, 1), 5000, kKasse, kErloese, 700, 6);
        name(0, "Miete Februar");
        name(2, "Bürobedarf März");
        name(5, "Verkauf bar");
        for (qint64 i : b)
            journal().buchDic(i).remove(QStringLiteral("Changed"));
        setDicBool(journal().buchDic(b[3]), QStringLiteral("Changed"), true);
        setDicDate(journal().buchDic(b[1]), QStringLiteral("RemindTime"), Date{nowDate().secs - 3600});
        setDicDate(journal().buchDic(b[2]), QStringLiteral("RemindTime"), Date{nowDate().secs - 60});
        setDicDate(journal().buchDic(b[5]), QStringLiteral("RemindTime"), Date{nowDate().secs + 86400});
        journal().deleteBuchung(b[4], true);
        journal().buchDic(b[4]).remove(QStringLiteral("Changed"));
        Array pending = Array::make();
        pending.append(Value(qint64(2)));
        journal().buchDic(b[4]).insert(QStringLiteral("SyncArray"), Value(pending));
    }
    void name(int k, const char *text) { setDicStr(journal().buchDic(b[k]), QStringLiteral("Name"), QString::fromUtf8(text)); }

    // The records the filter shows over the period, by index, in row order
    // (added bookings have no fixture number).
    static std::vector<qint32> rowsOf(BuchungListFilter &f, const QString &search)
    {
        f.tag = kBuchFilterPeriod;
        f.setSearch(search);
        f.calcDisp();
        return f.rows();
    }
    // The same of a whole search by a filter of its own.
    static std::vector<qint32> freshRows(const QString &search)
    {
        BuchungListFilter f(BuchTable::Buchungen);
        f.rowsIntoRecords = false;
        return rowsOf(f, search);
    }

    // The bookings (by fixture number) the filter shows, in row order.
    QList<int> shown(BuchungListFilter &f, qint64 tag, const QString &search = QString())
    {
        f.tag = tag;
        f.setSearch(search);
        const qint64 rows = f.calcDisp();
        QList<int> out;
        for (qint64 r = 0; r < rows; ++r) {
            const qint64 record = f.rowsIntoRecords ? journal().buch(r).disp() : f.rows().at(size_t(r));
            out << int(std::find(std::begin(b), std::end(b), record) - std::begin(b));
        }
        return out;
    }

    qint64 b[6]{};
    TestPrompter prompter;
};

} // namespace

TEST_F(JournalFilterTest, EveryFilterKind)
{
    konten().konto(konten().findKontoIdx(kKasse)).setMark(true);
    BuchungListFilter f(BuchTable::Buchungen);
    const struct {
        qint64 tag;
        QList<int> rows;
    } cases[] = {
        {kBuchFilterPeriod, {0, 2, 5}},          // not before the period, no hidden account, not deleted
        {kBuchFilterMarkedKonten, {2, 5}},       // the cash box is marked
        {kBuchFilterReminders, {1, 2}},          // due reminders, also outside the period
        {kBuchFilterChanged, {3}},               // no account test
        {kBuchFilterSyncData, {4}},              // deleted ones too
        {kBuchFilterDeleted, {4}},
        {kBuchFilterNothing, {}},
        {qint64(kBuchFilterFirstKonto) + kBank, {0}},    // by Link, within the period
        {qint64(kBuchFilterFirstKonto) + kKasse, {2, 5}},
        {qint64(kBuchFilterFirstKonto) + kErloese, {0, 5}},
        {qint64(kBuchFilterFirstKonto) + 999, {}},       // an account that is gone
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(f, c.tag), c.rows) << "filter " << c.tag;
    EXPECT_EQ(f.liveCount(), 5);
}

TEST_F(JournalFilterTest, SearchOverTextNumberAndAmount)
{
    BuchungListFilter f(BuchTable::Buchungen);
    const struct {
        const char *search;
        QList<int> rows;
    } cases[] = {
        {"miete", {0}},         // the text, ignoring case
        {"bar verk", {5}},      // every word somewhere
        {"119,00", {0}},        // the gross amount as plain text
        {"6", {5}},             // the booking number (and no amount holds a 6)
        {"59,5", {2}},
        {"märz 59", {2}},       // a word of the text and one of the amount
        {"xyz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(f, kBuchFilterPeriod, QString::fromUtf8(c.search)), c.rows) << c.search;
}

TEST_F(JournalFilterTest, TypingOnAfterTheJournalMovedLooksAtEverything)
{
    BuchungListFilter f(BuchTable::Buchungen);
    EXPECT_EQ(shown(f, kBuchFilterPeriod, QStringLiteral("bü")), (QList<int>{2}));
    // A new booking sorted in between: the longer search must still find it.
    const qint64 added = addBuchung(day(2026, 2, 15), 100, kBank, kBuero, 0, 7);
    setDicStr(journal().buchDic(added), QStringLiteral("Name"), QStringLiteral("Büroklammern"));
    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    f.tag = kBuchFilterPeriod;
    f.setSearch(QStringLiteral("bür"));
    const qint64 rows = f.calcDisp();
    QSet<QString> names;
    for (qint64 r = 0; r < rows; ++r)
        names << dicString(journal().buchDic(journal().buch(r).disp()), QStringLiteral("Name"));
    EXPECT_EQ(names, (QSet<QString>{QStringLiteral("Bürobedarf März"), QStringLiteral("Büroklammern")}));
}

// A search typed on key by key looks only at the rows it showed last; each
// key must still show what a fresh search shows, for numbers and amounts
// too, also when another list wrote its rows meanwhile or the amounts are
// shown halved for household bookings between two keys.
TEST_F(JournalFilterTest, TypingOnShowsWhatAFreshSearchShows)
{
    BuchungListFilter typed(BuchTable::Buchungen);
    const auto fresh = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        return shown(f, kBuchFilterPeriod, search);
    };
    const QStringList keys{QStringLiteral("5"),       QStringLiteral("59"),      QStringLiteral("59,"),
                           QStringLiteral("59,5"),    QStringLiteral("59,50"),   QStringLiteral("59,50 "),
                           QStringLiteral("59,50 b"), QStringLiteral("59,50 bü")};
    for (const QString &search : keys) {
        const QList<int> rows = shown(typed, kBuchFilterPeriod, search);
        EXPECT_EQ(rows, fresh(search)) << qPrintable(search);
    }
    // "506" stands only where one row's number text ("2 59,50") meets the
    // next one's ("6 50,00"): no row holds it.
    for (const QString &search : {QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("506")})
        EXPECT_EQ(shown(typed, kBuchFilterPeriod, search), fresh(search)) << qPrintable(search);
    EXPECT_EQ(fresh(QStringLiteral("506")), QList<int>{});
    // Typed back key by key to nothing, each shorter search from the rows
    // kept for it.
    for (const QString &search : {QStringLiteral("50"), QStringLiteral("5"), QString()})
        EXPECT_EQ(shown(typed, kBuchFilterPeriod, search), fresh(search)) << qPrintable(search);
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QString()), (QList<int>{0, 2, 5}));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("1")), (QList<int>{0}));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("11")), (QList<int>{0}));
    // Another list's rows written into the same records in between.
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("5")), (QList<int>{2, 5}));
    EXPECT_EQ(fresh(QStringLiteral("miete")), (QList<int>{0}));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("59")), (QList<int>{2}));

    // The cash purchase of 59,50 is a household booking: with the display
    // halved between two keys it reads 29,75.
    journal().buch(b[2]).setHaushalt(true);
    setPrefBool(QStringLiteral("HaushaltBuchungen"), true);
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("5")), (QList<int>{2, 5}));
    konten().bruttoHaushalt = true;
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("59")), QList<int>{});
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("29,7")), (QList<int>{2}));
    konten().bruttoHaushalt = false;
}

// A word kept while another is typed beside it is taken from the last
// pass, but only while no booking's text changed.
TEST_F(JournalFilterTest, AKeptWordFollowsAChangedText)
{
    BuchungListFilter typed(BuchTable::Buchungen);
    const auto fresh = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        return shown(f, kBuchFilterPeriod, search);
    };
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("bü 5")), (QList<int>{2}));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("bü 50")), fresh(QStringLiteral("bü 50")));
    name(5, "Bürokauf bar");
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("bü 5")), (QList<int>{2, 5}));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("bü 50")), fresh(QStringLiteral("bü 50")));
    name(2, "Papier");
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("bü 5")), (QList<int>{5}));
    // Typed back after a changed amount: the rows kept for the shorter
    // search are of the records as they were.
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("5")), (QList<int>{2, 5}));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("50")), (QList<int>{2, 5}));
    journal().buch(b[0]).setWert_brutto(50000);
    setDicStr(journal().buchDic(b[0]), QStringLiteral("Remark"), QStringLiteral("500,00"));
    EXPECT_EQ(shown(typed, kBuchFilterPeriod, QStringLiteral("5")), (QList<int>{0, 2, 5}));
}

// A word searched again after bookings changed is looked for again, also
// where a search of no word (nothing, or a blank) saw the change in
// between: a booking added that holds the number word, a booking given
// the text word.
TEST_F(JournalFilterTest, AWordAfterAChangeASearchOfNoWordSawIsLookedForAgain)
{
    struct Case {
        const char *word;
        const char *between;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"77", "", [&] { addBuchung(day(2026, 7, 1), 7700, kBank, kBuero, 0, 12); }},
        {"77", " ", [&] { addBuchung(day(2026, 7, 2), 17700, kBank, kBuero, 0, 13); }},
        {"porto", "", [&] { name(5, "Porto bar"); }},
        {"porto", " ", [&] { name(0, "Porto Februar"); }},
    };
    for (const Case &c : cases) {
        BuchungListFilter typed(BuchTable::Buchungen);
        typed.rowsIntoRecords = false;
        const QString word = QString::fromUtf8(c.word);
        const QList<int> before = shown(typed, kBuchFilterPeriod, word);
        c.change();
        shown(typed, kBuchFilterPeriod, QString::fromUtf8(c.between));
        BuchungListFilter fresh(BuchTable::Buchungen);
        fresh.rowsIntoRecords = false;
        const QList<int> now = shown(fresh, kBuchFilterPeriod, word);
        ASSERT_NE(now, before) << c.word;
        EXPECT_EQ(shown(typed, kBuchFilterPeriod, word), now) << c.word << " after \"" << c.between << "\"";
    }
}

// While the table stands as it is, the number texts follow the bookings
// changed since they were read: a booking changed between two number keys
// is found, or no longer, as a fresh search finds it, also when only the
// rate of the second currency changed, or a booking was added or deleted.
// A booking's number text is its number and its amount as the search
// reads them, for every sign and length: written in place into the block,
// also beyond the room reserved, and replaced.
TEST(RowNumberTexts, WrittenAsNumberAndPlainAmount)
{
    const qint64 numbers[] = {0, 7, -7, 10, 99, 100, 4711, -123456, 2147483647, -2147483648LL};
    const qint64 amounts[] = {0,
                              5,
                              -5,
                              10,
                              -99,
                              100,
                              123450,
                              -123456789,
                              1000000000,
                              std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min()};
    RowNumberTexts texts;
    texts.reserve(4, 16); // far too little: the block grows
    std::vector<std::string> expected;
    for (const qint64 number : numbers)
        for (const qint64 amount : amounts) {
            char buffer[kNumberTextMost];
            const std::string written(buffer, writeNumberText(buffer, number, amount));
            const QString plain = QString::number(number) + u' ' + plainAmountText(amount);
            ASSERT_EQ(written, plain.toStdString()) << number << " " << amount;
            texts.appendNumberText(number, amount);
            expected.push_back(written);
        }
    texts.replace(3, "12 3,45");
    expected[3] = "12 3,45";
    ASSERT_EQ(texts.rows(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(texts.text(r), expected[r]) << r;
    std::vector<char> holds;
    texts.markRowsHolding("3,45", &holds);
    EXPECT_EQ(std::count(holds.begin(), holds.end(), 1), 1);
    EXPECT_EQ(holds[3], 1);
}

// Per row of a block, whether its own text holds a word, as a search of
// each text alone answers: rows empty, short, and longer than sixteen bytes
// (several sixteen-byte runs), rows at the block's end, words of one, two,
// three and more than sixteen bytes, words that only run from one row into
// the next one.
TEST(RowNumberTexts, RowsHoldingAWordAsEachTextAloneDoes)
{
    std::mt19937 random(80);
    std::string block;
    std::vector<quint32> ends;
    std::vector<std::string> texts;
    const char alphabet[] = "12,- 9";
    for (int r = 0; r < 600; ++r) {
        const size_t size = r % 7 == 0 ? random() % 60 : random() % 20;
        std::string text;
        for (size_t k = 0; k < size; ++k)
            text += alphabet[random() % 6];
        texts.push_back(text);
        block += text;
        ends.push_back(quint32(block.size()));
    }
    std::vector<std::string> words = {"1", "9", "-", "12", "21", "1,", "-9", "1,2", "12,", "99,-1", "1111111111111111",
                                      "12121212121212121", "x", "1x"};
    // Words across the end of one row and the start of the next.
    for (size_t r = 1; r + 1 < texts.size() && words.size() < 40; ++r)
        if (!texts[r].empty() && !texts[r + 1].empty())
            words.push_back(texts[r].substr(texts[r].size() - 1) + texts[r + 1].substr(0, 1));
    for (const std::string &word : words) {
        std::vector<char> holds;
        markRowsHolding(block, ends, word, &holds);
        ASSERT_EQ(holds.size(), texts.size());
        for (size_t r = 0; r < texts.size(); ++r)
            ASSERT_EQ(holds[r], texts[r].find(word) != std::string::npos ? 1 : 0)
                << "word \"" << word << "\" row " << r << " text \"" << texts[r] << "\"";
    }
}

TEST_F(JournalFilterTest, ANumberKeyFollowsChangedBookings)
{
    // One filter searched only, one whose number texts were read ahead
    // before the first change, and which follows the changes in them.
    BuchungListFilter typed(BuchTable::Buchungen), readAhead(BuchTable::Buchungen);
    typed.rowsIntoRecords = false;
    readAhead.rowsIntoRecords = false;
    shown(readAhead, kBuchFilterPeriod);
    for (int call = 0; call < 10 && !readAhead.searchTextsRead(); ++call)
        readAhead.readSearchTextsAhead();
    ASSERT_TRUE(readAhead.searchTextsRead());
    const auto fresh = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        f.rowsIntoRecords = false;
        return shown(f, kBuchFilterPeriod, search);
    };
    const auto typedAgain = [&](const char *step, const QStringList &keys) {
        for (const QString &search : keys) {
            EXPECT_EQ(shown(typed, kBuchFilterPeriod, search), fresh(search)) << step << " " << qPrintable(search);
            EXPECT_EQ(shown(readAhead, kBuchFilterPeriod, search), fresh(search))
                << step << ", read ahead: " << qPrintable(search);
        }
        return shown(typed, kBuchFilterPeriod, keys.last());
    };
    const QStringList sevens{QStringLiteral("7"), QStringLiteral("77"), QStringLiteral("77,0")};
    EXPECT_EQ(typedAgain("before", sevens), QList<int>{});
    // An amount edited (the editor saves the booking's dictionary too).
    journal().buch(b[2]).setWert_brutto(7700);
    setDicStr(journal().buchDic(b[2]), QStringLiteral("Remark"), QStringLiteral("korrigiert"));
    EXPECT_EQ(typedAgain("edited", sevens), QList<int>{2});
    // A booking in the second currency, then its rate changed.
    const QStringList twos{QStringLiteral("2"), QStringLiteral("25"), QStringLiteral("2,5")};
    journal().buch(b[5]).setEuro(!firmIsEuro());
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    const QList<int> atTwo = typedAgain("second currency", twos);
    setPrefDouble(QStringLiteral("EuroFaktor"), 4.0);
    EXPECT_NE(typedAgain("rate changed", twos), atTwo);
    // Added, then deleted again.
    const qint64 added = addBuchung(day(2026, 7, 1), 177, kBank, kBuero, 0, 77);
    EXPECT_EQ(typedAgain("added", {QStringLiteral("7"), QStringLiteral("77")}).size(), 2);
    journal().deleteBuchung(added, false);
    EXPECT_EQ(typedAgain("deleted", sevens), QList<int>{2});
}

// A number word searched before the number texts are read is looked for
// booking by booking, a batch at a time: it finds the rows the texts read
// ahead find, over more bookings than a batch holds, with negative
// amounts, household bookings shown halved and bookings in the second
// currency.
TEST_F(JournalFilterTest, ANumberWordFindsTheSameRowsBeforeTheNumberTextsAreRead)
{
    for (int k = 0; k < 1200; ++k) {
        const Amount gross = (k % 7 == 0 ? -1 : 1) * Amount(k * 7919 % 250000);
        BuchStruct &added =
            journal().buch(addBuchung(day(2026, 1 + k % 12, 1 + k % 28), gross, kBank, kBuero, 0, 100 + k));
        added.setHaushalt(k % 5 == 0);
        added.setEuro(k % 11 != 0);
    }
    konten().bruttoHaushalt = true;
    setPrefBool(QStringLiteral("HaushaltBuchungen"), true);
    setPrefDouble(QStringLiteral("EuroFaktor"), 1.95583);
    BuchungListFilter ahead(BuchTable::Buchungen);
    ahead.rowsIntoRecords = false;
    rowsOf(ahead, QString());
    for (int call = 0; call < 10 && !ahead.searchTextsRead(); ++call)
        ahead.readSearchTextsAhead();
    ASSERT_TRUE(ahead.searchTextsRead());
    for (const char *word : {"1", "37", "-4", "-", ",5", "0,0", "99", "13,7", "1299", "5 -"}) {
        const QString search = QString::fromUtf8(word);
        const std::vector<qint32> found = freshRows(search);
        EXPECT_EQ(found, rowsOf(ahead, search)) << word;
        EXPECT_FALSE(found.empty()) << word;
    }
    konten().bruttoHaushalt = false;
}

// The booking and number texts read ahead of the first search, and read
// again ahead after a change (a text, an amount, a booking sorted in),
// answer as the texts a search reads itself; the filter's own passes leave
// them read.
TEST_F(JournalFilterTest, TextsReadAheadAnswerAsTheSearchReadsThem)
{
    BuchungListFilter ahead(BuchTable::Buchungen);
    const auto fresh = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        return shown(f, kBuchFilterPeriod, search);
    };
    const auto readAheadAndSearch = [&](const char *step) {
        // What fresh searches show, first: their passes write rows into
        // the records, which counts as a change for the other filter.
        const char *const searches[] = {"bü", "miete 119", "59,5", "500", "6", "klammer 1,00", "xyz"};
        QList<QList<int>> expected;
        for (const char *search : searches)
            expected << fresh(QString::fromUtf8(search));
        // A part per call: the booking texts, then the number texts.
        for (int call = 0; call < 10 && !ahead.searchTextsRead(); ++call)
            ahead.readSearchTextsAhead();
        EXPECT_TRUE(ahead.searchTextsRead()) << step;
        for (qsizetype k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(shown(ahead, kBuchFilterPeriod, QString::fromUtf8(searches[k])), expected[k])
                << step << ": " << searches[k];
            EXPECT_TRUE(ahead.searchTextsRead()) << step << ": " << searches[k];
        }
        shown(ahead, kBuchFilterPeriod);
    };
    shown(ahead, kBuchFilterPeriod);
    EXPECT_FALSE(ahead.searchTextsRead());
    readAheadAndSearch("first");
    name(5, "Bürokauf bar");
    EXPECT_FALSE(ahead.searchTextsRead());
    readAheadAndSearch("text");
    journal().buch(b[0]).setWert_brutto(50000);
    setDicStr(journal().buchDic(b[0]), QStringLiteral("Remark"), QStringLiteral("500,00"));
    readAheadAndSearch("amount");
    const qint64 added = addBuchung(day(2026, 2, 15), 100, kBank, kBuero, 0, 7);
    setDicStr(journal().buchDic(added), QStringLiteral("Name"), QStringLiteral("Büroklammern"));
    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    readAheadAndSearch("sorted in");
    EXPECT_EQ(fresh(QStringLiteral("klammer 1,00")).size(), 1);
}

// The booking and number texts read ahead in parts, with bookings changed,
// added or moved between two parts and a search while they are read,
// answer as the texts a fresh search reads.
TEST_F(JournalFilterTest, TextsReadAheadInPartsFollowChangesBetweenThem)
{
    BuchungListFilter ahead(BuchTable::Buchungen);
    ahead.rowsIntoRecords = false;
    ahead.readsPerCall = 2;
    const auto fresh = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        f.rowsIntoRecords = false;
        return shown(f, kBuchFilterPeriod, search);
    };
    const QStringList searches{QStringLiteral("5"), QStringLiteral("59"), QStringLiteral("77"), QStringLiteral("1,"),
                               QStringLiteral("porto"), QStringLiteral("miete"), QStringLiteral("bar 5")};
    const auto searchAll = [&](int part) {
        for (const QString &search : searches)
            EXPECT_EQ(shown(ahead, kBuchFilterPeriod, search), fresh(search))
                << "part " << part << " " << qPrintable(search);
    };
    shown(ahead, kBuchFilterPeriod);
    int calls = 0;
    for (int part = 0; part < 12 && !ahead.searchTextsRead(); ++part, ++calls) {
        ahead.readSearchTextsAhead();
        if (part == 0) { // a booking text changed behind the part read
            name(0, "Miete Porto");
        } else if (part == 1) { // an amount edited behind the part read
            journal().buch(b[0]).setWert_brutto(7700);
            setDicStr(journal().buchDic(b[0]), QStringLiteral("Remark"), QStringLiteral("korrigiert"));
        } else if (part == 2) { // the journal sorted: the records moved
            journal().setSortDescending(BuchTable::Buchungen, true);
            journal().sortBuchungen(BuchTable::Buchungen, kBuchSortBrutto);
        }
    }
    EXPECT_TRUE(ahead.searchTextsRead());
    EXPECT_GT(calls, 3); // read in parts indeed
    searchAll(calls);
    // A booking added, and a search while its parts are read: the search
    // reads the rest itself.
    setDicStr(journal().buchDic(addBuchung(day(2026, 7, 1), 177, kBank, kBuero, 0, 77)), QStringLiteral("Name"),
              QStringLiteral("Porto"));
    ahead.readSearchTextsAhead();
    ahead.readSearchTextsAhead();
    EXPECT_FALSE(ahead.searchTextsRead());
    searchAll(-1);
    EXPECT_EQ(shown(ahead, kBuchFilterPeriod, QStringLiteral("77")), fresh(QStringLiteral("77")));
    EXPECT_EQ(fresh(QStringLiteral("77")).size(), 2);
}

// A list that keeps its rows apart writes "StructIdx" (the record's index)
// into the bookings' dictionaries by reading ahead after its pass, a part
// per call: every booking ends with the index of its record, also where a
// booking was added and the journal sorted while the parts were written. A
// filter that writes its rows into the records writes them with its pass.
TEST_F(JournalFilterTest, RecordIndexesAreWrittenAfterThePassInParts)
{
    const QString structIdx = QStringLiteral("StructIdx");
    const auto wrongIndexes = [&] {
        QList<qint64> wrong;
        for (qint64 i = 0; i < journal().count(); ++i)
            if (!dicHas(journal().buchDic(i), structIdx) || dicLong(journal().buchDic(i), structIdx) != i)
                wrong << i;
        return wrong;
    };
    BuchungListFilter intoRecords(BuchTable::Buchungen);
    shown(intoRecords, kBuchFilterPeriod);
    EXPECT_EQ(wrongIndexes(), QList<qint64>());

    journal().setSortDescending(BuchTable::Buchungen, true);
    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortBrutto);
    ASSERT_NE(wrongIndexes(), QList<qint64>());
    BuchungListFilter ahead(BuchTable::Buchungen);
    ahead.rowsIntoRecords = false;
    ahead.readsPerCall = 1;
    shown(ahead, kBuchFilterPeriod);
    int calls = 0;
    for (; calls < 200 && !(ahead.searchTextsRead() && ahead.recordIndexesWritten()); ++calls) {
        ahead.readSearchTextsAhead();
        if (calls == 16) { // among the indexes' parts: a booking added, the journal sorted
            const qint64 added = addBuchung(day(2026, 7, 1), 177, kBank, kBuero, 0, 77);
            setDicStr(journal().buchDic(added), QStringLiteral("Name"), QStringLiteral("Porto"));
            journal().setSortDescending(BuchTable::Buchungen, false);
            journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
            shown(ahead, kBuchFilterPeriod);
        }
    }
    EXPECT_TRUE(ahead.searchTextsRead());
    EXPECT_TRUE(ahead.recordIndexesWritten());
    EXPECT_GT(calls, 16); // the change came while they were read
    EXPECT_EQ(wrongIndexes(), QList<qint64>());
    EXPECT_EQ(shown(ahead, kBuchFilterPeriod, QStringLiteral("porto")).size(), 1);
}

// Bookings that share one block of text, as a file's load makes them, read
// ahead in parts cut by the caller's share of time: a booking given
// another text and one given the shared text between two parts, read or
// not yet, are found as a fresh search finds them.
TEST_F(JournalFilterTest, SharedTextsReadInPartsFollowChangesBetweenThem)
{
    const QString porto = QStringLiteral("Porto Briefe");
    const QString miete = QStringLiteral("Miete Lager");
    for (int k = 0; k < 40; ++k) {
        const qint64 added = addBuchung(day(2026, 1, 1 + k % 28), 100 + k, kBank, kBuero, 0, 100 + k);
        setDicStr(journal().buchDic(added), QStringLiteral("Name"), k % 3 == 0 ? miete : porto);
    }
    BuchungListFilter ahead(BuchTable::Buchungen);
    ahead.rowsIntoRecords = false;
    ahead.readsPerCall = 3;
    rowsOf(ahead, QString());
    int shares = 0;
    for (int part = 0; part < 100 && !ahead.searchTextsRead(); ++part) {
        int asked = 0;
        ahead.readSearchTextsAhead([&asked] { return ++asked >= 2; }); // two slices per share
        ++shares;
        if (part == 1) {
            // One read already and one not yet get another text; one not
            // yet read gets the shared text of the others.
            setDicStr(journal().buchDic(journal().count() - 40), QStringLiteral("Name"), QStringLiteral("Briefmarken"));
            setDicStr(journal().buchDic(journal().count() - 2), QStringLiteral("Name"), QStringLiteral("Kaution"));
            setDicStr(journal().buchDic(journal().count() - 1), QStringLiteral("Name"), miete);
        }
    }
    EXPECT_TRUE(ahead.searchTextsRead());
    EXPECT_GT(shares, 2);
    for (const char *search : {"porto", "miete", "lager", "briefmarken", "kaution", "brief", "bar"})
        EXPECT_EQ(rowsOf(ahead, QString::fromUtf8(search)), freshRows(QString::fromUtf8(search))) << search;
    EXPECT_EQ(freshRows(QStringLiteral("kaution")).size(), 1);
}

// A search typed before the texts read ahead are through, after a few
// parts of them (none, some, all booking texts but not the number texts),
// with bookings changed between the parts read and the search: the rows
// are those of a whole search, in the same order; also those of the
// search typed on, and those once the rest is read.
TEST_F(JournalFilterTest, ASearchWhileTheTextsAreReadShowsTheRowsOfAWholeSearch)
{
    const QString porto = QStringLiteral("Porto Briefe");
    for (int k = 0; k < 30; ++k) {
        const qint64 added = addBuchung(day(2026, 1, 1 + k % 28), 100 + 7 * k, kBank, kBuero, 0, 100 + k);
        setDicStr(journal().buchDic(added), QStringLiteral("Name"),
                  k % 3 == 0 ? porto : QStringLiteral("Lieferung %1").arg(k));
    }
    const qint64 first = journal().count() - 30; // the first of the added bookings
    const struct {
        const char *what;
        int parts; // of four bookings each, read ahead before the change
        std::function<void()> change;
        const char *search;
    } cases[] = {
        {"nothing changed, nothing read", 0, [] {}, "porto"},
        {"nothing changed, some read", 2, [] {}, "lieferung 1"},
        {"a text read changed", 3, [&] { name(0, "Porto Paket"); }, "porto"},
        {"a text not yet read changed", 2,
         [&] { setDicStr(journal().buchDic(first + 25), QStringLiteral("Name"), QStringLiteral("Porto Eilbrief")); },
         "eilbrief"},
        {"a text not yet read given a read one's block", 2,
         [&] { setDicStr(journal().buchDic(first + 29), QStringLiteral("Name"), porto); }, "porto briefe"},
        {"a text removed", 5, [&] { journal().buchDic(first + 3).remove(QStringLiteral("Name")); }, "porto"},
        {"a booking added", 4,
         [&] {
             setDicStr(journal().buchDic(addBuchung(day(2026, 8, 1), 777, kBank, kBuero, 0, 300)), QStringLiteral("Name"),
                       QStringLiteral("Porto Nachtrag"));
         },
         "porto"},
        {"a booking deleted", 6, [&] { journal().deleteBuchung(first + 6, true); }, "porto"},
        {"the journal sorted", 3,
         [&] {
             journal().setSortDescending(BuchTable::Buchungen, true);
             journal().sortBuchungen(BuchTable::Buchungen, kBuchSortBrutto);
         },
         "lieferung"},
        {"an amount changed, the booking texts all read", 12,
         [&] { journal().buch(first + 12).setWert_brutto(77700); }, "777"},
        {"a number and a text word", 9, [&] { name(2, "Porto 59,50"); }, "porto 5"},
    };
    for (const auto &c : cases) {
        BuchungListFilter ahead(BuchTable::Buchungen);
        ahead.rowsIntoRecords = false;
        ahead.readsPerCall = 4;
        rowsOf(ahead, QString());
        for (int part = 0; part < c.parts; ++part)
            ahead.readSearchTextsAhead();
        c.change();
        EXPECT_FALSE(ahead.searchTextsRead()) << c.what;
        const QString search = QString::fromUtf8(c.search);
        EXPECT_EQ(rowsOf(ahead, search), freshRows(search)) << c.what;
        EXPECT_EQ(rowsOf(ahead, search + u'e'), freshRows(search + u'e')) << c.what << ", typed on";
        for (int part = 0; part < 100 && !ahead.searchTextsRead(); ++part)
            ahead.readSearchTextsAhead();
        EXPECT_EQ(rowsOf(ahead, search), freshRows(search)) << c.what << ", all read";
        EXPECT_FALSE(freshRows(search).empty()) << c.what;
    }
}

// A pass over every record, with no marks noted, notes the marked ones it
// finds: the window's next save of its marks clears those alone. A mark
// written after makes them unknown again.
TEST_F(JournalFilterTest, APassOverEveryRecordNotesTheMarksItFinds)
{
    journal().buch(b[2]).setMark(true);
    journal().buch(b[4]).setMark(true);
    BuchungListFilter window(BuchTable::Buchungen);
    window.rowsIntoRecords = false;
    shown(window, kBuchFilterPeriod);
    ASSERT_NE(window.knownMarks(), nullptr);
    std::vector<qint32> marked{qint32(b[2]), qint32(b[4])};
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(*window.knownMarks(), marked);
    // The rows found marked by the noted marks are those a pass reading
    // every mark finds.
    for (const char *search : {"", "bar", "r"}) {
        BuchungListFilter reading(BuchTable::Buchungen);
        reading.rowsIntoRecords = false;
        EXPECT_EQ(shown(window, kBuchFilterPeriod, QString::fromUtf8(search)),
                  shown(reading, kBuchFilterPeriod, QString::fromUtf8(search)));
        const auto asVector = [](const QList<qsizetype> &rows) { return std::vector<qsizetype>(rows.begin(), rows.end()); };
        EXPECT_EQ(asVector(window.markedRows()), asVector(reading.markedRows())) << search;
    }
    EXPECT_FALSE(window.markedRows().isEmpty()); // the marked booking among the rows of "r"
    journal().buch(b[0]).setMark(true);
    EXPECT_EQ(window.knownMarks(), nullptr);
}

TEST_F(JournalFilterTest, RulesListFilters)
{
    copyBuchungenToRegeln({b[0], b[2], b[3]});
    ASSERT_EQ(journal().count(BuchTable::Regeln), 3);
    const qint64 hidden = [&] {
        for (qint64 i = 0; i < 3; ++i)
            if (journal().buch(i, BuchTable::Regeln).gegenLinkNew() == kVersteckt)
                return i;
        return qint64(-1);
    }();
    for (qint64 i = 0; i < 3; ++i)
        journal().buchDic(i, BuchTable::Regeln).remove(QStringLiteral("Changed"));
    journal().deleteBuchung(hidden == 0 ? 1 : 0, true, BuchTable::Regeln);
    BuchungListFilter f(BuchTable::Regeln);
    const auto count = [&](qint64 tag) {
        f.tag = tag;
        f.setSearch(QString());
        return f.calcDisp();
    };
    EXPECT_EQ(count(kRegelFilterAll), 1);     // one deleted, one with the hidden account
    EXPECT_EQ(count(kRegelFilterChanged), 0); // the deletion's change mark stays with the deleted rule
    EXPECT_EQ(count(kRegelFilterDeleted), 1);
    // A rule made from a booking books on its day and month until 2080.
    const BuchStruct &r = journal().buch(2 - (hidden == 2 ? 1 : 0), BuchTable::Regeln);
    EXPECT_EQ(yearOfDayNumber(r.date()), 2080);
}

TEST_F(JournalFilterTest, TransferShowsTheBalanceOfTheFollowedAccount)
{
    // Undelete the transfer bank -> cash box of 200,00.
    journal().buch(b[4]).setDeleted(false);
    journal().buchDic(b[4]).remove(QStringLiteral("Deleted"));
    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    const auto saldoOf = [](Amount gross) {
        for (qint64 i = 0; i < journal().count(); ++i)
            if (journal().buch(i).wert_brutto() == gross)
                return journal().buch(i).saldo();
        return Amount(-1);
    };
    konten().saldoKontoLink = 0;
    recalcKonten(false);
    ASSERT_TRUE(journal().balanceValid);
    // Bank: 1000,00 - 20,00 (Dec) + 119,00 - 30,00 - 200,00 = 869,00 after the transfer.
    EXPECT_EQ(saldoOf(20000), 86900);
    konten().saldoKontoLink = kKasse;
    recalcKonten(false);
    // Cash box: -59,50 (expense) + 200,00 = 140,50.
    EXPECT_EQ(saldoOf(20000), 14050);
    EXPECT_EQ(saldoOf(5000), 19050); // its own booking after the transfer: + 50,00 income

    // A booking of older data from the cash box to itself leaves the
    // balance as it was, on its own row too: 140,50 + 50,00 on 1 June.
    addBuchung(day(2026, 7, 1), 2373, kKasse, kKasse, 0, 7);
    journal().sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    for (const qint32 followed : {qint32(0), qint32(kKasse)}) {
        konten().saldoKontoLink = followed;
        recalcKonten(false);
        EXPECT_EQ(saldoOf(2373), 19050) << followed;
    }
}

// Setting an account on marked bookings leaves those alone whose other
// account it is: a booking from an account to itself moves nothing.
TEST_F(JournalFilterTest, SettingAnAccountNeverBooksAnAccountAgainstItself)
{
    // b[0] bank -> revenue, b[2] cash box -> office, b[4] bank -> cash box.
    journal().buch(b[4]).setDeleted(false);
    EXPECT_EQ(setKontoOfBuchungen(BuchTable::Buchungen, {b[0], b[2], b[4]}, kKasse, true), 1);
    EXPECT_EQ(journal().buch(b[0]).geldLinkNew(), kKasse);
    EXPECT_EQ(journal().buch(b[2]).geldLinkNew(), kKasse);
    EXPECT_EQ(journal().buch(b[4]).geldLinkNew(), kBank) << "the transfer into the cash box kept its accounts";
    EXPECT_EQ(setKontoOfBuchungen(BuchTable::Buchungen, {b[0], b[2]}, kKasse, false), 2);
    EXPECT_EQ(journal().buch(b[0]).gegenLinkNew(), kErloese);
}

TEST_F(JournalFilterTest, TheMarkedRowsFollowASearchTypedOn)
{
    BuchungListFilter typed(BuchTable::Buchungen);
    // The marked bookings (by fixture number) among the rows shown.
    const auto marked = [&](BuchungListFilter &f, const QString &search) {
        const QList<int> rows = shown(f, kBuchFilterPeriod, search);
        QList<int> out;
        for (const qsizetype r : f.markedRows())
            out << rows.at(r);
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto fresh = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        return marked(f, search);
    };
    journal().buch(b[2]).setMark(true);
    journal().buch(b[5]).setMark(true);
    // Typed on with nothing in between (another filter's pass would make
    // the next one walk every record).
    for (const QString &search : {QString(), QStringLiteral("r"), QStringLiteral("ar")})
        EXPECT_EQ(marked(typed, search), (QList<int>{2, 5})) << qPrintable(search);
    // Marks changed between two keys, as the list saves its selection.
    journal().buch(b[0]).setMark(true);
    journal().buch(b[5]).setMark(false);
    EXPECT_EQ(marked(typed, QStringLiteral("ar")), (QList<int>{0, 2}));
    EXPECT_EQ(marked(typed, QStringLiteral("ar")), (QList<int>{0, 2}));
    EXPECT_EQ(fresh(QStringLiteral("ar")), (QList<int>{0, 2}));
    EXPECT_EQ(fresh(QStringLiteral("r")), (QList<int>{0, 2}));
}

// A window keeps its rows apart from the records and tells the filter
// which marks it wrote: over random keys typed on and back, searches typed
// again, random marks written by the window or by others, and bookings
// changed between two keys (a text, to one another booking has too, an
// amount, a booking added or deleted), its rows and marked rows stay those
// of a fresh pass, also where they are written into the room of rows no
// step holds any more or made while reading ahead, and no record's display
// field is touched.
TEST_F(JournalFilterTest, RowsKeptApartShowWhatAFreshPassShows)
{
    BuchungListFilter window(BuchTable::Buchungen);
    window.rowsIntoRecords = false;
    window.spareRowsFrom = 1; // every step's room is kept for later keys
    const auto freshMarked = [&](const QString &search) {
        BuchungListFilter f(BuchTable::Buchungen);
        f.rowsIntoRecords = false; // nor does it disturb what the window kept
        const QList<int> rows = shown(f, kBuchFilterPeriod, search);
        QList<int> out;
        for (const qsizetype r : f.markedRows())
            out << rows.at(r);
        return std::make_pair(rows, out);
    };
    const QStringList words{QStringLiteral("b"),  QStringLiteral("ü"), QStringLiteral("r"), QStringLiteral("5"),
                            QStringLiteral("9"),  QStringLiteral(","), QStringLiteral("m"), QStringLiteral("a"),
                            QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("e")};
    std::mt19937 random(4711);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Longer and shorter than a word of eight bytes, one the start of another.
    const char *const texts[] = {"Miete Februar", "Verkauf bar", "Bürobedarf März", "Miete 59,50", "Porto", "Miete"};
    std::vector<qint64> added;
    QStringList earlier;
    QString search;
    for (int step = 0; step < 600; ++step) {
        // A key typed on, typed back, an earlier search typed again, or
        // the search cleared.
        const int key = pick(12);
        if (key < 6)
            search += words.at(pick(int(words.size())));
        else if (key < 9 && !search.isEmpty())
            search.chop(1);
        else if (key < 11 && !earlier.isEmpty())
            search = earlier.at(pick(int(earlier.size())));
        else
            search.clear();
        earlier << search;
        // Bookings changed between two keys (an amount with its remark, as
        // the editor saves both).
        const int change = pick(16);
        const qint64 any = b[pick(6)];
        if (change == 0) {
            setDicStr(journal().buchDic(any), QStringLiteral("Name"), QString::fromUtf8(texts[pick(6)]));
        } else if (change == 1) {
            journal().buch(any).setWert_brutto(Amount(pick(3) == 0 ? 5950 : 100 * pick(700)));
            setDicStr(journal().buchDic(any), QStringLiteral("Remark"), QString::number(step));
        } else if (change == 2) {
            added.push_back(
                addBuchung(day(2026, 1 + pick(12), 1), Amount(100 * pick(700)), kBank, kBuero, 0, qint32(pick(100))));
            setDicStr(journal().buchDic(added.back()), QStringLiteral("Name"), QString::fromUtf8(texts[pick(6)]));
        } else if (change == 3 && !added.empty()) {
            journal().deleteBuchung(added.back(), pick(2) == 0);
            added.pop_back();
        }
        // Marks written between two keys: by the window as it saves its
        // selection (clearing what it noted), or by someone else.
        const int marks = pick(6);
        if (marks == 0) {
            if (const std::vector<qint32> *known = window.knownMarks())
                for (const qint32 i : *known)
                    journal().buch(i).setMark(false);
            else
                for (qint64 i = 0; i < journal().count(); ++i)
                    journal().buch(i).setMark(false);
            std::vector<qint32> marked;
            for (const qint32 i : window.rows())
                if (pick(2) == 0) {
                    journal().buch(i).setMark(true);
                    marked.push_back(i);
                }
            window.noteMarks(marked);
            ASSERT_NE(window.knownMarks(), nullptr);
        } else if (marks == 1) {
            journal().buch(b[pick(6)]).setMark(pick(2) == 0);
        }
        // The texts read ahead between two keys, spare room made for rows.
        if (step % 4 == 0)
            window.readSearchTextsAhead();
        // The display fields as another list left them.
        for (qint64 r = 0; r < 6; ++r)
            journal().buch(r).setDisp(qint32(100 + r));
        const QList<int> rows = shown(window, kBuchFilterPeriod, search);
        QList<int> marked;
        for (const qsizetype r : window.markedRows())
            marked << rows.at(r);
        const auto fresh = freshMarked(search);
        ASSERT_EQ(rows, fresh.first) << "step " << step << " \"" << qPrintable(search) << "\"";
        ASSERT_EQ(marked, fresh.second) << "step " << step << " \"" << qPrintable(search) << "\"";
        for (qint64 r = 0; r < 6; ++r)
            journal().buch(r).setDisp(qint32(100 + r));
        shown(window, kBuchFilterPeriod, search);
        for (qint64 r = 0; r < 6; ++r)
            ASSERT_EQ(journal().buch(r).disp(), qint32(100 + r)) << "step " << step;
    }
}
