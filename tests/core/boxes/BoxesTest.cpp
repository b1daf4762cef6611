/*
 * Runs askBox, errorBox and lineRule against prompters that answer from a script instead of a
 * user. The caller's text keeps its bars on the way to the log, while the prompter receives a
 * BoxRequest with line breaks, long quotations cut, and the raw text beside it. Boxes answer
 * synchronously, so expectations, sinks and hooks have to be in place before a box is raised. The
 * tests share the global g, the installed prompter, the message sink and the redraw hook.
 */
#include "core/boxes/Boxes.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/log/SecretMask.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Boxes, LineRule)
{
    // One leading bar is dropped and each remaining bar becomes a line break. "||eins" loses its
    // first bar and keeps the second as "\n", which is how a caller gets a blank first line.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("|eins|zwei"), QStringLiteral("eins\nzwei")},
        {QStringLiteral("||eins"), QStringLiteral("\neins")},
        {QStringLiteral("eins||zwei"), QStringLiteral("eins\n\nzwei")},
        {QStringLiteral("ohne"), QStringLiteral("ohne")},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(lineRule(in), out) << qPrintable(in);
}

TEST(Boxes, AskBoxResultsAndButtonOrder)
{
    g.displayName = QStringLiteral("Orvidan X");
    test::TestPrompter p;
    // Each expectation pairs a fragment of the box text with a key or a button label. Those with
    // the same fragment are used up in the order given, so the first "zwei" box gets Return and
    // the second Escape.
    p.expect(QStringLiteral("zwei"), QStringLiteral("Return"));
    p.expect(QStringLiteral("zwei"), QStringLiteral("Escape"));
    p.expect(QStringLiteral("drei"), QStringLiteral("Return"));
    p.expect(QStringLiteral("drei"), QStringLiteral("Escape"));
    p.expect(QStringLiteral("drei"), QStringLiteral("Abbrechen"));
    p.expect(QStringLiteral("leer"), QStringLiteral("Escape"));
    // Return picks the label passed last. Its number is 2 here, where the middle label is empty,
    // and 3 below, where the middle one is set. Escape gives 1 in both.
    EXPECT_EQ(askBox(QStringLiteral("zwei"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 2);
    EXPECT_EQ(askBox(QStringLiteral("zwei"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 1);
    EXPECT_EQ(askBox(QStringLiteral("drei"), QString(), QStringLiteral("Abbrechen"), QStringLiteral("Löschen")), 3);
    EXPECT_EQ(askBox(QStringLiteral("drei"), QString(), QStringLiteral("Abbrechen"), QStringLiteral("Löschen")), 1);
    EXPECT_EQ(askBox(QStringLiteral("drei"), QString(), QStringLiteral("Abbrechen"), QStringLiteral("Löschen")), 2);
    EXPECT_EQ(askBox(QStringLiteral("|leer"), QString(), QString(), QStringLiteral("OK")), 1);
    // The request lists the last label first, then the first and the middle one. An empty first
    // label keeps its place in the list.
    EXPECT_EQ(p.shown().at(2).buttons,
              (QStringList{QStringLiteral("Löschen"), QString(), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(p.shown().last().text, QStringLiteral("leer"));
    EXPECT_EQ(p.shown().last().title, QStringLiteral("Orvidan X"));
    EXPECT_EQ(p.beeps(), 0);
}

namespace {
// Answers the first box and, while it is up, raises a second error box, as
// a timer firing inside the box's nested loop would.
struct NestingPrompter : test::TestPrompter {
    int show(const BoxRequest &r) override
    {
        // The list is still empty here because the base class records the request only afterwards.
        // The inner errorBox has to return without calling show, or this condition would hold
        // again and the calls would nest without end.
        if (shown().isEmpty())
            errorBox(QStringLiteral("|Sichern fehlgeschlagen|Datei"));
        return TestPrompter::show(r);
    }
};
} // namespace

TEST(Boxes, SecondErrorBoxOnlyBeepsButIsLoggedAndListed)
{
    test::ProtocolCapture log;
    QList<std::pair<QString, MessageColor>> lines;
    // The lambda refers to a local list, so the sink has to be cleared before the test returns;
    // the same goes for the redraw counter.
    setMessageSink([&lines](const QString &t, MessageColor c) { lines.append({t, c}); });
    int redraws = 0;
    setErrorBoxRedrawHook([&redraws] { ++redraws; });
    {
        NestingPrompter p;
        p.expect(QStringLiteral("erste"), QStringLiteral("OK"));
        errorBox(QStringLiteral("|erste|Zeile"));
        // Two errorBox calls give two beeps but only one shown box.
        EXPECT_EQ(p.beeps(), 2);
        ASSERT_EQ(p.shown().size(), 1);
        EXPECT_EQ(p.shown().at(0).text, QStringLiteral("erste\nZeile"));
    }
    setMessageSink({});
    setErrorBoxRedrawHook({});
    EXPECT_FALSE(g.errorBoxOpen);
    // Of the two calls, just one runs the hook.
    EXPECT_EQ(redraws, 1);
    // Verbose entries are off: the shown box is not logged, the swallowed one is, as an error.
    EXPECT_EQ(log.entries(ProtocolKind::Error), QStringList{QStringLiteral("Err-Box: |Sichern fehlgeschlagen|Datei")});
    EXPECT_TRUE(log.entries(ProtocolKind::Verbose).isEmpty());
    ASSERT_EQ(lines.size(), 1);
    // The message list gets the text with line breaks, whereas the log entry above keeps the bars.
    EXPECT_EQ(lines.at(0).first, QStringLiteral("Sichern fehlgeschlagen\nDatei"));
    EXPECT_EQ(lines.at(0).second, MessageColor::Red);
}

TEST(Boxes, LogEntriesCarryTheUnconvertedTextWithSecretsMasked)
{
    // With this flag on, shown boxes are logged too, as verbose entries.
    g.protocol = true;
    test::ProtocolCapture log;
    registerSecret(QStringLiteral("Router!pw"));
    test::TestPrompter p;
    p.expect(QString(), QStringLiteral("OK"));
    p.expect(QStringLiteral("Kennwort"), QStringLiteral("Return"));
    errorBox(QString());
    askBox(QStringLiteral("||Kennwort Router!pw|falsch"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja"));
    EXPECT_EQ(p.shown().at(0).text, QString());
    EXPECT_EQ(p.shown().at(1).text, QStringLiteral("\nKennwort Router!pw\nfalsch")); // the user sees it
    // The nine characters of the secret become eight asterisks, so the mask does not give away the
    // length.
    EXPECT_EQ(log.entries(ProtocolKind::Verbose),
              (QStringList{QStringLiteral("Err-Box: "), QStringLiteral("Ask-Box: ||Kennwort ********|falsch")}));
}

TEST(Boxes, UnexpectedBoxIsRecordedAndAnsweredWithEscape)
{
    ScriptPrompter p;
    setPrompter(&p);
    EXPECT_EQ(askBox(QStringLiteral("Frage"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 1);
    // The prompter is a local object, so it is uninstalled before it goes out of scope.
    setPrompter(nullptr);
    EXPECT_EQ(p.unexpected(), QStringList{QStringLiteral("Frage")});
    // The comment line yields no entry. The others are split at their last comma, so a fragment
    // may contain commas itself.
    EXPECT_EQ(ScriptPrompter::parse(QStringLiteral("# Kommentar\nDaten, Weiter\nText, mit Komma, Escape\n")).size(), 2);
    EXPECT_EQ(ScriptPrompter::parse(QStringLiteral("Text, mit Komma, Escape")).at(0).fragment,
              QStringLiteral("Text, mit Komma"));
}

// What a box quotes from outside keeps its start and end with "…", so that
// no box grows taller than the screen; its own words stay whole.
TEST(Boxes, LongQuotationsAndLinesAreShortened)
{
    const QString x300(300, u'x'), y200(200, u'y');
    // A quotation of 300 characters is cut to 59 + "…" + 60, which makes 120 in all.
    const QString head59 = QString(59, u'x'), tail60 = QString(60, u'x');
    QString manyLines;
    for (int i = 1; i <= 60; ++i)
        manyLines += QStringLiteral("|Zeile %1").arg(i);
    QString keptLines;
    // Of 60 lines, 1 to 15 and 47 to 60 stay and one "…" line replaces the 31 between, which makes
    // 30 lines.
    for (int i = 1; i <= 15; ++i)
        keptLines += QStringLiteral("Zeile %1\n").arg(i);
    keptLines += QStringLiteral("…");
    for (int i = 47; i <= 60; ++i)
        keptLines += QStringLiteral("\nZeile %1").arg(i);
    // A character of two code units stays whole where the cut would part it.
    const QString emoji = QString(58, u'x') + QString::fromUtf8("😀") + QString(300, u'x');
    // An unquoted line has a wider limit: 1000 characters become 199 + "…" + 200, or 400. In the
    // last case the emoji takes units 58 and 59, so a head of 59 would split it and the head stops
    // at 58.
    const struct {
        const char *name;
        QString text, shown;
    } cases[] = {
        {"a typed name in quotes",
         QStringLiteral("||Der Name \"%1\" kann nicht als Ordnername verwendet werden.").arg(x300),
         QStringLiteral("\nDer Name \"%1…%2\" kann nicht als Ordnername verwendet werden.").arg(head59, tail60)},
        {"German quotes, two of them",
         QStringLiteral("„%1“ und „%2“").arg(x300, y200),
         QStringLiteral("„%1…%2“ und „%3…%4“").arg(head59, tail60, QString(59, u'y'), QString(60, u'y'))},
        {"line breaks inside a quotation", QStringLiteral("Datei \"%1|%2\"").arg(x300, x300),
         QStringLiteral("Datei \"%1…%2\"").arg(head59, tail60)},
        {"a short quotation stays", QStringLiteral("Die Datei \"Personen\" fehlt"),
         QStringLiteral("Die Datei \"Personen\" fehlt")},
        {"a path on a line of its own", QStringLiteral("Der Ordner|%1|kann nicht angelegt werden.").arg(QString(1000, u'p')),
         QStringLiteral("Der Ordner\n%1…%2\nkann nicht angelegt werden.").arg(QString(199, u'p'), QString(200, u'p'))},
        {"more lines than a screen holds", manyLines, keptLines},
        {"a character of two code units", QStringLiteral("\"%1\"").arg(emoji),
         QStringLiteral("\"%1…%2\"").arg(QString(58, u'x'), tail60)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestPrompter p;
        // An empty fragment fits whatever text the case shows.
        p.expect(QString(), QStringLiteral("OK"));
        errorBox(c.text);
        ASSERT_EQ(p.shown().size(), 1);
        EXPECT_EQ(p.shown().at(0).text, c.shown);
        EXPECT_EQ(p.shown().at(0).rawText, c.text); // the protocol keeps what the caller gave
    }
}
