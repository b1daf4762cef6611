// The value writers: how each kind of value is formatted and how its
// options act.
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/time/DateText.h"
#include "output/engine/Barcode128.h"
#include "output/engine/TextMetrics.h"
#include "tests/output/engine/EngineFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using orv::test::EngineTest;

namespace {

// Runs a writer on "<X" followed by the options.
template <typename Writer> QString written(OutputState &o, const QString &options, Writer writer)
{
    const QString text = QStringLiteral("<X") + options;
    Placeholder ph;
    ph.text = text;
    // Position 2 is the first character after "<X", where the writer starts to read the options.
    // The result arrives in ph.value.
    writer(o, ph, 2);
    return ph.value;
}

} // namespace

TEST_F(EngineTest, NumbersAmountsAndTexts)
{
    // With a factor of 2, 10,00 becomes 5,00 under "E" and 20,00 under "D", so a conversion in the
    // wrong direction shows at once.
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    // Each of these helpers binds the value and returns a closure of one common signature, so that
    // a single table can hold calls of different writers.
    const auto dbl = [](qint64 v) {
        return [v](OutputState &s, Placeholder &ph, qsizetype p) { putDoubleVar(s, ph, p, v); };
    };
    const auto money = [](qint64 v, bool euro) {
        return [v, euro](OutputState &s, Placeholder &ph, qsizetype p) { putMoneyVar(s, ph, p, v, euro, false); };
    };
    const auto str = [](const QString &v) {
        return [v](OutputState &s, Placeholder &ph, qsizetype p) { putStringVar(s, ph, p, v); };
    };
    const auto lng = [](qint64 v) {
        return [v](OutputState &s, Placeholder &ph, qsizetype p) { putLongVar(s, ph, p, v); };
    };
    // Decimals and amounts are passed in hundredths: 1950 is 19,50. The option that selects a
    // length or a letter is the third field, hence the two leading commas. Amounts in words spell
    // only the whole units, so 987, which is 9,87, gives "Neun" and drops the 87.
    const struct {
        const char *name;
        QString options;
        std::function<void(OutputState &, Placeholder &, qsizetype)> writer;
        QString expected;
    } cases[] = {
        {"decimal with 2 decimals", ",,2>", dbl(1950), "19,50"},
        {"decimal without option", ">", dbl(1950), "19,5"},
        {"decimal L writes nothing for 0", ",,L>", dbl(0), ""},
        {"decimal L otherwise %g", ",,L>", dbl(1950), "19,5"},
        {"amount grouped", ">", money(123456, true), "1.234,56"},
        {"negative amount", ">", money(-5, true), "-0,05"},
        {"amount in words", ",,W>", money(987, true), " - Neun -"},
        {"words ignore a conversion", ",,W>", money(987, false), " - Neun -"},
        {"second currency to Euro", ",,E>", money(1000, false), "5,00"},
        {"Euro to the second currency", ",,D>", money(1000, true), "20,00"},
        {"no conversion with L", ",,L>", money(1000, false), "10,00"},
        {"line breaks become bars, CR LF two", ">", str("a\nb\r\nc"), "a|b||c"},
        {"maximum length", ",,3>", str("abcdef"), "abc"},
        {"length beyond 254 is no limit", ",,300>", str("abc"), "abc"},
        {"integer", ">", lng(-42), "-42"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(written(o, c.options, c.writer), c.expected) << c.name;

    // Set only after the table has run, since its integer case expects "-42" without padding. The
    // sign counts towards the width: -42 at width 5 gets two zeros, not three.
    o.longWidth = 5;
    EXPECT_EQ(written(o, QStringLiteral(">"), lng(42)), QStringLiteral("00042"));
    EXPECT_EQ(written(o, QStringLiteral(">"), lng(-42)), QStringLiteral("-0042"));
    // The number is spelled digit by digit, so the zero inside 105 gets a word of its own.
    EXPECT_EQ(numberInWords(105), QStringLiteral(" - Eins - Null - Fünf -"));
    EXPECT_EQ(houseNumber(QStringLiteral("Lange Straße 12a")), QStringLiteral("12a"));
    EXPECT_EQ(houseNumber(QStringLiteral("Am Markt")), QString());
}

TEST_F(EngineTest, DatesWithOffsetsAndStyles)
{
    const DayNumber day = 44000;
    const auto date = [](DayNumber d) {
        return [d](OutputState &s, Placeholder &ph, qsizetype p) { putDateVar(s, ph, p, d); };
    };
    // The expected texts come from dayNumberText, so these lines check the offset and the choice
    // of style, not the look of a date. No letter means style 1, "D" style 2 and "E" style 3.
    EXPECT_EQ(written(o, QStringLiteral(">"), date(day)), dayNumberText(day, 1));
    EXPECT_EQ(written(o, QStringLiteral("+14>"), date(day)), dayNumberText(day + 14, 1));
    EXPECT_EQ(written(o, QStringLiteral("-3,,E>"), date(day)), dayNumberText(day - 3, 3));
    EXPECT_EQ(written(o, QStringLiteral(",,D>"), date(day)), dayNumberText(day, 2));
    EXPECT_EQ(written(o, QStringLiteral(">"), date(0)), QString());
    // Day 0 means no date. The offset must not be added to it first, or an empty date would print
    // as day 5.
    EXPECT_EQ(written(o, QStringLiteral("+5>"), date(0)), QString());
}

TEST_F(EngineTest, SuperscriptMarkerAndDayStyleSix)
{
    open(QStringLiteral("#K <\"22Jxnd March\">"));
    ASSERT_EQ(place_row(o, QStringLiteral("#K"), RowMode::Required, u'=', -1), 0);
    const AttrString value = o.printData.at(0).items.at(1).text;
    EXPECT_EQ(value.text, QStringLiteral("22nd March"));
    // The marker "Jx" is gone from the value, so "22" stands at 0 and 1 and the raised "nd" at 2
    // and 3. From the blank at 4 on, the text is back on the normal line.
    EXPECT_EQ(dicLong(attributesAt(value, 2), attrkey::superscript), 1);
    EXPECT_EQ(dicLong(attributesAt(value, 3), attrkey::superscript), 1);
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(value, 2), attrkey::size), 12.0 * 0.7);
    EXPECT_EQ(dicLong(attributesAt(value, 4), attrkey::superscript), 0);
}

