/*
 * Checks the start values that initGlobals gives the global state `g`, and the text form of
 * version numbers. It also covers the two sources that initGlobals brings in: the maintenance
 * switches file, which counts only with its Master switch, and the state that upper layers
 * register through layerState. The tests share one process-wide state, so each calls initGlobals
 * or a reset itself where it needs fresh values.
 */
#include "core/Globals.h"
#include "core/LayerState.h"
#include "platform/MaintenanceSwitches.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace orv;

TEST(Globals, VersionString)
{
    // Each byte is one part of the version: 0F 05 00 01 gives 15.5.0.1. Zero parts at the end are
    // dropped, so 0F 05 00 00 gives 15.5, but a zero before a used part stays.
    EXPECT_EQ(versionString(0x0F050001, false), QStringLiteral("15.5.0.1"));
    EXPECT_EQ(versionString(0x0F050000, false), QStringLiteral("15.5"));
    EXPECT_EQ(versionString(0x0F050100, false), QStringLiteral("15.5.1"));
    EXPECT_EQ(versionString(0x0F050001, true), QStringLiteral("15.5.0.1 Beta"));
}

TEST(Globals, InitGlobalsStartValues)
{
    initGlobals();
    EXPECT_EQ(g.progVersion, 0x0F050001);
    EXPECT_EQ(g.dataVersion, 0x0F050000);
    EXPECT_EQ(g.displayName, QStringLiteral("Orvidan X"));
    EXPECT_EQ(g.bonjourType, QStringLiteral("_orvidan._tcp."));
    EXPECT_EQ(g.versionLine, QStringLiteral("Orvidan X 15.5.0.1   2025-05-13"));
    EXPECT_EQ(g.nextSync_ms, 2000);
    EXPECT_EQ(g.syncChunk, 1000);
    EXPECT_EQ(g.fieldSeparator, QStringLiteral(","));
    EXPECT_EQ(g.paperWidth, 595.0);
    EXPECT_EQ(g.paperHeight, 842.0);
    // The id has to fit a positive signed 32-bit number.
    EXPECT_LE(g.instanceId, 0x7FFFFFFF);
    EXPECT_NE(g.date, 0);
    // Linux counts as a current system: no release check may fire.
    EXPECT_GE(g.osVersion, 0x0F030200);
    EXPECT_TRUE(g.os13OrLater);
    EXPECT_FALSE(g.running);
}

TEST(Globals, MaintenanceSwitchesNeedMaster)
{
    const QString path = platform::maintenanceSwitchesPath();
    QDir().mkpath(QFileInfo(path).path());
    auto write = [&](const char *text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        initGlobals();
    };
    // Without Master the other switches in the file have no effect, although both are set to true.
    write("[General]\nDebug=true\nShowDeleted=true\n");
    EXPECT_FALSE(g.master);
    EXPECT_FALSE(g.debug);
    EXPECT_FALSE(g.showDeleted);
    QThread::msleep(20); // a later modification time for the cache
    write("[General]\nMaster=true\nDebug=true\nShowDeleted=false\n");
    EXPECT_TRUE(g.master);
    EXPECT_TRUE(g.debug);
    EXPECT_FALSE(g.showDeleted);
    // The file is removed and the globals are read again, so no switch stays on for later tests.
    QFile::remove(path);
    initGlobals();
    EXPECT_FALSE(g.master);
}

namespace {
struct UpperLayerFields {
    // A start value other than zero shows that the reset builds the fields anew and does not
    // merely clear them.
    int counter = 7;
    QString name;
};
} // namespace

// A layer's own fields go back to their start values with `g`, both on a
// test reset and on a new start.
TEST(Globals, LayerStateIsResetWithG)
{
    using Reset = void (*)();
    for (const Reset reset : {Reset(resetProcessState), Reset([] { initGlobals(); })}) {
        UpperLayerFields &fields = layerState<UpperLayerFields>();
        fields.counter = 42;
        fields.name = QStringLiteral("x");
        reset();
        EXPECT_EQ(layerState<UpperLayerFields>().counter, 7);
        EXPECT_TRUE(layerState<UpperLayerFields>().name.isEmpty());
        // The reset works in place: the address stays the same, so a reference taken before it
        // remains valid.
        EXPECT_EQ(&layerState<UpperLayerFields>(), &fields);
    }
}
