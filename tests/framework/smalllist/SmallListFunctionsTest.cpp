/*
 * Runs free functions over plain Arrays and Dicts: sort keys, member counts and name texts of
 * groups, lookup and cleaning of list entries, conditions and period dates. A record names its
 * groups by a set of Links, while the functions look them up in the group array, where a Link may
 * be missing or its group hidden. That is why tenGroups keeps Links (101 to 110) and positions (0
 * to 9) apart. Cleaning also depends on the global prefs.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/DateText.h"
#include "framework/GroupConditions.h"
#include "framework/GroupFunctions.h"
#include "framework/ListEntries.h"
#include "framework/PeriodDates.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Pads day and month to two digits, so a date compares as text with the tables below.
QString dmy(DayNumber d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(dayOfDayNumber(d), 2, 10, QChar(u'0'))
        .arg(monthOfDayNumber(d), 2, 10, QChar(u'0'))
        .arg(yearOfDayNumber(d));
}

Dict entry(qint64 link, const QString &name = QString())
{
    const Dict d = Dict::make();
    setDicLong(d, QStringLiteral("Link"), link);
    setDicStr(d, QStringLiteral("Name"), name);
    return d;
}

// Ten groups with Links 101 ... 110 at positions 0 ... 9.
Array tenGroups()
{
    const Array groups = Array::make();
    for (qint64 i = 0; i < 10; ++i)
        groups.append(Value(entry(101 + i, QStringLiteral("G%1").arg(i))));
    return groups;
}

IndexSet setOf(std::initializer_list<quint64> links)
{
    const IndexSet s = IndexSet::make();
    for (const quint64 l : links)
        s.add(l);
    return s;
}

} // namespace

TEST(GroupSortWords, FieldsArePositionsOfTheRecordsGroups)
{
    const Array groups = tenGroups();
    struct Case {
        const char *what;
        IndexSet set;
        // Six fields of 10 bits, the first group at bit 50. In these cases the first field holds
        // the position plus one and the others the position itself: Links 102 and 104 are at 1 and
        // 3 and give 2 << 50 | 3 << 40. The plus one keeps a record in the group at position 0
        // apart from one in no group, whose key is 0.
        qint64 key;
    } cases[] = {
        {"no group", setOf({}), 0},
        {"first group only", setOf({101}), 1LL << 50},
        {"positions 0, 3, 5", setOf({101, 104, 106}), 1LL << 50 | 3LL << 40 | 5LL << 30},
        {"a removed group counts in k but fills no field", setOf({102, 104, 999}), 2LL << 50 | 3LL << 40},
        {"only a removed group", setOf({999}), 0},
        {"seven groups: six fields", setOf({101, 102, 103, 104, 105, 106, 107}),
         1LL << 50 | 1LL << 40 | 2LL << 30 | 3LL << 20 | 4LL << 10 | 5LL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(calcGroupSortWords(groups, c.set), c.key) << c.what;
    // With no groups to look in, a Link has no position, so the key is that of a record without
    // groups.
    EXPECT_EQ(calcGroupSortWords(Array::make(), setOf({101})), 0);
}

TEST(GroupFunctions, MemberCountsSkipDeletedRecordsAndMembershipIsBySet)
{
    const Array groups = tenGroups();
    const Array records = Array::make();
    // The third record is deleted, so Link 102 counts two members rather than three and 103 none.
    for (const auto &[links, deleted] :
         {std::pair{setOf({101, 102}), false}, std::pair{setOf({102}), false}, std::pair{setOf({102, 103}), true}}) {
        const Dict r = Dict::make();
        setDicObject(r, QStringLiteral("GroupIdxSet"), Value(links));
        setDicBool(r, QStringLiteral("Deleted"), deleted);
        records.append(Value(r));
    }
    // No record names this group. The count has to be taken away, not just left out of the new
    // counting.
    setDicLong(groups.at(9).toDict(), QStringLiteral("Member"), 7); // stale count
    calcGroupMemberAnz(records, groups, QStringLiteral("GroupIdxSet"), QStringLiteral("Personen"));
    EXPECT_EQ(dicLong(groups.at(0).toDict(), QStringLiteral("Member")), 1);
    EXPECT_EQ(dicLong(groups.at(1).toDict(), QStringLiteral("Member")), 2);
    // No members means no key at all, so readers have to take a missing Member as 0.
    EXPECT_FALSE(groups.at(2).toDict().contains(QStringLiteral("Member")));
    EXPECT_FALSE(groups.at(9).toDict().contains(QStringLiteral("Member")));

    EXPECT_TRUE(isGroupMember(records.at(0).toDict(), 102));
    EXPECT_FALSE(isGroupMember(records.at(1).toDict(), 101));
    EXPECT_TRUE(idxSetsIntersect(setOf({0, 5, 7}), setOf({7})));
    EXPECT_FALSE(idxSetsIntersect(setOf({0, 5}), setOf({0, 6}))); // index 0 never counts
}

TEST(GroupFunctions, NamesTextSkipsHiddenGroupsAndCutsNames)
{
    const Array groups = tenGroups();
    setDicStr(groups.at(0).toDict(), QStringLiteral("Name"), QStringLiteral("Stammkunden"));
    setDicStr(groups.at(1).toDict(), QStringLiteral("Name"), QStringLiteral("Händler"));
    // Hidden by NoSync here and by Deleted in the next line: the set names four groups, the text
    // only two.
    setDicBool(groups.at(2).toDict(), QStringLiteral("NoSync"), true);
    setDicBool(groups.at(3).toDict(), QStringLiteral("Deleted"), true);
    setDicObject(groups.at(1).toDict(), QStringLiteral("Color"), Value(Color::rgba(1, 0, 0)));
    const IndexSet set = setOf({101, 102, 103, 104});

    // The third argument limits the characters of each name. The calls with 0 there work the limit
    // out from the width in the fourth.
    const AttrString full = groupNamesText(groups, set, 100, 0);
    EXPECT_EQ(full.text, QStringLiteral("Stammkunden, Händler"));
    ASSERT_EQ(full.runs.size(), 2);
    EXPECT_EQ(dicObject(full.runs.at(1).attributes, QStringLiteral("Color")).toColor(), Color::rgba(1, 0, 0));
    // A group without a colour of its own gets the normal text colour, so each run carries a
    // colour.
    EXPECT_EQ(dicObject(full.runs.at(0).attributes, QStringLiteral("Color")).toColor(), Color::controlText());

    EXPECT_EQ(groupNamesText(groups, set, 5, 0).text, QStringLiteral("Stamm, Händl"));
    // With a width: 4 groups in the set, 28 / 4 - 2 = 5 characters.
    EXPECT_EQ(groupNamesText(groups, set, 0, 28).text, QStringLiteral("Stamm, Händl"));
    // Nothing left of a name, its separator still counts.
    EXPECT_EQ(groupNamesText(groups, set, 0, 0).text, QStringLiteral(", "));
}

TEST(ListEntries, NameLookupAndCleaningAfterLoad)
{
    const Array list = Array::make();
    for (const auto &[link, name] : {std::pair{1, "Bar"}, std::pair{2, "Karte"}, std::pair{3, "Bar"}})
        list.append(Value(entry(link, QString::fromUtf8(name))));
    qsizetype index = 99;
    // An empty IndexSet sets no limit, and the first of the two entries named Bar is taken. With
    // the set of Link 3 below, only the second one qualifies.
    EXPECT_TRUE(dic4Name(list, QStringLiteral("Bar"), IndexSet(), &index).same(list.at(0).toDict()));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(dic4Name(list, QStringLiteral("Bar"), setOf({3}), &index).same(list.at(2).toDict()));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(dic4Name(list, QStringLiteral("Scheck"), IndexSet(), &index));
    // Here a miss does overwrite the index, with -1.
    EXPECT_EQ(index, -1);

    // Cleaning: alone, flagged entries go; in a network those still
    // waiting to be sent stay.
    prefs = Dict::make();
    setDicBool(list.at(0).toDict(), QStringLiteral("Changed"), true);
    setDicBool(list.at(1).toDict(), QStringLiteral("Deleted"), true);
    setDicBool(list.at(2).toDict(), QStringLiteral("Deleted"), true);
    setDicObject(list.at(2).toDict(), QStringLiteral("ChangeSet"), Value(setOf({2})));
    // 1 stands for working in a network. Karte is deleted with nothing left to send and goes; the
    // third entry is deleted too, but its ChangeSet keeps it. The first only loses its Changed
    // key.
    setPrefLong(QStringLiteral("ClientServer"), 1);
    cleanListArray(list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_FALSE(list.at(0).toDict().contains(QStringLiteral("Changed")));
    EXPECT_EQ(dicLong(list.at(1).toDict(), QStringLiteral("Link")), 3);
    // Alone there is nobody to send to, so the deleted entry goes in spite of its ChangeSet and
    // one is left.
    setPrefLong(QStringLiteral("ClientServer"), 0);
    cleanListArray(list);
    EXPECT_EQ(list.count(), 1);
}

TEST(GroupConditions, ComparisonByOperator)
{
    struct Case {
        double c;
        qint64 op;
        // The value tested, which stands left of the operator, while c is the limit from the
        // condition. With c = 100 and r = 99.99, operator 2 (less) matches and 3 (greater or
        // equal) does not. Numbers outside the known operators, here -1 and 4, match nothing even
        // for equal values.
        double r;
        bool match;
    } cases[] = {
        {100, 0, 100, true},   {100, 0, 99.99, false}, {100, 1, 99.99, true}, {100, 1, 100, false},
        {100, 2, 99.99, true}, {100, 2, 100, false},   {100, 3, 100, true},   {100, 3, 99.99, false},
        {100, 4, 100, false},  {100, -1, 100, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compareConditionDouble(c.c, c.op, c.r), c.match) << c.c << " op " << c.op << " " << c.r;
    EXPECT_EQ(conditionOperatorName(3), QStringLiteral("ist größer oder gleich"));
    // An unknown operator has an empty name, in step with never matching.
    EXPECT_EQ(conditionOperatorName(4), QString());
    EXPECT_EQ(conditionEntryName(QStringLiteral("Umsatz"), 2, QStringLiteral("100")),
              QStringLiteral("Bedingung: Umsatz ist kleiner 100"));
}

TEST(PeriodDates, KindsCoverTheirMonths)
{
    struct Case {
        // 2 is February; 13, 15 and 16 are the first, third and fourth quarter; 0 and 17 both give
        // the whole year.
        int kind;
        int year;
        const char *from;
        const char *to;
    } cases[] = {
        {15, 2024, "01.07.2024", "30.09.2024"}, {2, 2024, "01.02.2024", "29.02.2024"},
        {2, 2023, "01.02.2023", "28.02.2023"},  {0, 2024, "01.01.2024", "31.12.2024"},
        {17, 2025, "01.01.2025", "31.12.2025"}, {16, 2024, "01.10.2024", "31.12.2024"},
        {13, 2024, "01.01.2024", "31.03.2024"},
    };
    for (const Case &c : cases) {
        const PeriodDays p = periodDays(c.kind, c.year);
        EXPECT_EQ(dmy(p.start), QString::fromLatin1(c.from)) << c.kind;
        // The end is the last day of the period itself, not the day after. For February it depends
        // on the year: 29 in 2024, 28 in 2023.
        EXPECT_EQ(dmy(p.end), QString::fromLatin1(c.to)) << c.kind;
    }
}
