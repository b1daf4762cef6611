/*
 * Checks the readers that take imported text apart. A TextRange serves as the cursor: each call
 * consumes one line or field from its front, so repeated calls walk through the text until a
 * reader reports the end. Field values go into a Dict under the given key, and an empty field
 * removes the key so that no value is left over from the record before. The separators come from
 * g.fieldSeparator, which must be set before reading. Problems are collected as text and reported
 * together at the end.
 */
#include "core/text/ImportFields.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TextRange whole(const QString &text) { return {0, text.size()}; }

} // namespace

TEST(ImportFields, FieldByFieldWithQuotes)
{
    g.fieldSeparator = QStringLiteral(";");
    const QString line = QStringLiteral("a;;\"b;c\";\"\";x");
    TextRange r = whole(line);
    const Dict d = Dict::make();
    // The old value shows that the first field overwrites what is already stored under the key.
    d.insert(QStringLiteral("F"), QStringLiteral("alt"));
    // A null entry stands for an unquoted empty field, after which the key must be gone. Quoted
    // emptiness is different: it leaves the previous b;c in place.
    const char *expected[] = {"a", nullptr, "b;c", "b;c" /* empty quotes keep the key */, "x"};
    for (const char *e : expected) {
        ASSERT_EQ(nextField(line, r, d, QStringLiteral("F")), 0);
        if (e)
            EXPECT_EQ(dicString(d, QStringLiteral("F")), QString::fromUtf8(e));
        else
            EXPECT_FALSE(dicHas(d, QStringLiteral("F")));
    }
    // Reading past the last field returns -1 and also clears the key, so the x read before does
    // not linger.
    EXPECT_EQ(nextField(line, r, d, QStringLiteral("F")), -1);
    EXPECT_FALSE(dicHas(d, QStringLiteral("F")));
}

TEST(ImportFields, QuotesAndSeparatorSets)
{
    // Separators inside quotes belong to the field. Without a closing quote the field runs to the
    // end of the line, taking any separators with it.
    const struct {
        const char *separator;
        const char *line;
        QStringList fields;
    } cases[] = {
        {";", "\"Meier\"xy;b", {"Meier", "b"}},                // text after the quote is skipped
        {";", "\"offen;bis zum Ende", {"offen;bis zum Ende"}}, // no closing quote
        {",;", "a,b;c", {"a", "b", "c"}},                      // every character separates
        {",", "\"Müller, Hans\",Köln", {"Müller, Hans", "Köln"}},
        {"\t", "a\t\tc", {"a", "", "c"}},
    };
    for (const auto &c : cases) {
        g.fieldSeparator = QString::fromUtf8(c.separator);
        const QString line = QString::fromUtf8(c.line);
        TextRange r = whole(line);
        QStringList got;
        const Dict d = Dict::make();
        // The loop relies on the -1 at the end of the line. For the empty field between two tabs
        // the key is missing, and dicString then yields an empty string.
        while (nextField(line, r, d, QStringLiteral("F")) == 0)
            got << dicString(d, QStringLiteral("F"));
        EXPECT_EQ(got, c.fields) << c.line;
    }
}

TEST(ImportFields, ImportLines)
{
    // CR, LF and form feed all end a line, and blank lines are skipped, so a CR LF pair does not
    // produce an extra empty line.
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"eins\r\nzwei\r\n\r\ndrei", {"eins", "zwei", "drei"}}, // the last line has no line end
        {"\n\feins\r", {"eins"}},
        {"\r\n", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        TextRange r = whole(text);
        TextRange line;
        QStringList got;
        while (nextImportLine(text, r, &line))
            got << text.mid(line.location, line.length);
        EXPECT_EQ(got, c.lines) << c.text;
        // The range must be used up completely, including line ends after the last line.
        EXPECT_EQ(r.length, 0);
    }
}

