// Page breaks with footer and header rows, the page count, continuation
// lines of multi-line values and rows taller than a page.
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "tests/output/engine/EngineFixture.h"

using namespace orv;
using orv::test::EngineTest;

namespace {

// <SEITEN> in the footer needs the total page count, which is not known while the first page is
// being placed. The #PZ rows carry a running sum over a page break and depend on carrySum.
const QString kPaged = QStringLiteral("#P1 Kopf\n#PZ1 Übertrag\n#D Zeile <LISTPOS>\n#PZ2 Zwischensumme\n"
                                      "#P2 Seite <SEITE>/<SEITEN>\n#Z Ende");

// A value of several lines, as an information text writes it.
const QList<ProviderName> kInfoNames{
    {QStringLiteral("<INFO"),
     [](OutputState &o, Placeholder &ph, qsizetype end) {
         putAttriText(o, ph, end, true, 0.0);
         return true;
     }},
};

} // namespace

TEST_F(EngineTest, APageBreaksWithFooterAndHeaderRows)
{
    setPrefBool(QStringLiteral("sameLinedistance"), true);
    // Page 1 prints the total before page 2 exists, so the build must be repeatable: each run
    // empties buffer, opens the format again and sets the sum and list positions itself.
    const auto build = [this](OutputState &out) {
        buffer.clear();
        const AttrString format = helvetica(kPaged);
        if (!openFormat(out, QString(), QStringLiteral("Test"), -1, &format).ready())
            return -1;
        out.carrySum = 100;
        for (qint64 i = 1; i <= 70; ++i) {
            out.listPos = i;
            if (place_row(out, QStringLiteral("#D"), RowMode::Required, u'>', i) < 0)
                return -1;
        }
        out.carrySum = 0;
        // A page break places the footer of the page it ends. The last page ends without a break,
        // so the build places its footer.
        place_row(out, QStringLiteral("#P2"), RowMode::Required, u'=', -1);
        return 0;
    };
    ASSERT_EQ(buildWithPageCount(o, build), 0);
    EXPECT_DOUBLE_EQ(o.footerReserve, 24.0);
    EXPECT_NEAR(o.pageHeight - o.footerReserve, 747.13, 0.005);

    const QStringList l = lines();
    // The two footer rows reserve 24 points, and 747.13 / 12 leaves room for 62 rows on page 1.
    // The break adds #PZ2, #P2, #P1 and #PZ1, and the closing #P2 is the last line, 75 in all.
    ASSERT_EQ(l.size(), 70 + 4 + 1);
    EXPECT_EQ(l.at(61), QStringLiteral(" Zeile 62"));
    EXPECT_EQ(l.at(62), QStringLiteral(" Zwischensumme"));
    EXPECT_EQ(l.at(63), QStringLiteral(" Seite 1/2"));
    EXPECT_EQ(l.at(64), QStringLiteral(" Kopf"));
    EXPECT_EQ(l.at(65), QStringLiteral(" Übertrag"));
    EXPECT_EQ(l.at(66), QStringLiteral(" Zeile 63"));
    EXPECT_EQ(l.last(), QStringLiteral(" Seite 2/2"));

    qsizetype onFirstPage = 0;
    for (const RowRecord &r : o.printData)
        onFirstPage += r.page == 0 && r.kind == u'>';
    EXPECT_EQ(onFirstPage, 62);
    EXPECT_EQ(o.printData.at(62).page, 0) << "the footer stands under the last row that fits";
    EXPECT_EQ(o.printData.at(64).page, 1);
    for (qsizetype i = 0; i < o.printData.size(); ++i)
        EXPECT_EQ(o.printData.at(i).position, i);
}

TEST_F(EngineTest, WithoutCarriedSumNoCarryRowsAndNoHeaderOnPageOne)
{
    setPrefBool(QStringLiteral("sameLinedistance"), true);
    open(kPaged);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(place_row(o, QStringLiteral("#D"), RowMode::Required, u'>', i), 0);
    const QStringList l = lines();
    EXPECT_EQ(l.indexOf(QStringLiteral(" Kopf")), 63) << "page 1 has no header row";
    EXPECT_FALSE(l.contains(QStringLiteral(" Zwischensumme")));
    EXPECT_FALSE(l.contains(QStringLiteral(" Übertrag")));
    // Page 1 again ends after 62 rows, although #PZ2 is not printed: its 12 points stay reserved.
    // With #P2 alone, 759.13 / 12 would leave room for 63.
    EXPECT_EQ(l.at(62), QStringLiteral(" Seite 1/-1")) << "the page count is asked for but not counted";
    EXPECT_EQ(l.at(64), QStringLiteral(" Zeile 0"));
}

TEST_F(EngineTest, MeasuringWritesNoTextAndPageRowsNeverBreak)
{
    setPrefBool(QStringLiteral("sameLinedistance"), true);
    setPrefDouble(QStringLiteral("LinesZoll"), 0.05); // 1440 pt rows, taller than a page
    open(QStringLiteral("#P1 Kopf\n#P2 Fuss\n#D Zeile"));
    EXPECT_DOUBLE_EQ(o.footerReserve, 1440.0);
    EXPECT_TRUE(buffer.isEmpty()) << "the footer was only measured";
    // No row fits here, as both row and footer are taller than the page. The first row must still
    // stay on page 0, and each later one may open just one page, or breaking would leave empty
    // pages or never end.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(place_row(o, QStringLiteral("#D"), RowMode::Required, u'>', i), 0);
    // Every row gets a page of its own, and no page stays without a row.
    QList<qint64> pagesOfRows;
    for (const RowRecord &r : o.printData)
        if (r.kind == u'>')
            pagesOfRows.append(r.page);
    EXPECT_EQ(pagesOfRows, (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(o.page, 2);
}

TEST_F(EngineTest, MultiLineValuesContinueOnRowsOfTheirOwn)
{
    setPrefBool(QStringLiteral("sameLinedistance"), true);
    // The output state keeps a pointer to the table, so the table has to outlive it; kInfoNames
    // lives at namespace scope.
    o.outputNames.append(&kInfoNames);
    open(QStringLiteral("#P1 Kopf\n#P2 Fuss\n#D Zeile\n#I <\"Info:\"> <INFO> <LISTPOS>"));
    o.listPos = 5;
    // The footer is a single row here, so 771.13 - 12 = 759.13 points hold 63 rows. After these
    // 62, "eins" takes the last place and the break falls inside the value.
    for (int i = 0; i < 62; ++i) // room for one more row
        ASSERT_EQ(place_row(o, QStringLiteral("#D"), RowMode::Required, u'>', i), 0);
    buffer.clear();
    ASSERT_EQ(placeObjectRow(o, helvetica(QStringLiteral("eins\nzwei\ndrei")), QStringLiteral("#T"), u'=', -1), 0)
        << "no #T row: the #I rows stand in";
    EXPECT_EQ(lines(), (QStringList{QStringLiteral(" Info: eins 5"), QStringLiteral(" Fuss"), QStringLiteral(" Kopf"),
                                    QStringLiteral(" Info: zwei 5"), QStringLiteral(" Info: drei 5")}));
    // Both flags must be clear after "drei", so that the next row is not taken for a continuation
    // of this value.
    EXPECT_FALSE(o.continueRow);
    EXPECT_FALSE(o.pendingText);
    EXPECT_EQ(placeObjectRow(o, std::nullopt, QStringLiteral("#I"), u'=', -1), -1);
}
