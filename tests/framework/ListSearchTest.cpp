#include "framework/ListSearch.h"
#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SearchedKeys.h"
#include "core/text/TextHelpers.h"
#include "framework/ColumnSettings.h"
#include "framework/ListFunctions.h"
#include "framework/SearchTextCache.h"
#include "tests/framework/CacheSearch.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

namespace {

IndexSet links(std::initializer_list<quint64> l)
{
    const IndexSet s = IndexSet::make();
    for (quint64 i : l)
        s.add(i);
    return s;
}

Dict member(std::initializer_list<quint64> groups)
{
    const Dict d = Dict::make();
    setDicObject(d, QStringLiteral("GroupIdxSet"), Value(links(groups)));
    return d;
}

Array groups(std::initializer_list<qint64> l)
{
    const Array a = Array::make();
    for (qint64 link : l) {
        const Dict g = Dict::make();
        setDicLong(g, QStringLiteral("Link"), link);
        a.append(g);
    }
    return a;
}

bool nameSearch(const QString &search, const QString &name)
{
    return compareAllWords(searchWords(search),
                           [&name](const QString &w) { return w.isEmpty() || containsSearchWord(w, name); });
}

} // namespace

TEST(ListSearch, WordsMatchInAnyOrderAndCase)
{
    const QString name = QStringLiteral("Müller Gartenbau GmbH");
    EXPECT_TRUE(nameSearch(QString(), name));
    EXPECT_TRUE(nameSearch(QStringLiteral("garten müller"), name));
    EXPECT_TRUE(nameSearch(QStringLiteral("GMBH  mül"), name)); // two blanks: the empty word passes
    EXPECT_FALSE(nameSearch(QStringLiteral("müller bau2"), name));
    EXPECT_FALSE(containsSearchWord(QStringLiteral("a"), QString()));
    struct Case {
        const char *part, *text;
        bool found;
    };
    for (const Case &c :
         {Case{"ÄRGER", "Ärger-Mühle", true}, Case{"mÜhle", "Ärger-Mühle", true}, Case{"mühlen", "Ärger-Mühle", false},
          Case{"", "abc", true}, Case{"x", "", false}, Case{"r-m", "Ärger-Mühle", true}, Case{"ÉCOLE", "école", true}})
        EXPECT_EQ(containsSearchWord(QString::fromUtf8(c.part), QString::fromUtf8(c.text)), c.found) << c.part;
}

TEST(ListSearch, GroupFilterModes)
{
    const Dict base = Dict::make();
    setDicObject(base, QStringLiteral("GroupPosIdxSet"), Value(links({0, 1, 2})));
    setDicObject(base, QStringLiteral("GroupNegIdxSet"), Value(links({3})));
    const GroupFilter mode0(base, groups({1, 2, 3}), nullptr);
    struct Case {
        std::initializer_list<quint64> memberOf;
        bool shown;
    };
    for (const Case &c : {Case{{1, 2, 3}, false}, Case{{1, 2}, true}, Case{{1}, false}, Case{{}, false}})
        EXPECT_EQ(mode0.passes(member(c.memberOf)), c.shown);

    setDicLong(base, QStringLiteral("GroupFiltMode"), 1);
    const GroupFilter mode1(base, groups({1, 2, 3}), nullptr);
    EXPECT_TRUE(mode1.passes(member({2})));
    EXPECT_FALSE(mode1.passes(member({3})));

    base.remove(QStringLiteral("GroupPosIdxSet"));
    EXPECT_FALSE(GroupFilter(base, groups({1, 2, 3}), nullptr).passes(member({1, 2})));

    setDicLong(base, QStringLiteral("GroupFiltMode"), 2);
    EXPECT_FALSE(GroupFilter(base, groups({1}), nullptr).passes(member({1})));

    const Dict empty = Dict::make();
    EXPECT_TRUE(GroupFilter(empty, groups({}), nullptr).passes(member({})));
}

TEST(ListSearch, ConditionGroupAsksTheListNotTheMemberships)
{
    const Dict base = Dict::make();
    setDicObject(base, QStringLiteral("GroupPosIdxSet"), Value(links({4})));
    const Array gs = groups({4});
    setDicStr(gs.at(0).toDict(), QStringLiteral("GroupCondition"), QStringLiteral("Ort = Berlin"));
    int asked = 0;
    const GroupFilter filter(base, gs, [&asked](const Dict &) {
        return [&asked](const Dict &r) {
            ++asked;
            return dicString(r, QStringLiteral("Ort")) == QStringLiteral("Berlin");
        };
    });
    const Dict inBerlin = member({});
    setDicStr(inBerlin, QStringLiteral("Ort"), QStringLiteral("Berlin"));
    EXPECT_TRUE(filter.passes(inBerlin));
    EXPECT_FALSE(filter.passes(member({4}))); // membership alone does not count
    EXPECT_EQ(asked, 2);
}

TEST(ListFunctions, NextLinkAndExhaustedCounter)
{
    prefs = Dict::make();
    const Array a = groups({0x3000005, 2});
    EXPECT_EQ(calcNextListLink(a, QStringLiteral("Test")), 6);
    EXPECT_EQ(calcNextListLink(Array::make(), QStringLiteral("Test")), 1);
    setDicLong(a.at(1).toDict(), QStringLiteral("Link"), 0xFF0001);
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Listbox-Zähler am Anschlag"), QStringLiteral("OK"));
    EXPECT_EQ(calcNextListLink(a, QStringLiteral("Test")), 0xFF0002);
    qsizetype idx = 9;
    EXPECT_TRUE(dic4Link(a, 0x3000005, &idx));
    EXPECT_EQ(idx, 0);
    EXPECT_FALSE(dic4Link(a, 77, &idx));
    EXPECT_EQ(idx, -1);
}

