/*
 * Checks how calcNextListLink numbers a new list entry: the highest counter in the low 24 bits of
 * the existing links, plus one, with this station's number in the bits above. The station comes
 * from the shared prefs, so each case starts with a fresh dictionary. Given a root record, the
 * function also remembers the highest number handed out per list.
 */
#include "core/record/ListLink.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

Array listOf(std::initializer_list<qint64> links)
{
    const Array a = Array::make();
    for (const qint64 l : links) {
        const Dict d = Dict::make();
        setDicLong(d, QStringLiteral("Link"), l);
        a.append(Value(d));
    }
    return a;
}

} // namespace

TEST(ListLink, CountAboveEveryStationAndThisStationsNumber)
{
    struct Case {
        const char *what;
        std::initializer_list<qint64> links;
        qint64 station;
        qint64 link;
    } cases[] = {
        {"empty list, alone", {}, 0, 1},
        {"counters 3 (station 1) and 7 (station 2), asked at station 1", {0x1000003, 0x2000007}, 1, 0x1000008},
        {"station 255", {5}, 255, 0xFF000006},
    };
    for (const Case &c : cases) {
        prefs = Dict::make();
        setPrefLong(QStringLiteral("ClientServer"), c.station);
        // Counters compare without their station: 3 and 7 give 8, and station 1 on top makes
        // 0x1000008.
        EXPECT_EQ(calcNextListLink(listOf(c.links), QStringLiteral("Gruppen")), c.link) << c.what;
    }
}

TEST(ListLink, HighWaterMarkKeepsARemovedTopLinkFromComingBack)
{
    prefs = Dict::make();
    const Dict root = Dict::make();
    const Array list = listOf({1, 2});
    EXPECT_EQ(calcNextListLink(list, QStringLiteral("Gruppen"), root), 3);
    list.append(Value(listOf({3}).at(0)));
    // The list holds 1 and 2 again, so without the mark in root the next call would hand out 3 a
    // second time.
    list.removeAt(2); // the top entry removed for good
    EXPECT_EQ(calcNextListLink(list, QStringLiteral("Gruppen"), root), 4);
    EXPECT_EQ(calcNextListLink(list, QStringLiteral("Projekte"), root), 3); // each list its own mark
    EXPECT_EQ(dicLong(dicDic(root, QStringLiteral("ListLinkMax")), QStringLiteral("Gruppen")), 4);
}

TEST(ListLink, NearTheLimitWarnsAndAtTheLimitGivesNone)
{
    prefs = Dict::make();
    setPrefLong(QStringLiteral("ClientServer"), 2);
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Listbox-Zähler am Anschlag"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("Listbox-Zähler am Anschlag"), QStringLiteral("OK"));
    EXPECT_EQ(calcNextListLink(listOf({0x2FFFFFE}), QStringLiteral("Einheiten")), 0x2FFFFFF);
    // Counting on from 0xFFFFFF would carry into station 3 (0x3000000), so the result is 0, which
    // means no link.
    EXPECT_EQ(calcNextListLink(listOf({0x2FFFFFF}), QStringLiteral("Einheiten")), 0); // never into the station bits
    EXPECT_EQ(calcNextListLink(listOf({0xFF0000}), QStringLiteral("Einheiten")), 0x2FF0001); // no warning yet
}
