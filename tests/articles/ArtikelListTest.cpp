/*
 * Checks how the article list decides what it shows and in which order: visibility, word search,
 * stock filters, condition values, column sorting, a whole filter pass and scanner codes.
 * Predicates run on loose records from case tables, while sorting and the filter pass use records
 * held by the shared ClArtikel store, so the fixture sets up a fresh firm before each test. A
 * const Dict is a handle: setters can still change its record, and the store sees changes made
 * after storing.
 */
#include "articles/ArtikelFilter.h"
#include "articles/ArtikelListFilter.h"
#include "core/record/PrefAccessors.h"
#include "framework/ListFilterPass.h"
#include "tests/articles/ArticleFixtures.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct ArtikelListTest : ::testing::Test {
    void SetUp() override { test::freshArticleFirm(); }
    ClArtikel &store = *ClArtikel::adr4c();
};

// Gives one supplier row per link, in the order passed. Both setters address row i and only the
// second advances it, so {3, 7} puts link 3 in row 0 and link 7 in row 1.
Dict withSuppliers(std::initializer_list<qint64> links)
{
    const Dict a = Dict::make();
    qsizetype i = 0;
    for (qint64 link : links) {
        setLiefLong(a, i, artkey::kLiefLink, link);
        setLiefString(a, i++, artkey::kLiefName, QStringLiteral("L"));
    }
    return a;
}

QStringList names(const Array &articles)
{
    QStringList out;
    for (const Value &v : articles.items())
        out << dicString(v.toDict(), artkey::kBezeich);
    return out;
}

} // namespace