TEST(ColumnSettings, MergeWithTheWindowsColumns)
{
    prefs = Dict::make();
    const QList<ColumnDef> layout = {{QStringLiteral("Name"), QStringLiteral("Name"), true},
                                     {QStringLiteral("Ort"), QStringLiteral("Ort"), false}};
    const Array settings = fillColumnArray(QStringLiteral("Liste"), layout);
    ASSERT_EQ(settings.count(), 2);
    EXPECT_TRUE(settings.same(dicArray(prefs, QStringLiteral("ListeColumnArray"))));
    EXPECT_EQ(dicLong(columnEntry(settings, QStringLiteral("Name")), QStringLiteral("Activ")), 1);
    EXPECT_EQ(dicLong(columnEntry(settings, QStringLiteral("Ort")), QStringLiteral("Activ")), 0);
    EXPECT_TRUE(dicBool(columnEntry(settings, QStringLiteral("Ort")), QStringLiteral("NoDelete")));

    // A renamed title stays; a column that left the window is flagged, a new one appended.
    setDicStr(columnEntry(settings, QStringLiteral("Name")), QStringLiteral("Name"), QStringLiteral("Firma"));
    const Array again =
        fillColumnArray(QStringLiteral("Liste"), {{QStringLiteral("Name"), QStringLiteral("Name"), true},
                                                  {QStringLiteral("PLZ"), QStringLiteral("PLZ"), true}});
    EXPECT_TRUE(again.same(settings));
    ASSERT_EQ(again.count(), 3);
    EXPECT_EQ(dicString(columnEntry(again, QStringLiteral("Name")), QStringLiteral("Name")), QStringLiteral("Firma"));
    EXPECT_TRUE(dicBool(columnEntry(again, QStringLiteral("Ort")), QStringLiteral("Deleted")));
    EXPECT_FALSE(dicHas(columnEntry(again, QStringLiteral("Name")), QStringLiteral("Deleted")));
    EXPECT_EQ(dicString(again.at(2).toDict(), QStringLiteral("Ident")), QStringLiteral("PLZ"));

    const Dict hidden = columnEntry(again, QStringLiteral("PLZ"));
    EXPECT_TRUE(columnShown(hidden));
    setDicBool(hidden, QStringLiteral("Hide"), true);
    EXPECT_FALSE(columnShown(hidden));
}

namespace {

Dict texts(std::initializer_list<const char *> l)
{
    const Dict d = Dict::make();
    const Array a = Array::make();
    for (const char *t : l)
        a.append(Value(QString::fromUtf8(t)));
    setDicObject(d, QStringLiteral("Texts"), Value(a));
    return d;
}

SearchTexts textsOfRecords(TextFolding folding, qint64 kind = 0,
                           std::optional<QStringList> containerKeys = std::nullopt)
{
    return {kind, folding,
            [](const Dict &record, SearchTextSink &sink) {
                for (const Value &v : dicObject(record, QStringLiteral("Texts")).toArray().items())
                    sink.add(v.toString());
            },
            std::move(containerKeys)};
}

} // namespace

// The cache answers as the word tests do: per UTF-16 unit as
// containsSearchWord, per code point as QString's case-insensitive search
// (which folds letters beyond the first plane too); never across two texts.
TEST(SearchTextCache, AnswersAsTheWordTests)
{
    const Array data = Array::make();
    // ASCII is folded eight or four units at a time, a text's last units
    // overlapping, up to the first unit beyond it; a record whose later
    // text leaves Latin-1 (or holds a letter whose folded form is in it,
    // the Kelvin sign) has its earlier texts moved along.
    const QList<Dict> records = {
        texts({"Ärger-Mühle", "Straße 5"}), texts({"ΣΟΦΊΑ", "𐐀𐐁 Verlag"}),
        texts({"Lindenweg", "Meier", "[AZ@] MEIER-SCHULZE KG"}),
        texts({"Großhandel KNAPP & Söhne GmbH, Abteilung EINKAUF", "\u212Aelvin-Ring 7", "ΩMEGA Büro"}),
        texts({"\u212AELVIN", "Renée", "Bahnhofstraße"})};
    for (const Dict &r : records)
        data.append(Value(r));
    const char *words[] = {"ärger",       "MÜHLE",       "STRASSE",     "straße 5",   "σοφία",       "𐐨𐐩",
                           "weg",         "wegmeier",    "mühlestraße", "verlag",     "5",           "x",
                           "einkauf",     "söhne gmbh,", "kelvin",      "ωmega büro", "grosshandel", "meier-schulze",
                           "[az@] meier", "RENÉE",       "hofstraße"};
    for (const TextFolding folding : {TextFolding::PerUnit, TextFolding::PerCodePoint}) {
        SearchTextCache cache;
        for (const char *w : words) {
            const QString word = QString::fromUtf8(w);
            cache.begin(data, textsOfRecords(folding), searchWords(word));
            for (const Dict &r : records) {
                bool expected = true;
                for (const QString &part : searchWords(word)) {
                    bool inOne = part.isEmpty();
                    for (const Value &t : dicObject(r, QStringLiteral("Texts")).toArray().items())
                        inOne = inOne || (folding == TextFolding::PerUnit ? containsSearchWord(part, t.toString())
                                                                          : containsText(part, t.toString()));
                    expected = expected && inOne;
                }
                EXPECT_EQ(cache.matches(r), expected) << w << " " << int(folding);
            }
            cache.end();
        }
    }
}

// A cached text never outlives a change: of the record, of a text nested
// in it, of the store, or of what the list searches.
TEST(SearchTextCache, ForgetsTextsOnEveryChange)
{
    const Dict record = texts({"Holzschraube"});
    const Array data = Array::make();
    data.append(Value(record));
    SearchTextCache cache;
    const auto found = [&](const char *word, qint64 kind = 0, const Array &in = Array()) {
        cache.begin(in ? in : data, textsOfRecords(TextFolding::PerUnit, kind), searchWords(QString::fromUtf8(word)));
        const bool hit = cache.matches(record);
        cache.end();
        cache.settle();
        return hit;
    };
    EXPECT_TRUE(found("schraube"));
    dicObject(record, QStringLiteral("Texts")).toArray().replace(0, Value(QStringLiteral("Dübel")));
    EXPECT_FALSE(found("schraube"));
    EXPECT_TRUE(found("dübel"));

    // Changed behind the cache's back while uncounted: only another store,
    // or another kind of texts, make it read the record again.
    {
        const UncountedMutations uncounted;
        dicObject(record, QStringLiteral("Texts")).toArray().replace(0, Value(QStringLiteral("Winkel")));
    }
    EXPECT_TRUE(found("dübel"));
    EXPECT_TRUE(found("winkel", 1));
    EXPECT_FALSE(found("dübel", 1, Array::make()));
}