TEST(ImportFields, TypedReaders)
{
    g.fieldSeparator = QStringLiteral(";");
    enum Kind { Int, Double, Hundredths, Day };
    const double march5 = dayNumberOfDate(dateOfDayMonthYear(5, 3, 2024));
    // An unreadable field reads as 0 and stores nothing: the import reports it as left empty.
    const struct {
        Kind kind;
        const char *field;
        double value;
        bool readable;
    } cases[] = {
        {Int, "42", 42, true},
        {Int, " -7 ", -7, true},
        {Int, "", 0, true},
        {Int, "12abc", 0, false},
        {Int, "abc", 0, false},
        {Int, "1e5", 0, false},
        {Int, "-12.7", 0, false},
        {Int, "99999999999", 0, false},
        {Double, "2.5", 2.5, true},
        {Double, "2,5", 0, false},
        {Double, "x", 0, false},
        {Hundredths, "12,345", 1235, true},
        {Hundredths, "-0,005", -1, true},
        {Hundredths, "1.234,56", 123456, true},
        {Hundredths, "3.5", 350, true},
        {Hundredths, "", 0, true},
        {Hundredths, "zwölf", 0, false},
        {Hundredths, "12,50 EUR", 0, false},
        {Day, "5.3.2024", march5, true},
        {Day, "2024-03-05", march5, true},
        {Day, "05/03/2024", 0, false},
        {Day, "", 0, true},
    };
    for (const auto &c : cases) {
        // The second field lets the test see where the cursor stands after the read.
        const QString line = QString::fromUtf8(c.field) + QStringLiteral(";next");
        TextRange r = whole(line);
        const Dict d = Dict::make();
        // Starting with the opposite of the expected answer forces the reader to set the flag in
        // every case.
        bool readable = !c.readable;
        double got = 0;
        const QString key = QStringLiteral("K");
        switch (c.kind) {
        case Int: got = double(nextFieldInt(line, r, d, key, &readable)); break;
        case Double: got = nextFieldDouble(line, r, d, key, &readable); break;
        case Hundredths: got = double(nextFieldHundredths(line, r, d, key, &readable)); break;
        case Day: got = nextFieldDay(line, r, d, key, QString(), &readable); break;
        }
        EXPECT_EQ(got, c.value) << c.field;
        EXPECT_EQ(readable, c.readable) << c.field;
        // The cursor moves past the field and its separator even when the value is unreadable;
        // otherwise one bad field would shift all those after it.
        EXPECT_EQ(line.mid(r.location, r.length), QStringLiteral("next")) << c.field;
        if (c.kind == Day && got != 0) {
            // Dates are stored at noon.
            EXPECT_EQ(dicDate(d, key).toDateTime().time().hour(), 12) << c.field;
        } else if (c.kind != Double) {
            // A result of 0 leaves no entry, whether the field was empty or unreadable. Double is
            // left out of this check.
            EXPECT_EQ(dicHas(d, key), got != 0) << c.field;
        }
    }
}

TEST(ImportFields, FindKeyLine)
{
    const QString mail = QStringLiteral("Bestellung\r\n   kunde: Meier   \r\n\r\nKunde: Schulz\nEnde");
    TextRange r = whole(mail);
    const Dict d = Dict::make();
    // The keyword matches regardless of case, and the value is trimmed on both sides.
    ASSERT_EQ(findKeyLine(mail, r, QStringLiteral("Kunde:"), QString(), d, QStringLiteral("K"), false), 0);
    EXPECT_EQ(dicString(d, QStringLiteral("K")), QStringLiteral("Meier"));
    // The cursor now stands on the next line with content, the blank line being skipped, so a
    // second search finds the next customer and not the same one again.
    EXPECT_TRUE(mail.mid(r.location).startsWith(QStringLiteral("Kunde: Schulz")));
    // The second keyword is an alternative: Name: does not occur, so kunde: finds the line.
    ASSERT_EQ(findKeyLine(mail, r, QStringLiteral("Name:"), QStringLiteral("kunde:"), d, QStringLiteral("K"), false),
              0);
    EXPECT_EQ(dicString(d, QStringLiteral("K")), QStringLiteral("Schulz"));

    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Zeile \"Lieferung:\""), QStringLiteral("OK"));
    // A failed search must leave the cursor where it was, so that the caller can go on looking for
    // another keyword from the same place. The last argument, true here, asks for the box that
    // names the missing line.
    const TextRange before = r;
    EXPECT_EQ(findKeyLine(mail, r, QStringLiteral("Lieferung:"), QString(), d, QStringLiteral("K"), true), -1);
    EXPECT_EQ(r.location, before.location);
    EXPECT_EQ(r.length, before.length);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("ist nicht vorhanden")));

    // An empty first keyword takes the whole next line.
    TextRange all = whole(mail);
    ASSERT_EQ(findKeyLine(mail, all, QString(), QString(), d, QStringLiteral("K"), false), 0);
    EXPECT_EQ(dicString(d, QStringLiteral("K")), QStringLiteral("Bestellung"));
}

TEST(ImportFields, ProblemsGoToMessageWindowAndOneBox)
{
    QStringList lines;
    setMessageSink([&](const QString &text, MessageColor) { lines << text; });
    QStringList problems;
    for (int i = 1; i <= 17; ++i)
        problems << QStringLiteral("Zeile %1: Preis „x“ ist keine Zahl").arg(i);
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Zeile 1: Preis"), QStringLiteral("OK"));
    reportImportProblems(problems);
    reportImportProblems({}); // nothing to say: no box
    // The sink writes to the local list, so it is removed before the list goes away.
    setMessageSink(nullptr);
    EXPECT_EQ(lines, problems);
    ASSERT_EQ(prompter.shown().size(), 1);
    const QString box = prompter.shown().first().text;
    EXPECT_TRUE(box.contains(QStringLiteral("Zeile 15:")));
    EXPECT_FALSE(box.contains(QStringLiteral("Zeile 16:")));
    EXPECT_TRUE(box.contains(QStringLiteral("… und 2 weitere")));
}
