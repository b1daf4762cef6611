/*
 * These checks run the text helpers on small German samples and compare the whole result.
 * Trimming, bar replacement, key folding and XML escaping return a new string, while
 * skipToNextLine moves a TextRange the caller keeps, so its steps in one test build on each other.
 */
#include "core/text/TextHelpers.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(TextHelpers, Trimming)
{
    // The flag false trims the end only and true trims both ends. A text of blanks alone ends up
    // empty either way.
    const struct {
        const char *text;
        bool both;
        const char *expected;
    } cases[] = {
        {"Kunde \t\r\n\u202F", false, "Kunde"},
        {"\t\t Kunde \t", false, "\t\t Kunde"},
        {"\t\t Kunde \t", true, "Kunde"},
        {"   ", true, ""},
        {"   ", false, ""},
        {"", true, ""},
        {"a b", true, "a b"},
        {"\u00A0x\u00A0", true, "\u00A0x\u00A0"}, // the ordinary no-break space stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(trimText(QString::fromUtf8(c.text), c.both).toStdString(), c.expected) << c.text;
    // A null string comes back empty but not null.
    EXPECT_FALSE(trimText(QString(), true).isNull());
}

TEST(TextHelpers, LineBreaksToBars)
{
    // Each break character becomes its own bar, so the pair \r\n gives two.
    EXPECT_EQ(lineBreaksToBars(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a||b|c|d"));
}

TEST(TextHelpers, SkipToNextLine)
{
    const QString text = QStringLiteral("Zeile 1\r\nZeile 2\n\n\u2028Zeile 3\n");
    // The end of the range stays fixed while its start moves: from 0 to 9 past \r\n, then to 19
    // past \n\n and the line separator, out of 27 characters.
    TextRange r{0, text.size()};
    EXPECT_EQ(skipToNextLine(text, r), 0);
    EXPECT_EQ(text.mid(r.location, 7), QStringLiteral("Zeile 2"));
    EXPECT_EQ(r.location + r.length, text.size());
    EXPECT_EQ(skipToNextLine(text, r), 0);
    EXPECT_EQ(text.mid(r.location, 7), QStringLiteral("Zeile 3"));
    EXPECT_EQ(skipToNextLine(text, r), -1); // only a line break up to the end
    EXPECT_EQ(r.length, 0);

    // The range stops before \r, so the break behind it is not seen and nothing is left to move
    // to.
    TextRange firstLine{0, 7}; // ends with the line's last character
    EXPECT_EQ(skipToNextLine(text, firstLine), -1);
    EXPECT_EQ(firstLine.length, 0);
}

TEST(TextHelpers, ContainsText)
{
    // The text sought comes first and the text searched second.
    EXPECT_TRUE(containsText(QStringLiteral("müller"), QStringLiteral("Hans MÜLLER")));
    EXPECT_FALSE(containsText(QStringLiteral("Meier"), QStringLiteral("Hans Müller")));
    EXPECT_FALSE(containsText(QStringLiteral("a"), QString()));
    EXPECT_FALSE(containsText(QString(), QStringLiteral("abc")));
}

TEST(TextHelpers, SearchKeys)
{
    // Umlauts and ß become two letters and separators vanish, but é is only raised to É.
    const struct {
        const char *text, *key;
    } cases[] = {
        {"Müller-Lüdenscheid", "MUELLERLUEDENSCHEID"},
        {"Straße 12", "STRASSE12"},
        {"Öl & Äpfel (Übersee) GmbH + Co. KG", "OELAEPFELUEBERSEEGMBHCOKG"},
        {"a_b/c:d;e=f?g,h\r\n\fi", "ABCDEFGHI"},
        {"éclair", "ÉCLAIR"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foldUmlautsUpper(QString::fromUtf8(c.text)).toStdString(), c.key);
}

TEST(TextHelpers, XmlEscape)
{
    EXPECT_EQ(xmlEscape(QStringLiteral("a&b<c>")), QStringLiteral("a&amp;b&lt;c&gt;"));
    // Escaping twice changes the text again, so callers must escape exactly once.
    EXPECT_EQ(xmlEscape(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
    EXPECT_EQ(xmlEscape(QStringLiteral("\"it's\"")), QStringLiteral("&quot;it&apos;s&quot;"));
    EXPECT_EQ(xmlEscape(QString(QChar(0)) + QStringLiteral("x")), QStringLiteral(" x"));
}