// A caller that narrows by itself asks the records a shorter search found
// for the new words only, while their texts stand; once a record's texts
// were read again, every word is asked again.
TEST(SearchTextCache, NarrowedSearchAsksForTheNewWordsWhileTheTextsStand)
{
    const Dict screw = texts({"Holzschraube verzinkt"}), plug = texts({"Dübel verzinkt"});
    const Array data = Array::make();
    data.append(Value(screw));
    data.append(Value(plug));
    const SearchTexts words = textsOfRecords(TextFolding::PerUnit);
    SearchTextCache cache;
    ASSERT_EQ(test::cacheSearch(cache, data, words, QStringLiteral("holz")), std::vector<qsizetype>{0});
    const quint64 version = cache.textsVersion();
    const auto narrowed = [&](const char *search) {
        cache.begin(data, words, searchWords(QString::fromUtf8(search)));
        cache.narrowFrom(searchWords(QStringLiteral("holz")), version);
        std::vector<bool> holds;
        for (qsizetype at = 0; at < 3; ++at)
            holds.push_back(cache.holdsWordsAt(at));
        cache.end();
        cache.settle();
        return holds;
    };
    EXPECT_EQ(narrowed("holz verz"), (std::vector<bool>{true, true, false}))
        << "the shorter search's words are taken as held; no record outside the store";
    EXPECT_EQ(narrowed("holzs"), (std::vector<bool>{true, false, false}));
    dicObject(screw, QStringLiteral("Texts")).toArray().replace(0, Value(QStringLiteral("Holzdübel verzinkt")));
    EXPECT_EQ(narrowed("holz verz"), (std::vector<bool>{true, false, false})) << "read again: every word asked";
    EXPECT_EQ(narrowed("holzs"), (std::vector<bool>{false, false, false}));
}

// Texts read ahead of the first search answer as those read by it, and a
// change between makes them unread until read ahead again or searched.
TEST(SearchTextCache, TextsReadAheadAnswerAsTextsReadByTheSearch)
{
    const Array data = Array::make();
    for (const char *t : {"Holzschraube", "Dübel 6 mm", "Schraubendreher"})
        data.append(Value(texts({t})));
    const auto search = [&data](SearchTextCache &cache, const char *word) {
        cache.begin(data, textsOfRecords(TextFolding::PerUnit), searchWords(QString::fromUtf8(word)));
        const std::vector<qsizetype> found = cache.matchingPositions();
        cache.end();
        return found;
    };
    SearchTextCache ahead, plain;
    EXPECT_FALSE(ahead.textsRead());
    ahead.readAhead(data, textsOfRecords(TextFolding::PerUnit));
    EXPECT_TRUE(ahead.textsRead());
    EXPECT_GT(ahead.pooledUnits(), 0u);
    EXPECT_EQ(search(ahead, "schraube"), search(plain, "schraube"));

    dicObject(data.at(1).toDict(), QStringLiteral("Texts")).toArray().replace(0, Value(QStringLiteral("Schraubzwinge")));
    EXPECT_FALSE(ahead.textsRead());
    ahead.readAhead(data, textsOfRecords(TextFolding::PerUnit));
    EXPECT_TRUE(ahead.textsRead());
    EXPECT_EQ(search(ahead, "schraub"), (std::vector<qsizetype>{0, 1, 2}));
    EXPECT_EQ(search(ahead, "dübel"), std::vector<qsizetype>());
}

// A text given as its UTF-8 bytes is kept as the same text given as UTF-16:
// ASCII of every length (folded eight and four bytes at a time, the last
// ones overlapping), the letters of Latin-1, letters of more bytes whose
// folded form is in Latin-1 (Kelvin and Ångström signs, Ÿ), letters beyond
// it (a record's earlier texts then move along), surrogate pairs, and bytes
// that are no well-formed UTF-8 (read as the text they make).
TEST(SearchTextSink, TextsInUtf8AreKeptAsTheSameTextsInUtf16)
{
    const QList<QByteArrayList> records = {
        {"A", "Ab", "aBc", "ABCD", "Meier", "SCHULZ", "Schmidt", "Lindenweg", "[AZ@] MEIER-SCHULZE KG 12345",
         "kontakt12345@EXAMPLE.de", "Müller", "MÜLLER & Söhne GmbH", "STRAßE", "Köln", "ÄÖÜ äöü ß ÿ ×÷"},
        {"Meier", "MEIER", "meier", "Meier "},
        {"Grüße", "\u212Aelvin \u212Bngström \u0178", "€ 5 – Nürnberg", "Ærø"},
        {"Straße", "ΣΟΦΊΑ Verlag", "Köln"},
        {"Köln", "𐐀𐐁 Verlag", "München"},
        {"Ĳssel İstanbul", "Ǆ"},
        {"\xC3", "ab\xC0\x80" "cd", "x\xED\xA0\x80y", "\xE2\x82", "Köln\xFF", "\xF0\x90\x90\x80"}};
    for (const TextFolding folding : {TextFolding::PerUnit, TextFolding::PerCodePoint}) {
        FoldedUnits<char> bytes8, bytes16;
        FoldedUnits<char16_t> wide8, wide16;
        for (const QByteArrayList &record : records) {
            SearchTextSink fromUtf8(folding, bytes8, wide8), fromUtf16(folding, bytes16, wide16);
            for (const QByteArray &utf8 : record) {
                fromUtf8.addUtf8(utf8.constData(), size_t(utf8.size()));
                fromUtf16.add(QString::fromUtf8(utf8));
            }
            ASSERT_EQ(fromUtf8.wide(), fromUtf16.wide()) << record.join(' ').constData();
            ASSERT_EQ(fromUtf8.size(), fromUtf16.size()) << record.join(' ').constData();
            EXPECT_EQ(fromUtf8.offset(), fromUtf16.offset());
            if (fromUtf8.wide())
                EXPECT_EQ(std::u16string_view(wide8.data() + fromUtf8.offset(), fromUtf8.size()),
                          std::u16string_view(wide16.data() + fromUtf16.offset(), fromUtf16.size()))
                    << record.join(' ').constData();
            else
                EXPECT_EQ(std::string_view(bytes8.data() + fromUtf8.offset(), fromUtf8.size()),
                          std::string_view(bytes16.data() + fromUtf16.offset(), fromUtf16.size()))
                    << record.join(' ').constData();
        }
        EXPECT_EQ(bytes8.size(), bytes16.size());
        EXPECT_EQ(wide8.size(), wide16.size());
    }
}

