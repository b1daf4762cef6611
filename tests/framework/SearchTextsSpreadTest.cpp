// The search texts read ahead a part at a time, as the program's timer
// ticks read them: whatever changes between two parts, the texts answer as
// the word test does once read, and a search in between reads the rest.
#include "core/record/Accessors.h"
#include "core/record/Containers.h"
#include "core/record/Value.h"
#include "framework/ListSearch.h"
#include "framework/SearchTextCache.h"
#include "tests/framework/CacheSearch.h"

#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

namespace {

Dict spreadRecord(const QString &text)
{
    const Dict d = Dict::make();
    const Array a = Array::make();
    a.append(Value(text));
    setDicObject(d, u"Texts"_s, Value(a));
    return d;
}

SearchTexts spreadTexts()
{
    return {0, TextFolding::PerUnit,
            [](const Dict &record, SearchTextSink &sink) {
                for (const Value &v : dicObject(record, u"Texts"_s).toArray().items())
                    sink.add(v.toString());
            },
            std::nullopt};
}

// The places of the records holding every word of `search`, by the word test.
std::vector<qsizetype> spreadExpected(const Array &data, const QString &search)
{
    std::vector<qsizetype> expected;
    for (qsizetype i = 0; i < data.count(); ++i) {
        const bool hit = compareAllWords(searchWords(search), [&](const QString &w) {
            for (const Value &t : dicObject(data.at(i).toDict(), u"Texts"_s).toArray().items())
                if (w.isEmpty() || containsSearchWord(w, t.toString()))
                    return true;
            return false;
        });
        if (hit)
            expected.push_back(i);
    }
    return expected;
}

std::vector<qsizetype> spreadFound(SearchTextCache &cache, const Array &data, const QString &search)
{
    return test::cacheSearch(cache, data, spreadTexts(), search);
}

// One part of a spread read: stops at the first question.
bool spreadPart(SearchTextCache &cache, const Array &data)
{
    return cache.readAheadSome(data, spreadTexts(), [] { return true; });
}

} // namespace

// Between two parts of a spread read a record already read or not yet read
// is changed, one is added in front or behind, taken out, moved or flagged
// deleted: once the read is through, the texts are up to date and every
// search answers as the word test.
TEST(SearchTextsSpread, ChangesBetweenThePartsAreSeen)
{
    struct Case {
        const char *name;
        std::function<void(const Array &)> change;
    };
    const auto setText = [](const Array &data, qsizetype i, const QString &text) {
        dicObject(data.at(i).toDict(), u"Texts"_s).toArray().replace(0, Value(text));
    };
    const Case cases[] = {
        {"a record read before", [&](const Array &d) { setText(d, 3, u"Quittengelee"_s); }},
        {"a record not read yet", [&](const Array &d) { setText(d, 280, u"Quittengelee"_s); }},
        {"a record added in front", [](const Array &d) { d.insert(0, Value(spreadRecord(u"Quittengelee"_s))); }},
        {"a record added behind", [](const Array &d) { d.append(Value(spreadRecord(u"Quittengelee"_s))); }},
        {"a record taken out", [](const Array &d) { d.removeAt(1); }},
        {"a record moved to the front",
         [](const Array &d) {
             const Value moved = d.at(250);
             d.removeAt(250);
             d.insert(0, moved);
         }},
        {"a record flagged deleted", [](const Array &d) { setDicBool(d.at(5).toDict(), u"Deleted"_s, true); }},
        {"the text of a record taken out", [&](const Array &d) {
             setText(d, 2, u"Quittengelee"_s);
             d.removeAt(2);
         }}};
    for (const Case &c : cases) {
        const Array data = Array::make();
        for (int i = 0; i < 300; ++i)
            data.append(Value(spreadRecord(u"Satz %1 Apfelmus"_s.arg(i))));
        SearchTextCache cache;
        ASSERT_FALSE(spreadPart(cache, data)) << c.name << ": 300 records in one part";
        EXPECT_FALSE(cache.textsRead()) << c.name;
        c.change(data);
        int parts = 1;
        while (!spreadPart(cache, data) && parts < 100)
            ++parts;
        EXPECT_GT(parts, 2) << c.name;
        EXPECT_TRUE(cache.textsRead()) << c.name;
        for (const QString &search : {u"quitten"_s, u"satz 1"_s, u"apfel"_s, u"satz 250"_s, u"satz 3 apfel"_s})
            EXPECT_EQ(spreadFound(cache, data, search), spreadExpected(data, search)) << c.name << ": " << search.toStdString();
        qint64 live = 0;
        for (const Value &v : data.items())
            live += !dicBool(v.toDict(), u"Deleted"_s);
        EXPECT_EQ(cache.liveCount(), live) << c.name;
    }
}

// Parts of spread reads, random changes and searches interleaved, the same
// texts read ahead anew now and then: every search answers as the word test.
TEST(SearchTextsSpread, AnswersAfterRandomChangesBetweenThePartsAsTheWordTest)
{
    std::mt19937 random(66);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QStringList words = {u"Meier"_s, u"Müller"_s, u"Straße"_s, u"Köln"_s, u"Kopierpapier"_s, u"Mai 12"_s};
    const auto randomText = [&] { return words.at(pick(words.size())) + u' ' + words.at(pick(words.size())); };
    const Array data = Array::make();
    for (int k = 0; k < 400; ++k)
        data.append(Value(spreadRecord(randomText())));
    const QStringList searches = {u"mei"_s, u"müller köln"_s, u"straße"_s, u"mai 12"_s, u"papier m"_s};
    SearchTextCache cache;
    for (int step = 0; step < 400; ++step) {
        switch (pick(8)) {
        case 0:
        case 1:
        case 2: spreadPart(cache, data); break;
        case 3:
            dicObject(data.at(pick(data.count())).toDict(), u"Texts"_s).toArray().replace(0, Value(randomText()));
            break;
        case 4: data.insert(pick(data.count() + 1), Value(spreadRecord(randomText()))); break;
        case 5:
            if (data.count() > 1)
                data.removeAt(pick(data.count()));
            break;
        case 6: {
            const QString search = searches.at(pick(searches.size()));
            ASSERT_EQ(spreadFound(cache, data, search), spreadExpected(data, search))
                << "step " << step << " search " << search.toStdString();
            break;
        }
        case 7: // another kind of texts and back: the read starts over
            cache.begin(Array::make(), spreadTexts(), {});
            cache.end();
            break;
        }
    }
}
