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
    p.expect(QStringLiteral("zwei"), QStringLiteral("Return"));
    p.expect(QStringLiteral("zwei"), QStringLiteral("Escape"));
    p.expect(QStringLiteral("drei"), QStringLiteral("Return"));
    p.expect(QStringLiteral("drei"), QStringLiteral("Escape"));
    p.expect(QStringLiteral("drei"), QStringLiteral("Abbrechen"));
    p.expect(QStringLiteral("leer"), QStringLiteral("Escape"));
    EXPECT_EQ(askBox(QStringLiteral("zwei"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 2);
    EXPECT_EQ(askBox(QStringLiteral("zwei"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 1);
    EXPECT_EQ(askBox(QStringLiteral("drei"), QString(), QStringLiteral("Abbrechen"), QStringLiteral("Löschen")), 3);
    EXPECT_EQ(askBox(QStringLiteral("drei"), QString(), QStringLiteral("Abbrechen"), QStringLiteral("Löschen")), 1);
    EXPECT_EQ(askBox(QStringLiteral("drei"), QString(), QStringLiteral("Abbrechen"), QStringLiteral("Löschen")), 2);
    EXPECT_EQ(askBox(QStringLiteral("|leer"), QString(), QString(), QStringLiteral("OK")), 1);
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
    setMessageSink([&lines](const QString &t, MessageColor c) { lines.append({t, c}); });
    int redraws = 0;
    setErrorBoxRedrawHook([&redraws] { ++redraws; });
    {
        NestingPrompter p;
        p.expect(QStringLiteral("erste"), QStringLiteral("OK"));
        errorBox(QStringLiteral("|erste|Zeile"));
        EXPECT_EQ(p.beeps(), 2);
        ASSERT_EQ(p.shown().size(), 1);
        EXPECT_EQ(p.shown().at(0).text, QStringLiteral("erste\nZeile"));
    }
    setMessageSink({});
    setErrorBoxRedrawHook({});
    EXPECT_FALSE(g.errorBoxOpen);
    EXPECT_EQ(redraws, 1);
    // Verbose entries are off: the shown box is not logged, the swallowed one is, as an error.
    EXPECT_EQ(log.entries(ProtocolKind::Error), QStringList{QStringLiteral("Err-Box: |Sichern fehlgeschlagen|Datei")});
    EXPECT_TRUE(log.entries(ProtocolKind::Verbose).isEmpty());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).first, QStringLiteral("Sichern fehlgeschlagen\nDatei"));
    EXPECT_EQ(lines.at(0).second, MessageColor::Red);
}

TEST(Boxes, LogEntriesCarryTheUnconvertedTextWithSecretsMasked)
{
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
    EXPECT_EQ(log.entries(ProtocolKind::Verbose),
              (QStringList{QStringLiteral("Err-Box: "), QStringLiteral("Ask-Box: ||Kennwort ********|falsch")}));
}

TEST(Boxes, UnexpectedBoxIsRecordedAndAnsweredWithEscape)
{
    ScriptPrompter p;
    setPrompter(&p);
    EXPECT_EQ(askBox(QStringLiteral("Frage"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 1);
    setPrompter(nullptr);
    EXPECT_EQ(p.unexpected(), QStringList{QStringLiteral("Frage")});
    EXPECT_EQ(ScriptPrompter::parse(QStringLiteral("# Kommentar\nDaten, Weiter\nText, mit Komma, Escape\n")).size(), 2);
    EXPECT_EQ(ScriptPrompter::parse(QStringLiteral("Text, mit Komma, Escape")).at(0).fragment,
              QStringLiteral("Text, mit Komma"));
}