// A text that folds as the one just before it in the same record is kept
// once, in bytes and in UTF-16 (also once the record's texts moved there);
// any other text is kept, and the record answers as its texts do.
TEST(SearchTextCache, KeepsARepeatedTextOnce)
{
    const struct {
        std::initializer_list<const char *> texts;
        size_t units; // kept, each text with its blank
        const char *search;
    } cases[] = {
        {{"Meier", "MEIER"}, 6, "eier"},
        {{"Meier", "Müller", "Meier"}, 19, "müller meier"},
        {{"Meier", "Meie"}, 11, "meie"},
        {{"Straße 5", "Straße 5", "Straße 5 "}, 19, "5"},
        {{"", ""}, 1, ""},
        {{"Łódź", "ŁÓDŹ"}, 5, "łódź"},
        {{"Meier", "Łódź", "łódź", "Meier"}, 17, "ódź meier"},
        {{"meier", "Meier", "Łódź"}, 11, "r ł"},
    };
    for (const auto &c : cases) {
        const Array data = Array::make();
        data.append(Value(texts(c.texts)));
        SearchTextCache cache;
        cache.readAhead(data, textsOfRecords(TextFolding::PerUnit));
        EXPECT_EQ(cache.pooledUnits(), c.units) << *c.texts.begin();
        cache.begin(data, textsOfRecords(TextFolding::PerUnit), searchWords(QString::fromUtf8(c.search)));
        EXPECT_EQ(cache.matchingPositions(), std::vector<qsizetype>{0}) << c.search;
        cache.end();
    }
}

// A record whose texts get shorter, or that drops a container, is counted
// right: the cache gives back the texts and containers no record uses any
// more instead of keeping every one it ever read.
TEST(SearchTextCache, GivesBackWhatNoRecordUses)
{
    const Dict record = Dict::make();
    const Array data = Array::make();
    data.append(Value(record));
    SearchTextCache cache;
    const SearchTexts searched = textsOfRecords(TextFolding::PerUnit);
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0) {
            const Array a = Array::make();
            a.append(Value(QString(3000 - i, QLatin1Char('a'))));
            setDicObject(record, QStringLiteral("Texts"), Value(a));
        } else {
            record.remove(QStringLiteral("Texts"));
        }
        cache.begin(data, searched, searchWords(QStringLiteral("x")));
        EXPECT_EQ(cache.matchingRecords().count(), 0);
        cache.end();
        cache.settle();
        ASSERT_LE(cache.pooledUnits(), size_t(2 * 3000 + 4096 + 3000)) << i;
        ASSERT_LE(cache.watchedContainers(), size_t(2 * 2 + 1024 + 2)) << i;
    }
}

// A word is found wherever it stands in a long text, also across the blocks
// the search steps by, and a text that differs in any one unit is no match.
TEST(SearchTextCache, FindsAWordAtEveryPlace)
{
    for (const size_t m : {size_t(1), size_t(2), size_t(3), size_t(8), size_t(9), size_t(17)}) {
        std::u16string word;
        for (size_t k = 0; k < m; ++k)
            word += char16_t(u'a' + k % 26);
        const FoldedWord w(word);
        for (size_t n = m; n < m + 30; ++n)
            for (size_t at = 0; at + m <= n; ++at) {
                std::u16string text(n, u'x');
                text.replace(at, m, word);
                EXPECT_TRUE(w.in(text)) << m << " " << n << " " << at;
                for (size_t k = 0; k < m; ++k) {
                    std::u16string other = text;
                    other[at + k] = char16_t(0x100 + other[at + k]); // the same low byte
                    EXPECT_EQ(w.in(other), other.find(word) != std::u16string::npos) << m << " " << at << " " << k;
                }
            }
        EXPECT_FALSE(w.in(word.substr(1)));
    }
    EXPECT_TRUE(FoldedWord(std::u16string()).in(u""));
}

// The records holding the words come in the store's order with the count of
// the live ones; a longer search looks only at the records found before,
// yet a record changed or added in between is found.
TEST(SearchTextCache, FindsTheRecordsOfTheStore)
{
    const Array data = Array::make();
    const QList<Dict> records = {texts({"Meier", "Köln"}), texts({"Müller", "Köln"}), texts({"Meier", "Bonn"}),
                                 texts({"Meiering"})};
    for (const Dict &r : records)
        data.append(Value(r));
    setDicBool(records.at(3), QStringLiteral("Deleted"), true);
    SearchTextCache cache;
    const auto found = [&](const char *search) {
        cache.begin(data, textsOfRecords(TextFolding::PerUnit), searchWords(QString::fromUtf8(search)));
        const Array out = cache.matchingRecords();
        cache.end();
        cache.settle();
        QList<qsizetype> at;
        for (const Value &v : out.items())
            at << data.indexOfIdentical(v);
        return at;
    };
    EXPECT_EQ(found("MEI"), QList<qsizetype>({0, 2, 3}));
    EXPECT_EQ(cache.liveCount(), 3);
    EXPECT_EQ(found("meier"), QList<qsizetype>({0, 2, 3}));
    EXPECT_EQ(found("meier köln"), QList<qsizetype>({0}));
    EXPECT_EQ(found("köln"), QList<qsizetype>({0, 1}));
    // Changed between two keys: the narrowing must not hide it.
    EXPECT_EQ(found("köln m"), QList<qsizetype>({0, 1}));
    dicObject(records.at(2), QStringLiteral("Texts")).toArray().replace(1, Value(QStringLiteral("Köln-Deutz")));
    EXPECT_EQ(found("köln me"), QList<qsizetype>({0, 2}));
    data.append(Value(texts({"Mertens", "Köln"})));
    EXPECT_EQ(found("köln mer"), QList<qsizetype>({4}));
    EXPECT_EQ(cache.liveCount(), 4);
    // Only blanks: every record, as the word tests pass empty words.
    EXPECT_EQ(found("  "), QList<qsizetype>({0, 1, 2, 3, 4}));
}

