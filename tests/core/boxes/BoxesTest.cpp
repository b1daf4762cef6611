#include "core/Globals.h"
#include "core/boxes/Boxes.h"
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
    EXPECT_EQ(p.shown().at(2).buttons, (QStringList{QStringLiteral("Löschen"), QString(), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(p.shown().last().text, QStringLiteral("leer"));
    EXPECT_EQ(p.shown().last().title, QStringLiteral("Orvidan X"));
    EXPECT_EQ(p.beeps(), 0);
}

TEST(Boxes, ErrorBoxWhileOneIsOpenOnlyBeeps)
{
    g.protocol = true;
    test::ProtocolCapture log;
    test::TestPrompter p;
    p.expect(QStringLiteral("erste"), QStringLiteral("OK"));
    errorBox(QStringLiteral("|erste|Zeile"));
    g.errorBoxOpen = true;             // as if a box were still up
    errorBox(QStringLiteral("zweite"));
    g.errorBoxOpen = false;
    EXPECT_EQ(p.beeps(), 2);
    ASSERT_EQ(p.shown().size(), 1);
    EXPECT_EQ(p.shown().at(0).text, QStringLiteral("erste\nZeile"));
    EXPECT_TRUE(log.contains(QStringLiteral("Err-Box: |erste|Zeile")));   // the unconverted text
}

TEST(Boxes, UnexpectedBoxIsRecordedAndAnsweredWithEscape)
{
    ScriptPrompter p;
    setPrompter(&p);
    EXPECT_EQ(askBox(QStringLiteral("Frage"), QStringLiteral("Nein"), QString(), QStringLiteral("Ja")), 1);
    setPrompter(nullptr);
    EXPECT_EQ(p.unexpected(), QStringList{QStringLiteral("Frage")});
    EXPECT_EQ(ScriptPrompter::parse(QStringLiteral("# Kommentar\nDaten, Weiter\nText, mit Komma, Escape\n")).size(), 2);
    EXPECT_EQ(ScriptPrompter::parse(QStringLiteral("Text, mit Komma, Escape")).at(0).fragment, QStringLiteral("Text, mit Komma"));
}
