/*
 * Checks the RTF reader and writer against each other and the reader on its own. Attributed
 * strings built by the helpers go through writeRtf and readRtf and must come back equal. Fixed RTF
 * sources then show how the reader treats Cocoa documents, code pages, plain text and damaged
 * data. The reader has no error result here: whatever the input, it returns the text it could make
 * out, and the tests compare that.
 */
#include "output/rtf/Rtf.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/text/TextEncoding.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

Dict attrs(std::initializer_list<std::pair<QString, Value>> entries)
{
    Dict d = Dict::make();
    for (const auto &[key, value] : entries)
        d.insert(key, value);
    return d;
}

// Builds an attributed string from pieces of text, each with its own attributes, in the order
// given.
AttrString text(std::initializer_list<std::pair<QString, Dict>> parts)
{
    AttrString t;
    for (const auto &[s, a] : parts)
        attrAppend(t, s, a);
    return t;
}

const Value helvetica(QStringLiteral("Helvetica"));

// A 1x1 PNG.
QByteArray tinyPng()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                               "1f15c4890000000d49444154789c63f8cfc0f01f0005000201a5d2fb"
                               "4d0000000049454e44ae426082");
}

// Gives the text and then each run as start, length and attribute names, for failure messages.
// Values are left out, so two dumps can look alike although a size or colour differs.
std::string dump(const AttrString &t)
{
    std::string s = t.text.toStdString() + " |";
    for (const AttrRun &r : t.runs)
        s += " [" + std::to_string(r.start) + "," + std::to_string(r.length) + " " +
             QStringList(r.attributes.keys()).join(QLatin1Char('/')).toStdString() + "]";
    return s;
}

} // namespace

TEST(Rtf, RoundTripsKeepTextAndAttributes)
{
    Dict image = attrs({{attrkey::attachment, Value(tinyPng())},
                        {attrkey::attachmentType, Value(QStringLiteral("png"))},
                        {attrkey::attachmentWidth, Value(40.0)},
                        {attrkey::attachmentHeight, Value(20.0)}});
    // RTF states tab stops in twentieths of a point, so 28.0 is written as 560 and 144.5 as 2890.
    // Both are whole numbers and survive the round trip exactly.
    Array tabs = Array::make();
    tabs.append(Value(28.0));
    tabs.append(Value(144.5));
    // The attributes have to be just what the reader produces. Helvetica-Bold therefore comes with
    // the bold entry, which the reader derives from the font name; without it the string read back
    // would have one entry more. Sizes are multiples of half a point, the unit of \fs: 10.5 is
    // written as 21.
    const struct {
        const char *name;
        AttrString text;
    } cases[] = {
        {"fonts and sizes",
         text({{QStringLiteral("Kopf "), attrs({{attrkey::font, Value(QStringLiteral("Helvetica-Bold"))},
                                                {attrkey::size, Value(18.0)},
                                                {attrkey::bold, Value(true)}})},
               {QStringLiteral("Fließtext"),
                attrs({{attrkey::font, Value(QStringLiteral("Times-Roman"))}, {attrkey::size, Value(10.5)}})}})},
        {"colours, underline, strike",
         text({{QStringLiteral("rot"),
                attrs({{attrkey::font, helvetica}, {attrkey::color, Value(Color::rgba(1, 0, 0))}})},
               {QStringLiteral(" unterstrichen"),
                attrs({{attrkey::font, helvetica}, {attrkey::underline, Value(true)}})},
               {QStringLiteral(" durch"), attrs({{attrkey::strike, Value(true)}, {attrkey::italic, Value(true)}})}})},
        {"umlauts, euro and beyond code page 1252",
         text({{QStringLiteral("Äpfel über Straße 12 € – \u2713 \u03A9 \U0001F600"),
                attrs({{attrkey::font, helvetica}})}})},
        {"line ends, tabs and escapes",
         text({{QStringLiteral("a\tb\u2028c\nd\fe {x} \\y"), attrs({{attrkey::size, Value(12.0)}})}})},
        {"superscript, subscript and baseline",
         text({{QStringLiteral("m"), attrs({{attrkey::font, helvetica}})},
               {QStringLiteral("2"), attrs({{attrkey::font, helvetica}, {attrkey::superscript, Value(qint64(1))}})},
               {QStringLiteral("H"), attrs({{attrkey::font, helvetica}, {attrkey::baseline, Value(3.0)}})},
               {QStringLiteral("0"), attrs({{attrkey::font, helvetica}, {attrkey::superscript, Value(qint64(-1))}})}})},
        {"paragraph alignment and tabs",
         text(
             {{QStringLiteral("links\n"), attrs({{attrkey::font, helvetica}})},
              {QStringLiteral("rechts\n"), attrs({{attrkey::font, helvetica}, {attrkey::alignment, Value(qint64(1))}})},
              {QStringLiteral("a\tb"), attrs({{attrkey::font, helvetica}, {attrkey::tabs, Value(tabs)}})}})},
        {"an image between words",
         text({{QStringLiteral("Logo "), attrs({{attrkey::font, helvetica}})},
               {QString(kAttachmentChar), image},
               {QStringLiteral(" Ende"), attrs({{attrkey::font, helvetica}, {attrkey::size, Value(9.0)}})}})},
    };
    for (const auto &c : cases) {
        const QByteArray rtf = writeRtf(c.text);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << c.name;
        // The cast matters where char is signed: a byte such as 0xE4 would be negative there and
        // pass as smaller than 0x80.
        for (char byte : rtf)
            ASSERT_LT(uchar(byte), 0x80) << c.name << ": the writer writes 7-bit RTF";
        const AttrString back = readRtf(rtf);
        // Comparing them as Values takes the attributes into account along with the text.
        EXPECT_TRUE(Value(back).deepEquals(Value(c.text)))
            << c.name << "\n  wrote: " << dump(c.text) << "\n  read:  " << dump(back) << "\n"
            << rtf.toStdString();
    }
}