// After a change only the records that changed are read again: a text
// changed uncounted stays as it was read, even when its record moves, while
// records changed inside, given new containers, moved, removed or added are
// seen as they are now.
TEST(SearchTextCache, ReadsAgainOnlyWhatChanged)
{
    const Array data = Array::make();
    QList<Dict> records;
    for (const char *name : {"Anna", "Bernd", "Clara", "Dora"}) {
        records << texts({name});
        data.append(Value(records.last()));
    }
    SearchTextCache cache;
    const auto found = [&](const char *search) {
        cache.begin(data, textsOfRecords(TextFolding::PerUnit), searchWords(QString::fromUtf8(search)));
        const Array out = cache.matchingRecords();
        cache.end();
        QStringList names;
        for (const Value &v : out.items())
            names << dicObject(v.toDict(), QStringLiteral("Texts")).toArray().at(0).toString();
        return names.join(u',');
    };
    const auto textsOf = [](const Dict &r) { return dicObject(r, QStringLiteral("Texts")).toArray(); };
    EXPECT_EQ(found("a"), QStringLiteral("Anna,Clara,Dora"));
    {
        const UncountedMutations uncounted;
        textsOf(records.at(0)).replace(0, Value(QStringLiteral("Otto")));
    }
    textsOf(records.at(1)).replace(0, Value(QStringLiteral("Berta")));
    EXPECT_EQ(found("a"), QStringLiteral("Otto,Berta,Clara,Dora")); // Otto: still read as Anna

    const Array fresh = Array::make();
    fresh.append(Value(QStringLiteral("Claus")));
    setDicObject(records.at(2), QStringLiteral("Texts"), Value(fresh));
    EXPECT_EQ(found("claus"), QStringLiteral("Claus"));

    data.removeAt(0);
    data.append(Value(records.at(0))); // moved: still read as Anna
    data.removeAt(0);                  // Berta gone
    data.insert(0, Value(texts({"Emil"})));
    EXPECT_EQ(found("a"), QStringLiteral("Claus,Dora,Otto"));
    EXPECT_EQ(found("e"), QStringLiteral("Emil"));
    EXPECT_EQ(cache.liveCount(), 4);

    // Changed during a pass: read again at the next one.
    cache.begin(data, textsOfRecords(TextFolding::PerUnit), searchWords(QStringLiteral("dora")));
    EXPECT_EQ(cache.matchingRecords().count(), 1);
    textsOf(records.at(3)).replace(0, Value(QStringLiteral("Doris")));
    cache.end();
    cache.settle();
    EXPECT_EQ(found("dora"), QString());
    EXPECT_EQ(found("doris"), QStringLiteral("Doris"));

    // A change before a pass that did not search is not taken for the
    // window's own by a settle.
    textsOf(records.at(3)).replace(0, Value(QStringLiteral("Dorit")));
    cache.begin(data, textsOfRecords(TextFolding::PerUnit), {});
    cache.end();
    cache.settle();
    EXPECT_EQ(found("dorit"), QStringLiteral("Dorit"));
}

namespace {

// Every text anywhere in the record, however deep.
void allTexts(const Value &v, SearchTextSink &text)
{
    if (v.kind() == Value::Kind::Dict)
        for (const Value &inner : v.toDict().entries())
            allTexts(inner, text);
    else if (v.kind() == Value::Kind::Array)
        for (const Value &inner : v.toArray().items())
            allTexts(inner, text);
    else if (v.kind() == Value::Kind::String)
        text.add(v.toString());
}

// An article with its suppliers' order numbers, one dictionary each.
Dict article(const char *name, std::initializer_list<const char *> orderNumbers)
{
    const Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
    const Array suppliers = Array::make();
    for (const char *nr : orderNumbers) {
        const Dict s = Dict::make();
        setDicStr(s, QStringLiteral("BestellNr"), QString::fromUtf8(nr));
        suppliers.append(Value(s));
    }
    setDicObject(d, QStringLiteral("Lief"), Value(suppliers));
    return d;
}

Dict supplier(const Dict &article, qsizetype i)
{
    return dicObject(article, QStringLiteral("Lief")).toArray().at(i).toDict();
}

} // namespace

// Between two searches only what the change journal names is read again,
// yet every change is seen: inside a nested container, a container put in,
// a record nested too deep to follow, more changes than the journal keeps,
// records removed, moved and added, and a change between two keys of a
// narrowing search, also a record added behind the others. A change not
// counted, such as of a window's displayed rows, leaves the texts as they are.
TEST(SearchTextCache, FollowsTheChangeJournal)
{
    const Array data = Array::make();
    QList<Dict> articles = {article("Schraube", {"10-1"}), article("Dübel", {"20-1", "20-2"}), article("Winkel", {})};
    // Nested deeper than the cache follows containers: read every time.
    Dict deep = Dict::make();
    articles << deep;
    for (int i = 0; i < 20; ++i) {
        const Dict inner = Dict::make();
        setDicObject(deep, QStringLiteral("In"), Value(inner));
        deep = inner;
    }
    setDicStr(deep, QStringLiteral("Name"), QStringLiteral("Tief"));
    for (const Dict &a : articles)
        data.append(Value(a));
    const SearchTexts all{0, TextFolding::PerUnit,
                          [](const Dict &record, SearchTextSink &text) { allTexts(record, text); }};
    SearchTextCache cache;
    int reads = 0;
    const SearchTexts counting{0, TextFolding::PerUnit, [&reads, &all](const Dict &record, SearchTextSink &text) {
                                   ++reads;
                                   all.forEachText(record, text);
                               }};
    const auto found = [&](const char *search) {
        cache.begin(data, counting, searchWords(QString::fromUtf8(search)));
        const Array out = cache.matchingRecords();
        cache.end();
        cache.settle();
        QStringList names;
        for (const Value &v : out.items())
            names << (dicHas(v.toDict(), QStringLiteral("Name")) ? dicString(v.toDict(), QStringLiteral("Name"))
                                                                 : QStringLiteral("(tief)"));
        return names.join(u',').toStdString();
    };
    const Array displayed = Array::make(); // a window's rows: changed uncounted
    const Dict scratch = Dict::make();     // a container of no record
    const std::function<void()> noChange = [] {};
    const struct {
        const char *what;
        std::function<void()> change;
        const char *search;
        const char *expected;
    } steps[] = {
        {"start", noChange, "-1", "Schraube,Dübel"},
        {"nested", [&] { setDicStr(supplier(articles[1], 1), QStringLiteral("BestellNr"), u"4711"_s); }, "47", "Dübel"},
        {"put in",
         [&] {
             const Dict s = Dict::make();
             setDicStr(s, QStringLiteral("BestellNr"), u"4712"_s);
             dicObject(articles[2], QStringLiteral("Lief")).toArray().append(Value(s));
         },
         "47", "Dübel,Winkel"},
        {"between two keys", [&] { setDicStr(supplier(articles[0], 0), QStringLiteral("BestellNr"), u"4711"_s); },
         "471", "Schraube,Dübel,Winkel"},
        {"narrowed", noChange, "4711", "Schraube,Dübel"},
        {"too deep", [&] { setDicStr(deep, QStringLiteral("Name"), u"Tief 4711"_s); }, "4711", "Schraube,Dübel,(tief)"},
        {"uncounted",
         [&] {
             const UncountedMutations uncounted;
             displayed.append(Value(articles[0]));
             setDicStr(supplier(articles[0], 0), QStringLiteral("BestellNr"), u"0815"_s);
         },
         "4711", "Schraube,Dübel,(tief)"},
        {"more than kept",
         [&] {
             for (quint64 i = 0; i <= changeJournalSize(); ++i)
                 setDicLong(scratch, QStringLiteral("N"), qint64(i));
             setDicStr(supplier(articles[1], 1), QStringLiteral("BestellNr"), u"20-2"_s);
         },
         "4711", "Schraube,(tief)"},
        {"removed and added",
         [&] {
             data.removeAt(0);
             data.append(Value(article("Mutter", {"4711-M"})));
         },
         "4711", "(tief),Mutter"},
        {"deleted", [&] { setDicBool(articles[3], reckey::kDeleted, true); }, "4711", "(tief),Mutter"},
        {"added behind, between two keys", [&] { data.append(Value(article("Zange", {"47110"}))); }, "47110", "Zange"},
        {"moved, put in the middle, changed",
         [&] {
             const Value mutter = data.at(3);
             data.removeAt(3);
             data.insert(1, mutter);
             data.insert(2, Value(article("Feile", {"4711-F"})));
             setDicStr(supplier(articles[1], 1), QStringLiteral("BestellNr"), u"4711"_s);
         },
         "4711", "Dübel,Mutter,Feile,(tief),Zange"},
    };
    for (const auto &step : steps) {
        step.change();
        EXPECT_EQ(found(step.search), step.expected) << step.what;
    }
    EXPECT_EQ(cache.liveCount(), 5);

    // One change reads one record again, and the one read every time.
    reads = 0;
    setDicStr(articles[2], QStringLiteral("Name"), u"Winkel 4711"_s);
    EXPECT_EQ(found("4711"), "Dübel,Mutter,Feile,Winkel 4711,(tief),Zange");
    EXPECT_EQ(reads, 2);
}

