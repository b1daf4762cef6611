#include "core/prefs/Preferences.h"
#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/crypto/PasswordHash.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class Preferences : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        g.progVersion = kProgVersion;
        g.dataVersion = kDataVersion;
        g.dataFolder = dir.path() + u'/';
        g.prefsPath = g.dataFolder + QStringLiteral("Preferences");
        g.userDefDic = Dict::make();
        setDicLong(g.userDefDic, QStringLiteral("LastProgVersion"), kProgVersion);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Preferences, MissingFileGivesEmptyPrefsAndNewSecData)
{
    ASSERT_EQ(loadPreferences(), 0);
    EXPECT_EQ(prefs.keys(), (QStringList{QStringLiteral("ProgVersion"), QStringLiteral("Protocol")}));
    EXPECT_TRUE(dicBool(secData, QStringLiteral("BuchOnlyWithPW")));
    EXPECT_TRUE(dicBool(secData, QStringLiteral("FormEditOnlyWithPW")));
    EXPECT_FALSE(dicHas(secData, QStringLiteral("MasterPW")));
}

TEST_F(Preferences, SaveAndLoadWithEncipheredSecData)
{
    prefs = Dict::make();
    setPrefLong(QStringLiteral("AutosaveMinuten"), 15);
    secData = Dict::make();
    const QString hash = hashPassword(QStringLiteral("Geheim"));
    setDicStr(secData, QStringLiteral("MasterPW"), hash);
    setDicBool(secData, QStringLiteral("StartOnlyWithPW"), true);
    ASSERT_EQ(savePreferences(false), 0);
    const QByteArray file = readAll(g.prefsPath);
    EXPECT_FALSE(file.contains("StartOnlyWithPW"));
    EXPECT_FALSE(file.contains(hash.toLatin1()));

    prefs = Dict();
    secData = Dict();
    ASSERT_EQ(loadPreferences(), 0);
    EXPECT_EQ(prefLong(QStringLiteral("AutosaveMinuten"), 0), 15);
    EXPECT_EQ(prefLong(QStringLiteral("ProgVersion"), 0), kDataVersion);
    EXPECT_TRUE(prefBool(QStringLiteral("KeyedArchiver"), false));
    EXPECT_EQ(dicString(secData, QStringLiteral("MasterPW")), hash);
    EXPECT_TRUE(dicBool(secData, QStringLiteral("StartOnlyWithPW")));
}

TEST_F(Preferences, EdgeCases)
{
    struct Case {
        const char *name;
        std::function<void()> before;        // prepares prefs/secData before saving
        std::function<void(QString &)> edit; // changes the written file's prefs
        QStringList messages;                // expected boxes
        int result;
        std::function<void()> check;
        const char *redLine = nullptr; // expected line in the message window
    };
    const Case cases[] = {
        {"newer preferences",
         [] {},
         [](QString &) { setPrefLong(QStringLiteral("ProgVersion"), 0x0F050001); },
         {QStringLiteral("Preferences was created with a newer program version (15.5.0.1)")},
         -1,
         [] { EXPECT_TRUE(g.noSaveAtQuit); }},
        {"undecipherable SecData",
         [] {},
         [](QString &) { setPrefValue(QStringLiteral("SecData"), Value(QByteArray(32, 'x'))); },
         {QStringLiteral("cryptAll: cryptStatus")},
         0,
         [] { EXPECT_TRUE(dicBool(secData, QStringLiteral("BuchOnlyWithPW"))); },
         "geschützten Einstellungen"},
        {"plain password of an older file",
         [] { setDicStr(secData, QStringLiteral("MasterPW"), QStringLiteral("Alt")); },
         [](QString &) { setPrefValue(QStringLiteral("WeckerPW"), Value(QStringLiteral("Neu"))); },
         {},
         0,
         [] {
             EXPECT_TRUE(passwordMatches(QStringLiteral("Alt"), dicString(secData, QStringLiteral("MasterPW"))));
             EXPECT_TRUE(passwordMatches(QStringLiteral("Neu"), dicString(prefs, QStringLiteral("WeckerPW"))));
         }},
        {"network server after an update",
         [] {},
         [](QString &) { setPrefLong(QStringLiteral("ClientServer"), 1); },
         {},
         0,
         [] { EXPECT_FALSE(dicBool(prefs, QStringLiteral("DisableAppNap"))); }},
    };
    for (const Case &c : cases) {
        g.noSaveAtQuit = false;
        prefs = Dict::make();
        secData = Dict::make();
        c.before();
        ASSERT_EQ(savePreferences(false), 0) << c.name;
        QString unused;
        c.edit(unused);
        ASSERT_EQ(writeArchive(Value(prefs), g.prefsPath, false), 0) << c.name;
        prefs = Dict();
        secData = Dict();
        test::ProtocolCapture log;
        QStringList redLines;
        setMessageSink([&](const QString &text, MessageColor color) {
            if (color == MessageColor::Red)
                redLines.append(text);
        });
        {
            test::TestPrompter p;
            for (const QString &m : c.messages)
                p.expect(m, QStringLiteral("OK"));
            EXPECT_EQ(loadPreferences(), c.result) << c.name;
        }
        setMessageSink(nullptr);
        c.check();
        if (c.redLine)
            EXPECT_TRUE(redLines.join(u' ').contains(QString::fromUtf8(c.redLine))) << c.name;
        else
            EXPECT_TRUE(redLines.isEmpty()) << c.name;
        for (const QString &line : log.all()) {
            EXPECT_FALSE(line.contains(QStringLiteral("Alt"))) << c.name;
            EXPECT_FALSE(line.contains(QStringLiteral("pbkdf2"))) << c.name;
        }
    }
}

TEST_F(Preferences, DisableAppNapOnTheFirstStartOfANewerVersionOfTheServer)
{
    prefs = Dict::make();
    setPrefLong(QStringLiteral("ClientServer"), 1);
    ASSERT_EQ(savePreferences(false), 0);
    setDicLong(g.userDefDic, QStringLiteral("LastProgVersion"), kProgVersion - 1);
    ASSERT_EQ(loadPreferences(), 0);
    EXPECT_TRUE(dicBool(prefs, QStringLiteral("DisableAppNap")));
}

TEST_F(Preferences, KeepOldAndFailedWrites)
{
    prefs = Dict::make();
    setPrefLong(QStringLiteral("Eins"), 1);
    ASSERT_EQ(savePreferences(false), 0);
    const QByteArray first = readAll(g.prefsPath);
    setPrefLong(QStringLiteral("Zwei"), 2);
    ASSERT_EQ(savePreferences(true), 0);
    EXPECT_EQ(readAll(g.prefsPath + QStringLiteral(".old")), first);

    const QByteArray second = readAll(g.prefsPath);
    test::TestPrompter p;
    p.expect(QStringLiteral("can't be created"), QStringLiteral("OK"));
    EXPECT_EQ(writeArchive(Value(prefs), dir.path() + QStringLiteral("/fehlt/Preferences"), false), -1);
    EXPECT_EQ(readAll(g.prefsPath), second);
}
