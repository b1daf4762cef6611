/*
 * Saves a small dictionary and loads it back, then spoils the file and finally writes it as a
 * newer program would. The steps build on one path and on the global g, whose version fields go
 * into the file and are compared on loading, so their order matters.
 */
#include "core/recordfile/DataFile.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(DataFile, RoundTripDamageAndNewerVersion)
{
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Daten");
    Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Probe"));
    ASSERT_EQ(saveDataFile(d, path, recordformat::kTagPexo), 0);
    // Only a second save has a previous file to set aside as .old.
    ASSERT_EQ(saveDataFile(d, path, recordformat::kTagPexo), 0);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".old")));
    const Dict back = loadDataFile(path);
    EXPECT_EQ(dicString(back, QStringLiteral("Name")), QStringLiteral("Probe"));
    EXPECT_EQ(dicLong(back, QStringLiteral("ProgVersion")), kProgVersion);
    EXPECT_NE(dicLong(back, QStringLiteral("FileId")), 0);
    // A missing file gives a dictionary without keys, whereas a refused one gives null.
    EXPECT_TRUE(loadDataFile(dir.path() + QStringLiteral("/fehlt")).keys().isEmpty());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Flip every bit of one byte: writing a fixed value would leave the file
    // intact whenever the (random) byte there already had that value.
    f.seek(10);
    char byte = 0;
    ASSERT_EQ(f.read(&byte, 1), 1);
    byte = static_cast<char>(~byte);
    // Reading moved the position on to 11, so it has to go back to hit the same byte.
    f.seek(10);
    f.write(&byte, 1);
    f.close();
    {
        test::TestPrompter p;
        p.expect(QStringLiteral("die Prüfsumme stimmt nicht"), QStringLiteral("OK"));
        EXPECT_TRUE(loadDataFile(path).isNull());
        EXPECT_TRUE(g.noSaveAtQuit);
    }
    g.noSaveAtQuit = false;
    g.progVersion = kProgVersion + 1;
    ASSERT_EQ(saveDataFile(d, path, recordformat::kTagPexo), 0);
    // The version goes back before loading, so that the file is one ahead of the program.
    g.progVersion = kProgVersion;
    test::TestPrompter p;
    p.expect(QStringLiteral("wurde mit einer neueren Programm-Version erstellt (15.5.0.2)"), QStringLiteral("OK"));
    EXPECT_TRUE(loadDataFile(path).isNull());
    // With master set, the same newer file is loaded after all.
    g.master = true;
    EXPECT_EQ(dicString(loadDataFile(path), QStringLiteral("Name")), QStringLiteral("Probe"));
}