TEST_F(ArtikelListTest, WhichArticlesShow)
{
    const Dict deleted = test::article({{"Deleted", Value(true)}});
    const Dict inactive = test::article({{"Inaktiv", Value(true)}});
    // Deleted articles stay hidden even when inactive ones are shown. With supplier 7 an article
    // is hidden only when its rows name suppliers and none is 7: {3, 9} is hidden, {3, 7} is not,
    // and a row with link 0 excludes nobody.
    const struct {
        const char *what;
        Dict article;
        qint64 supplier;
        bool showInaktive, shown;
    } cases[] = {
        {"plain", Dict::make(), 0, false, true},
        {"deleted", deleted, 0, true, false},
        {"inactive hidden", inactive, 0, false, false},
        {"inactive shown", inactive, 0, true, true},
        {"no supplier rows", Dict::make(), 7, false, true},
        {"a row without supplier", withSuppliers({0}), 7, false, true},
        {"the supplier's article", withSuppliers({3, 7}), 7, false, true},
        {"other suppliers only", withSuppliers({3, 9}), 7, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(artikelShown(c.article, c.supplier, c.showInaktive), c.shown) << c.what;
}

TEST_F(ArtikelListTest, SearchOfOneWord)
{
    // Hyphens may be left out of the search word but not added to it: 312345 finds 3-12-345, while
    // 3-12-345 does not find 312345.
    const Dict isbn = withSuppliers({0});
    setLiefString(isbn, 0, artkey::kBestellNr, QStringLiteral("3-12-345"));
    const Dict plainNr = withSuppliers({0});
    setLiefString(plainNr, 0, artkey::kBestellNr, QStringLiteral("312345"));
    const Dict full = test::article({{"ArtklBezeich", Value(QStringLiteral("Holzschraube"))},
                                     {"ArtklNr", Value(QStringLiteral("HS-10"))},
                                     {"Autor", Value(QStringLiteral("Goethe"))},
                                     {"ArtklEAN", Value(QStringLiteral("4006381333931"))},
                                     {"Remark", Value(QStringLiteral("Lager Nord"))}});
    setArtklInfotext(full, 0, AttrString{QStringLiteral("verzinkt, Kreuzschlitz"), {}});
    full.insert(QStringLiteral("OrlenzTxt"), Value(AttrString{QStringLiteral("Sonderposten"), {}}));

    // Each word occurs in one field of its article, so a hit or miss tells which fields a mode
    // searches. Quick covers name and article number but not author or order number; onlyBezeich
    // still covers the author but not EAN or info text. Part of a field is enough and case is
    // ignored. An empty word matches even with both flags set.
    const struct {
        const char *word;
        Dict article;
        bool quick, onlyBezeich, found;
    } cases[] = {
        {"312345", isbn, false, false, true},
        {"3-12-345", isbn, false, false, true},
        {"3-12-345", plainNr, false, false, false},
        {"12-3", isbn, false, false, true},
        {"", plainNr, true, true, true},
        {"holz", full, true, true, true},
        {"hs-1", full, true, false, true},
        {"goethe", full, true, false, false},
        {"goethe", full, false, true, true},
        {"333931", full, false, true, false},
        {"333931", full, false, false, true},
        {"nord", full, false, false, true},
        {"kreuz", full, false, false, true},
        {"sonder", full, false, false, true},
        {"kreuz", full, false, true, false},
        {"312345", isbn, true, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(artikelMatchesWord(c.article, QString::fromLatin1(c.word), c.quick, c.onlyBezeich), c.found)
            << c.word << " quick " << c.quick << " only " << c.onlyBezeich;
}

TEST_F(ArtikelListTest, StockFiltersAndConditionValues)
{
    // Below target means that stock plus ordered pieces falls short of a positive target: 400 +
    // 100 reaches 500 and passes, and a target of -1 is not undercut even by a stock of -100.
    // Uncovered means that Bestand + Bestellt - Auftrag is negative: 100 + 0 - 300 is, 100 + 200 -
    // 300 = 0 is not.
    const struct {
        qint64 bestand, bestellt, auftrag, sollMan;
        bool below, uncovered;
    } cases[] = {
        {100, 0, 0, 500, true, false}, {400, 100, 0, 500, false, false}, {0, 0, 0, 0, false, false},
        {100, 0, 300, 0, false, true}, {100, 200, 300, 0, false, false}, {-100, 0, 50, -1, false, true},
    };
    for (const auto &c : cases) {
        const Dict a = test::article({{"Bestand", Value(c.bestand)},
                                      {"Bestellt", Value(c.bestellt)},
                                      {"Auftrag", Value(c.auftrag)},
                                      {"SollMan", Value(c.sollMan)}});
        EXPECT_EQ(artikelBelowTarget(a), c.below) << c.bestand;
        EXPECT_EQ(artikelOrdersUncovered(a), c.uncovered) << c.bestand;
    }

    // Records hold hundredths and the condition value is in whole units, so 12345 becomes 123.45
    // and 250 becomes 2.5.
    const Dict a = test::article({{"Umsatz", Value(qint64(12345))},
                                  {"Bestand", Value(qint64(250))},
                                  {"SollMan", Value(qint64(100))},
                                  {"SollAuto", Value(qint64(900))}});
    double v = 0;
    ASSERT_TRUE(artikelConditionValue(a, 0, &v));
    EXPECT_DOUBLE_EQ(v, 123.45);
    ASSERT_TRUE(artikelConditionValue(a, 3, &v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    ASSERT_TRUE(artikelConditionValue(a, 4, &v));
    EXPECT_DOUBLE_EQ(v, 1.0);
    setPrefLong(QStringLiteral("SollIntervall"), 2); // "Bestand Soll" follows the computed target
    // Same index and record as before, but 900 from SollAuto is now read instead of 100 from
    // SollMan.
    ASSERT_TRUE(artikelConditionValue(a, 4, &v));
    EXPECT_DOUBLE_EQ(v, 9.0);
    // Index 7 is accepted and yields 0 for this record, index 8 is refused. Only the return value
    // tells a real 0 from an unknown field.
    ASSERT_TRUE(artikelConditionValue(a, 7, &v));
    EXPECT_DOUBLE_EQ(v, 0.0);
    EXPECT_FALSE(artikelConditionValue(a, 8, &v));
}

TEST_F(ArtikelListTest, SortingByColumns)
{
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    const struct {
        const char *name;
        qint64 pos, price;
        bool euro, deleted, image, onDisk;
    } rows[] = {
        {"A", 5, 500, true, false, false, false},   {"B", 2, 900, false, false, true, false},
        {"C", 9, 500, true, true, false, false},    {"D", 1, 500, true, false, false, true},
        {"E", 7, 1100, false, false, false, false},
    };
    for (const auto &r : rows) {
        const Dict a =
            test::stored(test::article({{"ArtklBezeich", Value(QString::fromLatin1(r.name))}, {"Pos", Value(r.pos)}}));
        setVkPreis(a, 0, r.price);
        setDicBool(a, artkey::kEuro, r.euro);
        setDicBool(a, artkey::kDeleted, r.deleted);
        if (r.image)
            a.insert(artkey::kImage, Value(QByteArray("png")));
        setDicBool(a, artkey::kPicOnDisk, r.onDisk);
    }
    // Euro prices compare in the second currency: 500 € = 1000, so B (900) < A, C, D < E (1100).
    store.sortData(QStringLiteral("Preis"), false);
    // A, C and D compare equal and keep their order in both directions, so the descending list is
    // not simply the ascending one reversed.
    EXPECT_EQ(names(store.data()), QStringList({"E", "A", "C", "D", "B"}));
    EXPECT_EQ(store.sortKey(), QStringLiteral("Preis"));
    EXPECT_FALSE(store.sortAscending());
    store.sortData(QStringLiteral("Preis"), true);
    EXPECT_EQ(names(store.data()), QStringList({"B", "A", "C", "D", "E"}));

    // Position always ascending, renumbered over the articles not deleted.
    store.sortData(QStringLiteral("Pos"), false);
    // The false has no effect for this key. By Pos the rows are D 1, B 2, A 5, E 7 and C 9; C is
    // deleted and keeps its 9 in the renumbering.
    EXPECT_EQ(names(store.data()), QStringList({"D", "B", "A", "E", "C"}));
    QList<qint64> positions;
    for (const Value &v : store.data().items())
        positions << dicLong(v.toDict(), QStringLiteral("Pos"));
    EXPECT_EQ(positions, QList<qint64>({1, 2, 3, 4, 9}));

    // A picture on disk counts like one in the record.
    store.sortData(QStringLiteral("Image"), true);
    // Ties keep the order left by the Pos sort, D B A E C: first A, E, C without a picture, then
    // D, B with one. This result depends on the sort before it.
    EXPECT_EQ(names(store.data()), QStringList({"A", "E", "C", "D", "B"}));
    store.sortData(QStringLiteral("Name"), false);
    EXPECT_EQ(names(store.data()), QStringList({"E", "D", "C", "B", "A"}));
}

// The list's filter over a pass of its own, no window: the fixed filters,
// a member group, a condition group and the search outside the groups.
TEST_F(ArtikelListTest, FilterTagsWithoutWindow)
{
    const Array groups = store.groupArray();
    // Membership goes by Link, so Brett carries 3 in its GroupIdxSet. The filter tag goes by place
    // in the array: FirstGroup is this entry, FirstGroup + 1 the next.
    groups.append(Value(test::article({{"Link", Value(qint64(3))}, {"Name", Value(QStringLiteral("Holz"))}})));
    // No article lists Link 4; the condition alone decides. Field 3 is the stock in whole pieces,
    // as in artikelConditionValue, so Schraube with 5000 stored counts as 50 and passes 10.0.
    groups.append(Value(test::article({{"Link", Value(qint64(4))},
                                       {"GroupCondition", Value(true)},
                                       {"ConditionField", Value(qint64(3))},
                                       {"ConditionOperator", Value(qint64(3))},
                                       {"ConditionValue", Value(10.0)}})));
    const auto add = [](const char *name, std::initializer_list<std::pair<const char *, Value>> keys) {
        const Dict a = test::stored(test::article(keys));
        setDicStr(a, artkey::kBezeich, QString::fromUtf8(name));
        return a;
    };
    add("Schraube", {{"Bestand", Value(qint64(5000))}, {"SollMan", Value(qint64(8000))}});
    dicIndexSet(add("Brett", {}), QStringLiteral("GroupIdxSet")).add(3);
    add("Feile", {{"Deleted", Value(true)}});
    // Its 20 pieces would satisfy the condition group, so only the inactive flag keeps it out
    // there.
    add("Leim", {{"Inaktiv", Value(true)}, {"Bestand", Value(qint64(2000))}});

    using T = ArtikelListTags;
    // Tag and search must both be met. In the last case Schraube meets the condition but not the
    // word, Brett the word but not the condition, so nothing is left.
    const struct {
        qint64 tag;
        const char *search;
        QStringList shown;
    } cases[] = {
        {T::AllArticles, "", {"Schraube", "Brett"}},
        {T::AllArticles, "br", {"Brett"}},
        {T::BelowTarget, "", {"Schraube"}},
        {T::Deleted, "", {"Feile"}},
        {T::Nothing, "", {}},
        {T::FirstGroup, "", {"Brett"}},
        {T::FirstGroup + 1, "", {"Schraube"}}, // at least 10 pieces; the inactive one stays out
        {T::FirstGroup + 1, "brett", {}},
    };
    for (const auto &c : cases) {
        ListFilterPass pass;
        ListFilterPass::Setup setup;
        setup.data = store.data();
        setup.base = store.baseDic();
        setup.groups = groups;
        setup.filter = c.tag;
        setup.search = QString::fromLatin1(c.search);
        setup.wordTest = [](const Dict &a, const QString &w) { return artikelMatchesWord(a, w, false, false); };
        setup.conditionFor = artikelConditionTest;
        pass.begin(setup);
        ArtikelListSettings settings;
        settings.store = &store;
        settings.noGroupFilter = Dict::make();
        // The order is fixed: begin takes the setup, fillArtikelList runs the articles through the
        // pass, and its result goes to end before the rows are read. The 3 is not the number of
        // rows shown, since Nothing shows none and still gives 3.
        EXPECT_EQ(pass.end(fillArtikelList(pass, settings)), 3) << c.tag;
        EXPECT_EQ(names(pass.rows()), c.shown) << c.tag << " " << c.search;
        EXPECT_TRUE(pass.groups().same(groups)); // the groups are the list's again
    }
}

// The scanner's code test: the EAN contains the code; for book traders an
// active article's order number, also without its hyphens; an empty code
// finds nothing.
TEST_F(ArtikelListTest, ScannerCodes)
{
    const Dict book = withSuppliers({0});
    setLiefString(book, 0, artkey::kBestellNr, QStringLiteral("978-3-16-148410-0"));
    const Dict inactiveBook = withSuppliers({0});
    setLiefString(inactiveBook, 0, artkey::kBestellNr, QStringLiteral("9783161484100"));
    setDicBool(inactiveBook, artkey::kInaktiv, true);
    const Dict ean = test::article({{"ArtklEAN", Value(QStringLiteral("4006381333931x"))}});
    // The isbn flag switches fields instead of adding one: with it the EAN no longer counts,
    // without it the order number does not. The inactive book holds exactly the scanned number and
    // is still not found. A capital X finds the small x of the EAN.
    const struct {
        const char *code;
        Dict article;
        bool isbn, found;
    } cases[] = {
        {"4006381333931", ean, false, true},
        {"4006381333931X", ean, false, true},
        {"400638", ean, false, true},
        {"4006381333932", ean, false, false},
        {"", ean, false, false},
        {"4006381333931", ean, true, false},
        {"9783161484100", book, true, true},
        {"978-3-16", book, true, true},
        {"9783161484100", book, false, false},
        {"9783161484100", inactiveBook, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scannerCodeMatches(c.article, QString::fromLatin1(c.code), c.isbn), c.found)
            << c.code << " isbn " << c.isbn;
}