TEST(Rtf, ReadsCocoaStyleDocuments)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761\n"
                           "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
                           "\\f1\\fswiss\\fcharset0 Helvetica-Bold;}\n"
                           "{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue255;}\n"
                           "{\\*\\expandedcolortbl;;\\csgenericrgb\\c0\\c0\\c100000;}\n"
                           "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
                           "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n\n"
                           "\\f0\\fs24 \\cf0 #K Summe \\uc0\\u8364  M\\'fcller\\\n"
                           "\\f1\\fs28 \\cf2 fett}";
    const AttrString t = readRtf(rtf);
    EXPECT_EQ(t.text, QStringLiteral("#K Summe € Müller\nfett"));
    const Dict plain = attributesAt(t, 0);
    EXPECT_EQ(dicString(plain, attrkey::font), QStringLiteral("Helvetica"));
    EXPECT_EQ(dicDouble(plain, attrkey::size), 12.0);
    EXPECT_FALSE(dicBool(plain, attrkey::bold));
    // The paragraph's control words after \pard are kept as they were written, including those the
    // reader has no attribute for. The tab stops are in addition parsed into their own array.
    EXPECT_EQ(dicString(plain, attrkey::paragraphRtf),
              QStringLiteral("\\tx566\\tx1133\\pardirnatural\\partightenfactor0"));
    EXPECT_EQ(plain.value(attrkey::tabs).toArray().count(), 2);
    // The last character belongs to "fett", which is set in the second font, size and colour.
    const Dict bold = attributesAt(t, t.text.size() - 1);
    EXPECT_TRUE(dicBool(bold, attrkey::bold)) << "bold comes from the PostScript name";
    EXPECT_EQ(dicDouble(bold, attrkey::size), 14.0);
    // The empty entry before the first semicolon of the colour table is number 0 and white is
    // number 1, so \cf2 is blue.
    EXPECT_EQ(dicColor(bold, attrkey::color), Color::rgba(0, 0, 1));
}

TEST(Rtf, CodePagesAndPlainText)
{
    const struct {
        const char *name;
        QByteArray data;
        QString text;
    } cases[] = {
        {"Mac Roman document", "{\\rtf1\\mac \\'8a\\'9a}", QStringLiteral("äö")},
        {"code page 1252", "{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e4}", QStringLiteral("€ä")},
        {"unicode with one fallback character", "{\\rtf1 \\u8364?\\u-4064?x}", QStringLiteral("€\uF020x")},
        {"\\uc2 skips two", "{\\rtf1 \\uc2\\u8364\\'80\\'80y}", QStringLiteral("€y")},
        {"ignorable destination", "{\\rtf1 a{\\*\\unknown b}c}", QStringLiteral("ac")},
        {"skipped header", "{\\rtf1 {\\info{\\title T}}x}", QStringLiteral("x")},
        {"UTF-8 plain text", QStringLiteral("Grüße\n").toUtf8(), QStringLiteral("Grüße\n")},
        {"Mac Roman plain text", encodeText(QStringLiteral("Grüße"), TextEncoding::MacRoman), QStringLiteral("Grüße")},
        {"empty data", QByteArray(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readRtf(c.data).text, c.text) << c.name;
}

TEST(Rtf, HostileInputIsReadAsFarAsItIsSound)
{
    const struct {
        const char *name;
        QByteArray data;
        QString text;
    } cases[] = {
        {"unclosed groups", "{\\rtf1 {\\b {abc", QStringLiteral("abc")},
        {"surplus closing braces", "{\\rtf1 ab}}}}cd", QStringLiteral("ab")},
        {"huge font size", "{\\rtf1 \\fs99999999999999999999 x}", QStringLiteral("x")},
        {"deep nesting", "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}",
         QStringLiteral("x")},
        {"truncated unicode", "{\\rtf1 a\\u", QStringLiteral("a")},
        {"unicode without digits", "{\\rtf1 a\\u-b}", QStringLiteral("a-b")},
        {"truncated hex escape", "{\\rtf1 a\\'4", QStringLiteral("a4")},
        {"binary longer than the data", "{\\rtf1 {\\pict\\pngblip\\bin999999 xy}}", QString()},
        {"unknown code page", "{\\rtf1\\ansicpg932 \\'41}", QStringLiteral("A")},
        {"picture of the largest size", "{\\rtf1 {\\pict\\pngblip\\picw2147483647\\pich2147483647 89}}",
         QString(kAttachmentChar)},
    };
    for (const auto &c : cases) {
        const AttrString t = readRtf(c.data);
        EXPECT_EQ(t.text, c.text) << c.name;
        // A run reaching past the text would send later code that walks the runs out of the
        // string, so this is checked even where the text was cut short.
        for (const AttrRun &r : t.runs)
            EXPECT_LE(r.start + r.length, t.text.size()) << c.name;
        // An excessive \fs number must end up at 1000 points or less. This is also asked for the
        // case with an empty text, where position 0 has no character.
        EXPECT_LE(dicDouble(attributesAt(t, 0), attrkey::size), 1000.0) << c.name;
        // The largest 32-bit picture size must not turn negative on its way to a width in points.
        EXPECT_GE(dicDouble(attributesAt(t, 0), attrkey::attachmentWidth), 0.0) << c.name;
    }
}
