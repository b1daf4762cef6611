/*
 * Checks how the store moves, inserts, removes and finds the lines of a document, and how the
 * document's period follows from them. Each test builds a document whose lines are told apart by
 * their descriptions, changes it through the store and reads the descriptions back in order. Dict
 * and Array act as handles to shared data, so a line array fetched once also shows later changes.
 * The marks for a changed document, a changed list and a redrawn window are checked along with the
 * order.
 */
#include "core/record/Accessors.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"

#include <QList>

using namespace orv;
using namespace orv::test;

namespace {

// A document with lines named by their descriptions, saved and unchanged.
qint64 docWithLines(ClFaktur &store, qint64 index, const QStringList &names)
{
    const Dict d = store.faktDic(index);
    const Array lines = dicArray(d, line::kLines);
    for (const QString &n : names) {
        const Dict l = Dict::make();
        setDicStr(l, line::kBezeich, n);
        lines.append(Value(l));
    }
    // Filling in the lines may leave the mark behind. It has to go, or the tests could not tell
    // whether the store set it.
    d.remove(QStringLiteral("Changed"));
    return index;
}

// A line without a description gives an empty string, which is how inserted empty lines show up in
// the expected lists.
QStringList names(const Dict &faktDic)
{
    QStringList out;
    for (const Value &v : dicArray(faktDic, line::kLines).items())
        out << dicString(v.toDict(), line::kBezeich);
    return out;
}

// Stands in for an open document window. The store finds it by the dictionary it returns from
// viewedFaktDic, and the counter shows how often it was told to redraw.
class RedrawView : public FakturView {
public:
    explicit RedrawView(Dict d) : dic(std::move(d)) {}
    Dict viewedFaktDic() const override { return dic; }
    void setF_pos(qint64) override {}
    void closeView() override {}
    void redrawView() override { ++redraws; }
    Dict dic;
    int redraws = 0;
};

} // namespace