// Texts read from suppliers' arrays the open left undecoded build none of
// them, and are read again where such an array is built and an item of it
// changed after: an item changed in place tells the journal only of
// itself, which the cache did not watch. So also where more arrays were
// built, or more changes made, than the journals keep.
TEST(SearchTextCache, FollowsArraysBuiltAfterTheirTextsWereRead)
{
    const Array written = Array::make();
    for (const auto &[name, number] : {std::pair{"Schraube", "10-1"}, {"Dübel", "20-1"}, {"Winkel", "30-1"}})
        written.append(Value(article(name, {number, "99"})));
    // Many more records, so that building all of theirs overruns the journal of built arrays.
    for (quint64 i = 0; i <= changeJournalSize(); ++i)
        written.append(Value(article("Füller", {"0"})));
    Dict root = Dict::make();
    setDicObject(root, QStringLiteral("Artikel"), Value(written));
    const std::optional<Value> read =
        decodeArchiveLeavingUndecoded(encodeArchive(Value(root)), {QStringLiteral("Lief")});
    ASSERT_TRUE(read);
    const Array data = dicObject(read->toDict(), QStringLiteral("Artikel")).toArray();
    const auto articleAt = [&data](qsizetype i) { return data.at(i).toDict(); };
    const auto lief = [&](qsizetype i) { return dicObject(articleAt(i), QStringLiteral("Lief")).toArray(); };
    int reads = 0;
    const SearchTexts texts{0, TextFolding::PerUnit,
                            [&reads](const Dict &record, SearchTextSink &sink) {
                                ++reads;
                                sink.add(dicString(record, QStringLiteral("Name")));
                                static const SearchedKeys number({QStringLiteral("BestellNr")});
                                dicObject(record, QStringLiteral("Lief"))
                                    .toArray()
                                    .anyItemValues(number, [&sink](const Value *const *found) {
                                        if (found[0])
                                            sink.add(found[0]->stringView());
                                        return false;
                                    });
                            },
                            QStringList{QStringLiteral("Lief")}};
    SearchTextCache cache;
    const auto found = [&](const char *search) { return test::cacheSearch(cache, data, texts, QString::fromUtf8(search)); };
    const auto inPlace = [&](qsizetype i, const char *number) {
        setDicStr(supplier(articleAt(i), 0), QStringLiteral("BestellNr"), QString::fromUtf8(number));
    };
    EXPECT_EQ(found("-1"), (std::vector<qsizetype>{0, 1, 2}));
    for (qsizetype i = 0; i < data.count(); ++i)
        ASSERT_NE(lief(i).undecoded(), nullptr) << i;
    EXPECT_EQ(reads, data.count());

    // Built and changed in place at once: only that record is read again.
    reads = 0;
    lief(0).items();
    inPlace(0, "4711");
    EXPECT_EQ(found("4711"), (std::vector<qsizetype>{0}));
    EXPECT_EQ(reads, 1);
    // Built alone: no text changed, none is read again; the build is
    // remembered past a search until an item of it changes.
    lief(1).items();
    EXPECT_EQ(found("-1"), (std::vector<qsizetype>{1, 2}));
    EXPECT_EQ(reads, 1);
    inPlace(1, "4712");
    EXPECT_EQ(found("471"), (std::vector<qsizetype>{0, 1}));
    EXPECT_EQ(reads, 2);

    const qsizetype last = data.count() - 1;
    const struct {
        const char *what;
        std::function<void()> change;
        const char *search;
        std::vector<qsizetype> expected;
    } steps[] = {
        {"more arrays built than the journal keeps",
         [&] {
             for (qsizetype i = 2; i < last; ++i)
                 lief(i).items();
             inPlace(2, "4711");
         },
         "4711", {0, 2}},
        {"built and changed under more changes than the journal keeps",
         [&] {
             lief(last).items();
             const Dict scratch = Dict::make();
             for (quint64 i = 0; i <= changeJournalSize(); ++i)
                 setDicLong(scratch, QStringLiteral("N"), qint64(i));
             inPlace(last, "4711");
         },
         "4711", {0, 2, last}},
    };
    for (const auto &step : steps) {
        step.change();
        EXPECT_EQ(found(step.search), step.expected) << step.what;
    }
}

