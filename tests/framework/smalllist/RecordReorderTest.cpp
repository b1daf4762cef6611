#include "framework/RecordReorder.h"
#include "core/record/Accessors.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Rows "A" to "E"; a case names the rows to move, in selection order, and
// the row they are dropped on ('\0': below the last row).
QString moved(const char *selection, char anchor, qsizetype *missing = nullptr)
{
    const Array rows = Array::make();
    for (const char name : QByteArray("ABCDE")) {
        const Dict d = Dict::make();
        setDicStr(d, QStringLiteral("Name"), QString(QChar::fromLatin1(name)));
        rows.append(Value(d));
    }
    const auto row = [&](char name) { return name ? rows.at(name - 'A').toDict() : Dict(); };
    QList<Dict> moving;
    for (const char *c = selection; *c; ++c)
        moving.append(*c == '?' ? Dict::make() : row(*c));
    const qsizetype lost = moveRecordsBefore(rows, moving, row(anchor));
    if (missing)
        *missing = lost;
    QString out;
    for (const Value &v : rows.items())
        out += dicString(v.toDict(), QStringLiteral("Name"));
    return out;
}

} // namespace

TEST(RecordReorder, SelectionsOnEitherSideOfTheDropRow)
{
    struct Case {
        const char *selection;
        char anchor;
        const char *expected;
    };
    const Case cases[] = {
        {"AE", 'C', "BAECD"}, // from both sides: the moved rows stay together
        {"EA", 'C', "BEACD"}, // in the order they were selected
        {"BD", 'A', "BDACE"}, {"AB", '\0', "CDEAB"}, {"D", 'E', "ABCDE"}, // onto the row below itself: no change
        {"BC", 'C', "ABCDE"},                       // onto a moved row: before the next row that stays
        {"CE", 'E', "ABDCE"}, {"AA", 'D', "BCADE"}, // a row named twice moves once
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " before " + (c.anchor ? c.anchor : '$'));
        EXPECT_EQ(moved(c.selection, c.anchor), QString::fromLatin1(c.expected));
    }
}

TEST(RecordReorder, RecordsNotInTheListAreCountedAndLeftOut)
{
    qsizetype missing = 0;
    EXPECT_EQ(moved("?E?", 'A', &missing), QStringLiteral("EABCD"));
    EXPECT_EQ(missing, 2);
}
