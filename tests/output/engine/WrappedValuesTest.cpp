// Text values broken into the lines of their column ("U" option): where a
// line breaks, and a row whose text goes on over continuation lines (and
// over a page break) while its other values stand on its first line only.
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/WrapText.h"
#include "tests/output/engine/EngineFixture.h"

using namespace orv;
using orv::test::EngineTest;

namespace {

QString g_name; // the value of "<NAME"

// "<NAME" the text of the test, "<NR" a position that counts on each
// expansion (as a document's line number does), "<BETRAG" a fixed amount
// and "<UEBERTRAG" the carry-over.
const QList<ProviderName> kNames{
    {QStringLiteral("<NAME"),
     [](OutputState &o, Placeholder &ph, qsizetype end) {
         putStringVar(o, ph, end, g_name);
         return true;
     }},
    {QStringLiteral("<NR"),
     [](OutputState &o, Placeholder &ph, qsizetype end) {
         putLongVar(o, ph, end, ++o.posCounter);
         return true;
     }},
    {QStringLiteral("<BETRAG"),
     [](OutputState &o, Placeholder &ph, qsizetype end) {
         putMoneyVar(o, ph, end, 1234);
         return true;
     }},
    {QStringLiteral("<UEBERTRAG"),
     [](OutputState &o, Placeholder &ph, qsizetype end) {
         putMoneyVar(o, ph, end, o.carrySum);
         return true;
     }},
};

Dict helvetica12()
{
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    a.insert(attrkey::size, Value(12.0));
    return a;
}

} // namespace

TEST_F(EngineTest, AWrappedLineBreaksAtALineEndAWordOrHardInALongWord)
{
    struct Case {
        const char *text;
        qsizetype chars;
        double width; // points
        const char *line;
        const char *rest;
    };
    const Case cases[] = {
        {"kurz", 10, 500, "kurz", ""},
        {"eins zwei drei vier", 10, 500, "eins zwei", "drei vier"},
        {"ab   cd", 3, 500, "ab", "cd"},
        {"Donaudampfschifffahrt", 8, 500, "Donaudam", "pfschifffahrt"},
        {"eins\r\nzwei", 10, 500, "eins", "zwei"},
        {"eins\nzwei drei", 40, 500, "eins", "zwei drei"},
        // Five capital W of Helvetica 12 fill 60 points.
        {"WWWWWWWWWW", 10, 60, "WWWWW", "WWWWW"},
        {"WW WW", 10, 30, "WW", "WW"},
        {"W", 0, 0, "W", ""},
    };
    for (const Case &c : cases) {
        const WrappedLine w = wrapFirstLine(QString::fromUtf8(c.text), helvetica12(), c.chars, c.width);
        EXPECT_EQ(w.line, QString::fromUtf8(c.line)) << c.text;
        EXPECT_EQ(w.rest, QString::fromUtf8(c.rest)) << c.text;
    }
    setPrefDouble(QStringLiteral("SpaltenZoll"), 12.0);
    EXPECT_DOUBLE_EQ(columnsWidth(10), 60.0);
}

TEST_F(EngineTest, AWrappedTextGoesOnInItsColumnAndTheRowsOtherValuesStandOnce)
{
    o.outputNames.append(&kNames);
    setPrefBool(QStringLiteral("sameLinedistance"), true);
    open(QStringLiteral("#P1 Kopf\n#PZ1 Übertrag <UEBERTRAG>\n#P2 Fuss\n#PZ2 Zwischensumme <UEBERTRAG>\n"
                        "#D Zeile\n#A<NR,R3> <NAME,5,U10><BETRAG,R30>"));
    // Fill the page until one row more fits.
    const double limit = o.pageHeight - o.footerReserve;
    const double row = 12.0;
    while (o.usedHeight + 2 * row < limit)
        ASSERT_EQ(place_row(o, QStringLiteral("#D"), RowMode::Required, u'=', -1), 0);
    buffer.clear();
    const qsizetype before = o.printData.size();

    g_name = QStringLiteral("eins zwei drei vier fuenf sechs");
    o.carryAfterFirstLine = 1234;
    ASSERT_EQ(place_row(o, QStringLiteral("#A"), RowMode::Required, u'>', 7), 0);
    o.carryAfterFirstLine.reset();
    g_name = QStringLiteral("kurz");
    ASSERT_EQ(place_row(o, QStringLiteral("#A"), RowMode::Required, u'>', 8), 0);

    const QString amount = QStringLiteral("12,34");
    EXPECT_EQ(
        lines(),
        (QStringList{QStringLiteral("  1  eins zwei").leftJustified(25) + amount,
                     QStringLiteral(" Zwischensumme 12,34"), QStringLiteral(" Fuss"), QStringLiteral(" Kopf"),
                     QStringLiteral(" Übertrag 12,34"), QStringLiteral("     drei vier"), QStringLiteral("     fuenf"),
                     QStringLiteral("     sechs"), QStringLiteral("  2  kurz").leftJustified(25) + amount}))
        << "the number counts once per row, the amount stands on the first line only";

    // The continuation lines are the row's own, on the next page, with the
    // text at its column and nothing else.
    QList<qint64> pages;
    for (qsizetype i = before; i < o.printData.size(); ++i) {
        const RowRecord &r = o.printData.at(i);
        if (r.objectIndex != 7)
            continue;
        pages.append(r.page);
        if (pages.size() == 1)
            continue;
        ASSERT_EQ(r.items.size(), 1);
        EXPECT_EQ(r.items.at(0).placement, VarPlacement::Column);
        EXPECT_DOUBLE_EQ(r.items.at(0).x, 5.0);
        EXPECT_EQ(r.kind, u'>');
    }
    EXPECT_EQ(pages, (QList<qint64>{0, 1, 1, 1}));
    EXPECT_FALSE(o.continueRow);
    EXPECT_TRUE(o.wrapped.isEmpty());
}

TEST_F(EngineTest, ALengthOptionStillCutsAndATextOutsideARowStaysWhole)
{
    o.outputNames.append(&kNames);
    open(QStringLiteral("#K"));
    g_name = QStringLiteral("eins zwei drei vier");
    EXPECT_EQ(expand(QStringLiteral("<NAME,0,7>")), QStringLiteral("eins zw"));
    EXPECT_EQ(expand(QStringLiteral("<NAME,,U10>")), QStringLiteral("eins zwei drei vier"));
    EXPECT_FALSE(o.continueRow);
    EXPECT_TRUE(o.wrapped.isEmpty());
}