// The cache follows random edits of texts in Latin-1 and beyond (kept in
// bytes or in UTF-16, a text repeated), nested containers put in and taken out, records
// added, removed and moved, and searches typed on, typed back, repeated and
// changed: every answer is the one the word test gives record by record.
// So too where the list names the key of the searched array, and the
// records hold an array under another key that changes as well.
TEST(SearchTextCache, AnswersAfterRandomEditsAsTheWordTests)
{
    struct Case {
        TextFolding folding;
        std::optional<QStringList> containerKeys;
    };
    const Case cases[] = {{TextFolding::PerUnit, std::nullopt},
                          {TextFolding::PerCodePoint, std::nullopt},
                          {TextFolding::PerUnit, QStringList{u"Texts"_s}},
                          {TextFolding::PerCodePoint, QStringList{u"Texts"_s}}};
    for (const Case &c : cases) {
        const TextFolding folding = c.folding;
        std::mt19937 random(51);
        const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
        const QStringList words = {u"Meier"_s, u"MÜLLER"_s, u"Straße"_s, u"µm-Schraube"_s, u"ΣΟΦΊΑ"_s,
                                   u"Łódź"_s,  u"köln"_s,   u"ärger"_s,  u"Mai 12"_s,      u"𐐀𐐁"_s};
        const QStringList searches = {u"m"_s, u"mü"_s, u"ße"_s, u"µm"_s, u"σοφ"_s, u"ł"_s, u"er m"_s, u"𐐨𐐩"_s, u"12"_s};
        const auto randomText = [&] { return words.at(pick(words.size())) + u' ' + words.at(pick(words.size())); };
        const auto randomRecord = [&] {
            const Dict d = Dict::make();
            const Array a = Array::make();
            for (qsizetype k = pick(3); k >= 0; --k)
                a.append(Value(randomText()));
            setDicObject(d, QStringLiteral("Texts"), Value(a));
            const Dict price = Dict::make();
            setDicStr(price, QStringLiteral("Text"), randomText());
            setDicObject(d, QStringLiteral("Prices"), Value(Array::make()));
            dicObject(d, QStringLiteral("Prices")).toArray().append(Value(price));
            return d;
        };
        const Array data = Array::make();
        for (int k = 0; k < 40; ++k)
            data.append(Value(randomRecord()));
        SearchTextCache cache;
        const Dict scratch = Dict::make(); // a container of no record
        const SearchTexts searched = textsOfRecords(folding, 0, c.containerKeys);
        QString search = searches.first();
        for (int step = 0; step < 600; ++step) {
            const Dict record = data.at(pick(data.count())).toDict();
            const Array textsOf = dicObject(record, QStringLiteral("Texts")).toArray();
            const Array prices = dicObject(record, QStringLiteral("Prices")).toArray();
            switch (pick(12)) {
            case 0: search += QStringLiteral("aeimrsü ").at(pick(8)); break;
            case 1: search.chop(1); break;
            case 2: search = searches.at(pick(searches.size())); break;
            case 3:
                if (textsOf.count() > 0)
                    textsOf.replace(pick(textsOf.count()), Value(randomText()));
                break;
            case 4: // now and then the text before it again
                textsOf.append(textsOf.count() > 0 && pick(3) == 0 ? textsOf.at(textsOf.count() - 1)
                                                                   : Value(randomText()));
                break;
            case 5: setDicObject(record, QStringLiteral("Texts"), Value(Array::make())); break;
            case 6: data.append(Value(randomRecord())); break;
            case 7:
                if (data.count() > 1)
                    data.removeAt(pick(data.count()));
                break;
            case 8: {
                const qsizetype from = pick(data.count());
                const Value moved = data.at(from);
                data.removeAt(from);
                data.insert(pick(data.count() + 1), moved);
                break;
            }
            case 9: // not searched: changes no answer
                if (prices.count() > 0)
                    setDicStr(prices.at(0).toDict(), QStringLiteral("Text"), randomText());
                break;
            case 10: // now and then more changes than the journal keeps, then an edit
                if (pick(4) == 0)
                    for (quint64 i = 0; i <= changeJournalSize(); ++i)
                        setDicLong(scratch, QStringLiteral("N"), qint64(i));
                if (textsOf.count() > 0)
                    textsOf.replace(pick(textsOf.count()), Value(randomText()));
                break;
            case 11: { // sorted: every record moves, beyond what the journal keeps, and one is edited
                const QList<Value> before = data.items();
                data.clear();
                for (qsizetype i = before.size() - 1; i >= 0; --i)
                    data.append(before.at(i));
                for (quint64 i = 0; i <= changeJournalSize(); ++i)
                    setDicLong(scratch, QStringLiteral("N"), qint64(i));
                if (textsOf.count() > 0)
                    textsOf.replace(pick(textsOf.count()), Value(randomText()));
                break;
            }
            }
            // Twice, the second time with nothing changed in between.
            for (int again = 0; again < 2; ++again) {
                const std::vector<qsizetype> found = test::cacheSearch(cache, data, searched, search);
                std::vector<qsizetype> expected;
                for (qsizetype i = 0; i < data.count(); ++i) {
                    const bool hit = compareAllWords(searchWords(search), [&](const QString &w) {
                        if (w.isEmpty())
                            return true;
                        for (const Value &t : dicObject(data.at(i).toDict(), QStringLiteral("Texts")).toArray().items())
                            if (folding == TextFolding::PerUnit ? containsSearchWord(w, t.toString())
                                                                : containsText(w, t.toString()))
                                return true;
                        return false;
                    });
                    if (hit)
                        expected.push_back(i);
                }
                ASSERT_EQ(found, expected)
                    << "step " << step << " folding " << int(folding) << " keys " << c.containerKeys.has_value()
                    << " search \"" << search.toStdString() << "\"";
            }
        }
    }
}

