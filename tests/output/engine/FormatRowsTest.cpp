// Finding rows in a format, the placeholder grammar and where values land.
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/VarOptions.h"
#include "tests/output/engine/EngineFixture.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using orv::test::EngineTest;

// Each case opens its own format, places the rows that match the code and compares their plain
// text. The text of a row starts right after the code that was asked for, so "#A" on "#A1 eins"
// gives "1 eins", with the rest of the longer code still in it.
TEST_F(EngineTest, RowsAreFoundByCodeAndCutAtLineEndsAndComments)
{
    setPrefValue(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Muster GmbH")));
    const struct {
        const char *name;
        QString format;
        QString code;
        // R gives the column where a text ends: "Menge" with R62 starts at 62 - 5 = 57, and the 11
        // characters of "Muster GmbH" with R20 start at 9. A plain 62 is where the text starts,
        // after 62 blanks. "Bezeichnung" with R5 would start at 5 - 11 = -6 and is moved to 0.
        QStringList rows;
    } cases[] = {
        {"a short code finds the longer ones", "#A1 eins\n#A2 zwei\r#B drei", "#A", {"1 eins", "2 zwei"}},
        {"every line end ends a row", "#D a\u2028#D b\u2029#D c\f#D d", "#D", {" a", " b", " c", " d"}},
        {"a code in mid-line starts a row", "vorher #K mitten\n", "#K", {" mitten"}},
        {"comment after two slashes and a blank", "#K Wort // Bemerkung", "#K", {" Wort"}},
        {"two slashes without a blank are text", "#K a//b", "#K", {" a//b"}},
        {"lower-case names", "#K <lname1>", "#K", {" Muster GmbH"}},
        {"letters after the name run on to its closer", "#K <LNAME1x>.", "#K", {" Muster GmbH."}},
        {"digits after the name run on to its options", "#K<LNAME1_1,R20>.", "#K", {"         Muster GmbH."}},
        {"a name run on into a blank closes at it", "#K <LNAME1x y>", "#K", {" Muster GmbH y>"}},
        {"an unknown name stays literal", "#K <UNBEKANNT> z", "#K", {" <UNBEKANNT> z"}},
        {"literal right-aligned at 62", "#K<\"Menge\",R62>", "#K", {QString(57, u' ') + "Menge"}},
        {"typographic quotes", "#K<\u201EMenge\u201C,R62>", "#K", {QString(57, u' ') + "Menge"}},
        {"a value at column 62", "#K<\"x\",62>", "#K", {QString(62, u' ') + "x"}},
        {"too long for its right column starts at 0", "#K<\"Bezeichnung\",R5>", "#K", {"Bezeichnung"}},
        {"right-aligned at column 1", "#K<\"x\",R1><\"y\",R3>", "#K", {"x y"}},
        {"a rule writes 83 dashes", "#K<HR>", "#K", {QString(83, u'-')}},
        {"an inline setting writes nothing", "#K<TEXTLEFT=12.5>", "#K", {""}},
        {"an empty row still is a row", "#K\n#D", "#K", {""}},
        {"a code at the very end makes no row", "x #K", "#K", {}},
    };
    for (const auto &c : cases) {
        // Placed rows are appended to buffer, so it is emptied for each case. o.printData is not
        // emptied here although its size is compared per case too, so the test relies on
        // openFormat starting with an empty list.
        buffer.clear();
        open(c.format);
        // Optional also returns 0 for the last case, where the code has nothing after it and no
        // row is placed.
        EXPECT_EQ(place_row(o, c.code, RowMode::Optional, u'=', -1), 0) << c.name;
        EXPECT_EQ(lines(), c.rows) << c.name;
        EXPECT_EQ(o.printData.size(), c.rows.size()) << c.name;
    }
}

TEST_F(EngineTest, EmptyRowTakesTheDefaultHeightAndSettingsHoldForTheRest)
{
    open(QStringLiteral("#K<TEXTLEFT=12.5><BORDERTOP=30>\n#D"));
    ASSERT_EQ(place_row(o, QStringLiteral("#K"), RowMode::Required, u'=', 7), 0);
    ASSERT_EQ(o.printData.size(), 1);
    // The row holds settings but no text, so its height comes from LinesZoll: 72 / 6 = 12 points.
    EXPECT_DOUBLE_EQ(o.printData.at(0).height, 12.0);
    EXPECT_EQ(o.printData.at(0).objectIndex, 7);
    EXPECT_DOUBLE_EQ(o.textLeft, 12.5);
    // The 30 mm set in the row take the place of the fixture's 5 mm top border. A further 20 mm
    // come off the page, so 842 - (30 + 20) * 2.8346457 leaves about 700.27 points.
    EXPECT_NEAR(o.pageHeight, 842 - 50 * 2.8346457, 1e-9);
}

TEST_F(EngineTest, OptionsOfAPlaceholder)
{
    // Column, second and length are returned, while X, Y and centring are written to o. A right
    // column comes back negative, so R62 is -62, and second holds either the number after the
    // second comma or the E or W option. Y without X is ignored, and length ends before the ">".
    // 668 and R666 land on plus and minus kMaxColumn: a column beyond the bound is cut back to it,
    // not refused.
    const struct {
        QString options;
        int column;
        std::optional<double> second;
        double posX, posY;
        bool centre;
        qsizetype length;
    } cases[] = {
        {",R62>", -62, {}, -1, -1, false, 4},           {",,50>", kNoColumn, 50.0, -1, -1, false, 4},
        {",L7,E>", 7, kOptionE, -1, -1, false, 5},      {",C40>", 40, {}, -1, -1, true, 4},
        {",X12.5>", kNoColumn, {}, 12.5, -1, false, 6}, {",X10,Y20,W>", kNoColumn, kOptionW, 10, 20, false, 10},
        {",Y20>", kNoColumn, {}, -1, -1, false, 4},     {",5,abc>", 5, {}, -1, -1, false, 6},
        {">", kNoColumn, {}, -1, -1, false, 0},          {",R1>", -1, {}, -1, -1, false, 3},
        {",R666>", -kMaxColumn, {}, -1, -1, false, 5},  {",668>", kMaxColumn, {}, -1, -1, false, 4},
    };
    for (const auto &c : cases) {
        // -1 stands for a position that was not given. Without the reset, the 10 and 20 of
        // ",X10,Y20,W>" could show up in the ",Y20>" case that follows it.
        o.posX = o.posY = -1;
        o.centreColumn = false;
        const VarOptions opt = parseVarOptions(o, c.options, 0);
        EXPECT_EQ(opt.column, c.column) << c.options.toStdString();
        EXPECT_EQ(opt.second, c.second) << c.options.toStdString();
        EXPECT_EQ(o.posX, c.posX) << c.options.toStdString();
        EXPECT_EQ(o.posY, c.posY) << c.options.toStdString();
        EXPECT_EQ(o.centreColumn, c.centre) << c.options.toStdString();
        EXPECT_EQ(opt.length, c.length) << c.options.toStdString();
    }
}

TEST_F(EngineTest, ItemsCarryTheirPlacement)
{
    open(QStringLiteral("#K<\"a\",R62><\"b\",X10><\"c\",X10,Y20><\"d\",C40><\"e\",7><\"f\"><HR> g"));
    ASSERT_EQ(place_row(o, QStringLiteral("#K"), RowMode::Required, u'=', -1), 0);
    ASSERT_EQ(o.printData.size(), 1);
    const QList<PrintItem> &items = o.printData.at(0).items;
    // The unit of x depends on the placement: columns for RightColumn, Centred and Column, but
    // points for the absolute ones, where X10 becomes 10 * kPointsPerMm. The right column is
    // stored as a positive 62 here, as the placement already tells the side. The rule's item has
    // 81 dashes, while the plain text buffer gets 83.
    const struct {
        VarPlacement placement;
        QString text;
        double x, y;
    } expected[] = {
        {VarPlacement::RightColumn, "a", 62, 0},
        {VarPlacement::AbsoluteX, "b", 10 * kPointsPerMm, 0},
        {VarPlacement::AbsoluteXY, "c", 10 * kPointsPerMm, 20 * kPointsPerMm},
        {VarPlacement::Centred, "d", 40, 0},
        {VarPlacement::Column, "e", 7, 0},
        {VarPlacement::Follow, "f", 0, 0},
        {VarPlacement::Rule, QString(81, u'-'), 0, 0},
        {VarPlacement::Follow, " g", 0, 0},
    };
    // A fatal check, because the loop below indexes items by the length of expected.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(items.at(qsizetype(i)).placement, expected[i].placement) << i;
        EXPECT_EQ(items.at(qsizetype(i)).text.text, expected[i].text) << i;
        EXPECT_DOUBLE_EQ(items.at(qsizetype(i)).x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(items.at(qsizetype(i)).y, expected[i].y) << i;
        // values take the attributes of the format at their "<"
        EXPECT_EQ(dicString(attributesAt(items.at(qsizetype(i)).text, 0), attrkey::font), QStringLiteral("Helvetica"));
    }
}

TEST_F(EngineTest, MissingRowsAndMissingFormat)
{
    open(QStringLiteral("#K kopf"));
    {
        // A missing Required row is reported to the user, returns -1 and leaves rowMissingReported
        // set in the output state.
        test::TestPrompter p;
        p.expect(QStringLiteral("#R-Zeile im Layout-Format nicht vorhanden"), QStringLiteral("OK"));
        EXPECT_EQ(place_row(o, QStringLiteral("#R"), RowMode::Required, u'=', -1), -1);
        EXPECT_TRUE(o.rowMissingReported);
    }
    // The result for a missing row depends on the code as well as on the mode. #P1 gives 0 even
    // when Required, since a format may do without page rows, and #A4 gives -1 even when Optional.
    // For #X the mode decides: Optional gives 0, OptionalReportMissing gives -1.
    EXPECT_EQ(place_row(o, QStringLiteral("#P1"), RowMode::Required, u'=', -1), 0);
    EXPECT_EQ(place_row(o, QStringLiteral("#A4"), RowMode::Optional, u'=', -1), -1);
    EXPECT_EQ(place_row(o, QStringLiteral("#X"), RowMode::Optional, u'=', -1), 0);
    EXPECT_EQ(place_row(o, QStringLiteral("#X"), RowMode::OptionalReportMissing, u'=', -1), -1);
    EXPECT_TRUE(o.printData.isEmpty());

    // This state never went through openFormat, so the message is about the format that is not
    // loaded and not about a row it lacks.
    OutputState fresh;
    test::TestPrompter p;
    p.expect(QStringLiteral("Die Zeile „#K“ kann nicht ausgegeben werden, weil kein Druckformat geladen ist."),
             QStringLiteral("OK"));
    EXPECT_EQ(place_row(fresh, QStringLiteral("#K"), RowMode::Required, u'=', -1), -1);
}

TEST_F(EngineTest, GeometryOfANewFirmOnA4)
{
    open(QStringLiteral("#K"));
    EXPECT_NEAR(o.textWidth, 177.9, 0.05);
    // The width is kept in millimetres: 595 points are about 209.9 mm, less the left and right
    // borders of 16 mm each.
    EXPECT_NEAR(o.textWidth, 595 / 2.8346457 - 32, 1e-9);
    // The height, unlike the width, is kept in points: 842 less 25 mm, which are the 5 mm top
    // border and 20 mm more.
    EXPECT_NEAR(o.pageHeight, 771.13, 0.005);
    EXPECT_EQ(o.footerReserve, 0.0) << "no footer rows";
    EXPECT_EQ(paperPageSize(o).size(QPageSize::Point), QSizeF(595, 842));
}

TEST_F(EngineTest, FormatFilesMissingEmptyOrReplaced)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Fehlt.Form"));
    const QString chosen = dir.filePath(QStringLiteral("Ersatz.rtf"));
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The blank after \ansi ends the control word and is not text; the blank after #K is, so the
    // row reads " ersetzt".
    f.write("{\\rtf1\\ansi #K ersetzt}");
    f.close();

    QString askedTitle;
    // The picker is installed outside the fixture and refers to locals of this test by reference,
    // so it must not stay installed after they are gone.
    setFormatFilePicker([&](const QString &title) {
        askedTitle = title;
        return chosen;
    });
    {
        test::TestPrompter p;
        // The number passed to openFormat appears in the message, here 3; with -1, as in the
        // second call, its place stays empty.
        p.expect(QStringLiteral("Konten-Format-Datei 3||\"") + missing, QStringLiteral("OK"));
        const OpenFormatResult r = openFormat(o, missing, QStringLiteral("Konten"), 3);
        EXPECT_EQ(r.status, OpenFormatResult::ReadyWithReplacement);
        EXPECT_EQ(r.replacementPath, chosen);
        EXPECT_EQ(askedTitle, QStringLiteral("Konten-Format auswählen"));
    }
    ASSERT_EQ(place_row(o, QStringLiteral("#K"), RowMode::Required, u'=', -1), 0);
    EXPECT_EQ(lines(), QStringList{QStringLiteral(" ersetzt")});

    // An empty path stands for a user who chose no file. The format file below exists but has no
    // bytes, which is reported like a missing one, and without a replacement the opening fails.
    setFormatFilePicker([](const QString &) { return QString(); });
    QFile empty(dir.filePath(QStringLiteral("Leer.Form")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    test::TestPrompter p;
    p.expect(QStringLiteral("DHL Export-Format-Datei ||"), QStringLiteral("OK"));
    EXPECT_EQ(openFormat(o, empty.fileName(), QStringLiteral("DHL Export"), -1).status, OpenFormatResult::Failed);
    setFormatFilePicker(nullptr);
}

TEST_F(EngineTest, IndentedTextAndZoom)
{
    open(QStringLiteral("#T Zusatztext <SEITE>"));
    // The literal text " Zusatztext " starts at column 0 + 10 and becomes a Column item, where it
    // would be a Follow item without an indent.
    o.textIndentColumns = 10;
    ASSERT_EQ(place_row(o, QStringLiteral("#T"), RowMode::Required, u'=', -1), 0);
    EXPECT_EQ(lines(), QStringList{QString(10, u' ') + QStringLiteral(" Zusatztext 1")});
    const PrintItem &text = o.printData.at(0).items.at(0);
    EXPECT_EQ(text.placement, VarPlacement::Column);
    EXPECT_DOUBLE_EQ(text.x, 10.0);
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(text.text, 0), attrkey::size), 12.0) << "zoom 1.0 changes no font";

    o.textIndentColumns = 0;
    // The zoom is read when a row is placed, so it takes effect without opening the format again.
    // It scales the literal text and the value alike, from 12 to 24.
    o.formZoom = 2.0;
    ASSERT_EQ(place_row(o, QStringLiteral("#T"), RowMode::Required, u'=', -1), 0);
    const RowRecord &zoomed = o.printData.at(1);
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(zoomed.items.at(0).text, 0), attrkey::size), 24.0);
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(zoomed.items.at(1).text, 0), attrkey::size), 24.0);
    // This gives 28 - 2 = 26 points; the same sum for the unzoomed size 12 gives 14 - 2 = 12.
    EXPECT_DOUBLE_EQ(zoomed.height, 24.0 * 7 / 6 - 2);
}