TEST_F(EngineTest, RichTextLinesAndImages)
{
    const AttrString format = helvetica(QStringLiteral("<X,,3>"));
    Placeholder ph;
    ph.text = format.text;
    ph.format = &format;
    EXPECT_EQ(putAttriText(o, ph, 2, true, 0.0), kNoValueColumn) << "no text: nothing";

    o.pendingText = helvetica(QStringLiteral("erste Zeile\nzweite"));
    // Only the first line is taken from the pending text, and the length option then cuts it to 3
    // characters. The cut-off "te Zeile" is dropped, while "zweite" stays pending for a
    // continuation row.
    putAttriText(o, ph, 2, true, 0.0);
    EXPECT_EQ(ph.value, QStringLiteral("ers"));
    EXPECT_TRUE(o.continueRow);
    ASSERT_TRUE(o.pendingText);
    EXPECT_EQ(o.pendingText->text, QStringLiteral("zweite"));

    // A width breaks at a word that fits.
    o.pendingText = helvetica(QStringLiteral("ein langer Satz mit vielen Wörtern"));
    // Both results are emptied so that the checks below can only see what the next call writes.
    o.valueOverride.reset();
    ph.value.clear();
    putAttriText(o, ph, 2, false, 30.0);
    ASSERT_TRUE(o.valueOverride);
    EXPECT_LT(attrTextWidth(*o.valueOverride), 30.0 * kPointsPerMm);
    EXPECT_TRUE(o.continueRow);
    // Line and rest together give the whole sentence again, so breaking at a word loses nothing,
    // not even the blank at the break. The line feed in the case above, in contrast, is consumed.
    EXPECT_EQ(o.valueOverride->text + o.pendingText->text, QStringLiteral("ein langer Satz mit vielen Wörtern"));

    // An image becomes one attachment character of the given side.
    o.pendingText.reset();
    o.valueOverride.reset();
    const QString imageText = QStringLiteral("<X,,10>");
    Placeholder img;
    img.text = imageText;
    putImageVar(o, img, 2, QByteArray("png-bytes"), QStringLiteral("png"));
    ASSERT_TRUE(o.valueOverride);
    EXPECT_EQ(o.valueOverride->text, QString(kAttachmentChar));
    EXPECT_DOUBLE_EQ(dicDouble(attributesAt(*o.valueOverride, 0), attrkey::attachmentWidth), 10 * kPointsPerMm);
    // The flag was still true from the wrapped sentence, so putImageVar has to clear it; otherwise
    // a continuation row would follow the image.
    EXPECT_FALSE(o.continueRow);
}