// A caller that narrows by itself before the texts are all read gets the
// answers of the word tests from the texts of only the records it asks
// about, while records change, the read goes on a part at a time and a
// search reads the rest; a new cache (a list opened again) starts over.
TEST(SearchTextCache, NarrowedAnswersBeforeAllTextsAreReadAsTheWordTests)
{
    std::mt19937 random(83);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QStringList words = {u"Meier"_s, u"Müller"_s, u"Straße"_s, u"Holz"_s, u"Papier"_s, u"Mai 12"_s};
    const QStringList searches = {u"m"_s, u"mü"_s, u"ße"_s, u"pa"_s, u"er m"_s, u"12"_s, u"holz"_s};
    const auto randomText = [&] { return words.at(pick(words.size())) + u' ' + words.at(pick(words.size())); };
    const auto randomRecord = [&] {
        const Dict d = texts({});
        dicObject(d, QStringLiteral("Texts")).toArray().append(Value(randomText()));
        return d;
    };
    const Array data = Array::make();
    for (int k = 0; k < 300; ++k)
        data.append(Value(randomRecord()));
    const Dict scratch = Dict::make(); // a container of no record
    const SearchTexts searched = textsOfRecords(TextFolding::PerUnit);
    const auto holds = [&](qsizetype i, const QString &search) {
        return compareAllWords(searchWords(search), [&](const QString &w) {
            if (w.isEmpty())
                return true;
            for (const Value &t : dicObject(data.at(i).toDict(), QStringLiteral("Texts")).toArray().items())
                if (containsSearchWord(w, t.toString()))
                    return true;
            return false;
        });
    };
    std::optional<SearchTextCache> cache;
    for (int step = 0; step < 1500; ++step) {
        if (step % 60 == 0)
            cache.emplace();
        const Dict record = data.at(pick(data.count())).toDict();
        const Array textsOf = dicObject(record, QStringLiteral("Texts")).toArray();
        switch (pick(10)) {
        case 0:
        case 1:
        case 2: { // asked about some records, in order, as a list's rows
            const QString search = searches.at(pick(searches.size()));
            cache->begin(data, searched, searchWords(search));
            cache->narrowFrom({}, cache->textsVersion());
            for (qsizetype i = pick(7); i < data.count(); i += 1 + pick(7))
                ASSERT_EQ(cache->holdsWordsAt(i), holds(i, search))
                    << "step " << step << " record " << i << " search \"" << search.toStdString() << "\"";
            cache->end();
            break;
        }
        case 3: { // a part of the read of all, as a timer tick
            int asked = 0;
            const qsizetype parts = 1 + pick(3);
            cache->readAheadSome(data, searched, [&] { return ++asked >= parts; });
            break;
        }
        case 4:
            if (textsOf.count() > 0)
                textsOf.replace(0, Value(randomText()));
            break;
        case 5: setDicLong(scratch, QStringLiteral("N"), qint64(step)); break;
        case 6:
            if (pick(3) == 0) {
                for (quint64 i = 0; i <= changeJournalSize(); ++i)
                    setDicLong(scratch, QStringLiteral("N"), qint64(i));
            }
            textsOf.append(Value(randomText()));
            break;
        case 7: data.insert(pick(data.count() + 1), Value(randomRecord())); break;
        case 8:
            if (pick(2) == 0 && data.count() > 1)
                data.removeAt(pick(data.count()));
            else {
                const qsizetype from = pick(data.count());
                const Value moved = data.at(from);
                data.removeAt(from);
                data.insert(pick(data.count() + 1), moved);
            }
            break;
        case 9: { // a search of all, which reads the rest
            const QString search = searches.at(pick(searches.size()));
            std::vector<qsizetype> expected;
            for (qsizetype i = 0; i < data.count(); ++i)
                if (holds(i, search))
                    expected.push_back(i);
            ASSERT_EQ(test::cacheSearch(*cache, data, searched, search), expected) << "step " << step;
            break;
        }
        }
    }
}

// Where the list names the keys its texts are read under, an edit inside
// another container of the record reads nothing again; one inside a named
// container, or of the record itself, reads that record.
TEST(SearchTextCache, WatchesOnlyTheContainersTheTextsAreReadFrom)
{
    const Array data = Array::make();
    const QList<Dict> records = {texts({"Meier"}), texts({"Müller"}), texts({"Schulze"})};
    QList<Dict> prices;
    for (const Dict &r : records) {
        const Dict price = Dict::make();
        setDicStr(price, QStringLiteral("Text"), u"Meier"_s);
        setDicObject(r, QStringLiteral("Prices"), Value(Array::make()));
        dicObject(r, QStringLiteral("Prices")).toArray().append(Value(price));
        prices << price;
        data.append(Value(r));
    }
    // A row of the searched array, with prices of its own inside.
    const Dict row = Dict::make();
    setDicObject(row, QStringLiteral("Prices"), Value(Array::make()));
    dicObject(records[1], QStringLiteral("Texts")).toArray().append(Value(row));
    int reads = 0;
    const SearchTexts plain = textsOfRecords(TextFolding::PerUnit, 0, QStringList{u"Texts"_s});
    const SearchTexts counting{0, TextFolding::PerUnit,
                               [&reads, &plain](const Dict &record, SearchTextSink &text) {
                                   ++reads;
                                   plain.forEachText(record, text);
                               },
                               plain.containerKeys};
    SearchTextCache cache;
    const auto found = [&](const char *search) {
        cache.begin(data, counting, searchWords(QString::fromUtf8(search)));
        const qsizetype n = cache.matchingRecords().count();
        cache.end();
        cache.settle();
        return n;
    };
    const struct {
        const char *what;
        std::function<void()> change;
        const char *search;
        qsizetype found;
        int reads;
    } steps[] = {
        {"first", [] {}, "m", 2, 3},
        {"not searched", [&] { setDicStr(prices[2], QStringLiteral("Text"), u"Müller"_s); }, "m", 2, 0},
        {"searched, nested",
         [&] { dicObject(records[2], QStringLiteral("Texts")).toArray().replace(0, Value(u"Mayer"_s)); }, "m", 3, 1},
        {"the record", [&] { setDicObject(records[0], QStringLiteral("Prices"), Value(Array::make())); }, "m", 3, 1},
        {"inside a row, not searched",
         [&] { dicObject(row, QStringLiteral("Prices")).toArray().append(Value(qint64(1))); }, "m", 3, 0},
        {"a row", [&] { setDicLong(row, QStringLiteral("N"), 1); }, "m", 3, 1},
    };
    for (const auto &step : steps) {
        step.change();
        reads = 0;
        EXPECT_EQ(found(step.search), step.found) << step.what;
        EXPECT_EQ(reads, step.reads) << step.what;
    }
}