// Values at columns of their own, right-aligned at 1 too, keep their place
// in the printed row.
TEST_F(EngineTest, ARightAlignedValueAtColumnOneIsPrinted)
{
    open(QStringLiteral("#K<\"7\",R1>"));
    ASSERT_EQ(place_row(o, QStringLiteral("#K"), RowMode::Required, u'=', -1), 0);
    ASSERT_EQ(o.printData.size(), 1);
    ASSERT_EQ(o.printData.at(0).items.size(), 1);
    // R1 is parsed to column -1, so kNoColumn has to be a different number, or this value would
    // lose its column and be placed as Follow.
    EXPECT_EQ(o.printData.at(0).items.at(0).placement, VarPlacement::RightColumn);
    EXPECT_DOUBLE_EQ(o.printData.at(0).items.at(0).x, 1.0);
    EXPECT_EQ(o.printData.at(0).items.at(0).text.text, QStringLiteral("7"));
}

// In an indented text the literal text stands at its column plus the
// indent, after values too; a value without a column follows the text.
TEST_F(EngineTest, IndentedTextAfterAPlaceholder)
{
    // The last column is the one the literal text would have without an indent, plus 10. "ab" at 5
    // ends at 7, so "cd" stands at 17. "Meier" ends at 5, which gives 15. " Hallo " and "Meier"
    // take 7 + 5 = 12 characters, which gives 22.
    const struct {
        const char *name;
        QString format;
        QString line;
        double lastColumn; // where the last literal item is placed
    } cases[] = {
        {"after a value at a column", "#T<\"ab\",5>cd", QString(5, u' ') + "ab" + QString(10, u' ') + "cd", 17},
        {"after a value at the start", "#T<\"Meier\"> wie", QString(10, u' ') + "Meier wie", 15},
        {"a value between texts", "#T Hallo <\"Meier\"> wie", QString(10, u' ') + " Hallo Meier wie", 22},
    };
    for (const auto &c : cases) {
        buffer.clear();
        open(c.format);
        o.textIndentColumns = 10;
        ASSERT_EQ(place_row(o, QStringLiteral("#T"), RowMode::Required, u'=', -1), 0) << c.name;
        EXPECT_EQ(lines(), QStringList{c.line}) << c.name;
        ASSERT_EQ(o.printData.size(), 1) << c.name;
        const PrintItem &last = o.printData.at(0).items.last();
        EXPECT_EQ(last.placement, VarPlacement::Column) << c.name;
        EXPECT_DOUBLE_EQ(last.x, c.lastColumn) << c.name;
    }
    o.textIndentColumns = 0;
}