TEST_F(EngineTest, Code128Barcodes)
{
    // A symbol's character code is its Code 128 value plus 32, between start 209 and stop 211. The
    // check symbol is the start value 104 plus each value times its position, modulo 103. For "AB"
    // that is 104 + 33 + 68 = 205, remainder 102, so code 134.
    const struct {
        QString text;
        QList<int> symbols; // character codes
    } cases[] = {
        {"", {209, 33, 211}},
        {"!", {209, 33, 105 % 103 + 32, 211}},
        {"AB", {209, 65, 66, (104 + 33 * 1 + 34 * 2) % 103 + 32, 211}},
    };
    for (const auto &c : cases) {
        QList<int> codes;
        for (QChar ch : makeBarcode128(c.text).symbols)
            codes.append(ch.unicode());
        EXPECT_EQ(codes, c.symbols) << c.text.toStdString();
    }
    // Even an empty text has three symbols: start, check and stop. Each takes 11 modules, and the
    // stop symbol has 2 more for its closing bar, which makes 35.
    EXPECT_DOUBLE_EQ(barcode128Width(makeBarcode128(QString()).symbols, 40.0), 3 * 11 + 2.0);

    const QString text = QStringLiteral("<X,,2>");
    Placeholder ph;
    ph.text = text;
    test::TestPrompter p;
    p.expect(QStringLiteral("Barcode128-Zeichen nicht darstellbar"), QStringLiteral("OK"));
    // The length option 2 cuts only the plain value, to "Aä". The barcode is built from the full
    // text without the character it cannot show, so it still contains the "1".
    putBarcode128(o, ph, 2, QStringLiteral("Aä1"));
    EXPECT_EQ(ph.value, QStringLiteral("Aä"));
    ASSERT_TRUE(o.valueOverride);
    EXPECT_EQ(o.valueOverride->text.size(), 2 + 2 + 1) << "start, A, 1, check, stop";
    EXPECT_TRUE(dicBool(attributesAt(*o.valueOverride, 0), kBarcodeAttribute));

    // An article without an EAN prints no barcode at all.
    Placeholder none;
    none.text = text;
    // The barcode of the case above would otherwise still be there. An empty text has to be caught
    // before encoding, because makeBarcode128 returns three symbols even for that.
    o.valueOverride.reset();
    putBarcode128(o, none, 2, QString());
    EXPECT_TRUE(none.value.isEmpty());
    EXPECT_FALSE(o.valueOverride) << "an empty barcode is printed";
}

TEST_F(EngineTest, FontsMapToTheUrwFaces)
{
    // Bold and italic are read from the style part of the PostScript name, where Oblique counts as
    // italic. A family without a counterpart, such as Gill Sans, keeps its own name.
    const struct {
        QString name;
        QString family;
        bool bold, italic;
    } cases[] = {
        {"Helvetica", "Nimbus Sans", false, false},
        {"Helvetica-BoldOblique", "Nimbus Sans", true, true},
        {"Times-Roman", "Nimbus Roman", false, false},
        {"Times-Italic", "Nimbus Roman", false, true},
        {"Courier-Bold", "Nimbus Mono PS", true, false},
        {"ArialMT", "Nimbus Sans", false, false},
        {"Helvetica-Narrow", "Nimbus Sans Narrow", false, false},
        {"Gill Sans", "Gill Sans", false, false},
    };
    for (const auto &c : cases) {
        const FontChoice f = substituteFont(c.name);
        EXPECT_EQ(f.family, c.family) << c.name.toStdString();
        EXPECT_EQ(f.bold, c.bold) << c.name.toStdString();
        EXPECT_EQ(f.italic, c.italic) << c.name.toStdString();
    }
    // Widths are those of the metric-compatible face.
    const double width = attrTextWidth(helvetica(QStringLiteral("Rechnung")));
    // At 12 points, 4.558 em are 54.696 points; the tolerance leaves room for rounding in the font
    // engine.
    EXPECT_NEAR(width, 54.70, 0.1); // 4558 thousandths of an em
}
