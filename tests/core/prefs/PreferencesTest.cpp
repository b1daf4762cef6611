/*
 * Checks loading and saving of the preferences file, which carries the general settings in prefs
 * and the protected ones in secData, the latter enciphered. Most tests save, clear both globals
 * and load again, sometimes after changing or replacing the file in between. Loading returns 0
 * when the start may go on and -1 when it must stop; in the latter case g.noSaveAtQuit keeps the
 * file from being overwritten at quit. Expected boxes are queued in a test prompter before the
 * load, and the copy with the suffix ".old" is compared byte by byte.
 */
#include "core/prefs/Preferences.h"
#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/crypto/PasswordHash.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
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
        // With the running version stored as the last one, a load does not count as the first
        // start after an update. The test for DisableAppNap lowers the number to get that case.
        setDicLong(g.userDefDic, QStringLiteral("LastProgVersion"), kProgVersion);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A missing file gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Preferences, MissingFileGivesEmptyPrefsAndNewSecData)
{
    // A missing file is the normal first start: no box and no error.
    ASSERT_EQ(loadPreferences(), 0);
    EXPECT_EQ(prefs.keys(), (QStringList{QStringLiteral("ProgVersion"), QStringLiteral("Protocol")}));
    // Without stored protected settings these two restrictions start switched on, although no
    // password is set yet.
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
    // Neither the names of the protected settings nor the password hash may be readable in the
    // file.
    EXPECT_FALSE(file.contains("StartOnlyWithPW"));
    EXPECT_FALSE(file.contains(hash.toLatin1()));

    // Both are emptied so that the values below can come from the file alone.
    prefs = Dict();
    secData = Dict();
    ASSERT_EQ(loadPreferences(), 0);
    EXPECT_EQ(prefLong(QStringLiteral("AutosaveMinuten"), 0), 15);
    // ProgVersion in the file holds the version of the data format, not that of the program.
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
        // The string argument is not used; the function changes the global prefs, which are
        // written afterwards.
        std::function<void(QString &)> edit; // changes the written file's prefs
        QStringList messages;                // expected boxes
        int result;
        std::function<void()> check;
        const char *redLine = nullptr; // expected line in the message window
    };
    // The version number holds one part per byte: 0x0F050001 appears in the message as 15.5.0.1.
    // Being newer, it stops the load, while protected settings that cannot be deciphered are
    // replaced by the defaults and the start goes on. Passwords stored in plain text by older
    // files are accepted and have to be hashes after the load.
    const Case cases[] = {
        {"newer preferences",
         [] {},
         [](QString &) { setPrefLong(QStringLiteral("ProgVersion"), 0x0F050001); },
         {QStringLiteral("Die Einstellungen stammen von einer neueren Programmversion (15.5.0.1).")},
         -1,
         [] { EXPECT_TRUE(g.noSaveAtQuit); }},
        {"undecipherable SecData",
         [] {},
         [](QString &) { setPrefValue(QStringLiteral("SecData"), Value(QByteArray(32, 'x'))); },
         {QStringLiteral("Die Daten konnten nicht entschlüsselt werden")},
         0,
         [] { EXPECT_TRUE(dicBool(secData, QStringLiteral("BuchOnlyWithPW"))); },
         "geschützten Einstellungen"},
        {"plain password of an older file",
         [] { setDicStr(secData, QStringLiteral("MasterPW"), QStringLiteral("Alt")); },
         [](QString &) { setPrefValue(QStringLiteral("WeckerPW"), Value(QStringLiteral("Neu"))); },
         {},
         0,
         [] {
             // A hash cannot be compared with the plain text directly, so the check asks whether
             // the old password still fits.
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
        // The changed prefs are written directly, as savePreferences would set its own ProgVersion
        // again and undo the first case.
        ASSERT_EQ(writeArchive(Value(prefs), g.prefsPath, false), 0) << c.name;
        prefs = Dict();
        secData = Dict();
        test::ProtocolCapture log;
        QStringList redLines;
        // The sink refers to the local redLines, so it has to be removed before the list goes out
        // of scope at the end of the round.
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
        // Whatever happens during the load, neither a plain password nor a hash may get into the
        // log.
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
    // The stored version is one below the running one. Together with ClientServer 1 this sets
    // DisableAppNap, which the same server without an update leaves unset.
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
    // Saving with true keeps the previous file unchanged as the old copy.
    EXPECT_EQ(readAll(g.prefsPath + QStringLiteral(".old")), first);

    const QByteArray second = readAll(g.prefsPath);
    test::TestPrompter p;
    p.expect(QStringLiteral("kann nicht angelegt werden (%1)").arg(QString::fromLocal8Bit(strerror(ENOENT))),
             QStringLiteral("OK"));
    // The folder is missing, so the write fails with ENOENT; the box has to name the error of the
    // system.
    EXPECT_EQ(writeArchive(Value(prefs), dir.path() + QStringLiteral("/fehlt/Preferences"), false), -1);
    EXPECT_EQ(readAll(g.prefsPath), second);
}

TEST_F(Preferences, UnreadableFileIsReportedAndNeverPushesOutTheGoodOldCopy)
{
    const QString oldPath = g.prefsPath + QStringLiteral(".old");
    // Each case puts unusable bytes in place of the preferences and gives one answer to the box.
    // If the old copy is chosen, the start goes on with its value 7; with the defaults it goes on
    // with no value stored, which reads as 0. Quitting returns -1.
    struct Case {
        const char *name;
        QByteArray content; // of "Preferences"
        bool goodOld;       // a readable "Preferences.old" with "AutosaveMinuten" 7
        const char *answer;
        int result;
        qint64 autosave; // what the preferences hold afterwards (0: defaults)
    };
    const Case cases[] = {
        {"garbage, old copy taken", "kein Archiv", true, "Ältere Kopie verwenden", 0, 7},
        {"empty, defaults chosen", "", true, "Grundeinstellungen", 0, 0},
        {"garbage, quit", "kein Archiv", true, "Beenden", -1, 0},
        {"garbage without old copy, defaults", "\x01\x02", false, "Grundeinstellungen", 0, 0},
        {"empty without old copy, quit", "", false, "Beenden", -1, 0},
    };
    for (const Case &c : cases) {
        QFile::remove(oldPath);
        g.noSaveAtQuit = false;
        prefs = Dict::make();
        secData = Dict::make();
        setDicStr(secData, QStringLiteral("MasterPW"), hashPassword(QStringLiteral("Geheim")));
        setPrefLong(QStringLiteral("AutosaveMinuten"), 7);
        if (c.goodOld) {
            // The old copy is written straight to its own path, with the password hash and the 7
            // minutes in it.
            ASSERT_EQ(savePreferencesTo(oldPath, false), 0);
        }
        // Without an old copy this is empty, and the comparison after the next save then requires
        // that the unusable file has not become one.
        const QByteArray oldBytes = readAll(oldPath);
        {
            QFile f(g.prefsPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The content is written past savePreferences, so the file is no valid archive.
            f.write(c.content);
        }
        prefs = Dict();
        secData = Dict();
        {
            test::TestPrompter p;
            p.expect(QStringLiteral("können nicht gelesen werden"), QString::fromUtf8(c.answer));
            EXPECT_EQ(loadPreferences(), c.result) << c.name;
            ASSERT_EQ(p.shown().size(), 1) << c.name;
            // The box may mention the old copy just when there is a readable one to offer.
            EXPECT_EQ(p.shown().at(0).text.contains(QStringLiteral("Preferences.old")), c.goodOld) << c.name;
        }
        EXPECT_EQ(g.noSaveAtQuit, c.result < 0) << c.name;
        // After quitting no preferences are loaded, so there is nothing further to compare or
        // save.
        if (c.result < 0)
            continue;
        // The 0 is the fallback of prefLong, so it stands for a value that is not stored.
        EXPECT_EQ(prefLong(QStringLiteral("AutosaveMinuten"), 0), c.autosave) << c.name;
        // Only the old copy knows the data password; without it the mismatch names the real cause.
        EXPECT_EQ(dicHas(secData, QStringLiteral("MasterPW")), c.autosave == 7) << c.name;
        EXPECT_TRUE(passwordMismatchText().contains(QStringLiteral("konnten nicht gelesen werden"))) << c.name;

        // The next save writes good preferences and leaves the ".old" copy as it was.
        ASSERT_EQ(savePreferences(true), 0) << c.name;
        EXPECT_EQ(readAll(oldPath), oldBytes) << c.name;
        // From then on the saves rotate as usual.
        const QByteArray saved = readAll(g.prefsPath);
        // The first save replaced the unusable file with a good one, so this second save may move
        // that one to ".old".
        ASSERT_EQ(savePreferences(true), 0) << c.name;
        EXPECT_EQ(readAll(oldPath), saved) << c.name;
    }
}

TEST_F(Preferences, SomethingOtherThanAFileStopsTheStart)
{
    // A folder takes the place of the file, which is neither missing nor unreadable content: no
    // choice is offered and the load fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Preferences")));
    test::TestPrompter p;
    p.expect(QStringLiteral("ist keine normale Datei (ein Ordner)"), QStringLiteral("OK"));
    EXPECT_EQ(loadPreferences(), -1);
    EXPECT_TRUE(g.noSaveAtQuit);
    // The folder must still be there, not removed or replaced by a new file.
    EXPECT_TRUE(QFileInfo(g.prefsPath).isDir());
    // The general wording applies here; the one about unreadable preferences belongs to the cases
    // in which a file had bad content.
    EXPECT_EQ(passwordMismatchText(), QStringLiteral("Es sind nicht alle Dateien mit dem gleichen Passwort "
                                                     "gespeichert worden!"));
}