// A line moves to stand before the old entry at the target; a negative or
// too large target moves it to the end; the document is marked changed and
// its open window redrawn.
TEST_F(DocumentsTest, MoveLine)
{
    struct Case {
        qint64 from, to;
        QStringList after;
    };
    // The target counts positions before the move. For 0 to 3, "a" goes before "d", the old entry
    // 3, and so ends up at index 2: b, c, a, d.
    const QList<Case> cases = {
        {0, 3, {"b", "c", "a", "d"}}, {3, 0, {"d", "a", "b", "c"}}, {0, -1, {"b", "c", "d", "a"}},
        {1, 9, {"a", "c", "d", "b"}}, {2, 1, {"a", "c", "b", "d"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        const qint64 i = docWithLines(store(), addDoc(1), {"a", "b", "c", "d"});
        RedrawView view(store().faktDic(i));
        store().addView(&view);
        store().moveLine(i, c.from, c.to);
        // The store was given the address of a local object, so the view must be taken out before
        // the loop body ends and destroys it.
        store().removeView(&view);
        EXPECT_EQ(names(store().faktDic(i)), c.after);
        EXPECT_TRUE(dicBool(store().faktDic(i), QStringLiteral("Changed")));
        EXPECT_EQ(view.redraws, 1);
    }
}

// Only the target is forgiving: a source outside the lines, here 5 or -1 of two, is ignored and
// leaves the document unmarked.
TEST_F(DocumentsTest, MoveLineOutOfRangeChangesNothing)
{
    const qint64 i = docWithLines(store(), addDoc(1), {"a", "b"});
    store().moveLine(i, 5, 0);
    store().moveLine(i, -1, 0);
    EXPECT_EQ(names(store().faktDic(i)), QStringList({"a", "b"}));
    EXPECT_FALSE(dicBool(store().faktDic(i), QStringLiteral("Changed")));
}

TEST_F(DocumentsTest, InsertAndRemoveLines)
{
    const qint64 i = docWithLines(store(), addDoc(1), {"a", "b"});
    const Array lines = dicArray(store().faktDic(i), line::kLines);
    // Cleared first, so that the check below shows the insertions set it.
    store().setListChanged(false);
    // The result is the index of the new line. From a, b the first call gives a, empty, b; then -1
    // and 99 both append, at 3 and 4.
    EXPECT_EQ(store().insertEmptyLine(lines, 1), 1);
    EXPECT_EQ(store().insertEmptyLine(lines, -1), 3);
    EXPECT_EQ(store().insertEmptyLine(lines, 99), 4);
    EXPECT_TRUE(store().listChanged());
    EXPECT_EQ(names(store().faktDic(i)), QStringList({"a", "", "b", "", ""}));

    store().removeLine(i, 1);
    EXPECT_EQ(names(store().faktDic(i)), QStringList({"a", "b", "", ""}));
    EXPECT_TRUE(dicBool(store().faktDic(i), QStringLiteral("Changed")));
    // An index past the end removes nothing.
    store().removeLine(i, 7);
    EXPECT_EQ(lines.count(), 4);
}

TEST_F(DocumentsTest, FindLineByArticleNumber)
{
    const qint64 i = docWithLines(store(), addDoc(1), {"free", "gone", "A-1", "A-2", "A-1 again"});
    const Array lines = dicArray(store().faktDic(i), line::kLines);
    // Link 0 names no article and 9 one that the lookup below does not know; both lines must be
    // passed over. Link 11 occurs twice, and the search returns the first, index 2 and not 4.
    const QList<qint64> links = {0, 9, 11, 12, 11};
    for (qint64 k = 0; k < links.count(); ++k)
        setDicLong(lines.at(k).toDict(), line::kArtklLink, links[k]);
    EXPECT_EQ(store().findLineByArtklNr(i, QStringLiteral("A-1")), -1); // no article store yet
    store().articles.articleForLink = [](qint64 link, const QString &) {
        if (link != 11 && link != 12)
            return Dict();
        const Dict a = Dict::make();
        setDicStr(a, QStringLiteral("ArtklNr"), link == 11 ? QStringLiteral("A-1") : QStringLiteral("A-2"));
        return a;
    };
    EXPECT_EQ(store().findLineByArtklNr(i, QStringLiteral("A-1")), 2);
    EXPECT_EQ(store().findLineByArtklNr(i, QStringLiteral("A-2")), 3);
    EXPECT_EQ(store().findLineByArtklNr(i, QStringLiteral("B")), -1);
    store().articles.articleForLink = nullptr;
}

// The document's period spans the dated lines; with none both keys go.
TEST_F(DocumentsTest, FakturPeriodFromTimeBasedLines)
{
    const qint64 i = docWithLines(store(), addDoc(1), {"article", "rental", "second rental"});
    const Dict d = store().faktDic(i);
    const Array lines = dicArray(d, line::kLines);
    // The starts of three months in seconds, 31 and 28 days apart.
    const Date jan{1767225600.0}, feb{1769904000.0}, mar{1772323200.0};
    setDicDate(lines.at(1).toDict(), line::kBeginDate, feb);
    setDicDate(lines.at(1).toDict(), line::kEndeDate, mar);
    ClFaktur::calcFakturPeriod(d);
    EXPECT_EQ(dicDate(d, QStringLiteral("FaktBeginDate")), feb);
    EXPECT_EQ(dicDate(d, QStringLiteral("FaktEndeDate")), mar);

    // Start and end may come from different lines: the earliest start is now this line's January,
    // while the latest end is still March from the other rental.
    setDicDate(lines.at(2).toDict(), line::kBeginDate, jan);
    setDicDate(lines.at(2).toDict(), line::kEndeDate, feb);
    ClFaktur::calcFakturPeriod(d);
    EXPECT_EQ(dicDate(d, QStringLiteral("FaktBeginDate")), jan);
    EXPECT_EQ(dicDate(d, QStringLiteral("FaktEndeDate")), mar);

    // Removed from the back, because taking out index 1 first would move the second rental to
    // index 1.
    lines.removeAt(2);
    lines.removeAt(1);
    ClFaktur::calcFakturPeriod(d);
    EXPECT_FALSE(dicHas(d, QStringLiteral("FaktBeginDate")));
    EXPECT_FALSE(dicHas(d, QStringLiteral("FaktEndeDate")));
}
