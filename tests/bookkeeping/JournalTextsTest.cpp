// The booking texts in one block answer a search word as the list's word
// test does text by text: random texts (umlauts, capitals, sharp s, units
// beyond a byte; many the same), random words, and texts changed, removed or added
// between two searches, few (read again one by one) or many (all read
// again, also in parts with a text changed between two).

#include "bookkeeping/JournalTexts.h"
#include "core/record/Accessors.h"
#include "core/record/Value.h"
#include "framework/ListSearch.h"

#include <gtest/gtest.h>

#include <random>

using namespace orv;

namespace {

const QString kName = QStringLiteral("Name");

class JournalTextsTest : public ::testing::Test {
protected:
    QString randomText(int maxUnits)
    {
        static const QString units = QStringLiteral("abcAB üÜäßẞ12,-Łł€ ");
        QString text;
        for (int k = int(random() % unsigned(maxUnits + 1)); k > 0; --k)
            text += units.at(qsizetype(random() % unsigned(units.size())));
        return text;
    }
    // A random text, or one that many bookings have (kept once).
    QString bookingText()
    {
        static const QString common[] = {QStringLiteral("Miete"), QStringLiteral("Büromaterial"),
                                         QStringLiteral("Łódź 12,-"), QString()};
        return random() % 3 == 0 ? common[random() % 4] : randomText(10);
    }
    Dict booking()
    {
        const Dict d = Dict::make();
        if (random() % 8 != 0) // some without a text
            setDicStr(d, kName, bookingText());
        return d;
    }
    // What the list's word test answers, place by place.
    std::vector<char> plain(const Array &data, const QStringList &words) const
    {
        std::vector<char> holds;
        for (const Value &v : data.items()) {
            const QString name = dicString(v.toDict(), kName);
            bool all = true;
            for (const QString &w : words)
                all = all && (w.isEmpty() || containsSearchWord(w, name));
            holds.push_back(char(all));
        }
        return holds;
    }

    std::mt19937 random{66};
};

} // namespace

TEST_F(JournalTextsTest, AnswersAsTheWordTestDoes)
{
    Array data = Array::make();
    for (int i = 0; i < 300; ++i)
        data.append(Value(booking()));
    JournalTexts texts;
    std::vector<char> byText;
    for (int round = 0; round < 200; ++round) {
        const int change = int(random() % 10);
        if (change < 4) { // a few texts changed: read again one by one
            for (int k = int(random() % 4); k >= 0; --k)
                setDicStr(data.at(qsizetype(random() % unsigned(data.count()))).toDict(), kName, bookingText());
        } else if (change == 4) { // a text removed
            data.at(qsizetype(random() % unsigned(data.count()))).toDict().remove(kName);
        } else if (change == 5) { // a booking added
            data.append(Value(booking()));
        } else if (change == 6) { // many texts changed: all read again
            for (int k = 0; k < 5000; ++k)
                setDicStr(data.at(qsizetype(k % data.count())).toDict(), kName, bookingText());
        }
        QStringList words;
        for (int k = int(random() % 3); k >= 0; --k)
            words << randomText(3).remove(u' ');
        // Now and then read in parts where all are read, a text changed
        // between two of them.
        for (int part = 0; round % 2 == 0 && part < 1000 && !texts.update(data, 40); ++part)
            if (part == 1)
                setDicStr(data.at(qsizetype(random() % unsigned(data.count()))).toDict(), kName, bookingText());
        texts.update(data);
        texts.markHolding(words, &byText);
        std::vector<char> holds;
        for (const quint32 t : texts.textOf())
            holds.push_back(byText.at(t));
        ASSERT_EQ(holds, plain(data, words)) << "round " << round << " " << qPrintable(words.join(u'|'));
    }
}

// Texts of every length around the longest one read by its folded bytes
// alone, with a unit beyond a byte at the start or the end of some, far
// more different ones than the slots that find them again while reading
// hold, most in blocks of their own and some sharing one (a long text, a
// short one, a short one beyond bytes): read whole or in parts, each
// search finds what the word test finds.
TEST_F(JournalTextsTest, TextsOfEveryLengthAndMoreThanTheSlotsHold)
{
    static const QString units = QStringLiteral("aBüẞc0123456789 ");
    const QString shared = QStringLiteral("Ein Text, den viele Buchungen in einem Block teilen");
    const QString sharedShort = QStringLiteral("Büro Miete");
    const QString sharedWide = QStringLiteral("Łódź Messe");
    Array data = Array::make();
    for (int i = 0; i < 12000; ++i) {
        const qsizetype size = 1 + i % 70;
        QString text;
        for (qsizetype k = 0; k < size; ++k)
            text += units.at((i / 70 + k * 7 + i) % units.size());
        if (i % 97 == 0)
            text[size - 1] = QChar(u'Ł');
        if (i % 89 == 0)
            text[0] = QChar(u'€');
        const Dict d = Dict::make();
        setDicStr(d, kName, i % 10 == 0 ? shared : i % 10 == 5 ? sharedShort : i % 10 == 7 ? sharedWide : text);
        data.append(Value(d));
    }
    const QStringList searches[] = {{QStringLiteral("b")},           {QStringLiteral("ü")},
                                    {QStringLiteral("ß"), QStringLiteral("ẞc")},
                                    {QStringLiteral("c0123")},       {QStringLiteral("89 a")},
                                    {QStringLiteral("ł")},           {QStringLiteral("€a")},
                                    {QStringLiteral("block teilen")}, {QStringLiteral("9 abüßc0123456789 ab")},
                                    {QStringLiteral("büro")},        {QStringLiteral("ódź")},
                                    {QStringLiteral("e")}};
    for (const size_t part : {size_t(0), size_t(500)}) {
        JournalTexts texts;
        for (int k = 0; part > 0 && k < 1000 && !texts.update(data, part); ++k) {
        }
        texts.update(data);
        for (const QStringList &words : searches) {
            std::vector<char> byText;
            texts.markHolding(words, &byText);
            std::vector<char> holds;
            for (const quint32 t : texts.textOf())
                holds.push_back(byText.at(t));
            EXPECT_EQ(holds, plain(data, words)) << "parts of " << part << ": " << qPrintable(words.join(u'|'));
        }
    }
}
