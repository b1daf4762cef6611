/*
 * Checks that AttrString operations keep text and runs in step: attrAppend builds a two-run text,
 * attrMid and attrSetAttribute cut across the boundary between the runs, and normalizedAttrString
 * repairs a bad run list.
 */
#include "core/record/AttrText.h"
#include "core/record/Accessors.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

Dict with(const QString &key, const Value &v)
{
    Dict d = Dict::make();
    d.insert(key, v);
    return d;
}

} // namespace

TEST(AttrText, CuttingJoiningAndSettingKeepRunsSoundAndUnshared)
{
    AttrString t;
    attrAppend(t, QStringLiteral("fett"), with(attrkey::bold, Value(true)));
    attrAppend(t, QStringLiteral(" normal"), Dict());
    EXPECT_EQ(t.runs.size(), 2);

    // The bold run ends at 4, which is index 2 of the piece.
    const AttrString mid = attrMid(t, 2, 4); // "tt n"
    EXPECT_EQ(mid.text, QStringLiteral("tt n"));
    EXPECT_TRUE(dicBool(attributesAt(mid, 1), attrkey::bold));
    EXPECT_FALSE(dicBool(attributesAt(mid, 2), attrkey::bold));
    EXPECT_EQ(attrMid(t, 20, 5).text, QString()) << "clamped";

    AttrString set = t;
    // Characters 2 to 5 straddle that boundary, so both runs must split.
    attrSetAttribute(set, 2, 4, attrkey::italic, Value(true));
    EXPECT_EQ(set.text, t.text);
    for (qsizetype i = 0; i < set.text.size(); ++i) {
        EXPECT_EQ(dicBool(attributesAt(set, i), attrkey::italic), i >= 2 && i < 6) << i;
        EXPECT_EQ(dicBool(attributesAt(set, i), attrkey::bold), i < 4) << i;
    }
    // Copying t copied only handles to its dictionaries, so italic must go into fresh ones.
    EXPECT_FALSE(dicBool(attributesAt(t, 2), attrkey::italic)) << "the original's dictionaries are untouched";

    // Overlapping and unsorted runs are made sound: first run wins, gaps filled.
    AttrString messy{QStringLiteral("abcdef"),
                     {AttrRun{3, 9, with(attrkey::size, Value(9.0))}, AttrRun{1, 3, with(attrkey::size, Value(12.0))}}};
    // The run over 1 to 3 wins although listed second, because it starts earlier; the other
    // shrinks to 4 and 5, and character 0 gets its own run.
    const AttrString norm = normalizedAttrString(messy);
    ASSERT_EQ(norm.runs.size(), 3);
    EXPECT_EQ(norm.runs.at(0).start, 0);
    EXPECT_EQ(norm.runs.at(1).length, 3);
    EXPECT_EQ(norm.runs.at(2).start + norm.runs.at(2).length, 6);
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(norm, 3), attrkey::size), 12.0);
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(norm, 4), attrkey::size), 9.0);
}
